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

}  // namespace

std::vector<Money> ShareCents(const std::vector<Exact>& parts, Money total) {
  const long long n = static_cast<long long>(parts.size());
  std::vector<Money> cents(parts.size());
  std::vector<Exact> rest(parts.size());
  Money given;
  for (size_t i = 0; i < parts.size(); ++i) {
    cents[i] = parts[i].FloorCents();
    rest[i] = parts[i] - Exact(cents[i]);
    given += cents[i];
  }
  if (n == 0) return cents;
  std::vector<size_t> order(parts.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&rest](size_t a, size_t b) { return rest[a] > rest[b]; });
  // The cents left in whole rounds, then the odd ones to the largest
  // remainders (taken back from the smallest when the parts pass the total).
  const long long left = (total - given).Cents();
  const long long each = left / n, odd = left % n;
  for (Money& c : cents) c += Money::FromCents(each);
  for (long long k = 0; k < (odd < 0 ? -odd : odd); ++k)
    cents[odd > 0 ? order[k] : order[n - 1 - k]] += Money::FromCents(odd > 0 ? 1 : -1);
  return cents;
}

DriverSettlement SettleDriver(const std::vector<SettlementOrder>& orders,
                              const std::vector<SettlementExpense>& expenses, const std::string& rate,
                              const std::string& from, const std::string& to) {
  DriverSettlement s;
  // Every sum checked: past the range of an amount the settlement is refused.
  Money sums[kParts];
  for (const SettlementOrder& o : orders) {
    // Read first: a part of the order no amount holds is named by its field.
    const Money driverAmount = tq::core::OrderDriverAmount(o.valMot, o.totValMot, o.seguroM, o.totTaxaM);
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
    std::vector<Exact> parts = {{}, {}, {}, package, Exact::ParseOrZero(o.totTaxaM), Exact::ParseOrZero(o.seguroM)};
    for (int b = 0; b < 3; ++b)
      parts[b] = weights > 0 ? pay * Exact::Ratio(weight[b], weights) : (b == kNormal ? pay : Exact());
    const std::vector<Money> cents = ShareCents(parts, driverAmount);
    for (int i = 0; i < kParts; ++i) sums[i] += cents[i];
  }
  auto amount = [](Money m) { return m.Text(); };
  Money owed;
  for (Money m : sums) owed += m;
  for (int b = 0; b < 3; ++b) {
    s.bandTime[b] = tq::values::HoursMinutesTotal(0, s.bandMinutes[b]);
    s.bandValue[b] = amount(sums[b]);
  }
  // The expense items of the period, each the amount its entry shows (to
  // the cent), added up.
  Money spent;
  const long first = DateKey(from), last = DateKey(to);
  for (const SettlementExpense& e : expenses) {
    const long day = DateKey(e.data);
    if (day != 0 && day >= first && day <= last) spent += Money::ParseOrZero(e.valor);
  }
  s.fixedTotal = amount(sums[kFixed]);
  s.fees = amount(sums[kFees]);
  s.insurance = amount(sums[kInsurance]);
  s.expenses = spent.Text();
  s.rate = MoneyText(rate);
  s.toReceive = (owed - spent).Text();
  return s;
}

}  // namespace tq::reports
