// The value formats the three writers share: numbers held as text, the money
// format, the whole-number format "##" and the hour total.
#pragma once

#include <string>

namespace tq::output {

// The money format: "0,00" for an empty text, else the text read as a number
// (decimal comma) and written "##0.00". A text that is not a number throws
// tq::data::ConversionError.
std::string MoneyText(const std::string& text);
std::string MoneyText(double value);

// "##": the digits without leading zeros; the empty text for zero.
std::string WholeText(long long value);

// A number held as text between steps: at most 15 significant digits, decimal
// comma, no thousands separator, no trailing zeros (1234.5 -> "1234,5",
// 0.1 + 0.2 -> "0,3"); exponent form "1,5E-6" for very small or large values.
std::string NumberAsText(double value);

// Reads a number held as text (or any field text) back; an empty or
// non-numeric text throws tq::data::ConversionError.
double ReadNumber(const std::string& text);

// HoursMinutesTotal(h, m): the hours and minutes summed into "hhh:mm"
// (at least three hour digits; minutes of 60 or more carried into the hours).
std::string HoursMinutesTotal(long long hours, long long minutes);

}  // namespace tq::output
