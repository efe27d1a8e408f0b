#include "core/order_totals.h"

#include "platform/system/value_formats.h"

namespace tq::core {

std::string OrderDriverTotal(const std::string& valmot, const std::string& totvalmot, const std::string& segurom,
                             const std::string& tottaxam) {
  using tq::values::ParseDecimalOrZero;
  return tq::values::MoneyText(ParseDecimalOrZero(valmot) + ParseDecimalOrZero(totvalmot) +
                               ParseDecimalOrZero(segurom) + ParseDecimalOrZero(tottaxam));
}

std::string OrderDriverTotal(const std::function<std::string(const char* field)>& field) {
  return OrderDriverTotal(field("VALMOT"), field("TOTVALMOT"), field("SEGUROM"), field("TOTTAXAM"));
}

std::string OrderClientTotal(const std::function<std::string(const char* field)>& field) {
  return tq::values::MoneyText(field("TOTVAL"));
}

}  // namespace tq::core
