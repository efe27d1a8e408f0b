// The values as the report documents print them: percents, running totals
// of printed money texts, total times.
#pragma once

#include <string>

namespace tq::reports {

// The percent format of the cash closings: "0 %" for an empty text, else the
// number written "##0" and " %".
std::string PercentText(const std::string& text);

// A running total that adds values as they are printed (held as text).
class PrintedTotal {
 public:
  // Adds a money text as printed ("0,00" when empty); returns the printed text.
  std::string Add(const std::string& moneyField);
  void AddPrinted(const std::string& printed);
  std::string Text() const;  // "##0.00"
  double value() const { return value_; }

 private:
  double value_ = 0;
};

// The hours and minutes of a total time "hh:mm" (characters 1-2 and 4-5; an
// empty part or two blanks count 0).
void AddTimeParts(const std::string& time, long long& hours, long long& minutes);

}  // namespace tq::reports
