// A window's action is whole or not at all. Over every record window and
// each of its actions that reach the data folder (Novo, Alterar, Excluir,
// and Cancelar of a change where it reads: the order, the company),
// each read and each write the action makes is refused in turn, as a share
// that drops for a moment refuses it (a test file layer registered over the
// program's answers that lock of the table file with an I/O error): the
// action stops there, the window is as it was before it (its whole state:
// every field of the record pattern's state, the proposal, the key Alterar
// locked, the gate's grant, the pending operation, what the member keeps,
// every input, button, list and grid selection as they were, no record lock
// kept; behind a password gate, as the button left it when the refusal
// came in the gate's answer),
// or, where the action stored something before the refusal, nothing is put
// back over it. Then another station stores a record under the key on view,
// and Gravar, where it can be pressed, never writes over that record: the
// window is idle, or stores its record as a new one under another key.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/tests/window_preparations.h"
#include "forms/record_edit_form.h"
#include "platform/data/sqlite_file.h"
#include "platform/ui/edits.h"
#include "platform/ui/message_box.h"
#include "testing/child_process.h"
#include "testing/fixture.h"
#include "testing/program_run.h"
#include "testing/watched_file.h"

namespace tq::app::test {
namespace {

using tq::testing::ChildProcess;
using tq::testing::ProgramRun;
using tq::testing::SeededData;

// ---------------------------------------------------- the test file layer

// While armed, each lock the window's thread takes on a table file to read
// it (shared) or to write it (reserved) is counted; the one armed is refused.
struct Watched {
  sqlite3_file base;
  bool table;
};
sqlite3_vfs* programFiles = nullptr;
std::thread::id windowThread;
bool armed = false;
int seen = 0;       // locks counted since armed
int refuseAt = 0;   // the one refused (from 1)
int refusedAt = 0;  // the one that was refused, once it was

sqlite3_file* Below(sqlite3_file* f) { return tq::testing::WatchedFile<Watched>::Below(f); }

int RefusingLock(sqlite3_file* f, int level) {
  if (armed && reinterpret_cast<Watched*>(f)->table && std::this_thread::get_id() == windowThread &&
      (level == SQLITE_LOCK_SHARED || level == SQLITE_LOCK_RESERVED) && ++seen == refuseAt) {
    refusedAt = seen;
    return SQLITE_IOERR_LOCK;
  }
  return Below(f)->pMethods->xLock(Below(f), level);
}

int PassSync(sqlite3_file* f, int flags) { return Below(f)->pMethods->xSync(Below(f), flags); }

sqlite3_io_methods RefusingMethods() {
  sqlite3_io_methods m = tq::testing::WatchedMethods<Watched, PassSync>::kMethods;
  m.xLock = RefusingLock;
  return m;
}

int WatchedOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
  static const sqlite3_io_methods methods = RefusingMethods();
  auto* w = reinterpret_cast<Watched*>(f);
  w->base.pMethods = nullptr;
  w->table = (flags & SQLITE_OPEN_MAIN_DB) != 0;
  Below(f)->pMethods = nullptr;
  const int rc = programFiles->xOpen(programFiles, name, Below(f), flags, out);
  if (rc == SQLITE_OK)
    w->base.pMethods = &methods;
  else if (Below(f)->pMethods)
    Below(f)->pMethods->xClose(Below(f));
  return rc;
}

// Registered once, before the program opens any table file.
void LayerOverProgramFiles() {
  static const bool done = [] {
    tq::data::detail::ConfigureSqlite();
    static sqlite3_vfs layer;
    programFiles = sqlite3_vfs_find(nullptr);
    layer = *programFiles;
    layer.zName = "tq-test-whole-action";
    layer.szOsFile = static_cast<int>(tq::testing::WatchedFile<Watched>::kHeadSize) + programFiles->szOsFile;
    layer.xOpen = WatchedOpen;
    sqlite3_vfs_register(&layer, 1);
    windowThread = std::this_thread::get_id();
    return true;
  }();
  (void)done;
}

// Runs `action` with the `at`th lock refused (0: none): how many it took.
int Refusing(int at, const std::function<void()>& action) {
  seen = 0;
  refuseAt = at;
  refusedAt = 0;
  armed = true;
  action();
  armed = false;
  return seen;
}

// ------------------------------------------------------------- the windows

// A password gate on view: the record stays held behind it for its
// operation, until the gate is left.
bool GateOnView() {
  for (QWidget* gate : QApplication::topLevelWidgets())
    if (gate->isVisible() && gate->findChild<QLineEdit*>(QStringLiteral("Edsenha")) &&
        gate->objectName() != QLatin1String("TTramelquin000_0"))
      return true;
  return false;
}

// What a window is: its whole state as the record pattern keeps and puts
// it back (every field of its state, the pending operation, the record it
// holds locked, each control and grid, what the member keeps), and the
// windows on view beside it (a password gate).
std::vector<std::string> Look(QWidget* w) {
  std::vector<std::string> look;
  for (const QString& line : dynamic_cast<tq::forms::RecordEditForm*>(w)->WholeState())
    look.push_back(line.toStdString());
  for (QWidget* other : QApplication::topLevelWidgets())
    if (other != w && other->isVisible() && !other->objectName().isEmpty())
      look.push_back("na tela: " + other->objectName().toStdString());
  return look;
}

std::string Difference(const std::vector<std::string>& before, const std::vector<std::string>& after) {
  std::string d;
  for (size_t i = 0; i < std::max(before.size(), after.size()); ++i) {
    const std::string a = i < before.size() ? before[i] : "<none>", b = i < after.size() ? after[i] : "<none>";
    if (a != b) d += "\n  before: " + a + "\n  after:  " + b;
  }
  return d;
}

using Step = std::function<void(ProgramRun&, QWidget*)>;

Step Picked(const char* lookup, const char* search) {
  return [=](ProgramRun& run, QWidget* w) {
    Click(w, "Btn_Consultar");
    run.Pick(lookup, QString::fromLatin1(search));
  };
}

Step Typed(std::vector<std::pair<const char*, const char*>> inputs, const char* thenClick = nullptr) {
  return [=](ProgramRun&, QWidget* w) {
    for (const auto& [input, text] : inputs) TypeAndTab(w, input, text);
    if (thenClick) Click(w, thenClick);
  };
}

// A record window: a stored record it shows, its key, and a record typed
// into it for Gravar.
struct Window {
  const char* window;
  Step show;            // puts a stored record on view
  const char* table;
  const char* keyField;
  const char* codeEdit;  // the input of the key
  const char* source;    // a stored record the other station copies under a key
  Step fill;             // a record typed after Novo
  const char* store;     // the button that stores it
  const char* mark;      // a field the other station's record holds `theirs` in
  const char* theirs;
  std::vector<const char*> actions = {"Btn_Novo", "Btn_Alterar", "Btn_Excluir"};
  // Cancelar of a change (Alterar first), where it reads the folder.
  bool cancelsChange = false;
};

const std::vector<Window>& Windows() {
  static const std::vector<Window> list = {
      {"TTramelquin0011_0", Picked("TTramelquin0011_1", "ALFA"), "tbclientes", "CODCLI", "Ed_Codcli", "000002",
       Typed({{"Ed_Razsoc", "CLIENTE DESTA ESTACAO"}}), "Btn_Gravar", "RAZAOSOCIAL", "CLIENTE DA OUTRA"},
      {"TTramelquin0012_0", Picked("TTramelquin0012_1", "ANA"), "tbmotociclista", "COD", "Ed_Cod", "000001",
       Typed({{"Ed_Nome", "MOTORISTA DESTA ESTACAO"}}), "Btn_Gravar", "NOME", "MOTORISTA DA OUTRA"},
      {"TTramelquin0013_0", Picked("TTramelquin0013_1", "GASOLINA"), "tbdespesa", "COD", "Ed_Cod", "000001",
       Typed({{"Ed_Desp", "DESPESA DESTA ESTACAO"}}), "Btn_Gravar", "DESPESA", "DESPESA DA OUTRA"},
      {"TTramelquin0021_0", Picked("TTramelquin0021_1", "0000000001"), "tbordem", "COMANDA", "Edcomanda",
       "0000000001",
       Typed({{"Edcodcli", "000001"}, {"Eddata", "15052026"}, {"Edcodmot", "000001"}, {"Edhora2", "0800"},
              {"Edhora3", "0930"}, {"Edsolicit", "DESTA ESTACAO"}},
             "Rbhora2"),
       "Btn_Gravar", "SOLICITANTE", "DA OUTRA", {"Btn_Novo", "Btn_Alterar", "Btn_Excluir"}, true},
      {"TTramelquin0023_0", Picked("TTramelquin0023_1", "0000000001"), "tbrecibo", "RECIBO", "Edrecibo",
       "0000000001",
       Typed({{"Edcodcli", "000001"}, {"Edvalor", "150,50"}, {"Edref", "ENTREGAS"}, {"Edlocal", "DESTA"},
              {"Eddata", "20052026"}}),
       "Btn_Gravar", "LOCAL", "DA OUTRA"},
      {"TTramelquin0031_0",
       [](ProgramRun& run, QWidget* w) {
         Picked("TTramelquin0031_1", "0000000001")(run, w);
         auto* grid = w->findChild<QTableView*>(QStringLiteral("DBGrid1"));
         ASSERT_NE(grid, nullptr);
         ASSERT_GT(grid->model()->rowCount(), 0);
         QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                           grid->visualRect(grid->model()->index(0, 0)).center());
         QApplication::processEvents();
       },
       "tbentrdesp", "NUMDESP", "Edentrada", "0000000001",
       Typed({{"Edcodmot", "1"}, {"Edcoddesp", "1"}, {"Edvalor", "3,21"}}), "Btn_IncDesp", "VALOR", "98,76"},
      {"TTramelquin0051_0", Picked("TTramelquin0051_1", "BETA"), "tbdupfat", "Duplicata", "Edmat", "NF200",
       Typed({{"Edcod", "000001"}, {"Edmat", "NF900"}, {"Edvalor", "90,00"}, {"Edqtd", "3"}}, "Btn_Gerar"),
       "Btn_Gravar", "Valor", "98,76"},
      {"TTramelquin0061_0", Picked("TTramelquin0061_1", "VENDAS"), "tbcadlanc", "Codigo", "Edcod", "1",
       Typed({{"Eddesc", "TIPO DESTA ESTACAO"}}), "Btn_Gravar", "Descricao", "TIPO DA OUTRA"},
      {"TTramelquin0062_0", Picked("TTramelquin0062_1", "VENDAS"), "tblancamento", "NumLanc", "Ednum", "1",
       Typed({{"Edcodc", "000001"}, {"Edcod", "1"}, {"Edval", "77,70"}, {"Eddata1", "10052026"}}), "Btn_Gravar",
       "Nota", "NF-OUTRA"},
      {"TTramelquin0063_0", Picked("TTramelquin0063_1", "ALUGUEL"), "tblancamento", "NumLanc", "Ednum", "2",
       Typed({{"Edcod", "2"}, {"Edval", "35,00"}, {"Eddata1", "10052026"}}), "Btn_Gravar", "Nota", "NF-OUTRA"},
      {"TTramelquin0071_0", Picked("TTramelquin0071_1", "20261"), "tbboleto", "NumDoc", "Ed_NumD", "20261",
       Typed({{"Ed_CodC", "000009"}, {"Ed_Venc", "15062026"}, {"Ed_Val", "123,45"}}), "Btn_Gravar", "ValorDoc",
       "98,76"},
      // Baixar takes the slip on view for its settlement.
      {"TTramelquin0072_0", Picked("TTramelquin0071_1", "20261"), "tbboleto", "NumDoc", "Ed_NumD", "20261",
       Typed({{"Ed_ValC", "152"}}), "Btn_Gravar", "ValorCob", "98,76", {"Btn_Novo"}},
      {"TTramelquin00Emp_0", [](ProgramRun&, QWidget*) {}, "tbempresa", "RAZAOSOCIAL", "Ed_Razsoc",
       "TRAMELQUIN ENTREGAS LTDA", Typed({{"Ed_Nomefan", "FANTASIA DESTA"}}), "Btn_Gravar", "SITE",
       "WWW.OUTRA.COM.BR", {"Btn_Novo", "Btn_Alterar", "Btn_Excluir"}, true},
  };
  return list;
}

// The other station stores its record under `key`: the stored record of
// that key changed, or a new record there copied from another stored one.
// What it answered ("done"; "busy" while the window holds the record;
// "none" when the table holds no record to copy).
std::string OtherStationStores(const Window& c, const std::string& key) {
  std::vector<std::string> args = {c.table, c.keyField};
  if (tq::testing::FieldOf(c.table, c.keyField, key, c.keyField) != "<none>") {
    args.insert(args.end(), {key, "set", c.mark, c.theirs});
  } else {
    std::string source = c.source;
    if (tq::testing::FieldOf(c.table, c.keyField, source, c.keyField) == "<none>")
      for (const tq::testing::Row& r : tq::testing::Rows(c.table, c.keyField)) source = r.at(c.keyField);
    if (tq::testing::FieldOf(c.table, c.keyField, source, c.keyField) == "<none>") return "none";  // no row to copy
    args.insert(args.end(), {source, "copy", c.keyField, key, c.mark, c.theirs});
  }
  ChildProcess station(TQ_ROW_CHANGER, args);
  const std::string said = station.ReadLine().value_or("<none>");
  station.Wait();
  return said;
}

// The action's button, then its gate's password (the clerk's steps: the
// window's activation after them is not the action's).
void Press(ProgramRun& run, QWidget* w, const char* action) {
  run.Boxes().QueueAnswers({tq::ui::Answer::Yes, tq::ui::Answer::Yes});  // Excluir's question
  Click(w, action);
  PassGate();
}

// A password gate still on view (its Confirmar refused) is left by
// Retornar, as the clerk leaves it: the record held for it goes.
void LeaveGates(QWidget* w) {
  for (QWidget* gate : QApplication::topLevelWidgets())
    if (gate->isVisible() && gate->findChild<QLineEdit*>(QStringLiteral("Edsenha")) &&
        gate->objectName() != QLatin1String("TTramelquin000_0"))
      Click(gate, "Btn_Retornar");
}

class WholeActionTest : public tq::testing::SeededProgramSuite, public ::testing::WithParamInterface<size_t> {
 protected:
  static void SetUpTestSuite() {
    LayerOverProgramFiles();
    SeededProgramSuite::SetUpTestSuite();
  }
};

TEST_P(WholeActionTest, AnActionRefusedPartwayLeavesTheWindowAsItWasAndGravarNeverWritesOverAnotherRecord) {
  const Window& c = Windows()[GetParam()];
  std::vector<const char*> actions = c.actions;
  if (c.cancelsChange) actions.push_back("Btn_Cancel");
  for (const char* action : actions) {
    const bool cancel = std::string(action) == "Btn_Cancel";
    for (int at = 1;; ++at) {
      SCOPED_TRACE(std::string(c.window) + " " + action + ", lock " + std::to_string(at) + " refused");
      ProgramRun run(*seeded_);
      QWidget* w = run.Show(c.window);
      auto* form = dynamic_cast<tq::forms::RecordEditForm*>(w);
      ASSERT_NE(form, nullptr);
      c.show(run, w);
      if (cancel) {
        Press(run, w, "Btn_Alterar");
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(form->IsEditing());
      }
      ASSERT_TRUE(run.Boxes().empty()) << run.Boxes().last().text().toStdString();
      const std::vector<std::string> before = Look(w);
      const auto rowsBefore = tq::testing::Rows(c.table, c.keyField);

      // Behind a password gate the action is two (the button, then the
      // gate's answer): a refusal in the answer leaves the window as the
      // button left it, the gate on view.
      std::vector<std::string> atGate;
      int locksAtGate = 0;
      Refusing(at, [&] {
        run.Boxes().QueueAnswers({tq::ui::Answer::Yes, tq::ui::Answer::Yes});  // Excluir's question
        Click(w, action);
        if (GateOnView() && refusedAt == 0) {
          atGate = Look(w);
          locksAtGate = seen;
        }
        PassGate();
      });
      if (refusedAt == 0) break;  // the action took fewer locks: every one was refused once
      const std::vector<std::string>& asItWas = !atGate.empty() && refusedAt > locksAtGate ? atGate : before;
      const std::vector<QString> said = run.Boxes().texts();
      if (said.empty()) {
        // The one write a window does not wait on: a record lock's release
        // (Cancelar's), which runs out by its lease where it cannot be
        // written. The action went on and ended.
        EXPECT_FALSE(form->IsEditing()) << "nothing said of a refusal that stopped the action";
        EXPECT_FALSE(form->HoldsRecordLock());
        continue;
      }
      std::string told;
      for (const QString& box : said) told += "\n  said: " + box.toStdString();
      if (tq::testing::Rows(c.table, c.keyField) == rowsBefore) {
        std::vector<std::string> after = Look(w);
        // A record lock the action let go (Cancelar's) is taken again by
        // Gravar, which compares the row under it with what the change began
        // from: the window as it was but for it.
        for (size_t i = 0; i < after.size() && i < asItWas.size(); ++i)
          if (after[i] == "registro bloqueado: nenhum" && asItWas[i].rfind("registro bloqueado: ", 0) == 0)
            after[i] = asItWas[i];
        EXPECT_TRUE(after == asItWas) << "the window is not as it was:" << Difference(asItWas, after) << told;
        // An idle window holds no record: one is held only behind a gate on
        // view, for its operation, or for a change under way.
        if (!GateOnView() && !form->IsEditing()) EXPECT_FALSE(form->HoldsRecordLock()) << "a record lock kept" << told;
      }
      LeaveGates(w);
      QApplication::setActiveWindow(w);

      // Another station stores a record under the key on view; Gravar
      // never writes over it.
      const std::string key = Shown(w, c.codeEdit).trimmed().toStdString();
      const std::string other = key.empty() ? "" : OtherStationStores(c, key);
      if (other == "busy") {
        // Held by the window for a change the clerk began (the refusal came
        // after the action completed): the change goes on as the clerk's.
        EXPECT_TRUE(form->IsEditing() && form->HoldsRecordLock()) << "a lock kept by an idle window" << told;
        continue;
      }
      if (other == "none") continue;
      if (!key.empty()) ASSERT_EQ(other, "done") << key;
      if (Enabled(w, c.store)) {
        run.Boxes().Clear();
        c.fill(run, w);
        Click(w, c.store);
      }
      if (!key.empty())
        EXPECT_EQ(tq::testing::FieldOf(c.table, c.keyField, key, c.mark), c.theirs)
            << "the other station's record under " << key << " was written over" << told;
      if (HasFatalFailure() || at > 80) return;
    }
  }
}

std::string WindowName(const ::testing::TestParamInfo<size_t>& info) { return Windows()[info.param].window; }

INSTANTIATE_TEST_SUITE_P(EachWindow, WholeActionTest, ::testing::Range<size_t>(0, Windows().size()), WindowName);

}  // namespace
}  // namespace tq::app::test
