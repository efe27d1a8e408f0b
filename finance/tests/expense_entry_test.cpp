// Driver expense entries: items written as they are added, changed and
// removed, the entry's total, the number proposal, the entry look-up and the
// refusals; every item operation acts on the exact item chosen.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <atomic>
#include <optional>
#include <string>

#include "core/data_module.h"
#include "core/record_picker.h"
#include "finance/expense_entry_window.h"
#include "finance/tests/finance_fixture.h"
#include "forms/dataset_grid.h"
#include "forms/lookup_dialog.h"
#include "platform/data/sqlite_file.h"
#include "platform/data/table.h"
#include "platform/ui/edits.h"
#include "testing/child_process.h"
#include "testing/today.h"
#include "testing/watched_file.h"

namespace tq::finance {
namespace {

using tq::testing::IsToday;
using tq::ui::Answer;

class ExpenseEntryTest : public FinanceTest {
 public:
  void SetUp() override {
    FinanceTest::SetUp();
    expense->ShowForm();
  }
  void Driver(const char* code) {
    expense->Edcodmot->setText(code);
    Leave(expense->Edcodmot, expense->Edcoddesp);
  }
  void Item(const char* type, const char* value, const char* date = nullptr) {
    expense->Edcoddesp->setText(type);
    Leave(expense->Edcoddesp, expense->Edvalor);
    expense->Edvalor->setText(value);
    Leave(expense->Edvalor, expense->Eddata);
    if (date) expense->Eddata->setText(date);
  }
  // The items of an entry as "CODDESP VALOR DATA", in storing order.
  std::vector<std::string> Items(const std::string& number) {
    std::vector<std::string> out;
    for (const tq::testing::Row& r : Rows("tbentrdesp", "CONT"))
      if (r.at("NUMDESP") == number) out.push_back(r.at("CODDESP") + " " + r.at("VALOR") + " " + r.at("DATA"));
    return out;
  }
};

TEST_F(ExpenseEntryTest, ItemsAreStoredAtOnceAndTheTotalFollowsThem) {
  expense->Btn_Novo->click();
  EXPECT_EQ(expense->Edentrada->text(), "0000000004") << "after the fixture's 0000000003";
  EXPECT_THAT(expense->Eddata->text(), IsToday());
  Driver("1");
  EXPECT_EQ(expense->Edcodmot->text(), "000001");
  EXPECT_EQ(expense->Edmotoboy->text(), "ANA MOTOBOY");
  // A zero amount is refused; 5 becomes 5,00 when the edit is left.
  Item("1", "0,00");
  expense->Btn_IncDesp->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{"Valor digitado igual a zero."});
  Item("1", "5");
  EXPECT_EQ(expense->Edvalor->text(), "5,00");

  Item("1", "10,00", "01/05/2024");
  expense->Btn_IncDesp->click();
  Item("2", "5,50", "02/05/2024");
  expense->Btn_IncDesp->click();
  Item("1", "2,25", "03/05/2024");
  expense->Btn_IncDesp->click();
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_EQ(expense->Edtotentr->text(), "17,75");
  EXPECT_EQ(expense->Edvalor->text(), "0,00");
  EXPECT_EQ(Items("0000000004"),
            (std::vector<std::string>{"000001 10 01/05/2024", "000002 5,5 02/05/2024", "000001 2,25 03/05/2024"}));

  // The 5,50 item chosen and changed to 7,00: the date becomes today's.
  expense->DBGrid1->SelectRow(1);
  expense->ShowChosenItem(1);
  EXPECT_EQ(expense->Edvalor->text(), "5,50");
  EXPECT_EQ(expense->Eddespesa->text(), "MANUTENCAO");
  Item("2", "7,00");
  expense->Btn_AltDesp->click();
  EXPECT_EQ(expense->Edtotentr->text(), "19,25");
  EXPECT_TRUE(expense->Edvalor->text().isEmpty()) << "left empty after a change";
  // Changed once more without choosing it again: the same item.
  Item("2", "1,00");
  expense->Btn_AltDesp->click();
  EXPECT_EQ(expense->Edtotentr->text(), "13,25");
  std::vector<std::string> changed;
  for (const std::string& day : tq::testing::TodayTexts()) changed.push_back("000002 1 " + day);
  EXPECT_THAT(Items("0000000004")[1], ::testing::AnyOfArray(changed));

  // Gravar writes nothing more and clears; Consultar finds the entry again.
  const size_t rows = Rows("tbentrdesp", "CONT").size();
  expense->Btn_Gravar->click();
  EXPECT_EQ(Rows("tbentrdesp", "CONT").size(), rows);
  EXPECT_TRUE(expense->Edentrada->text().isEmpty());
  expense->Btn_Consultar->click();
  ASSERT_TRUE(expenseEntryLookup->isVisible());
  expenseEntryLookup->Ed_Desc->setText("0000000004");
  expenseEntryLookup->Btn_Retornar->click();
  EXPECT_EQ(expense->Edentrada->text(), "0000000004");
  EXPECT_EQ(expense->Edcodmot->text(), "000001");
  EXPECT_EQ(expense->Edmotoboy->text(), "ANA MOTOBOY");
  EXPECT_EQ(expense->Edtotentr->text(), "13,25");
  EXPECT_EQ(expense->DBGrid1->RowCount(), 3);
}

TEST_F(ExpenseEntryTest, ItemOperationsActOnTheChosenItemOnly) {
  expense->Btn_Novo->click();
  Driver("2");
  // Nothing chosen: change and deletion are refused, no other entry's item moves.
  Item("1", "4,00");
  expense->Btn_AltDesp->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{"Selecione o item para a alteração."});
  expense->Btn_ExcDesp->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{"Selecione o item para a exclusão."});
  EXPECT_EQ(Items("0000000001"), (std::vector<std::string>{"000001 10 05/03/2024", "000002 5,5 20/03/2024"}));

  expense->Btn_IncDesp->click();
  ASSERT_EQ(Items("0000000004").size(), 1u);
  expense->DBGrid1->SelectRow(0);
  expense->ShowChosenItem(0);
  // The item is deleted at another station meanwhile.
  {
    tq::data::Table other("Tramelquin2007", "tbentrdesp.db");
    other.Open();
    ASSERT_TRUE(other.FindKey({expense->chosenItem}));
    other.Delete();
  }
  Item("1", "6,00");
  expense->Btn_AltDesp->click();
  EXPECT_EQ(TakeBoxes(),
            std::vector<QString>{"Este item não existe mais: foi excluído por outro usuário. Nada foi alterado."});
  EXPECT_TRUE(Items("0000000004").empty());
  EXPECT_EQ(Items("0000000001").size(), 2u);
  EXPECT_EQ(expense->Edtotentr->text(), "0,00");
}

// Alterar locks one item; another item chosen afterwards is locked when it is
// written, and read again then: changed at another station since the grid
// showed it, it is shown as stored and not written over.
TEST_F(ExpenseEntryTest, AnItemChangedAtAnotherStationSinceItWasShownIsNotWrittenOver) {
  expense->Btn_Consultar->click();
  expenseEntryLookup->Ed_Desc->setText("0000000001");
  expenseEntryLookup->Btn_Retornar->click();
  expense->Btn_Alterar->click();  // locks the entry's first item
  ASSERT_TRUE(expense->IsEditing());
  expense->DBGrid1->SelectRow(1);
  expense->ShowChosenItem(1);
  ASSERT_EQ(expense->Eddespesa->text(), "MANUTENCAO");
  {
    tq::data::Table other("Tramelquin2007", "tbentrdesp.db");
    other.Open();
    ASSERT_TRUE(other.FindKey({expense->chosenItem}));
    other.Edit();
    other.FieldByName("VALOR").SetAsString("7,70");
    other.Post();
    other.SaveAndFlush();
  }
  TakeBoxes();
  Item("1", "9,00");
  expense->Btn_AltDesp->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(tq::forms::kMsgRecordChangedMeanwhile)});
  EXPECT_EQ(Items("0000000001"), (std::vector<std::string>{"000001 10 05/03/2024", "000002 7,7 20/03/2024"}));
  EXPECT_EQ(expense->Edcoddesp->text(), "000002");
  EXPECT_EQ(expense->Eddespesa->text(), "MANUTENCAO");
  EXPECT_EQ(expense->Edvalor->text(), "7,70");
  EXPECT_EQ(expense->Edtotentr->text(), "17,70");

  // Seen now: the change is written.
  Item("1", "9,00");
  expense->Btn_AltDesp->click();
  EXPECT_TRUE(TakeBoxes().empty());
  const std::vector<std::string> items = Items("0000000001");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1].substr(0, 9), "000001 9 ");
  expense->Btn_Gravar->click();
}

TEST_F(ExpenseEntryTest, CancelarExcluirAndTheirQuestions) {
  // Cancelar right after Novo asks nothing.
  expense->Btn_Novo->click();
  expense->Btn_Cancel->click();
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_TRUE(expense->Btn_Novo->isEnabled());
  // With items it asks, and Yes removes them all.
  expense->Btn_Novo->click();
  Driver("1");
  Item("1", "3,00");
  expense->Btn_IncDesp->click();
  Item("2", "4,00");
  expense->Btn_IncDesp->click();
  boxes->QueueAnswer(Answer::Yes);
  expense->Btn_Cancel->click();
  ASSERT_EQ(boxes->count(), 1u);
  EXPECT_EQ(boxes->last().text(), "Deseja cancelar todos os itens.");
  EXPECT_EQ(boxes->last().icon(), tq::ui::Icon::Exclamation);
  EXPECT_TRUE(Items("0000000004").empty());
  boxes->Clear();

  // Entry Excluir: No keeps the grid, Yes removes every item.
  expense->Btn_Consultar->click();
  expenseEntryLookup->Ed_Desc->setText("0000000001");
  expenseEntryLookup->Btn_Retornar->click();
  EXPECT_EQ(expense->Edtotentr->text(), "15,50");
  boxes->QueueAnswer(Answer::No);
  expense->Btn_Excluir->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{"Confirma exclusão?"});
  EXPECT_EQ(expense->DBGrid1->RowCount(), 2);
  boxes->QueueAnswer(Answer::Yes);
  expense->Btn_Excluir->click();
  EXPECT_TRUE(Items("0000000001").empty());
  EXPECT_EQ(expense->DBGrid1->RowCount(), 0);
  EXPECT_TRUE(expense->Edentrada->text().isEmpty());
  EXPECT_EQ(Items("0000000002").size(), 1u);
  TakeBoxes();
  expense->Btn_Excluir->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{"Selecione o registro que será excluído"});
  expense->Btn_Alterar->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{"Selecione o registro que será alterado."});

  // Cancelar after Alterar on a stored entry removes its stored items too,
  // after asking (kept as the window always did).
  expense->Btn_Consultar->click();
  expenseEntryLookup->Ed_Desc->setText("0000000003");
  expenseEntryLookup->Btn_Retornar->click();
  expense->Btn_Alterar->click();
  EXPECT_FALSE(expense->Edcodmot->isEnabled()) << "a stored entry keeps its driver";
  EXPECT_TRUE(expense->Btn_IncDesp->isEnabled());
  boxes->QueueAnswer(Answer::Yes);
  expense->Btn_Cancel->click();
  EXPECT_TRUE(Items("0000000003").empty());
}

// A deletion that another station's lock on one item refuses deletes nothing
// and leaves the window as it was: Excluir keeps the entry on view, Cancelar
// of a change keeps the window editing it, under its lock. The other lock is
// held by a second process.
TEST_F(ExpenseEntryTest, ARefusedDeletionLeavesTheWindowAsItWas) {
  std::vector<std::string> conts;
  for (const tq::testing::Row& r : Rows("tbentrdesp", "CONT"))
    if (r.at("NUMDESP") == "0000000001") conts.push_back(r.at("CONT"));
  ASSERT_EQ(conts.size(), 2u);
  struct Case {
    const char* name;
    bool alterar;  // Alterar before the deletion (Cancelar's), else Excluir
    std::vector<QString> boxes;
  };
  const Case cases[] = {
      {"Excluir", false, {"Confirma exclusão?", QString::fromUtf8(tq::forms::kMsgLocked)}},
      {"Cancelar after Alterar", true, {"Deseja cancelar todos os itens.", QString::fromUtf8(tq::forms::kMsgLocked)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expense->Btn_Limpar->click();
    expense->Btn_Consultar->click();
    expenseEntryLookup->Ed_Desc->setText("0000000001");
    expenseEntryLookup->Btn_Retornar->click();
    ASSERT_EQ(expense->Edtotentr->text(), "15,50");
    if (c.alterar) expense->Btn_Alterar->click();  // locks the entry's first item
    tq::testing::ChildProcess other(TQ_LOCK_HOLDER, {"tbentrdesp", "CONT", conts[1], "hold"});
    ASSERT_EQ(other.ReadLine().value_or(""), "held");
    TakeBoxes();
    boxes->QueueAnswer(Answer::Yes);
    (c.alterar ? expense->Btn_Cancel : expense->Btn_Excluir)->click();
    EXPECT_EQ(TakeBoxes(), c.boxes);
    EXPECT_EQ(Items("0000000001").size(), 2u) << "nothing deleted";
    EXPECT_EQ(expense->Edentrada->text(), "0000000001");
    EXPECT_EQ(expense->Edcodmot->text(), "000001");
    EXPECT_EQ(expense->Edtotentr->text(), "15,50");
    EXPECT_EQ(expense->DBGrid1->RowCount(), 2);
    EXPECT_EQ(expense->IsEditing(), c.alterar);
    EXPECT_EQ(expense->HoldsRecordLock(), c.alterar) << "a change goes on under its lock";
    EXPECT_EQ(expense->Btn_IncDesp->isEnabled(), c.alterar);
    other.WriteLine("");
    EXPECT_EQ(other.Wait(), 0);
    if (c.alterar) {
      expense->Btn_Gravar->click();
      EXPECT_EQ(Items("0000000001").size(), 2u);
    }
  }
  // Once the other station lets go, the deletion goes through.
  boxes->QueueAnswer(Answer::Yes);
  expense->Btn_Consultar->click();
  expenseEntryLookup->Ed_Desc->setText("0000000001");
  expenseEntryLookup->Btn_Retornar->click();
  expense->Btn_Excluir->click();
  EXPECT_TRUE(Items("0000000001").empty());
  EXPECT_TRUE(expense->Edentrada->text().isEmpty());
}

// A read of the items' table lost in transit at one moment (what a share
// that does not answer gives): a test file layer over the program's that,
// once armed, fails the first read of tbentrdesp's table file after
// `commitsToPass` more commits there (removals of its journal).
sqlite3_vfs* programFiles = nullptr;
std::atomic<int> commitsToPass{-1};  // -1: not armed
std::atomic<bool> readLost{false};
struct ItemsFile {
  sqlite3_file base;
};
int PassingSync(sqlite3_file* f, int flags) {
  sqlite3_file* below = tq::testing::WatchedFile<ItemsFile>::Below(f);
  return below->pMethods->xSync(below, flags);
}
using ItemsMethods = tq::testing::WatchedMethods<ItemsFile, PassingSync>;
bool EndsWith(const char* name, const std::string& end) {
  const std::string n = name ? name : "";
  return n.size() >= end.size() && n.compare(n.size() - end.size(), end.size(), end) == 0;
}
int LosingRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
  if (readLost.exchange(false)) return SQLITE_IOERR_READ;
  return ItemsMethods::Read(f, b, n, o);
}
const sqlite3_io_methods kItemsMethods = [] {
  sqlite3_io_methods m = ItemsMethods::kMethods;
  m.xRead = LosingRead;
  return m;
}();
int ItemsOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
  if (!(flags & SQLITE_OPEN_MAIN_DB) || !EndsWith(name, "/tbentrdesp.db"))
    return programFiles->xOpen(programFiles, name, f, flags, out);
  f->pMethods = nullptr;
  sqlite3_file* below = ItemsMethods::Below(f);
  below->pMethods = nullptr;
  const int rc = programFiles->xOpen(programFiles, name, below, flags, out);
  if (rc == SQLITE_OK) f->pMethods = &kItemsMethods;
  else if (below->pMethods) below->pMethods->xClose(below);
  return rc;
}
int CountingDelete(sqlite3_vfs*, const char* name, int syncDir) {
  const int rc = programFiles->xDelete(programFiles, name, syncDir);
  if (rc == SQLITE_OK && EndsWith(name, "/tbentrdesp.db-journal") && commitsToPass >= 0 && commitsToPass-- == 0)
    readLost = true;
  return rc;
}

class ExpenseEntryReadLostTest : public ExpenseEntryTest {
 public:
  void SetUp() override {
    // Over the program's files before the fixture opens any.
    static const bool layered = [] {
      tq::data::detail::ConfigureSqlite();
      static sqlite3_vfs layer;
      programFiles = sqlite3_vfs_find(nullptr);
      layer = *programFiles;
      layer.zName = "tq-test-read-lost";
      layer.szOsFile = static_cast<int>(ItemsMethods::kHeadSize) + programFiles->szOsFile;
      layer.xOpen = ItemsOpen;
      layer.xDelete = CountingDelete;
      sqlite3_vfs_register(&layer, 1);
      return true;
    }();
    (void)layered;
    ExpenseEntryTest::SetUp();
  }
  void TearDown() override {
    commitsToPass = -1;
    readLost = false;
    ExpenseEntryTest::TearDown();
  }
};

// An item's Excluir refused right after its lock was taken (the read of the
// item under the lock lost) deletes nothing and lets the lock go: another
// station may take the item at once.
TEST_F(ExpenseEntryReadLostTest, AnItemsExcluirRefusedUnderItsLockLetsItsLockGo) {
  expense->Btn_Novo->click();
  Driver("1");
  Item("1", "3,00");
  expense->Btn_IncDesp->click();
  ASSERT_EQ(Items("0000000004").size(), 1u);
  expense->DBGrid1->SelectRow(0);
  expense->ShowChosenItem(0);
  const std::string item = expense->chosenItem;
  TakeBoxes();
  boxes->QueueAnswer(Answer::Yes);
  commitsToPass = 0;  // the lock's commit, then the read under it
  expense->Btn_ExcDesp->click();
  EXPECT_FALSE(readLost) << "no read after the lock was taken";
  const std::vector<QString> said = TakeBoxes();
  ASSERT_FALSE(said.empty());
  EXPECT_NE(said.back().indexOf(QStringLiteral("Nada foi excluído")), -1) << said.back().toStdString();
  EXPECT_EQ(Items("0000000004").size(), 1u) << "deleted";
  tq::testing::ChildProcess other(TQ_LOCK_HOLDER, {"tbentrdesp", "CONT", item, "try"});
  EXPECT_EQ(other.ReadLine().value_or(""), "ok") << "the item's lock outlived the refused Excluir";
}

// Each deletion of the window deletes what the window shows: an item (the
// item's Excluir), the entry (Excluir) or every item of the entry being
// changed (Cancelar) changed at another station (a second real process)
// before the deletion, or while its question is on view, is not deleted; the
// window shows it as stored and says so.
struct DeletionCase {
  const char* name;
  bool alterar;            // the entry taken for change first
  int chosenRow;           // the grid row chosen, or -1
  bool duringTheQuestion;  // the other station acts while the question is on view
  const char* button;
  const char* question;
};

void PrintTo(const DeletionCase& c, std::ostream* os) { *os << c.name; }

class ExpenseEntryDeletionTest : public ExpenseEntryTest, public ::testing::WithParamInterface<DeletionCase> {};

TEST_P(ExpenseEntryDeletionTest, AnItemChangedAtAnotherStationIsNotDeleted) {
  const DeletionCase& c = GetParam();
  auto otherStation = [] {
    // Item 2 of entry 0000000001 (MANUTENCAO, 5,50).
    tq::testing::ChildProcess other(TQ_ROW_CHANGER, {"tbentrdesp", "CONT", "2", "set", "VALOR", "7,70"});
    EXPECT_EQ(other.ReadLine().value_or(""), "done");
    EXPECT_EQ(other.Wait(), 0);
  };
  expense->Btn_Consultar->click();
  expenseEntryLookup->Ed_Desc->setText("0000000001");
  expenseEntryLookup->Btn_Retornar->click();
  ASSERT_EQ(expense->Edtotentr->text(), "15,50");
  if (c.alterar) expense->Btn_Alterar->click();
  if (c.chosenRow >= 0) {
    expense->DBGrid1->SelectRow(c.chosenRow);
    expense->ShowChosenItem(c.chosenRow);
  }
  if (!c.duringTheQuestion) otherStation();
  TakeBoxes();
  boxes->OnBox([&](const tq::ui::RecordedBox& box) {
    if (c.duringTheQuestion && box.text() == QString::fromUtf8(c.question)) otherStation();
  });
  boxes->QueueAnswer(Answer::Yes);
  expense->findChild<QAbstractButton*>(QString::fromLatin1(c.button))->click();
  boxes->OnBox({});
  EXPECT_EQ(TakeBoxes(), (std::vector<QString>{QString::fromUtf8(c.question),
                                               QString::fromUtf8(tq::forms::kMsgRecordChangedNotDeleted)}));
  EXPECT_EQ(Items("0000000001"), (std::vector<std::string>{"000001 10 05/03/2024", "000002 7,7 20/03/2024"}))
      << "nothing deleted";
  EXPECT_EQ(expense->Edentrada->text(), "0000000001");
  EXPECT_EQ(expense->Edtotentr->text(), "17,70") << "the items as stored";
  if (c.chosenRow == 1) EXPECT_EQ(expense->Edvalor->text(), "7,70") << "the chosen item as stored";
  EXPECT_EQ(expense->IsEditing(), c.alterar);
}

INSTANTIATE_TEST_SUITE_P(
    EveryDeletion, ExpenseEntryDeletionTest,
    ::testing::Values(
        DeletionCase{"ItemExcluir", true, 1, false, "Btn_ExcDesp", "Confirma exclusão?"},
        DeletionCase{"ItemExcluirDuringItsQuestion", true, 1, true, "Btn_ExcDesp", "Confirma exclusão?"},
        DeletionCase{"Excluir", false, -1, false, "Btn_Excluir", "Confirma exclusão?"},
        DeletionCase{"ExcluirDuringItsQuestion", false, -1, true, "Btn_Excluir", "Confirma exclusão?"},
        DeletionCase{"ExcluirWithAnotherItemChosen", false, 0, false, "Btn_Excluir", "Confirma exclusão?"},
        DeletionCase{"CancelarAfterAlterarDuringItsQuestion", true, -1, true, "Btn_Cancel",
                     "Deseja cancelar todos os itens."}),
    [](const ::testing::TestParamInfo<DeletionCase>& info) { return std::string(info.param.name); });

TEST_F(ExpenseEntryTest, BlockedDriverTypedOrPickedIsRefused) {
  expense->Btn_Novo->click();
  Driver("3");
  EXPECT_TRUE(expense->Edcodmot->text().isEmpty());
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{"Situação do Motorista BLOQUEADO."});
  expense->Btn_ConsMot->click();
  ASSERT_TRUE(driverLookup->isVisible());
  driverLookup->Ed_Desc->setText("CARLOS");
  driverLookup->Btn_Retornar->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{"Situação do Motorista BLOQUEADO."});
  EXPECT_TRUE(driverLookup->isVisible());
  driverLookup->Ed_Desc->setText("BRUNO");
  driverLookup->Btn_Retornar->click();
  EXPECT_FALSE(driverLookup->isVisible());
  EXPECT_EQ(expense->Edcodmot->text(), "000002");
  EXPECT_EQ(expense->Edmotoboy->text(), "BRUNO SOUZA");
  // An expense type through its look-up.
  expense->Btn_ConsDesp->click();
  expenseLookup->Ed_Desc->setText("MAN");
  expenseLookup->Btn_Retornar->click();
  EXPECT_EQ(expense->Edcoddesp->text(), "000002");
  EXPECT_EQ(expense->Eddespesa->text(), "MANUTENCAO");
}

TEST_F(ExpenseEntryTest, ANumberTakenByAnotherStationIsProposedAgain) {
  const tq::testing::Row theirs = {{"NUMDESP", "0000000004"}, {"CODMOT", "000002"}, {"MOTOBOY", "BRUNO SOUZA"},
                                   {"CODDESP", "000001"},     {"DESPESA", "GASOLINA"}, {"VALOR", "9,00"},
                                   {"DATA", "02/05/2024"}};
  // Both stations proposed 0000000004; the other one stores an item first.
  expense->Btn_Novo->click();
  ASSERT_EQ(expense->Edentrada->text(), "0000000004");
  tq::testing::AddRow("tbentrdesp", theirs);
  Driver("1");
  Item("1", "3,00", "01/05/2024");
  expense->Btn_IncDesp->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(kMsgEntryNumberTaken)
                                                  .arg(QStringLiteral("0000000004"), QStringLiteral("0000000005"))});
  EXPECT_EQ(expense->Edentrada->text(), "0000000005");
  EXPECT_EQ(Items("0000000004"), std::vector<std::string>{"000001 9 02/05/2024"});
  EXPECT_TRUE(Items("0000000005").empty()) << "the item is added again under the new number";
  Item("1", "3,00", "01/05/2024");
  expense->Btn_IncDesp->click();
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_EQ(Items("0000000005"), std::vector<std::string>{"000001 3 01/05/2024"});
  EXPECT_EQ(expense->Edtotentr->text(), "3,00");
  // Cancelar removes this window's items only.
  boxes->QueueAnswer(Answer::Yes);
  expense->Btn_Cancel->click();
  EXPECT_EQ(TakeBoxes(), std::vector<QString>{"Deseja cancelar todos os itens."});
  EXPECT_TRUE(Items("0000000005").empty());
  EXPECT_EQ(Items("0000000004").size(), 1u);

  // Cancelar before any item is stored leaves the other station's items.
  expense->Btn_Novo->click();
  ASSERT_EQ(expense->Edentrada->text(), "0000000005");
  tq::testing::Row again = theirs;
  again["NUMDESP"] = "0000000005";
  tq::testing::AddRow("tbentrdesp", again);
  expense->Btn_Cancel->click();
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_EQ(Items("0000000005").size(), 1u);
}

TEST_F(ExpenseEntryTest, NumberProposalCountsOn) {
  {
    tq::data::Table t("Tramelquin2007", "tbentrdesp.db");
    t.Open();
    t.EmptyTable();
  }
  expense->Btn_Novo->click();
  EXPECT_EQ(expense->Edentrada->text(), "0000000001");
  expense->Btn_Cancel->click();
  for (auto [last, next] : {std::pair{"0000000009", "0000000010"}, std::pair{"0000000099", "0000000100"}}) {
    tq::testing::AddRow("tbentrdesp", {{"NUMDESP", last}, {"CODMOT", "000001"}, {"VALOR", "1"}});
    expense->Btn_Novo->click();
    EXPECT_EQ(expense->Edentrada->text(), next);
    expense->Btn_Cancel->click();
    boxes->Clear();
  }
}

// An item stored with an amount no amount holds (another program, a damaged
// copy: a number past the range, a text that reads as an amount where a
// text is typed): the entry opens with one word naming it, its record and
// field, the grid shows every item (the amount as stored) and paints without
// a word, no old total is left on view, and the item, named again when
// chosen, is stored only once an amount is typed over it.
TEST_F(ExpenseEntryTest, AnItemPastTheRangeIsNamedOnceAndCanBeCorrected) {
  const std::vector<std::string> conts = [&] {
    std::vector<std::string> out;
    for (const tq::testing::Row& r : Rows("tbentrdesp", "CONT"))
      if (r.at("NUMDESP") == "0000000001") out.push_back(r.at("CONT"));
    return out;
  }();
  ASSERT_EQ(conts.size(), 2u);
  const struct {
    std::optional<double> real;  // else `shown` stored as a text
    const char* shown;
    const char* refusal;
  } values[] = {
      {1e17, "100000000000000000", "não é um valor válido: passa do maior valor que o programa guarda"},
      {std::nullopt, "1,5", "não é um valor numérico válido"},
  };
  for (const auto& v : values) {
    SCOPED_TRACE(v.shown);
    if (v.real) {
      tq::data::Table t("Tramelquin2007", "tbentrdesp.db");
      t.SetIndexFieldNames("CONT");
      t.Open();
      ASSERT_TRUE(t.FindKey({conts[0]}));
      t.Edit();
      t.FieldByName("VALOR").SetAsFloat(*v.real);
      t.Post();
    } else {
      tq::testing::StoreTextAsIs("tbentrdesp.db", "VALOR", v.shown, {{"CONT", conts[0]}});
    }
    const QString said = QString::fromStdString(std::string("'") + v.shown + "' " + v.refusal +
                                                " (tbentrdesp, registro CONT " + conts[0] + ", campo VALOR).");
    expense->Btn_Consultar->click();
    expenseEntryLookup->Ed_Desc->setText("0000000001");
    expenseEntryLookup->Btn_Retornar->click();
    expense->DBGrid1->grab();  // every cell painted
    QApplication::processEvents();
    EXPECT_EQ(TakeBoxes(), std::vector<QString>{said});
    ASSERT_EQ(expense->DBGrid1->RowCount(), 2);
    QAbstractItemModel* cells = expense->DBGrid1->model();
    int valor = -1;
    for (int c = 0; c < cells->columnCount(); ++c)
      if (cells->headerData(c, Qt::Horizontal).toString() == "Valor") valor = c;
    ASSERT_GE(valor, 0);
    EXPECT_EQ(cells->data(cells->index(0, valor)).toString(), v.shown);
    EXPECT_EQ(cells->data(cells->index(1, valor)).toString(), "5,50");
    EXPECT_EQ(expense->Edcodmot->text(), "000001");
    EXPECT_EQ(expense->Edtotentr->text(), "") << "no total rather than a wrong one";

    // Alterar does not say it again, the item chosen does; it is not stored
    // as it stands; a value typed over it is stored and summed.
    expense->Btn_Alterar->click();
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_TRUE(expense->Btn_AltDesp->isEnabled());
    QTest::mouseClick(expense->DBGrid1->viewport(), Qt::LeftButton, {},
                      expense->DBGrid1->visualRect(cells->index(0, valor)).center());
    EXPECT_EQ(TakeBoxes(), std::vector<QString>{said});
    EXPECT_EQ(expense->Edvalor->text(), v.shown);
    const std::vector<std::string> before = Items("0000000001");
    expense->Btn_AltDesp->click();
    EXPECT_EQ(TakeBoxes(), std::vector<QString>{said});
    EXPECT_EQ(Items("0000000001"), before) << "stored as it stands";
    expense->Edvalor->setText("10,00");
    Leave(expense->Edvalor, expense->Eddata);
    expense->Btn_AltDesp->click();
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_EQ(expense->Edtotentr->text(), "15,50");
    EXPECT_EQ(Items("0000000001")[0].substr(0, 10), "000001 10 ");
    expense->Btn_Cancel->click();
    TakeBoxes();
  }
}

}  // namespace
}  // namespace tq::finance
