/*
 * Formats values as the report documents print them: percents, a running money total fed by
 * printed texts, and hour and minute sums of time texts.
 */
#include "reports/printed_values.h"

#include "platform/system/value_formats.h"

namespace tq::reports {

std::string PercentText(const std::string& text) {
  const auto v = tq::values::ReadDecimalDigits(text);
  return (v ? tq::values::FormatDigits("##0", *v) : std::string("0")) + " %";
}

std::string PrintedTotal::Add(const std::string& moneyField) {
  const std::string printed = tq::values::MoneyText(moneyField);
  // The total adds the printed text, not the field, so it equals the sum of the lines shown.
  AddPrinted(printed);
  return printed;
}

void PrintedTotal::AddPrinted(const std::string& printed) { total_ += tq::values::Money::ParseOrZero(printed); }

std::string PrintedTotal::Text() const { return total_.Text(); }

void AddTimeParts(const std::string& time, long long& hours, long long& minutes) {
  auto part = [](const std::string& s) -> long long {
    std::string t = s;
    // Blank parts count zero rather than being read as a number.
    if (t.empty() || t == "  " || t == " ") return 0;
    return static_cast<long long>(tq::values::ReadNumber(t));
  };
  if (time.empty()) return;
  hours += part(time.substr(0, 2));
  if (time.size() > 3) minutes += part(time.substr(3, 2));
}

}  // namespace tq::reports
