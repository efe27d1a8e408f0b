// The driver settlement, one table of cases: orders paid by time and at a
// fixed value, band times, the rate, expense items around the period.
#include <gtest/gtest.h>

#include "platform/system/errors.h"
#include "reports/driver_settlement.h"

namespace tq::reports {
namespace {

SettlementOrder ByTime(const char* n, const char* half, const char* full, const char* seguro = "",
                       const char* taxa = "") {
  return {"0,00", {n, half, full}, seguro, taxa};
}

struct Case {
  const char* name;
  std::vector<SettlementOrder> orders;
  std::vector<SettlementExpense> expenses;
  const char* rate;
  // normal, 50 %, 100 %: time and value; fixed, fees, insurance, expenses, to receive
  std::vector<std::string> expected;
};

TEST(DriverSettlementTest, Table) {
  const Case cases[] = {
      {"bands, fee, insurance and an expense of the period",
       {ByTime("02:30", "01:00", "000:00", "2,5", "5")},
       {{"15/03/2026", "10"}},
       "12",
       {"002:30", "30,00", "001:00", "18,00", "000:00", "0,00", "0,00", "5,00", "2,50", "10,00", "45,50"}},
      {"the 100 % band at twice the rate",
       {ByTime("000:00", "000:00", "002:00")},
       {},
       "12,00",
       {"000:00", "0,00", "000:00", "0,00", "002:00", "48,00", "0,00", "0,00", "0,00", "0,00", "48,00"}},
      {"minutes carry into hours",
       {ByTime("00:50", "0", "0"), ByTime("000:40", "0", "0")},
       {},
       "10",
       {"001:30", "15,00", "000:00", "0,00", "000:00", "0,00", "0,00", "0,00", "0,00", "0,00", "15,00"}},
      {"a package adds its value, fee and insurance, never its band times",
       {{"25", {"003:00", "001:00", "001:00"}, "9,00", "7,00"}, ByTime("001:00", "0", "0", "", "2,00")},
       {},
       "10",
       {"001:00", "10,00", "000:00", "0,00", "000:00", "0,00", "25,00", "9,00", "9,00", "0,00", "53,00"}},
      {"expense items on the bounds count, outside do not",
       {ByTime("001:00", "0", "0")},
       {{"28/02/2026", "100"}, {"01/03/2026", "1,50"}, {"31/03/2026", "2"}, {"01/04/2026", "100"}, {"", "100"}},
       "6",
       {"001:00", "6,00", "000:00", "0,00", "000:00", "0,00", "0,00", "0,00", "0,00", "3,50", "2,50"}},
      {"a thousand hours and more are valued from minutes",
       {ByTime("999:30", "0", "0"), ByTime("001:00", "0", "0")},
       {},
       "12",
       {"1000:30", "12006,00", "000:00", "0,00", "000:00", "0,00", "0,00", "0,00", "0,00", "0,00", "12006,00"}},
      {"expenses above the pay give a negative amount; no rate values nothing",
       {ByTime("120:15", "0", "0", "1", "")},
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
  }
}

}  // namespace
}  // namespace tq::reports
