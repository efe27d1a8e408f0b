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
//
// Every deletion the same way: its commit goes through and the step after it
// is refused; the window says what was deleted, then the refusal, and shows
// the file (the record or item gone from the window, the total as stored),
// and pressed again deletes nothing more and never says that another user
// deleted it. A refusal met before anything was stored (at the record lock's
// commit) says that nothing was stored. The mailing selection, a private
// work table, is stopped right after its removal's commit by a refusal of
// its next lock; a post inside a batch is never told stored.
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
#include <optional>
#include <string>
#include <vector>

#include "app/tests/window_preparations.h"
#include "core/data_module.h"
#include "core/work_tables.h"
#include "forms/dataset_grid.h"
#include "forms/record_edit_form.h"
#include "forms/stored_write.h"
#include "issuing/mailing_window.h"
#include "issuing/period_deletion.h"
#include "output/preview/preview_filler.h"
#include "platform/data/sqlite_file.h"
#include "platform/data/table.h"
#include "platform/report/page_model.h"
#include "platform/ui/edits.h"
#include "registrations/company_window.h"
#include "slips/ui/slip_window.h"
#include "testing/fixture.h"
#include "testing/program_run.h"
#include "testing/today.h"
#include "testing/watched_file.h"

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

// The mailing selection's file (a private work table, its journal in
// memory): once armed, the commits of its writes are counted at the unlock
// that ends them; past `commitsToPass` of them, its next lock is refused, as
// a work folder gone from under the program would.
struct Watched {
  sqlite3_file base;
  bool selection;  // the mailing selection's file
  bool wrote;      // written since its last unlock
};
sqlite3_file* Below(sqlite3_file* f) { return tq::testing::WatchedFile<Watched>::Below(f); }
int PassingSync(sqlite3_file* f, int flags) { return Below(f)->pMethods->xSync(Below(f), flags); }
using WatchedMethods = tq::testing::WatchedMethods<Watched, PassingSync>;
bool selectionArmed = false;
int selectionCommitsToPass = 0;
bool selectionStopped = false;

int SelectionWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
  reinterpret_cast<Watched*>(f)->wrote = true;
  return WatchedMethods::Write(f, b, n, o);
}
int SelectionLock(sqlite3_file* f, int level) {
  if (selectionStopped && reinterpret_cast<Watched*>(f)->selection) return SQLITE_IOERR_LOCK;
  return WatchedMethods::Lock(f, level);
}
int SelectionUnlock(sqlite3_file* f, int level) {
  auto* w = reinterpret_cast<Watched*>(f);
  const int rc = WatchedMethods::Unlock(f, level);
  if (level == SQLITE_LOCK_NONE && w->wrote) {
    w->wrote = false;
    if (w->selection && selectionArmed && selectionCommitsToPass-- <= 0) {
      selectionArmed = false;
      selectionStopped = true;
    }
  }
  return rc;
}
const sqlite3_io_methods kSelectionMethods = [] {
  sqlite3_io_methods m = WatchedMethods::kMethods;
  m.xWrite = SelectionWrite;
  m.xLock = SelectionLock;
  m.xUnlock = SelectionUnlock;
  return m;
}();

bool EndsWith(const char* name, const char* end) {
  const std::string n = name ? name : "", e = end;
  return n.size() >= e.size() && n.compare(n.size() - e.size(), e.size(), e) == 0;
}

int WatchingOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
  if (!(flags & SQLITE_OPEN_MAIN_DB) || !EndsWith(name, "/tbmaladireta.db"))
    return programFiles->xOpen(programFiles, name, f, flags, out);
  auto* w = reinterpret_cast<Watched*>(f);
  w->base.pMethods = nullptr;
  w->selection = true;
  w->wrote = false;
  Below(f)->pMethods = nullptr;
  const int rc = programFiles->xOpen(programFiles, name, Below(f), flags, out);
  if (rc == SQLITE_OK) w->base.pMethods = &kSelectionMethods;
  else if (Below(f)->pMethods) Below(f)->pMethods->xClose(Below(f));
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
    layer.szOsFile = static_cast<int>(WatchedMethods::kHeadSize) + programFiles->szOsFile;
    layer.xOpen = WatchingOpen;
    layer.xDelete = LinkingDelete;
    sqlite3_vfs_register(&layer, 1);
    return true;
  }();
  (void)done;
}

// Arms the link at `table`'s journal after `commitsBefore` of its removals.
void ArmLink(const ProgramRun& run, const char* table, int commitsBefore) {
  linkTarget = run.DataDir().parent_path() / "alvo";
  std::ofstream(linkTarget) << "alvo";
  linkMade.clear();
  removalsToPass = commitsBefore;
  armedJournal = std::string("/") + table + ".db-journal";
}

// ------------------------------------------------------------- the windows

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

// The rows of `table` whose fields hold all of `where`.
size_t RowsWhere(const char* table, const char* order, const std::vector<std::pair<const char*, const char*>>& where) {
  size_t n = 0;
  for (const Row& r : tq::testing::Rows(table, order)) {
    bool all = true;
    for (const auto& [field, value] : where) all = all && r.count(field) && r.at(field) == value;
    n += all;
  }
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
  // The rows of others the write must leave as they were (none: no check).
  std::function<bool()> othersIntact = nullptr;
};

// A record of a look-up dialog brought into the window (Consultar, then a pick).
void Picked(ProgramRun& run, QWidget* w, const char* lookup, const char* search) {
  Click(w, "Btn_Consultar");
  run.Pick(lookup, QString::fromLatin1(search));
  QApplication::setActiveWindow(w);
}

// A row of the window's grid chosen by a click, as the clerk chooses it.
void ChooseGridRow(QWidget* w, int row) {
  auto* grid = w->findChild<tq::forms::DatasetGrid*>();
  ASSERT_NE(grid, nullptr);
  ASSERT_GT(grid->RowCount(), row);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 0)).center());
  QApplication::processEvents();
}

const std::vector<Case>& Cases() {
  static const std::vector<Case> list = {
      {"receipt: Gravar of a new receipt", "TTramelquin0023_0", "tbrecibo",
       [](ProgramRun&, QWidget* w) {
         Click(w, "Btn_Novo");
         TypeAndTab(w, "Edcodcli", "000001");
         TypeAndTab(w, "Edvalor", "150,50");
         TypeAndTab(w, "Edref", "ENTREGAS");
         TypeAndTab(w, "Edlocal", "GRAVADO");
       },
       "Btn_Gravar", [] { return RowsWith("tbrecibo", "RECIBO", "LOCAL", "GRAVADO"); },
       RecordDone,
       QString::fromUtf8(tq::forms::kMsgStoredThenRefused)},
      {"invoice: Gravar with its instalments", "TTramelquin0051_0", "tbdupfat",
       [](ProgramRun&, QWidget* w) {
         Click(w, "Btn_Novo");
         TypeAndTab(w, "Edcod", "000001");
         TypeAndTab(w, "Edmat", "NF900");
         TypeAndTab(w, "Edvalor", "90,00");
         TypeAndTab(w, "Edqtd", "3");
         Click(w, "Btn_Gerar");
       },
       "Btn_Gravar", [] { return RowsWith("tbdupfat", "Cont", "Duplicata", "NF900") / 3; },
       RecordDone, QString(), nullptr, false},
      {"expense entry: an item included", "TTramelquin0031_0", "tbentrdesp",
       [](ProgramRun&, QWidget* w) {
         Click(w, "Btn_Novo");
         TypeAndTab(w, "Edcodmot", "1");
         TypeAndTab(w, "Edcoddesp", "1");
         TypeAndTab(w, "Edvalor", "3,21");
       },
       "Btn_IncDesp", [] { return RowsWith("tbentrdesp", "CONT", "VALOR", "3,21"); },
       [](QWidget* w) { return Shown(w, "Edcoddesp").isEmpty(); }, QString()},
      {"expense item changed: an item chosen and changed", "TTramelquin0031_0", "tbentrdesp",
       [](ProgramRun&, QWidget* w) {
         Click(w, "Btn_Novo");
         TypeAndTab(w, "Edcodmot", "1");
         TypeAndTab(w, "Edcoddesp", "1");
         TypeAndTab(w, "Edvalor", "3,21");
         Click(w, "Btn_IncDesp");
         auto* grid = w->findChild<tq::forms::DatasetGrid*>();
         ASSERT_NE(grid, nullptr);
         grid->SelectRow(0);
         QTest::keyClick(grid, Qt::Key_Home);
         QApplication::processEvents();
         ASSERT_FALSE(Shown(w, "Edcoddesp").isEmpty()) << "the item is not chosen";
         TypeAndTab(w, "Edvalor", "4,56");
       },
       "Btn_AltDesp", [] { return RowsWith("tbentrdesp", "CONT", "VALOR", "4,56"); },
       [](QWidget* w) { return Shown(w, "Edcoddesp").isEmpty(); }, QString(), nullptr, true, 1},
      {"entry types: Gravar of a new type", "TTramelquin0061_0", "tbcadlanc",
       [](ProgramRun&, QWidget* w) {
         Click(w, "Btn_Novo");
         TypeAndTab(w, "Eddesc", "GRAVADO");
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
         TypeAndTab(w, "Eddesc", "MUDADO");
       },
       "Btn_Gravar", [] { return RowsWith("tbcadlanc", "Codigo", "Descricao", "MUDADO"); },
       RecordDone,
       QString::fromUtf8(tq::forms::kMsgStoredThenRefused)},
      {"cash book: Gravar of a receivable", "TTramelquin0062_0", "tblancamento",
       [](ProgramRun&, QWidget* w) {
         Click(w, "Btn_Novo");
         TypeAndTab(w, "Edcodc", "000001");
         TypeAndTab(w, "Edcod", "1");
         TypeAndTab(w, "Edval", "77,70");
         TypeAndTab(w, "Eddata1", "10052026");
       },
       "Btn_Gravar", [] { return RowsWith("tblancamento", "NumLanc", "Entrada", "77,7"); },
       RecordDone,
       QString::fromUtf8(tq::forms::kMsgStoredThenRefused)},
      {"settlement: Confirmar Pagamento of an instalment", "TTramelquin0053_0", "tbdupfat",
       [](ProgramRun&, QWidget* w) {
         TypeAndTab(w, "Edcodcli", "1");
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
         TypeAndTab(w, "Ed_CodC", "000009");
         TypeAndTab(w, "Ed_Venc", "15062026");
         TypeAndTab(w, "Ed_Val", "123,45");
       },
       "Btn_Gravar", [] { return RowsWith("tbboleto", "NumDoc", "ValorDoc", "123,45"); },
       RecordDone,
       QString::fromUtf8(tq::forms::kMsgStoredThenRefused)},
      {"slip settlement: Baixar", "TTramelquin0072_0", "tbboleto",
       [](ProgramRun& run, QWidget* w) {
         Click(w, "Btn_Consultar");
         run.Pick("TTramelquin0071_1", QStringLiteral("20261"));
         Click(w, "Btn_Novo");
         TypeAndTab(w, "Ed_ValC", "99,99");
       },
       "Btn_Gravar", [] { return RowsWith("tbboleto", "NumDoc", "ValorCob", "99,99"); },
       RecordDone,
       QString::fromUtf8(tq::forms::kMsgStoredThenRefused)},
      // The data module's table of the record, open beside the window (as a
      // listing or a look-up of it leaves it): its refresh after the change
      // is refused too.
      {"entry type changed beside its group's table: Alterar then Gravar", "TTramelquin0061_0", "tbcadlanc",
       [](ProgramRun&, QWidget* w) {
         ChooseGridRow(w, 0);
         ASSERT_FALSE(Shown(w, "Edcod").isEmpty()) << "no type on view";
         Click(w, "Btn_Alterar");
         ASSERT_TRUE(Editing(w));
         TypeAndTab(w, "Eddesc", "MUDADO");
         tq::core::DataModule1->TBCadLanc.Open();
       },
       "Btn_Gravar", [] { return RowsWith("tbcadlanc", "Codigo", "Descricao", "MUDADO"); },
       RecordDone,
       QString::fromUtf8(tq::forms::kMsgStoredThenRefused)},
      // The window of one record, its key typed.
      {"company: Alterar then Gravar of the one-row window", "TTramelquin00Emp_0", "tbempresa",
       [](ProgramRun&, QWidget* w) {
         Click(w, "Btn_Alterar");
         PassGate();
         QApplication::setActiveWindow(w);
         ASSERT_TRUE(Editing(w));
         TypeAndTab(w, "Ed_Nomefan", "GRAVADA");
       },
       "Btn_Gravar", [] { return RowsWith("tbempresa", "RAZAOSOCIAL", "NOMEFAN", "GRAVADA"); },
       RecordDone, QString()},
      // The number Novo proposed stored at another station meanwhile: Gravar
      // stores the receipt under the next one and says so, then that it was
      // stored with it.
      {"receipt renumbered: Gravar of a new receipt whose number another station took", "TTramelquin0023_0",
       "tbrecibo",
       [](ProgramRun&, QWidget* w) {
         Click(w, "Btn_Novo");
         const std::string proposed = Shown(w, "Edrecibo").toStdString();
         ASSERT_FALSE(proposed.empty());
         tq::testing::AddRow("tbrecibo", {{"RECIBO", proposed}, {"COD", "000002"}, {"VALOR", "12,00"},
                                          {"LOCAL", "OUTRA ESTACAO"}});
         TypeAndTab(w, "Edcodcli", "000001");
         TypeAndTab(w, "Edvalor", "150,50");
         TypeAndTab(w, "Edref", "ENTREGAS");
         TypeAndTab(w, "Edlocal", "GRAVADO");
       },
       "Btn_Gravar", [] { return RowsWith("tbrecibo", "RECIBO", "LOCAL", "GRAVADO"); },
       RecordDone,
       QString::fromUtf8(tq::forms::kMsgStoredThenRefused), nullptr, true, 0,
       [] { return RowsWhere("tbrecibo", "RECIBO", {{"LOCAL", "OUTRA ESTACAO"}, {"COD", "000002"}}) == 1; }},
      {"parameters: Confirmar of the minimum hours", "TTramelquin0014_02", "tbsenha",
       [](ProgramRun& run, QWidget*) {
         PassGate();
         QWidget* editor = run.Window("TTramelquin0014_021");
         ASSERT_TRUE(editor && editor->isVisible());
         QApplication::setActiveWindow(editor);
         TypeAndTab(editor, "Edmin", "0130");
       },
       "Btn_Confirmar", [] { return RowsWith("tbsenha", "Ref", "MINIMOH", "01:30"); },
       [](QWidget* w) { return !w->isVisible(); }, QString(), "TTramelquin0014_021", true, 1},
  };
  return list;
}

// The seeded program over the test file layer.
class LayeredProgramSuite : public tq::testing::SeededProgramSuite {
 protected:
  static void SetUpTestSuite() {
    LayerOverProgramFiles();
    SeededProgramSuite::SetUpTestSuite();
  }
  // The case's window shown and put where it starts, nothing said yet;
  // `writer` the window whose button acts (the case's own, where it names
  // one).
  template <class Case>
  static void Reach(ProgramRun& run, const Case& c, QWidget*& w, QWidget*& writer) {
    w = writer = run.Show(c.window);
    ASSERT_NE(w, nullptr);
    c.reach(run, w);
    if constexpr (requires { c.writer; })
      if (c.writer) writer = run.Window(c.writer);
    ASSERT_NE(writer, nullptr);
    ASSERT_TRUE(run.Boxes().empty()) << run.Boxes().last().text().toStdString();
  }
};

// A row's name: its case's name up to the colon.
template <class Case, const std::vector<Case>& (*List)()>
std::string NameOf(const ::testing::TestParamInfo<size_t>& info) {
  std::string name;
  for (const char* p = List()[info.param].name; *p && *p != ':'; ++p)
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

class StoredThenRefusedTest : public LayeredProgramSuite, public ::testing::WithParamInterface<size_t> {};

TEST_P(StoredThenRefusedTest, AWriteWhoseReadAfterItsCommitIsRefusedIsToldStored) {
  const Case& c = Cases()[GetParam()];
  SCOPED_TRACE(c.name);
  ProgramRun run(*seeded_);
  QWidget *w = nullptr, *writer = nullptr;
  ASSERT_NO_FATAL_FAILURE(Reach(run, c, w, writer));
  ASSERT_EQ(c.inFile(), 0u);
  ArmLink(run, c.table, c.commitsBefore);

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
    // Told stored before any refusal (a renumbering said first).
    size_t at = 0;
    while (at + 1 < said.size() && !said[at].endsWith(QString::fromUtf8(tq::forms::kMsgThenRefused)) &&
           !said[at].contains(QStringLiteral("atalho")))
      ++at;
    const QString& told = said[at];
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
  if (c.othersIntact) EXPECT_TRUE(c.othersIntact()) << "another station's row was written over";
  run.Boxes().Clear();
  if (Enabled(writer, c.press) && writer->isVisible()) Click(writer, c.press);
  EXPECT_EQ(c.inFile(), 1u) << "the write is in the file once";
  if (c.othersIntact) EXPECT_TRUE(c.othersIntact()) << "another station's row was written over";
}

INSTANTIATE_TEST_SUITE_P(EachWindow, StoredThenRefusedTest, ::testing::Range<size_t>(0, Cases().size()),
                         (NameOf<Case, Cases>));

// ------------------------------------------------------------- deletions

// What the boxes said, the questions answered left out.
std::vector<QString> Said(ProgramRun& run) {
  std::vector<QString> said;
  for (const tq::ui::RecordedBox& b : run.Boxes().boxes())
    if (b.buttons() == tq::ui::Buttons::Ok) said.push_back(b.text());
  return said;
}

// One deletion of a window.
struct DeletionCase {
  const char* name;
  const char* window;
  const char* table;  // its journal takes the link
  // Puts the record or item to delete on view (the window shown).
  std::function<void(ProgramRun&, QWidget*)> reach;
  const char* press;  // the button that deletes
  int questions;      // answered Yes (a password gate on the way is passed)
  // The rows the deletion takes, in the file (read once the link is gone).
  std::function<size_t()> inFile;
  // The window shows the file: what was deleted is no longer on view.
  std::function<bool(QWidget*)> shown;
  // What the first box begins with (the window's words for what it deleted).
  QString told;
  // The window reads after the commit; false: nothing is read after it, and
  // `told` (when not empty) is all it says.
  bool readsAfter = true;
  // Commits in the table before the deletion's own (its record lock).
  int commitsBefore = 1;
  // The same button (or the next step a clerk takes) pressed once the folder
  // is back (its questions answered Yes).
  std::function<void(ProgramRun&, QWidget*)> again = nullptr;
};

// Presses `button` again, every question answered Yes.
std::function<void(ProgramRun&, QWidget*)> PressAgain(const char* button) {
  return [button](ProgramRun& run, QWidget* w) {
    for (int i = 0; i < 2; ++i) run.Boxes().QueueAnswer(tq::ui::Answer::Yes);
    Click(w, button);
    PassGate();
  };
}

QString U8(const char* text) { return QString::fromUtf8(text); }

const std::vector<DeletionCase>& DeletionCases() {
  static const std::vector<DeletionCase> list = {
      {"receipt: Excluir", "TTramelquin0023_0", "tbrecibo",
       [](ProgramRun& run, QWidget* w) { Picked(run, w, "TTramelquin0023_1", "0000000001"); }, "Btn_Excluir", 1,
       [] { return RowsWith("tbrecibo", "RECIBO", "RECIBO", "0000000001"); },
       [](QWidget* w) { return Shown(w, "Edrecibo").isEmpty() && !Editing(w); },
       U8(tq::forms::kMsgRecordDeleted).arg(QStringLiteral("0000000001")), true, 1, PressAgain("Btn_Excluir")},
      // Behind the parameters password.
      {"order: Excluir behind its password", "TTramelquin0021_0", "tbordem",
       [](ProgramRun& run, QWidget* w) { Picked(run, w, "TTramelquin0021_1", "0000000001"); }, "Btn_Excluir", 1,
       [] { return RowsWith("tbordem", "COMANDA", "COMANDA", "0000000001"); },
       [](QWidget* w) { return Shown(w, "Edcomanda").isEmpty() && !Editing(w); },
       U8(tq::forms::kMsgRecordDeleted).arg(QStringLiteral("0000000001")), true, 1, PressAgain("Btn_Excluir")},
      // The window of one record, behind its password.
      {"company: Excluir of the one-row window", "TTramelquin00Emp_0", "tbempresa", [](ProgramRun&, QWidget*) {},
       "Btn_Excluir", 1, [] { return tq::testing::Rows("tbempresa", "RAZAOSOCIAL").size(); },
       [](QWidget* w) { return Shown(w, "Ed_Razsoc").isEmpty() && !Editing(w); },
       U8(tq::registrations::kMsgCompanyDeleted), true, 1, PressAgain("Btn_Excluir")},
      // Asked again behind its own password.
      {"slip: Excluir", "TTramelquin0071_0", "tbboleto",
       [](ProgramRun& run, QWidget* w) { Picked(run, w, "TTramelquin0071_1", "20261"); }, "Btn_Excluir", 2,
       [] { return RowsWith("tbboleto", "NumDoc", "NumDoc", "20261"); },
       [](QWidget* w) { return Shown(w, "Ed_NumD").isEmpty() && !Editing(w); },
       U8(tq::slips_ui::kMsgBoletoExcluido).arg(QStringLiteral("20261")), true, 1, PressAgain("Btn_Excluir")},
      // Every instalment in one transaction; nothing read after its commit.
      {"invoice: Excluir behind its password", "TTramelquin0051_0", "tbdupfat",
       [](ProgramRun& run, QWidget* w) { Picked(run, w, "TTramelquin0051_1", "BETA"); }, "Btn_Excluir", 1,
       [] { return RowsWith("tbdupfat", "Cont", "Duplicata", "NF200"); },
       [](QWidget* w) { return Shown(w, "Edmat").isEmpty() && !Editing(w); }, QString(), false, 2,
       PressAgain("Btn_Excluir")},
      // Every item in one transaction; nothing read after its commit.
      {"expense entry: Excluir", "TTramelquin0031_0", "tbentrdesp",
       [](ProgramRun& run, QWidget* w) { Picked(run, w, "TTramelquin0031_1", "0000000001"); }, "Btn_Excluir", 1,
       [] { return RowsWith("tbentrdesp", "CONT", "NUMDESP", "0000000001"); },
       [](QWidget* w) { return Shown(w, "Edentrada").isEmpty() && !Editing(w); }, QString(), false, 2,
       PressAgain("Btn_Excluir")},
      // The entry's second item (MANUTENCAO 5,50) of two, under Alterar: the
      // entry's lock goes first.
      {"expense item: Excluir of an item", "TTramelquin0031_0", "tbentrdesp",
       [](ProgramRun& run, QWidget* w) {
         Picked(run, w, "TTramelquin0031_1", "0000000001");
         Click(w, "Btn_Alterar");
         ASSERT_TRUE(Editing(w));
         ChooseGridRow(w, 1);
         ASSERT_EQ(Shown(w, "Eddespesa"), QStringLiteral("MANUTENCAO"));
         ASSERT_EQ(Shown(w, "Edtotentr"), QStringLiteral("15,50"));
       },
       "Btn_ExcDesp", 1,
       [] { return RowsWhere("tbentrdesp", "CONT", {{"NUMDESP", "0000000001"}, {"DESPESA", "MANUTENCAO"}}); },
       [](QWidget* w) {
         auto* grid = w->findChild<tq::forms::DatasetGrid*>(QStringLiteral("DBGrid1"));
         // The one item left, and its total, as the file holds them.
         return grid && grid->RowCount() == 1 && grid->Value(0, "DESPESA") == "GASOLINA" &&
                Shown(w, "Edtotentr") == QStringLiteral("10,00") && Shown(w, "Eddespesa").isEmpty();
       },
       QStringLiteral("O item foi excluído da entrada nº 0000000001."), true, 2, PressAgain("Btn_ExcDesp")},
      // The orders of February 2026, behind the password; said when done.
      {"orders of a period: Excluir behind its password", "TTramelquin0022_0", "tbordem",
       [](ProgramRun&, QWidget* w) {
         TypeAndTab(w, "Eddata1", "01022026");
         TypeAndTab(w, "Eddata2", "28022026");
       },
       "Btn_Excluir", 1,
       [] {
         size_t n = 0;
         for (const Row& r : tq::testing::Rows("tbordem", "COMANDA"))
           n += r.count("DATA") && r.at("DATA").size() == 10 && r.at("DATA").substr(2) == "/02/2026";
         return n;
       },
       [](QWidget* w) {
         return tq::testing::IsTodayText(Shown(w, "Eddata1")) && tq::testing::IsTodayText(Shown(w, "Eddata2"));
       },
       U8(tq::issuing::kMsgPeriodDeleted).arg(3), false, 0,
       [](ProgramRun& run, QWidget* w) {
         TypeAndTab(w, "Eddata1", "01022026");
         TypeAndTab(w, "Eddata2", "28022026");
         PressAgain("Btn_Excluir")(run, w);
       }},
  };
  return list;
}

class DeletionToldTest : public LayeredProgramSuite, public ::testing::WithParamInterface<size_t> {};

TEST_P(DeletionToldTest, ADeletionWhoseStepAfterItsCommitIsRefusedIsToldDone) {
  const DeletionCase& c = DeletionCases()[GetParam()];
  SCOPED_TRACE(c.name);
  ProgramRun run(*seeded_);
  QWidget *w = nullptr, *writer = nullptr;
  ASSERT_NO_FATAL_FAILURE(Reach(run, c, w, writer));
  const size_t before = c.inFile();
  ASSERT_GT(before, 0u);
  ArmLink(run, c.table, c.commitsBefore);
  for (int i = 0; i < c.questions; ++i) run.Boxes().QueueAnswer(tq::ui::Answer::Yes);

  Click(w, c.press);
  PassGate();
  // What the deletion said; the window activated again after it reads anew
  // (another action, refused again by the link still in place).
  const std::vector<QString> said = Said(run);
  QApplication::setActiveWindow(w);
  armedJournal.clear();
  ASSERT_FALSE(linkMade.empty()) << "the deletion did not commit";
  if (!c.readsAfter) {
    EXPECT_EQ(said, c.told.isEmpty() ? std::vector<QString>{} : std::vector<QString>{c.told});
  } else {
    // Told deleted, then the refusal, once (a refusal of the step after it,
    // the next number's read, is the same one).
    ASSERT_EQ(said.size(), 2u) << "told deleted, then the refusal: " << (said.empty() ? "" : said[0].toStdString())
                               << (said.size() > 2 ? "\n  then: " + said[2].toStdString() : "");
    EXPECT_TRUE(said.front().startsWith(c.told)) << said.front().toStdString();
    EXPECT_TRUE(said.front().endsWith(QString::fromUtf8(tq::forms::kMsgThenRefusedAfterDeletion)))
        << said.front().toStdString();
    EXPECT_TRUE(said.back().contains(QStringLiteral("atalho"))) << "the refusal comes last";
  }
  for (const QString& s : said) EXPECT_FALSE(s.contains(QStringLiteral("ada foi"))) << s.toStdString();
  EXPECT_TRUE(c.shown(w)) << "the window does not show the deletion";

  // The folder as it was: deleted (the link was put at its commit); pressed
  // again, nothing more, and never another user's deletion.
  fs::remove(linkMade);
  ASSERT_EQ(c.inFile(), 0u) << "the link was put before the deletion's commit";
  run.Boxes().Clear();
  if (c.again) c.again(run, w);
  for (const QString& s : Said(run)) EXPECT_FALSE(s.contains(QStringLiteral("outro usuário"))) << s.toStdString();
  EXPECT_EQ(c.inFile(), 0u);
}

INSTANTIATE_TEST_SUITE_P(EachDeletion, DeletionToldTest, ::testing::Range<size_t>(0, DeletionCases().size()),
                         (NameOf<DeletionCase, DeletionCases>));

// ------------------------------------------------- refused before anything

// A write or deletion refused at its record lock's commit, before anything of
// it was stored.
struct RefusedFirstCase {
  const char* name;
  const char* window;
  const char* table;  // its journal takes the link at the lock's commit
  std::function<void(ProgramRun&, QWidget*)> reach;
  const char* press;
  int questions;
  // The file as it was before the press.
  std::function<bool()> unchanged;
  const char* nothing;  // what the refusal begins with
  const char* writer = nullptr;  // the window whose button writes, when not `window`
};

const std::vector<RefusedFirstCase>& RefusedFirstCases() {
  static const std::vector<RefusedFirstCase> list = {
      {"settlement: Confirmar Pagamento", "TTramelquin0053_0", "tbdupfat",
       [](ProgramRun&, QWidget* w) {
         TypeAndTab(w, "Edcodcli", "1");
         ChooseGridRow(w, 0);
         ASSERT_FALSE(Shown(w, "Lbduplic").isEmpty()) << "no instalment chosen";
       },
       "Btn_ConfPag", 0, [] { return RowsWith("tbdupfat", "Cont", "Status", "PG") == 1; },
       tq::forms::kMsgNothingStored},
      {"parameters: Confirmar of the minimum hours", "TTramelquin0014_02", "tbsenha",
       [](ProgramRun& run, QWidget*) {
         PassGate();
         QWidget* editor = run.Window("TTramelquin0014_021");
         ASSERT_TRUE(editor && editor->isVisible());
         QApplication::setActiveWindow(editor);
         TypeAndTab(editor, "Edmin", "0130");
       },
       "Btn_Confirmar", 0, [] { return RowsWith("tbsenha", "Ref", "MINIMOH", "01:30") == 0; },
       tq::forms::kMsgNothingStored, "TTramelquin0014_021"},
      {"receipt: Excluir", "TTramelquin0023_0", "tbrecibo",
       [](ProgramRun& run, QWidget* w) { Picked(run, w, "TTramelquin0023_1", "0000000001"); }, "Btn_Excluir", 1,
       [] { return RowsWith("tbrecibo", "RECIBO", "RECIBO", "0000000001") == 1; }, tq::forms::kMsgNothingDeleted},
      {"expense item: Excluir of an item", "TTramelquin0031_0", "tbentrdesp",
       [](ProgramRun& run, QWidget* w) {
         Picked(run, w, "TTramelquin0031_1", "0000000001");
         Click(w, "Btn_Alterar");
         ChooseGridRow(w, 1);
       },
       "Btn_ExcDesp", 1, [] { return RowsWith("tbentrdesp", "CONT", "NUMDESP", "0000000001") == 2; },
       tq::forms::kMsgNothingDeleted},
      {"slip: Imprimir, the printed mark", "TTramelquin0071_0", "tbboleto",
       [](ProgramRun& run, QWidget* w) { Picked(run, w, "TTramelquin0071_1", "20261"); }, "Btn_Imprimir", 0,
       [] { return RowsWhere("tbboleto", "NumDoc", {{"NumDoc", "20261"}, {"Impresso", "NAO"}}) == 1; },
       tq::forms::kMsgNothingStored},
  };
  return list;
}

class RefusedFirstTest : public LayeredProgramSuite, public ::testing::WithParamInterface<size_t> {};

TEST_P(RefusedFirstTest, ARefusalAtTheRecordLocksCommitSaysNothingWasStored) {
  const RefusedFirstCase& c = RefusedFirstCases()[GetParam()];
  SCOPED_TRACE(c.name);
  ProgramRun run(*seeded_);
  QWidget *w = nullptr, *writer = nullptr;
  ASSERT_NO_FATAL_FAILURE(Reach(run, c, w, writer));
  ASSERT_TRUE(c.unchanged());
  ArmLink(run, c.table, 0);
  for (int i = 0; i < c.questions; ++i) run.Boxes().QueueAnswer(tq::ui::Answer::Yes);

  Click(writer, c.press);
  armedJournal.clear();
  ASSERT_FALSE(linkMade.empty()) << "the record lock was not taken";
  const std::vector<QString> said = Said(run);
  // The refusal alone, saying first that nothing was stored.
  ASSERT_EQ(said.size(), 1u) << said.front().toStdString();
  EXPECT_TRUE(said.front().startsWith(QString::fromUtf8(c.nothing) + QLatin1Char(' '))) << said.front().toStdString();
  EXPECT_TRUE(said.front().contains(QStringLiteral("atalho"))) << said.front().toStdString();
  fs::remove(linkMade);
  EXPECT_TRUE(c.unchanged()) << "something was stored";
}

INSTANTIATE_TEST_SUITE_P(EachWrite, RefusedFirstTest, ::testing::Range<size_t>(0, RefusedFirstCases().size()),
                         (NameOf<RefusedFirstCase, RefusedFirstCases>));

// ------------------------------------------------------------ single rows

class StoredThenRefusedRowsTest : public LayeredProgramSuite {};

// Imprimir marks the slip printed before its preview: stopped right after
// that commit, the clerk is told the slip is marked printed and was not
// shown, then the refusal; Imprimir again shows it.
TEST_F(StoredThenRefusedRowsTest, ASlipMarkedPrintedWhoseReadAfterItIsRefusedIsToldMarkedAndNotShown) {
  ProgramRun run(*seeded_);
  int previews = 0;
  tq::output::preview::SetPreviewHook([&previews](const tq::report::PageModel&) { ++previews; });
  struct Unhook {
    ~Unhook() { tq::output::preview::SetPreviewHook({}); }
  } unhook;
  QWidget* w = run.Show("TTramelquin0071_0");
  ASSERT_NE(w, nullptr);
  Picked(run, w, "TTramelquin0071_1", "20261");
  ASSERT_TRUE(run.Boxes().empty()) << run.Boxes().last().text().toStdString();
  auto printed = [] { return RowsWhere("tbboleto", "NumDoc", {{"NumDoc", "20261"}, {"Impresso", "SIM"}}); };
  ASSERT_EQ(printed(), 0u);
  ArmLink(run, "tbboleto", 1);  // after the slip's lock

  Click(w, "Btn_Imprimir");
  armedJournal.clear();
  ASSERT_FALSE(linkMade.empty()) << "the mark did not commit";
  const std::vector<QString> said = Said(run);
  ASSERT_GE(said.size(), 2u) << (said.empty() ? "" : said[0].toStdString());
  EXPECT_TRUE(said.front().startsWith(U8(tq::slips_ui::kMsgBoletoMarcadoImpresso).arg(QStringLiteral("20261"))))
      << said.front().toStdString();
  EXPECT_TRUE(said.front().endsWith(QString::fromUtf8(tq::forms::kMsgThenRefused))) << said.front().toStdString();
  EXPECT_TRUE(said.back().contains(QStringLiteral("atalho"))) << "the refusal comes last";
  for (const QString& s : said) EXPECT_FALSE(s.contains(QStringLiteral("ada foi"))) << s.toStdString();
  EXPECT_EQ(previews, 0) << "a preview after a refusal";
  EXPECT_FALSE(Shown(w, "Ed_CBar").isEmpty()) << "the window shows the line the slip was marked with";

  fs::remove(linkMade);
  EXPECT_EQ(printed(), 1u) << "the link was put before the mark's commit";
  Click(w, "Btn_Imprimir");
  EXPECT_EQ(previews, 1) << "Imprimir again shows it";
  EXPECT_EQ(printed(), 1u);
}

// The rows of this program's mailing selection (a private work table).
std::vector<Row> Selection() {
  tq::data::Table t(tq::core::WorkTableDatabaseName(), "tbmaladireta.db");
  t.SetIndexFieldNames("Nome");
  t.Open();
  std::vector<Row> rows;
  for (t.First(); !t.Eof(); t.Next()) rows.push_back({{"Codigo", t.FieldByName("Codigo").AsString()}});
  return rows;
}

// A client taken off the mailing selection, its next lock refused right
// after the removal's commit: told taken off, then the refusal; the
// selection on view as stored.
TEST_F(StoredThenRefusedRowsTest, AClientTakenOffTheMailingSelectionIsToldTakenOffWhenTheNextStepIsRefused) {
  ProgramRun run(*seeded_);
  auto* w = dynamic_cast<tq::issuing::TTramelquin0024_0*>(run.Show("TTramelquin0024_0"));
  ASSERT_NE(w, nullptr);
  Click(w, "Ed4");
  for (const char* code : {"000001", "000002"}) {
    TypeAndTab(w, "Edcodcli", code);
    Click(w, "Btn_GravarC");
  }
  ASSERT_TRUE(run.Boxes().empty()) << run.Boxes().last().text().toStdString();
  ASSERT_EQ(Selection().size(), 2u);
  ASSERT_EQ(w->DBGrid1->RowCount(), 2);
  w->Edcodcli->setText(QStringLiteral("000001"));
  run.Boxes().QueueAnswer(tq::ui::Answer::Yes);
  selectionStopped = false;
  selectionCommitsToPass = 1;  // the row's lock
  selectionArmed = true;

  Click(w, "Btn_ExcluirC");
  selectionArmed = false;
  const bool stopped = selectionStopped;
  selectionStopped = false;
  ASSERT_TRUE(stopped) << "the removal did not commit";
  const std::vector<QString> said = Said(run);
  ASSERT_GE(said.size(), 2u) << (said.empty() ? "" : said[0].toStdString());
  EXPECT_EQ(said.front(), U8(tq::issuing::kMsgMailingRemoved).arg(QStringLiteral("000001")) +
                              QString::fromUtf8(tq::forms::kMsgThenRefusedAfterDeletion));
  for (const QString& s : said) EXPECT_FALSE(s.contains(QStringLiteral("ada foi"))) << s.toStdString();
  EXPECT_EQ(w->DBGrid1->RowCount(), 1) << "the client removed is still listed";
  EXPECT_EQ(w->DBGrid1->Value(0, "Codigo"), "000002");
  EXPECT_TRUE(w->Edcodcli->text().isEmpty());

  const std::vector<Row> left = Selection();
  ASSERT_EQ(left.size(), 1u) << "the removal was not stored";
  EXPECT_EQ(left[0].at("Codigo"), "000002");
  run.Boxes().Clear();
  run.Boxes().QueueAnswer(tq::ui::Answer::Yes);
  Click(w, "Btn_ExcluirC");
  EXPECT_EQ(Said(run), std::vector<QString>{U8(tq::issuing::kMsgMailingSelectToRemove)});
  EXPECT_EQ(Selection().size(), 1u);
}

// A post inside a batch (or a transaction) whose step after it is refused
// (its group's refresh reads another table, whose journal's place holds a
// link) may still be rolled back: never told stored, and nothing of it is in
// the file once the batch is abandoned. The same post alone is stored, and
// told so.
TEST_F(StoredThenRefusedRowsTest, APostInsideABatchWhoseStepAfterItIsRefusedIsNotToldStored) {
  ProgramRun run(*seeded_);
  tq::data::Table group("Tramelquin2007", "tbrecibo.db");
  group.Open();
  tq::data::Table t("Tramelquin2007", "tbcadlanc.db");
  t.SetIndexFieldNames("Codigo");
  t.Open();
  t.AfterPost = [&group](tq::data::Table&) { group.Refresh(); };
  auto post = [&t](const char* description) -> std::optional<tq::data::EngineError> {
    t.Insert();
    t.FieldByName("Descricao").SetAsString(description);
    t.FieldByName("Data").SetAsString("10/05/2026");
    try {
      t.Post();
    } catch (const tq::data::EngineError& e) {
      return e;
    }
    return std::nullopt;
  };
  const struct {
    const char* how;
    const char* description;
    std::function<std::optional<tq::data::EngineError>()> write;
    size_t inFile;
  } ways[] = {
      {"in a batch then abandoned", "LOTE",
       [&]() -> std::optional<tq::data::EngineError> {
         t.BeginBatch();
         std::optional<tq::data::EngineError> e = post("LOTE");
         t.AbandonBatch();
         return e;
       },
       0},
      {"in a transaction", "TRANSACAO",
       [&]() -> std::optional<tq::data::EngineError> {
         std::optional<tq::data::EngineError> e;
         try {
           t.RunInTransaction([&] {
             e = post("TRANSACAO");
             if (e) throw *e;
           });
         } catch (const tq::data::EngineError&) {
         }
         return e;
       },
       0},
      {"alone", "SOZINHO", [&] { return post("SOZINHO"); }, 1},
  };
  const fs::path journal = run.DataDir() / "tbrecibo.db-journal";
  const fs::path target = run.DataDir().parent_path() / "alvo";
  std::ofstream(target) << "alvo";
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    fs::create_symlink(target, journal);
    const std::optional<tq::data::EngineError> refused = way.write();
    fs::remove(journal);
    ASSERT_TRUE(refused.has_value()) << "the group's read was not refused";
    EXPECT_EQ(refused->WriteStored(), way.inFile == 1) << refused->what();
    if (t.State() != tq::data::DatasetState::Browse) t.Cancel();
    EXPECT_EQ(RowsWith("tbcadlanc", "Codigo", "Descricao", way.description), way.inFile);
  }
}

}  // namespace
}  // namespace tq::app::test
