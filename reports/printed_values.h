// The values as the report documents print them: percents, running totals
// of printed money texts, total times.
#pragma once

#include <string>

#include "platform/system/money.h"

namespace tq::reports {

// The percent format of the cash closings: "0 %" for an empty text, else the
// number written "##0" and " %".
std::string PercentText(const std::string& text);

// A running total that adds values as they are printed: each to the cent,
// the sum in whole cents, every cent kept however large the sum grows.
class PrintedTotal {
 public:
  // Adds a money text as printed ("0,00" when empty); returns the printed text.
  std::string Add(const std::string& moneyField);
  void AddPrinted(const std::string& printed);
  void Add(tq::values::Money amount) { total_ += amount; }
  std::string Text() const;  // "##0.00"
  tq::values::Money amount() const { return total_; }

 private:
  tq::values::Money total_;
};

// The hours and minutes of a total time "hh:mm" (characters 1-2 and 4-5; an
// empty part or two blanks count 0).
void AddTimeParts(const std::string& time, long long& hours, long long& minutes);

}  // namespace tq::reports
