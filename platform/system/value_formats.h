// Numbers as the program writes and reads them: decimal comma, thousands
// point, the "##0.00"-style masks of the layouts and writers, the money rule
// of the edits and writers, numbers held as text between steps.
//
// One reading of number texts for everything above this layer: blanks around,
// an optional sign, digits with a decimal comma; a full stop only as the
// thousands mark between groups of three ("1.234,56", "1.234"). Anything else
// is a conversion error naming the text.
#pragma once

#include <optional>
#include <string>

namespace tq::values {

// Formats `value` through `mask`:
//   0  a digit that always shows       #  a digit that shows when significant
//   .  the decimal point (written ",") ,  in the integer part: group thousands with "."
//   "..." or '...'  literal text       ;  sections: positive;negative;zero
// Any other character is literal. Rounds half away from zero on the value's
// 15-significant-digit decimal form; never writes a minus sign before a value
// that rounds to zero.
std::string FormatFloat(const std::string& mask, double value);

// Reads a number text (see above). Empty or blank text gives nullopt; any
// other text that is not a number throws tq::ConversionError.
std::optional<double> ParseDecimal(const std::string& text);
// ParseDecimal, with an empty or blank text read as zero.
double ParseDecimalOrZero(const std::string& text);

// The money rule: "0,00" for an empty or blank text, else the text read as
// a number and written "##0.00". A text that is not a number throws.
std::string MoneyText(const std::string& text);
std::string MoneyText(double value);

// "##": the digits without leading zeros; the empty text for zero.
std::string WholeText(long long value);

// A number held as text between steps: at most 15 significant digits,
// decimal comma, no thousands mark, no trailing zeros, never exponent form
// (1234.5 -> "1234,5", 0.1 + 0.2 -> "0,3", 1.5e-6 -> "0,0000015").
std::string NumberAsText(double value);

// Reads a number held as text (or any number text) back; an empty text
// throws tq::ConversionError as any other non-number does.
double ReadNumber(const std::string& text);

// HoursMinutesTotal(h, m): the hours and minutes summed into "hhh:mm"
// (at least three hour digits; minutes of 60 or more carried into the hours).
std::string HoursMinutesTotal(long long hours, long long minutes);
// A time total read back into minutes: "hh:mm", "hhh:mm" or more hour digits
// before the colon ("002:30" -> 150); "" and "0" are none. Throws
// tq::ConversionError for a text that does not read so.
long long TimeTotalMinutes(const std::string& text);

}  // namespace tq::values
