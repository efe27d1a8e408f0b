// A write told as it ended. Over every window with a write of its own, the
// write's commit goes through and the read right after it is refused (a
// link put where the table's journal goes right after the program removed
// it, as a race in the data folder would, by a test file layer registered
// over the program's): the write is in the file once, the window shows it
// done (no longer inserting or changing; pressed again, nothing more is
// written), and says it was stored (with its number where it has one) before
// the refusal, never that nothing was stored. (The mailing list's Gravar
// writes a private work table whose journal is kept in memory, and reads
// nothing of the data folder after it: it has no such stop.)
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QRegularExpression>
#include <QTest>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/tests/window_preparations.h"
#include "forms/dataset_grid.h"
#include "forms/record_edit_form.h"
#include "forms/stored_write.h"
#include "platform/data/sqlite_file.h"
#include "platform/ui/edits.h"
#include "testing/fixture.h"
#include "testing/program_run.h"

namespace tq::app::test {
namespace {

namespace fs = std::filesystem;
using tq::testing::ProgramRun;
using tq::testing::Row;

// ---------------------------------------------------- the test file layer

sqlite3_vfs* programFiles = nullptr;
std::string armedJournal;  // "/<table>.db-journal" while armed
int removalsToPass = 0;     // of the armed journal, before the one that takes the link
fs::path linkTarget;
fs::path linkMade;  // where the link was put, once put

int LinkingDelete(sqlite3_vfs*, const char* name, int syncDir) {
  const int rc = programFiles->xDelete(programFiles, name, syncDir);
  const std::string n = name ? name : "";
  if (rc == SQLITE_OK && !armedJournal.empty() && n.size() > armedJournal.size() &&
      n.compare(n.size() - armedJournal.size(), armedJournal.size(), armedJournal) == 0) {
    if (removalsToPass-- > 0) return rc;
    armedJournal.clear();
    if (::symlink(linkTarget.c_str(), name) == 0) linkMade = n;
  }
  return rc;
}

// Registered once, before the program opens any table file.
void LayerOverProgramFiles() {
  static const bool done = [] {
    tq::data::detail::ConfigureSqlite();
    static sqlite3_vfs layer;
    programFiles = sqlite3_vfs_find(nullptr);
    layer = *programFiles;
    layer.zName = "tq-test-stored-then-refused";
    layer.xDelete = LinkingDelete;
    sqlite3_vfs_register(&layer, 1);
    return true;
  }();
  (void)done;
}

// ------------------------------------------------------------- the windows

bool Enabled(QWidget* window, const char* button) {
  auto* b = window->findChild<QAbstractButton*>(QString::fromLatin1(button));
  return b && b->isEnabled() && b->isVisible();
}

QString Shown(QWidget* w, const char* control) {
  return tq::ui::ControlText(w->findChild<QWidget*>(QString::fromLatin1(control)));
}

void Type(QWidget* w, const char* input, const char* text) {
  QWidget* c = w->findChild<QWidget*>(QString::fromLatin1(input));
  ASSERT_NE(c, nullptr) << input;
  ProgramRun::Type(c, QString::fromUtf8(text));
  ProgramRun::Tab(c);
}

bool Editing(QWidget* w) {
  auto* form = dynamic_cast<tq::forms::RecordEditForm*>(w);
  return form && form->IsEditing();
}

// A record window after its Gravar: neither inserting nor changing.
bool RecordDone(QWidget* w) { return !Editing(w) && !Enabled(w, "Btn_Gravar"); }

// The rows of `table` whose `field` holds `value`.
size_t RowsWith(const char* table, const char* order, const char* field, const std::string& value) {
  size_t n = 0;
  for (const Row& r : tq::testing::Rows(table, order))
    if (r.count(field) && r.at(field) == value) ++n;
  return n;
}

// One window's write.
struct Case {
  const char* name;
  const char* window;
  const char* table;  // its journal takes the link
  // Puts the window right before the write (the window shown).
  std::function<void(ProgramRun&, QWidget*)> reach;
  const char* press;  // the button that writes
  // The write in the file: how many times (read once the link is gone).
  std::function<size_t()> inFile;
  // The window shows the write done.
  std::function<bool(QWidget*)> done;
  // What the first box says (the write stored).
  QString stored;
  // The window whose button writes, when not `window` (an editor behind its gate).
  const char* writer = nullptr;
  // The window reads after the commit; false: nothing is read after it (so
  // nothing is refused, and nothing is said).
  bool readsAfter = true;
  // Commits in the table before the write's own (its record lock, taken as
  // the button is pressed).
  int commitsBefore = 0;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> list = {
      {"receipt: Gravar of a new receipt", "TTramelquin0023_0", "tbrecibo",
       [](ProgramRun&, QWidget* w) {
         Click(w, "Btn_Novo");
         Type(w, "Edcodcli", "000001");
         Type(w, "Edvalor", "150,50");
         Type(w, "Edref", "ENTREGAS");
         Type(w, "Edlocal", "GRAVADO");
       },
       "Btn_Gravar", [] { return RowsWith("tbrecibo", "RECIBO", "LOCAL", "GRAVADO"); },
       RecordDone,
       QString::fromUtf8(tq::forms::kMsgStoredThenRefused)},
      {"invoice: Gravar with its instalments", "TTramelquin0051_0", "tbdupfat",
       [](ProgramRun&, QWidget* w) {
         Click(w, "Btn_Novo");
         Type(w, "Edcod", "000001");
         Type(w, "Edmat", "NF900");
         Type(w, "Edvalor", "90,00");
         Type(w, "Edqtd", "3");
         Click(w, "Btn_Gerar");
       },
       "Btn_Gravar", [] { return RowsWith("tbdupfat", "Cont", "Duplicata", "NF900") / 3; },
       RecordDone, QString(), nullptr, false},
      {"expense entry: an item included", "TTramelquin0031_0", "tbentrdesp",
       [](ProgramRun&, QWidget* w) {
         Click(w, "Btn_Novo");
         Type(w, "Edcodmot", "1");
         Type(w, "Edcoddesp", "1");
         Type(w, "Edvalor", "3,21");
       },
       "Btn_IncDesp", [] { return RowsWith("tbentrdesp", "CONT", "VALOR", "3,21"); },
       [](QWidget* w) { return Shown(w, "Edcoddesp").isEmpty(); }, QString()},
      {"expense item changed: an item chosen and changed", "TTramelquin0031_0", "tbentrdesp",
       [](ProgramRun&, QWidget* w) {
         Click(w, "Btn_Novo");
         Type(w, "Edcodmot", "1");
         Type(w, "Edcoddesp", "1");
         Type(w, "Edvalor", "3,21");
         Click(w, "Btn_IncDesp");
         auto* grid = w->findChild<tq::forms::DatasetGrid*>();
         ASSERT_NE(grid, nullptr);
         grid->SelectRow(0);
         QTest::keyClick(grid, Qt::Key_Home);
         QApplication::processEvents();
         ASSERT_FALSE(Shown(w, "Edcoddesp").isEmpty()) << "the item is not chosen";
         Type(w, "Edvalor", "4,56");
       },
       "Btn_AltDesp", [] { return RowsWith("tbentrdesp", "CONT", "VALOR", "4,56"); },
       [](QWidget* w) { return Shown(w, "Edcoddesp").isEmpty(); }, QString(), nullptr, true, 1},
      {"entry types: Gravar of a new type", "TTramelquin0061_0", "tbcadlanc",
       [](ProgramRun&, QWidget* w) {
         Click(w, "Btn_Novo");
         Type(w, "Eddesc", "GRAVADO");
       },
       "Btn_Gravar", [] { return RowsWith("tbcadlanc", "Codigo", "Descricao", "GRAVADO"); },
       RecordDone,
       QString::fromUtf8(tq::forms::kMsgStoredThenRefused)},
      {"entry type changed: Alterar then Gravar", "TTramelquin0061_0", "tbcadlanc",
       [](ProgramRun&, QWidget* w) {
         auto* grid = w->findChild<tq::forms::DatasetGrid*>();
         ASSERT_NE(grid, nullptr);
         grid->SelectRow(0);
         QTest::keyClick(grid, Qt::Key_Home);
         QApplication::processEvents();
         ASSERT_FALSE(Shown(w, "Edcod").isEmpty()) << "no type on view";
         Click(w, "Btn_Alterar");
         ASSERT_TRUE(Editing(w));
         Type(w, "Eddesc", "MUDADO");
       },
       "Btn_Gravar", [] { return RowsWith("tbcadlanc", "Codigo", "Descricao", "MUDADO"); },
       RecordDone,
       QString::fromUtf8(tq::forms::kMsgStoredThenRefused)},
      {"cash book: Gravar of a receivable", "TTramelquin0062_0", "tblancamento",
       [](ProgramRun&, QWidget* w) {
         Click(w, "Btn_Novo");
         Type(w, "Edcodc", "000001");
         Type(w, "Edcod", "1");
         Type(w, "Edval", "77,70");
         Type(w, "Eddata1", "10052026");
       },
       "Btn_Gravar", [] { return RowsWith("tblancamento", "NumLanc", "Entrada", "77,7"); },
       RecordDone,
       QString::fromUtf8(tq::forms::kMsgStoredThenRefused)},
      {"settlement: Confirmar Pagamento of an instalment", "TTramelquin0053_0", "tbdupfat",
       [](ProgramRun&, QWidget* w) {
         Type(w, "Edcodcli", "1");
         auto* grid = w->findChild<tq::forms::DatasetGrid*>();
         ASSERT_NE(grid, nullptr);
         grid->SelectRow(0);
         QTest::keyClick(grid, Qt::Key_Home);
         QApplication::processEvents();
       },
       "Btn_ConfPag", [] { return RowsWith("tbdupfat", "Cont", "Status", "PG") - 1; },
       [](QWidget* w) { return Shown(w, "Lbduplic").isEmpty(); }, QString(), nullptr, true, 1},
      {"slip: Gravar of a new slip with its nosso número", "TTramelquin0071_0", "tbboleto",
       [](ProgramRun&, QWidget* w) {
         Click(w, "Btn_Novo");
         Type(w, "Ed_CodC", "000009");
         Type(w, "Ed_Venc", "15062026");
         Type(w, "Ed_Val", "123,45");
       },
       "Btn_Gravar", [] { return RowsWith("tbboleto", "NumDoc", "ValorDoc", "123,45"); },
       RecordDone,
       QString::fromUtf8(tq::forms::kMsgStoredThenRefused)},
      {"slip settlement: Baixar", "TTramelquin0072_0", "tbboleto",
       [](ProgramRun& run, QWidget* w) {
         Click(w, "Btn_Consultar");
         run.Pick("TTramelquin0071_1", QStringLiteral("20261"));
         Click(w, "Btn_Novo");
         Type(w, "Ed_ValC", "99,99");
       },
       "Btn_Gravar", [] { return RowsWith("tbboleto", "NumDoc", "ValorCob", "99,99"); },
       RecordDone,
       QString::fromUtf8(tq::forms::kMsgStoredThenRefused)},
      {"parameters: Confirmar of the minimum hours", "TTramelquin0014_02", "tbsenha",
       [](ProgramRun& run, QWidget*) {
         PassGate();
         QWidget* editor = run.Window("TTramelquin0014_021");
         ASSERT_TRUE(editor && editor->isVisible());
         QApplication::setActiveWindow(editor);
         Type(editor, "Edmin", "0130");
       },
       "Btn_Confirmar", [] { return RowsWith("tbsenha", "Ref", "MINIMOH", "01:30"); },
       [](QWidget* w) { return !w->isVisible(); }, QString(), "TTramelquin0014_021", true, 1},
  };
  return list;
}

class StoredThenRefusedTest : public tq::testing::SeededProgramSuite, public ::testing::WithParamInterface<size_t> {
 protected:
  static void SetUpTestSuite() {
    LayerOverProgramFiles();
    SeededProgramSuite::SetUpTestSuite();
  }
};

TEST_P(StoredThenRefusedTest, AWriteWhoseReadAfterItsCommitIsRefusedIsToldStored) {
  const Case& c = Cases()[GetParam()];
  SCOPED_TRACE(c.name);
  ProgramRun run(*seeded_);
  QWidget* w = run.Show(c.window);
  ASSERT_NE(w, nullptr);
  c.reach(run, w);
  QWidget* writer = c.writer ? run.Window(c.writer) : w;
  ASSERT_NE(writer, nullptr);
  ASSERT_TRUE(run.Boxes().empty()) << run.Boxes().last().text().toStdString();
  ASSERT_EQ(c.inFile(), 0u);
  linkTarget = run.DataDir().parent_path() / "alvo";
  std::ofstream(linkTarget) << "alvo";
  linkMade.clear();
  removalsToPass = c.commitsBefore;
  armedJournal = std::string("/") + c.table + ".db-journal";

  Click(writer, c.press);
  armedJournal.clear();
  ASSERT_FALSE(linkMade.empty()) << "the write did not commit";
  const std::vector<QString> said = run.Boxes().texts();
  EXPECT_TRUE(c.done(writer)) << "the window does not show the write done";
  if (!c.readsAfter) {
    EXPECT_TRUE(said.empty()) << said.front().toStdString();
  } else {
    ASSERT_GE(said.size(), 2u) << "told stored, then the refusal: " << (said.empty() ? "" : said[0].toStdString());
    EXPECT_TRUE(said.back().contains(QStringLiteral("atalho"))) << "the refusal comes last";
    const QString& told = said.front();
    EXPECT_TRUE(told.endsWith(QString::fromUtf8(tq::forms::kMsgThenRefused))) << told.toStdString();
    if (!c.stored.isEmpty()) {
      // The record window's words, with the number the record got.
      EXPECT_TRUE(told.startsWith(c.stored.section(QLatin1Char('%'), 0, 0))) << told.toStdString();
      EXPECT_TRUE(QRegularExpression(QStringLiteral("código 0*[1-9][0-9]*\\.")).match(told).hasMatch())
          << told.toStdString();
    } else {
      EXPECT_TRUE(told.contains(QStringLiteral("gravad"))) << told.toStdString();
    }
  }
  for (const QString& s : said) EXPECT_FALSE(s.contains(QStringLiteral("ada foi gravado"))) << s.toStdString();

  // The folder as it was: the write is in the file (the link was put at its
  // own commit); pressed again, nothing more is written.
  fs::remove(linkMade);
  ASSERT_EQ(c.inFile(), 1u) << "the link was put before the write's commit";
  run.Boxes().Clear();
  if (Enabled(writer, c.press) && writer->isVisible()) Click(writer, c.press);
  EXPECT_EQ(c.inFile(), 1u) << "the write is in the file once";
}

std::string CaseName(const ::testing::TestParamInfo<size_t>& info) {
  std::string name;
  for (const char* p = Cases()[info.param].name; *p && *p != ':'; ++p)
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(EachWindow, StoredThenRefusedTest, ::testing::Range<size_t>(0, Cases().size()), CaseName);

}  // namespace
}  // namespace tq::app::test
