#include "reports/driver_settlement.h"

#include <algorithm>
#include <cmath>

#include "core/order_totals.h"
#include "platform/system/ascii.h"
#include "platform/system/errors.h"
#include "platform/system/money.h"
#include "platform/system/value_formats.h"

namespace tq::reports {
namespace {

using tq::values::Exact;
using tq::values::Money;
using tq::values::MoneyText;

// "dd/mm/yyyy" as yyyymmdd; 0 when it does not read as a date.
long DateKey(const std::string& text) {
  if (text.size() != 10 || text[2] != '/' || text[5] != '/') return 0;
  for (size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
    if (!tq::ascii::IsDigit(text[i])) return 0;
  return std::stol(text.substr(6, 4)) * 10000 + std::stol(text.substr(3, 2)) * 100 + std::stol(text.substr(0, 2));
}

// The parts of an order's driver total, in the settlement's lines.
enum Part { kNormal, kHalf, kFull, kFixed, kFees, kInsurance, kParts };

// The order's total in cents shared among its exact parts: each part's cents
// cut down, the cents left given one by one to the parts with the largest
// remainders (the first part on a tie).
void Share(const Exact (&parts)[kParts], Money total, long long (&cents)[kParts]) {
  Exact rest[kParts];
  long long given = 0;
  for (int i = 0; i < kParts; ++i) {
    const Money floor = parts[i].FloorCents();
    cents[i] = floor.Cents();
    rest[i] = parts[i] - Exact(floor);
    given += cents[i];
  }
  int order[kParts];
  for (int i = 0; i < kParts; ++i) order[i] = i;
  std::stable_sort(order, order + kParts, [&rest](int a, int b) { return rest[a] > rest[b]; });
  for (int k = 0; given < total.Cents(); k = (k + 1) % kParts, ++given) ++cents[order[k]];
  for (int k = kParts - 1; given > total.Cents(); k = (k + kParts - 1) % kParts, --given) --cents[order[k]];
}

}  // namespace

DriverSettlement SettleDriver(const std::vector<SettlementOrder>& orders,
                              const std::vector<SettlementExpense>& expenses, const std::string& rate,
                              const std::string& from, const std::string& to) {
  DriverSettlement s;
  long long sums[kParts] = {0, 0, 0, 0, 0, 0};
  for (const SettlementOrder& o : orders) {
    long long minutes[3], weight[3], weights = 0;
    for (int b = 0; b < 3; ++b) {
      minutes[b] = tq::values::TimeTotalMinutes(o.totHor[b]);
      weight[b] = minutes[b] * kBandFactorHalves[b];
      weights += weight[b];
    }
    const Exact package = Exact::ParseOrZero(o.valMot);
    // A package order's band times are not paid by the hour.
    if (o.pacote2 != "True" && package.Cents() == Money())
      for (int b = 0; b < 3; ++b) s.bandMinutes[b] += minutes[b];
    // The band pay shared among the bands in the proportion of their
    // weighted minutes, exactly; all of it normal without minutes.
    const Exact pay = Exact::ParseOrZero(o.totValMot);
    Exact parts[kParts] = {{}, {}, {}, package, Exact::ParseOrZero(o.totTaxaM), Exact::ParseOrZero(o.seguroM)};
    for (int b = 0; b < 3; ++b)
      parts[b] = weights > 0 ? pay * Exact::Ratio(weight[b], weights) : (b == kNormal ? pay : Exact());
    long long cents[kParts];
    Share(parts, tq::core::OrderDriverAmount(o.valMot, o.totValMot, o.seguroM, o.totTaxaM), cents);
    for (int i = 0; i < kParts; ++i) sums[i] += cents[i];
  }
  auto amount = [](long long cents) { return Money::FromCents(cents).Text(); };
  Money owed;
  for (long long c : sums) owed += Money::FromCents(c);
  for (int b = 0; b < 3; ++b) {
    s.bandTime[b] = tq::values::HoursMinutesTotal(0, s.bandMinutes[b]);
    s.bandValue[b] = amount(sums[b]);
  }
  // The expense items of the period added exactly, rounded once.
  Exact spent;
  const long first = DateKey(from), last = DateKey(to);
  for (const SettlementExpense& e : expenses) {
    const long day = DateKey(e.data);
    if (day != 0 && day >= first && day <= last) spent += Exact::ParseOrZero(e.valor);
  }
  s.fixedTotal = amount(sums[kFixed]);
  s.fees = amount(sums[kFees]);
  s.insurance = amount(sums[kInsurance]);
  s.expenses = spent.Cents().Text();
  s.rate = MoneyText(rate);
  s.toReceive = (owed - spent.Cents()).Text();
  return s;
}

}  // namespace tq::reports
