#include "reports/driver_settlement.h"

#include <algorithm>
#include <cmath>

#include "core/order_totals.h"
#include "platform/system/ascii.h"
#include "platform/system/errors.h"
#include "platform/system/value_formats.h"

namespace tq::reports {
namespace {

using tq::values::MoneyText;
using tq::values::ParseDecimalOrZero;
using tq::values::ReadNumber;

// "dd/mm/yyyy" as yyyymmdd; 0 when it does not read as a date.
long DateKey(const std::string& text) {
  if (text.size() != 10 || text[2] != '/' || text[5] != '/') return 0;
  for (size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
    if (!tq::ascii::IsDigit(text[i])) return 0;
  return std::stol(text.substr(6, 4)) * 10000 + std::stol(text.substr(3, 2)) * 100 + std::stol(text.substr(0, 2));
}

long long Cents(double value) { return std::llround(value * 100); }

// The parts of an order's driver total, in the settlement's lines.
enum Part { kNormal, kHalf, kFull, kFixed, kFees, kInsurance, kParts };

// The order's total in cents shared among its parts: each part's cents cut
// down, the cents left given one by one to the parts with the largest
// remainders (the first part on a tie).
void Share(const double (&parts)[kParts], long long total, long long (&cents)[kParts]) {
  double rest[kParts];
  long long given = 0;
  for (int i = 0; i < kParts; ++i) {
    // Rounded to a millionth of a cent first: 24 x 100 is 2400, not 2399,99...
    const double c = std::round(parts[i] * 100 * 1e6) / 1e6;
    cents[i] = static_cast<long long>(std::floor(c));
    rest[i] = c - static_cast<double>(cents[i]);
    given += cents[i];
  }
  int order[kParts];
  for (int i = 0; i < kParts; ++i) order[i] = i;
  std::stable_sort(order, order + kParts, [&rest](int a, int b) { return rest[a] > rest[b]; });
  for (int k = 0; given < total; k = (k + 1) % kParts, ++given) ++cents[order[k]];
  for (int k = kParts - 1; given > total; k = (k + kParts - 1) % kParts, --given) --cents[order[k]];
}

}  // namespace

DriverSettlement SettleDriver(const std::vector<SettlementOrder>& orders,
                              const std::vector<SettlementExpense>& expenses, const std::string& rate,
                              const std::string& from, const std::string& to) {
  DriverSettlement s;
  long long sums[kParts] = {0, 0, 0, 0, 0, 0};
  for (const SettlementOrder& o : orders) {
    long long minutes[3];
    double weight[3], weights = 0;
    for (int b = 0; b < 3; ++b) {
      minutes[b] = tq::values::TimeTotalMinutes(o.totHor[b]);
      weight[b] = static_cast<double>(minutes[b]) * kBandFactor[b];
      weights += weight[b];
    }
    const double package = ParseDecimalOrZero(o.valMot);
    // A package order's band times are not paid by the hour.
    if (o.pacote2 != "True" && MoneyText(package) == "0,00")
      for (int b = 0; b < 3; ++b) s.bandMinutes[b] += minutes[b];
    const double pay = ParseDecimalOrZero(o.totValMot);
    double parts[kParts] = {0, 0, 0, package, ParseDecimalOrZero(o.totTaxaM), ParseDecimalOrZero(o.seguroM)};
    for (int b = 0; b < 3; ++b) parts[b] = weights > 0 ? pay * weight[b] / weights : (b == kNormal ? pay : 0);
    long long cents[kParts];
    Share(parts, Cents(ReadNumber(tq::core::OrderDriverTotal(o.valMot, o.totValMot, o.seguroM, o.totTaxaM))), cents);
    for (int i = 0; i < kParts; ++i) sums[i] += cents[i];
  }
  long long owed = 0;
  for (long long c : sums) owed += c;
  for (int b = 0; b < 3; ++b) {
    s.bandTime[b] = tq::values::HoursMinutesTotal(0, s.bandMinutes[b]);
    s.bandValue[b] = MoneyText(static_cast<double>(sums[b]) / 100);
  }
  double spent = 0;
  const long first = DateKey(from), last = DateKey(to);
  for (const SettlementExpense& e : expenses) {
    const long day = DateKey(e.data);
    if (day != 0 && day >= first && day <= last) spent += ParseDecimalOrZero(e.valor);
  }
  s.fixedTotal = MoneyText(static_cast<double>(sums[kFixed]) / 100);
  s.fees = MoneyText(static_cast<double>(sums[kFees]) / 100);
  s.insurance = MoneyText(static_cast<double>(sums[kInsurance]) / 100);
  s.expenses = MoneyText(spent);
  s.rate = MoneyText(rate);
  s.toReceive = MoneyText(static_cast<double>(owed - Cents(ReadNumber(s.expenses))) / 100);
  return s;
}

}  // namespace tq::reports
