// Storing, deleting and settling invoices: the schedule replaces the stored
// rows in one transaction, settled rows are never rewritten, invoice numbers
// are matched literally, and two processes settling one instalment.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "finance/invoice_store.h"
#include "platform/data/table.h"
#include "testing/child_process.h"
#include "testing/fixture.h"

namespace tq::finance {
namespace {

using tq::testing::Row;

// The `fixture` member is constructed before SetUp runs, so the seeding writes into its folder.
// Each test starts from the four rows in kSeeded.
class InvoiceStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tq::testing::SeedRegistrations();
    tq::testing::SeedFinance();
  }
  // The stored rows as "Duplicata CodCli Parcela DtVenc Valor Status DtPag".
  static std::vector<std::string> Stored() {
    // An unpaid row has an empty DtPag, which leaves a trailing space at the end of its line.
    std::vector<std::string> out;
    for (const Row& r : tq::testing::Rows("tbdupfat", "Cont"))
      out.push_back(r.at("Duplicata") + " " + r.at("CodCli") + " " + r.at("Parcela") + " " + r.at("DtVenc") + " " +
                    r.at("Valor") + " " + r.at("Status") + " " + r.at("DtPag"));
    return out;
  }
  static InvoiceHeader Header(const std::string& number, const std::string& client = "000002") {
    // The client name follows the code: "000001" gives ALFA, and any other code gives BETA. Every
    // header has the value 450,00.
    return {client, client == "000001" ? "ALFA COMERCIO LTDA" : "BETA SERVICOS ME", number, "450,00", "02/04/2024"};
  }

  tq::testing::FixtureFolder fixture;
  // One table handle serves every call in a test. The tests check that each call leaves it closed.
  tq::data::Table table{"Tramelquin2007", "tbdupfat.DB"};
};

// These are rows Cont 1 to 4. Only NF100's first instalment is paid.
const std::vector<std::string> kSeeded = {
    "NF100 000001 1/3 10/03/2024 300 PG 10/03/2024", "NF100 000001 2/3 10/04/2024 300 NAO ",
    "NF100 000001 3/3 10/05/2024 300 NAO ", "NF200 000002 1/1 20/03/2024 150 NAO "};

TEST_F(InvoiceStoreTest, SaveStoresTheScheduleWithTheWholeValueOnEveryRow) {
  // Monthly due dates from 31/01/2024 are clamped to each month's end: 31/01, 29/02 (2024 is a
  // leap year), then 31/03. Each row stores the whole 450, not a third of it.
  ASSERT_EQ(SaveInvoice(table, Header("NF300"), InstalmentSchedule("31/01/2024", 3)), SaveOutcome::Saved);
  std::vector<std::string> want = kSeeded;
  for (const char* r : {"NF300 000002 1/3 31/01/2024 450 NAO ", "NF300 000002 2/3 29/02/2024 450 NAO ",
                        "NF300 000002 3/3 31/03/2024 450 NAO "})
    want.push_back(r);
  EXPECT_EQ(Stored(), want);
  const auto rows = ReadInvoice(table, "000002", "NF300");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].data1, "Vencimento 29 de FEVEREIRO de 2024");
  EXPECT_EQ(rows[1].data2, "VINTE E NOVE DE FEVEREIRO DE DOIS MIL E VINTE E QUATRO");
  EXPECT_FALSE(table.Active());

  // Saving again replaces the rows: new keys, the new schedule only.
  ASSERT_EQ(SaveInvoice(table, Header("NF300"), InstalmentSchedule("15/06/2024", 2)), SaveOutcome::Saved);
  const auto again = ReadInvoice(table, "000002", "NF300");
  ASSERT_EQ(again.size(), 2u);
  // Cont 1-4 are seeded and the first save took 5-7, so the replacement starts at 8; keys are not
  // reused.
  EXPECT_EQ(again[0].cont, "8");
  EXPECT_EQ(again[1].dueDate, "15/07/2024");
  EXPECT_EQ(again[1].order, "2/2");
  EXPECT_EQ(Stored().size(), kSeeded.size() + 2);
}

TEST_F(InvoiceStoreTest, SettledInvoiceAndEmptyScheduleChangeNothing) {
  // NF100 has a paid instalment, so saving it is refused and nothing is stored.
  EXPECT_EQ(SaveInvoice(table, Header("NF100", "000001"), InstalmentSchedule("10/03/2024", 3)),
            SaveOutcome::HasSettled);
  EXPECT_EQ(SaveInvoice(table, Header("NF200"), {}), SaveOutcome::NoSchedule);
  EXPECT_EQ(Stored(), kSeeded);
  // A bad date is refused before anything is deleted.
  std::vector<Instalment> bad = InstalmentSchedule("20/03/2024", 2);
  // 31/02 is no date. The save throws, and the unchanged rows show that the check runs before
  // anything is deleted.
  bad[1].dueDate = "31/02/2024";
  EXPECT_THROW(SaveInvoice(table, Header("NF200"), bad), tq::ConversionError);
  EXPECT_EQ(Stored(), kSeeded);
}

TEST_F(InvoiceStoreTest, InvoiceNumbersAreMatchedLiterally) {
  // A number made to widen a condition built as text: here it is a value.
  const std::string tricky = "\" OR \"\"=\"";
  ASSERT_EQ(SaveInvoice(table, Header(tricky), InstalmentSchedule("01/05/2024", 2)), SaveOutcome::Saved);
  EXPECT_EQ(ReadInvoice(table, "000002", tricky).size(), 2u);
  // A lone quote finds no rows, so a number is neither split nor matched as a prefix.
  EXPECT_TRUE(ReadInvoice(table, "000002", "\"").empty());
  // This one-instalment save replaces the two rows, so the delete that follows counts exactly one.
  ASSERT_EQ(SaveInvoice(table, Header(tricky), InstalmentSchedule("01/05/2024", 1)), SaveOutcome::Saved);
  EXPECT_EQ(DeleteInvoice(table, "000002", tricky), 1);
  EXPECT_EQ(Stored(), kSeeded);
  // Client and number together: the same number of another client stays.
  ASSERT_EQ(SaveInvoice(table, Header("NF200", "000001"), InstalmentSchedule("01/05/2024", 1)), SaveOutcome::Saved);
  EXPECT_EQ(DeleteInvoice(table, "000001", "NF200"), 1);
  EXPECT_EQ(DeleteInvoice(table, "000001", "NF999"), 0);
  EXPECT_EQ(Stored(), kSeeded);
}

TEST_F(InvoiceStoreTest, DeletionIsAllOrNothing) {
  // Another station holds instalment 3/3 of NF100: none of its rows go.
  tq::testing::ChildProcess other(TQ_SETTLE_HELPER, {"3", "12/05/2024", "hold"});
  ASSERT_EQ(other.ReadLine(), "HOLDING");
  // One held row makes the whole delete throw, and none of NF100's three rows goes.
  EXPECT_THROW(DeleteInvoice(table, "000001", "NF100"), tq::data::EngineError);
  EXPECT_EQ(Stored(), kSeeded);
  other.WriteLine("go");
  EXPECT_EQ(other.ReadLine(), "SETTLED");
  EXPECT_EQ(other.Wait(), 0);
  // Once the helper is done, all three rows go, the paid ones included.
  EXPECT_EQ(DeleteInvoice(table, "000001", "NF100"), 3);
  EXPECT_EQ(Stored(), std::vector<std::string>{kSeeded.back()});
}

// An invoice is deleted only as it was read: a row changed, added, deleted or
// rewritten since (the settlement by a second process among them) keeps every
// row, and so does a read of no rows.
TEST_F(InvoiceStoreTest, DeletionAsReadDeletesNothingOnceARowChanged) {
  using tq::data::Table;
  // The table is reopened on the Cont index so that FindKey can reach the row by its key.
  auto setField = [](Table& t, const char* cont, const char* field, const char* value) {
    t.Close();
    t.SetIndexFieldNames("Cont");
    t.Open();
    ASSERT_TRUE(t.FindKey({cont}));
    t.Edit();
    t.FieldByName(field).SetAsString(value);
    t.Post();
    t.Close();
  };
  struct Case {
    const char* name;
    std::function<void(Table&)> meanwhile;
  } const cases[] = {
      {"an instalment settled at another station",
       [](Table&) {
         tq::testing::ChildProcess other(TQ_SETTLE_HELPER, {"2", "12/04/2024"});
         EXPECT_EQ(other.ReadLine(), "SETTLED");
         EXPECT_EQ(other.Wait(), 0);
       }},
      {"a due date changed", [&](Table& t) { setField(t, "3", "DtVenc", "11/05/2024"); }},
      {"the value changed", [&](Table& t) { setField(t, "1", "Valor", "310"); }},
      {"the invoice rewritten as it was",
       [](Table& t) {
         const std::vector<StoredInstalment> rows = ReadInvoice(t, "000001", "NF100");
         t.Close();
         t.SetIndexFieldNames("Cont");
         t.Open();
         // Each row is deleted and inserted again with the same non-null fields except Cont. The
         // values read the same, but the rows are new.
         t.RunInTransaction([&] {
           for (const StoredInstalment& r : rows) {
             ASSERT_TRUE(t.FindKey({r.cont}));
             std::map<std::string, std::string> values;
             for (const tq::data::Field& f : t.Fields())
               if (f.FieldName() != "Cont" && !f.IsNull()) values[f.FieldName()] = f.AsString();
             t.Delete();
             t.Insert();
             for (const auto& [field, value] : values) t.FieldByName(field).SetAsString(value);
             t.Post();
           }
         });
         t.Close();
       }},
      {"an instalment added",
       [](Table&) {
         tq::testing::AddRow("tbdupfat", {{"Duplicata", "NF100"}, {"CodCli", "000001"}, {"Parcela", "4/3"},
                                          {"DtVenc", "10/06/2024"}, {"Valor", "300"}, {"Status", "NAO"}});
       }},
      {"an instalment deleted",
       [](Table& t) {
         t.Close();
         t.SetIndexFieldNames("Cont");
         t.Open();
         ASSERT_TRUE(t.FindKey({"3"}));
         t.Delete();
         t.Close();
       }},
  };
  // Each case gets a fresh folder and fresh seed data, because its `meanwhile` step changes the
  // rows.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tq::testing::FixtureFolder folder;
    tq::testing::SeedRegistrations();
    tq::testing::SeedFinance();
    Table t{"Tramelquin2007", "tbdupfat.DB"};
    const std::vector<StoredInstalment> read = ReadInvoice(t, "000001", "NF100");
    ASSERT_EQ(read.size(), 3u);
    // The change lands between the read and the delete, which is the window this test covers.
    c.meanwhile(t);
    const std::vector<std::string> before = Stored();
    EXPECT_FALSE(DeleteInvoiceAsRead(t, "000001", "NF100", read));
    EXPECT_EQ(Stored(), before) << "nothing deleted";
    EXPECT_FALSE(t.Active());
  }
  // As read: every row goes, the other invoice stays.
  EXPECT_TRUE(DeleteInvoiceAsRead(table, "000001", "NF100", ReadInvoice(table, "000001", "NF100")));
  EXPECT_EQ(Stored(), std::vector<std::string>{kSeeded.back()});
  // An empty read is refused, even for an invoice that has no rows.
  EXPECT_FALSE(DeleteInvoiceAsRead(table, "000002", "NF999", {})) << "no row read, none deleted";
}

TEST_F(InvoiceStoreTest, SettlementReadsTheRowAgainUnderItsLock) {
  EXPECT_EQ(SettleInstalment(table, "2", "11/04/2024"), SettleOutcome::Settled);
  // Once a row is paid, a later date is refused rather than written over it. Row 1 was seeded
  // paid.
  EXPECT_EQ(SettleInstalment(table, "2", "12/04/2024"), SettleOutcome::AlreadySettled);
  EXPECT_EQ(SettleInstalment(table, "1", "12/04/2024"), SettleOutcome::AlreadySettled);
  EXPECT_EQ(SettleInstalment(table, "99", "12/04/2024"), SettleOutcome::Gone);
  // An unknown key and an empty key both give Gone, with nothing written.
  EXPECT_EQ(SettleInstalment(table, "", "12/04/2024"), SettleOutcome::Gone);
  // A date mask left unfilled throws, with or without text after it.
  EXPECT_THROW(SettleInstalment(table, "3", "  /  /    x"), tq::ConversionError);
  EXPECT_THROW(SettleInstalment(table, "3", "  /  /    "), tq::ConversionError);
  std::vector<std::string> want = kSeeded;
  // Only row 2 changes, and it keeps the first date given, 11/04/2024.
  want[1] = "NF100 000001 2/3 10/04/2024 300 PG 11/04/2024";
  EXPECT_EQ(Stored(), want);
  EXPECT_FALSE(table.Active());
}

TEST_F(InvoiceStoreTest, TwoProcessesSettleOneInstalmentOnlyOnce) {
  // Cont 4 is NF200's only instalment. The first helper holds it until it is sent "go".
  tq::testing::ChildProcess first(TQ_SETTLE_HELPER, {"4", "20/03/2024", "hold"});
  ASSERT_EQ(first.ReadLine(), "HOLDING");
  // The second station meets the first one's lock.
  tq::testing::ChildProcess second(TQ_SETTLE_HELPER, {"4", "21/03/2024"});
  // The second helper reports LOCKED and exits with status 0, without waiting for the lock.
  EXPECT_EQ(second.ReadLine(), "LOCKED");
  EXPECT_EQ(second.Wait(), 0);
  first.WriteLine("go");
  EXPECT_EQ(first.ReadLine(), "SETTLED");
  EXPECT_EQ(first.Wait(), 0);
  // Once written, the settled row is refused as such.
  tq::testing::ChildProcess late(TQ_SETTLE_HELPER, {"4", "22/03/2024"});
  EXPECT_EQ(late.ReadLine(), "ALREADY");
  EXPECT_EQ(late.Wait(), 0);
  // The stored date is the first helper's 20/03/2024. The later attempts wrote nothing.
  EXPECT_EQ(Stored().back(), "NF200 000002 1/1 20/03/2024 150 PG 20/03/2024");
}

}  // namespace
}  // namespace tq::finance
