// The driver settlement of a period: what a driver is owed for the orders of
// the period and how much of it goes to expenses. One function serves the
// three writers of every driver document ("43_0", "45_0"), so a driver and a
// period print the same totals everywhere.
//
// Every amount comes from the orders as stored, never from the driver's
// rate of today: each order pays its driver total as the order window shows
// it (core/order_totals.h, rounded to the cent), split into its parts: the
// band pay (its stored band pay shared among the bands in the proportion of
// their minutes x 1, 1.5 and 2), the package, the fee total and the
// insurance. The order's cents go to its parts by the largest remainder, so
// the parts of each order add up to its total, and the lines of the
// settlement to the sum of its orders' totals:
//
//   band times: the band times of the orders paid by time (without a
//     driver package), summed per band;
//   band values, fixed total (the packages), fees, insurance: the parts of
//     every order, a package order's fees and insurance too;
//   the expense items dated in the period, both days included, each the
//     amount its expense entry shows (to the cent);
//   to receive = the orders' driver totals - the expenses.
#pragma once

#include <string>
#include <vector>

#include "platform/system/money.h"

namespace tq::reports {

// One order, its fields as text (TRegOrdem).
struct SettlementOrder {
  std::string valMot;     // ValMot: the driver's package value (0 without one)
  std::string totValMot;  // TotValMot: the driver's band pay (0 with a package)
  std::string totHor[3];  // TotHorN, TotHor50, TotHor100: "hh:mm", "hhh:mm" or "0"
  std::string seguroM;    // SeguroM
  std::string totTaxaM;   // TotTaxaM
  std::string pacote2;    // Pacote2: "True" for a driver package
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
  std::string rate;          // the driver's hour rate as registered today, "##0.00" (shown, never used)
};

// `rate` is the driver's VALOR as text (empty: no rate); `from` and `to` are
// the period "dd/mm/yyyy"; an expense item without a readable date lies in
// no period. A money text that is not a number raises tq::ConversionError.
DriverSettlement SettleDriver(const std::vector<SettlementOrder>& orders,
                              const std::vector<SettlementExpense>& expenses, const std::string& rate,
                              const std::string& from, const std::string& to);

// An order's total shared among its exact parts to the cent: each part's
// cents cut down, the cents left given to the parts with the largest
// remainders (the first part on a tie), so the parts add up to the total.
// However far the total lies from its parts, the difference is handed out in
// whole rounds, never a cent at a time.
std::vector<tq::values::Money> ShareCents(const std::vector<tq::values::Exact>& parts, tq::values::Money total);

// The band factors, in halves: normal 1 (2), 50 % 1.5 (3), 100 % 2 (4).
inline constexpr int kBandFactorHalves[3] = {2, 3, 4};

}  // namespace tq::reports
