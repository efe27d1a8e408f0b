#include "core/order_totals.h"

#include "platform/system/value_formats.h"

namespace tq::core {

tq::values::Money OrderDriverAmount(const std::string& valmot, const std::string& totvalmot,
                                    const std::string& segurom, const std::string& tottaxam) {
  using tq::values::Exact;
  // Each part is an amount: one past the range is named (tq::ConversionError).
  for (const std::string* part : {&valmot, &totvalmot, &segurom, &tottaxam})
    (void)tq::values::Money::ParseOrZero(*part);
  // The band pay and the fee total are kept at 15 significant digits, so
  // their sum can stand a little off the exact pay: 20,8333333333333 +
  // 1,04166666666667 is 21,87499999999997 for 21,875. A sum that lies within
  // what the cutting can have moved it of a half cent is that half cent (a
  // unit of the fee total's 15th digit and two of the band pay's, which a
  // build billing in doubles cut twice), as long as that is finer than half
  // the step between two pays: a rate to the cent over 120ths of an hour and
  // a percentage to the hundredth step by 1/120.000.000. Larger sums are
  // taken as they stand.
  const Exact pay = Exact::ParseOrZero(totvalmot), fees = Exact::ParseOrZero(tottaxam);
  const Exact sum = pay + fees;
  const Exact half = sum.NearestHalfCent();
  const Exact cut = pay.DigitUnit(15) * Exact::Whole(2) + fees.DigitUnit(15);
  const bool isHalf = cut * Exact::Whole(240'000'000) < Exact::Whole(1) && (sum - half).Abs() <= cut;
  // The package and the insurance are amounts to the cent, read as their
  // inputs show them (one stored past the cent, 10,125, is 10,13).
  using tq::values::Money;
  return ((isHalf ? half : sum) + Exact(Money::ParseOrZero(valmot)) + Exact(Money::ParseOrZero(segurom))).Cents();
}

std::string OrderDriverTotal(const std::string& valmot, const std::string& totvalmot, const std::string& segurom,
                             const std::string& tottaxam) {
  return OrderDriverAmount(valmot, totvalmot, segurom, tottaxam).Text();
}

std::string OrderDriverTotal(const std::function<std::string(const char* field)>& field) {
  return OrderDriverTotal(field("VALMOT"), field("TOTVALMOT"), field("SEGUROM"), field("TOTTAXAM"));
}

std::string OrderClientTotal(const std::function<std::string(const char* field)>& field) {
  return tq::values::MoneyText(field("TOTVAL"));
}

}  // namespace tq::core
