// The cash consolidation as one table of periods over the shared fixture's
// cash book: which entries, in which order, and the three totals.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "finance/consolidation.h"
#include "platform/data/table.h"
#include "testing/fixture.h"

namespace tq::finance {
namespace {

struct PeriodCase {
  const char* title;
  const char* from;
  const char* to;
  std::vector<std::string> numbers;  // NumLanc in the order listed
  double entradas, saidas;
  bool withoutEntry5 = false;  // the Part's own example: no payable of 1234,50
};

// Fixture (SeedFinance): 1 receivable 100,00 paid 01/03/2024; 2 payable
// 30,00 paid 31/03/2024; 3 receivable 50,00 open; 4 receivable 20,00 paid
// 01/04/2024; 5 payable 1234,50 paid 15/03/2024.
const PeriodCase kPeriods[] = {
    {"March: payment-date order, more paid than received", "01/03/2024", "31/03/2024", {"1", "5", "2"}, 100, 1264.5},
    {"the first day alone", "01/03/2024", "01/03/2024", {"1"}, 100, 0},
    {"the last day and the next month's first", "31/03/2024", "01/04/2024", {"2", "4"}, 20, 30},
    {"a month without payments", "02/04/2024", "30/04/2024", {}, 0, 0},
    {"a period whose first date is after its second", "31/03/2024", "01/03/2024", {}, 0, 0},
    {"the open receivable's due date never counts", "10/03/2024", "10/03/2024", {}, 0, 0},
    {"the Part's example: 100,00 in, 30,00 out", "01/03/2024", "31/03/2024", {"1", "2"}, 100, 30, true},
};

TEST(Consolidation, TableOfPeriods) {
  tq::testing::FixtureFolder fixture;
  tq::testing::SeedRegistrations();
  tq::testing::SeedFinance();
  for (const PeriodCase& c : kPeriods) {
    if (c.withoutEntry5) {
      tq::data::Table t("Tramelquin2007", "tblancamento.DB");
      t.Open();
      if (t.FindKey({"5"})) t.Delete();
      t.Close();
    }
    const Consolidation got = ConsolidatePeriod(c.from, c.to);
    std::vector<std::string> numbers;
    for (const ConsolidationRow& r : got.rows) numbers.push_back(r.numLanc);
    EXPECT_EQ(numbers, c.numbers) << c.title;
    using tq::values::Money;
    EXPECT_EQ(got.entradas.Text(), Money::FromReal(c.entradas).Text()) << c.title;
    EXPECT_EQ(got.saidas.Text(), Money::FromReal(c.saidas).Text()) << c.title;
    EXPECT_EQ(got.saldo().Text(), (Money::FromReal(c.entradas) - Money::FromReal(c.saidas)).Text()) << c.title;
  }
}

TEST(Consolidation, RefusesBlankAndImpossibleDates) {
  tq::testing::FixtureFolder fixture;
  for (auto [from, to] : {std::pair{"  /  /    ", "31/03/2024"}, std::pair{"01/03/2024", ""},
                          std::pair{"30/02/2024", "31/03/2024"}})
    EXPECT_THROW(ConsolidatePeriod(from, to), tq::ConversionError) << from << " " << to;
}

}  // namespace
}  // namespace tq::finance
