#include "core/order_totals.h"

#include "platform/system/value_formats.h"

namespace tq::core {

tq::values::Money OrderDriverAmount(const std::string& valmot, const std::string& totvalmot,
                                    const std::string& segurom, const std::string& tottaxam) {
  using tq::values::Exact;
  return (Exact::ParseOrZero(valmot) + Exact::ParseOrZero(totvalmot) + Exact::ParseOrZero(segurom) +
          Exact::ParseOrZero(tottaxam))
      .Cents();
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
