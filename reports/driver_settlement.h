// The driver settlement of a period: what a driver is owed for the orders of
// the period and how much of it goes to expenses. One function serves the
// three writers of every driver document ("43_0", "45_0"), so a driver and a
// period print the same totals everywhere.
//
//   orders paid by time (driver value "0,00"): their band times summed per
//     band (normal, 50 %, 100 %) in minutes, valued at the driver's hour rate
//     x 1, x 1.5 and x 2;
//   orders at a fixed driver value (a package): that value summed (as
//     printed), their band times left out;
//   every order's fee total and insurance summed, a package order's too;
//   the expense items dated in the period, both days included;
//   to receive = band values + fixed total + fees + insurance - expenses:
//     the orders' driver totals less the expenses.
#pragma once

#include <string>
#include <vector>

namespace tq::reports {

// One order, its fields as text (TRegOrdem).
struct SettlementOrder {
  std::string valMot;     // ValMot: the driver's fixed value ("0,00" or empty: paid by time)
  std::string totHor[3];  // TotHorN, TotHor50, TotHor100: "hh:mm", "hhh:mm" or "0"
  std::string seguroM;    // SeguroM
  std::string totTaxaM;   // TotTaxaM
};

// One expense item (TRegEntrDesp).
struct SettlementExpense {
  std::string data;   // "dd/mm/yyyy"
  std::string valor;  // Valor
};

struct DriverSettlement {
  long long bandMinutes[3] = {0, 0, 0};
  std::string bandTime[3];   // "hhh:mm" (four or more hour digits from 1000 hours on)
  std::string bandValue[3];  // "##0.00"
  std::string fixedTotal;    // "##0.00"
  std::string fees;          // "##0.00"
  std::string insurance;     // "##0.00"
  std::string expenses;      // "##0.00"
  std::string toReceive;     // "##0.00"
  std::string rate;          // the hour rate, "##0.00"
};

// `rate` is the driver's VALOR as text (empty: no rate); `from` and `to` are
// the period "dd/mm/yyyy"; an expense item without a readable date lies in
// no period.
DriverSettlement SettleDriver(const std::vector<SettlementOrder>& orders,
                              const std::vector<SettlementExpense>& expenses, const std::string& rate,
                              const std::string& from, const std::string& to);

// The band factors: normal 1, 50 % 1.5, 100 % 2.
inline constexpr double kBandFactor[3] = {1.0, 1.5, 2.0};

}  // namespace tq::reports
