// Number masks of the layouts and writers ("##0.00", "#,##0.00", "R$ #,##0.00",
// "##0", "##", "000") with Brazilian separators: decimal comma, thousands point.
#pragma once

#include <optional>
#include <string>

namespace tq::report {

// Formats `value` through `mask`:
//   0  a digit that always shows       #  a digit that shows when significant
//   .  the decimal point (written ",") ,  in the integer part: group thousands with "."
//   "..." or '...'  literal text       ;  sections: positive;negative;zero
// Any other character is literal. Rounds half away from zero on the value's
// 15-significant-digit decimal form; never writes a minus sign before a value
// that rounds to zero.
std::string FormatFloat(const std::string& mask, double value);

// Reads a number written with a decimal comma ("1234,56", "-3", " 12,5 ");
// a point is accepted as the decimal mark when there is no comma. Empty or
// blank text gives nullopt; anything else that is not a number throws
// tq::data::ConversionError.
std::optional<double> ParseDecimal(const std::string& text);

// ParseDecimal, with an empty text read as zero.
double ParseDecimalOrZero(const std::string& text);

}  // namespace tq::report
