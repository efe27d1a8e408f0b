// The driver settlement, one table of cases: orders paid by time and at a
// fixed value, band times, the stored band pay whatever the rate today,
// orders rounded one by one, expense items around the period.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/system/errors.h"
#include "platform/system/money.h"
#include "platform/system/value_formats.h"
#include "reports/driver_settlement.h"

namespace tq::reports {
namespace {

// An order paid by time: its stored band pay and band times.
SettlementOrder ByTime(const char* pay, const char* n, const char* half, const char* full, const char* seguro = "",
                       const char* taxa = "") {
  return {"0,00", pay, {n, half, full}, seguro, taxa, "False"};
}

// A driver package: its value, band times, insurance and fee total.
SettlementOrder Package(const char* value, const char* n, const char* half, const char* full, const char* seguro,
                        const char* taxa) {
  return {value, "0,00", {n, half, full}, seguro, taxa, "True"};
}

struct Case {
  const char* name;
  std::vector<SettlementOrder> orders;
  std::vector<SettlementExpense> expenses;
  const char* rate;  // the driver's rate today
  // normal, 50 %, 100 %: time and value; fixed, fees, insurance, expenses, to receive
  std::vector<std::string> expected;
};

TEST(DriverSettlementTest, Table) {
  // 13,33 an hour from 17:59 to 18:01, billed as the two-hour minimum: one
  // minute normal and 119 at 50 %, 39,8789166666667 (39,88 on the order).
  const char* unround = "39,8789166666667";
  const Case cases[] = {
      {"bands, fee, insurance and an expense of the period",
       {ByTime("48", "02:30", "01:00", "000:00", "2,5", "5")},
       {{"15/03/2026", "10"}},
       "12",
       {"002:30", "30,00", "001:00", "18,00", "000:00", "0,00", "0,00", "5,00", "2,50", "10,00", "45,50"}},
      {"the 100 % band at twice the rate",
       {ByTime("48", "000:00", "000:00", "002:00")},
       {},
       "12,00",
       {"000:00", "0,00", "000:00", "0,00", "002:00", "48,00", "0,00", "0,00", "0,00", "0,00", "48,00"}},
      {"minutes carry into hours",
       {ByTime("8,33333333333333", "00:50", "0", "0"), ByTime("6,66666666666667", "000:40", "0", "0")},
       {},
       "10",
       {"001:30", "15,00", "000:00", "0,00", "000:00", "0,00", "0,00", "0,00", "0,00", "0,00", "15,00"}},
      {"a package adds its value, fee and insurance, never its band times",
       {Package("25", "003:00", "001:00", "001:00", "9,00", "7,00"), ByTime("10", "001:00", "0", "0", "", "2,00")},
       {},
       "10",
       {"001:00", "10,00", "000:00", "0,00", "000:00", "0,00", "25,00", "9,00", "9,00", "0,00", "53,00"}},
      {"a package of 0,00 with a fee: its times are not paid by the hour",
       {Package("0,00", "003:00", "0", "0", "", "2")},
       {},
       "10",
       {"000:00", "0,00", "000:00", "0,00", "000:00", "0,00", "0,00", "2,00", "0,00", "0,00", "2,00"}},
      {"the rate raised since the order was billed: the pay it was billed with",
       {ByTime("48", "004:00", "0", "0")},
       {},
       "18,00",
       {"004:00", "48,00", "000:00", "0,00", "000:00", "0,00", "0,00", "0,00", "0,00", "0,00", "48,00"}},
      {"an unround rate: each order rounded as stored, the bands adding up to the orders",
       {ByTime(unround, "000:01", "001:59", "000:00"), ByTime(unround, "000:01", "001:59", "000:00")},
       {},
       "13,33",
       {"000:02", "0,44", "003:58", "79,32", "000:00", "0,00", "0,00", "0,00", "0,00", "0,00", "79,76"}},
      {"a percentage share with cents: the fee line takes the order's cent",
       {ByTime("10", "001:00", "0", "0", "1", "1,556"), ByTime("10", "001:00", "0", "0", "", "1,556")},
       {},
       "10",
       {"002:00", "20,00", "000:00", "0,00", "000:00", "0,00", "0,00", "3,12", "1,00", "0,00", "24,12"}},
      {"expense items on the bounds count, outside do not",
       {ByTime("6", "001:00", "0", "0")},
       {{"28/02/2026", "100"}, {"01/03/2026", "1,50"}, {"31/03/2026", "2"}, {"01/04/2026", "100"}, {"", "100"}},
       "6",
       {"001:00", "6,00", "000:00", "0,00", "000:00", "0,00", "0,00", "0,00", "0,00", "3,50", "2,50"}},
      {"a thousand hours and more",
       {ByTime("11994", "999:30", "0", "0"), ByTime("12", "001:00", "0", "0")},
       {},
       "12",
       {"1000:30", "12006,00", "000:00", "0,00", "000:00", "0,00", "0,00", "0,00", "0,00", "0,00", "12006,00"}},
      // Amounts just below their cents as binary fractions (4,35 is
      // 4,349999...): each rounded to its cent, never cut down to the one below.
      {"a band pay of 4,35 and an expense of 1,15",
       {ByTime("4,35", "002:00", "0", "0")},
       {{"10/03/2026", "1,15"}},
       "2,175",
       {"002:00", "4,35", "000:00", "0,00", "000:00", "0,00", "0,00", "0,00", "0,00", "1,15", "3,20"}},
      {"a package of 4,35 and a fee of 1,15",
       {Package("4,35", "002:00", "0", "0", "", ""), ByTime("2", "002:00", "0", "0", "", "1,15")},
       {},
       "1",
       {"002:00", "2,00", "000:00", "0,00", "000:00", "0,00", "4,35", "1,15", "0,00", "0,00", "7,50"}},
      // Past the cent (another tool's writing): each as its order and its
      // expense entry show it, 10,13 and 0,01 (not 20,25 and 0,01 added
      // exactly).
      {"a package, an insurance and expense items past the cent",
       {Package("10,125", "002:00", "0", "0", "10,125", "")},
       {{"10/03/2026", "0,005"}, {"11/03/2026", "0,005"}},
       "10,125",
       {"000:00", "0,00", "000:00", "0,00", "000:00", "0,00", "10,13", "0,00", "10,13", "0,02", "20,24"}},
      {"expenses above the pay give a negative amount; an order without a rate has no band pay",
       {ByTime("0", "120:15", "0", "0", "1", "")},
       {{"10/03/2026", "20"}},
       "",
       {"120:15", "0,00", "000:00", "0,00", "000:00", "0,00", "0,00", "0,00", "1,00", "20,00", "-19,00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DriverSettlement s = SettleDriver(c.orders, c.expenses, c.rate, "01/03/2026", "31/03/2026");
    const std::vector<std::string> got = {s.bandTime[0], s.bandValue[0], s.bandTime[1], s.bandValue[1],
                                          s.bandTime[2], s.bandValue[2], s.fixedTotal,  s.fees,
                                          s.insurance,   s.expenses,     s.toReceive};
    EXPECT_EQ(got, c.expected);
    // The lines add up to the amount to receive.
    long long cents = 0;
    for (const std::string& line : {s.bandValue[0], s.bandValue[1], s.bandValue[2], s.fixedTotal, s.fees, s.insurance})
      cents += std::llround(tq::values::ReadNumber(line) * 100);
    cents -= std::llround(tq::values::ReadNumber(s.expenses) * 100);
    EXPECT_EQ(cents, std::llround(tq::values::ReadNumber(s.toReceive) * 100));
    EXPECT_EQ(s.rate, tq::values::MoneyText(c.rate)) << "shown as registered";
  }
}

// An order's cents go to its parts by the largest remainders and add up to
// its total; a total far from its parts (a wrong figure) is handed out in
// whole rounds at once, never a cent at a time.
TEST(DriverSettlementTest, AnOrdersCentsAreSharedAmongItsParts) {
  using tq::values::Exact;
  using tq::values::Money;
  struct Case {
    const char* name;
    std::vector<const char*> parts;
    long long total;
    std::vector<long long> cents;
  };
  const Case cases[] = {
      {"the largest remainder takes the cent", {"20,8333333333333", "1,04166666666667"}, 2188, {2084, 104}},
      {"two cents left", {"6,16666666666667", "3,75", "16,6783333333333"}, 2660, {617, 375, 1668}},
      {"a tie goes to the first part", {"0,005", "0,005"}, 1, {1, 0}},
      {"parts already whole", {"10", "5,5"}, 1550, {1000, 550}},
      {"a total a million reais above its parts", {"1", "2"}, 100000000 + 300, {50000100, 50000200}},
      {"a total 10^12 cents above", {"1", "2", "3"}, 1000000000600LL, {333333333434LL, 333333333533LL, 333333333633LL}},
      {"a total below its parts", {"1,004", "2,009"}, 100, {0, 100}},
      {"a cent below its parts: taken from the smallest remainder", {"1,004", "2,009"}, 299, {99, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Exact> parts;
    for (const char* p : c.parts) parts.push_back(*Exact::Parse(p));
    const std::vector<Money> got = ShareCents(parts, Money::FromCents(c.total));
    std::vector<long long> cents;
    for (Money m : got) cents.push_back(m.Cents());
    EXPECT_EQ(cents, c.cents);
  }
}

// Orders whose driver's totals add up past the largest amount are refused
// with the message of every other sum, never printed wrapped round.
TEST(DriverSettlementTest, ASumPastTheRangeIsRefused) {
  const std::vector<SettlementOrder> orders = {ByTime("50000000000000000", "002:00", "0", "0"),
                                               ByTime("50000000000000000", "002:00", "0", "0")};
  try {
    SettleDriver(orders, {}, "10", "01/03/2026", "31/03/2026");
    FAIL() << "settled";
  } catch (const tq::ConversionError& e) {
    EXPECT_STREQ(e.what(), "O valor calculado passa do maior valor que o programa guarda.");
  }
  const DriverSettlement one = SettleDriver({orders[0]}, {}, "10", "01/03/2026", "31/03/2026");
  EXPECT_EQ(one.toReceive, "50000000000000000,00");
}

}  // namespace
}  // namespace tq::reports
