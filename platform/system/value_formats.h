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
#include <string_view>

namespace tq::values {

// A decimal number as its digits: the sign, the whole part and the fraction
// (either may be empty). What a number text holds, exactly: no double between.
struct DecimalDigits {
  bool negative = false;
  std::string whole, fraction;
};

// A number no amount or number text holds (an infinity of a damaged file, a
// NaN of a computation) as the program shows and quotes it: "INF", "-INF",
// "NAN". A stored infinity has no text of its own; a stored text "Infinity"
// or "NaN" is a text, shown and quoted as stored.
std::string NonFiniteText(double value);
// Refuses such a number naming it as it shows: throws tq::ConversionError,
// for an infinity the word of a number past the amounts ("'INF' não é um
// valor válido: passa do maior valor que o programa guarda."), for NaN
// "'NAN' não é um valor numérico válido.".
[[noreturn]] void RefuseNonFinite(double value);

// Reads a number text (the reading above) into its digits. Empty or blank
// text gives nullopt; any other text that is not a number throws
// tq::ConversionError naming it.
std::optional<DecimalDigits> ReadDecimalDigits(std::string_view text);

// Formats decimal digits through `mask` (FormatFloat's masks), exactly:
// half away from zero on the digits themselves.
std::string FormatDigits(const std::string& mask, const DecimalDigits& number);

// The decimals `mask` always prints (its first section's '0' places after
// the point: "#,##0.00" 2, "##0" 0); -1 when it drops some ("0.##").
int FixedDecimals(const std::string& mask);

// A number text through `mask`, from its digits (a text of any length keeps
// every digit: "24785109464188,19" with "#,##0.00" is "24.785.109.464.188,19").
// Throws tq::ConversionError for a text that is not a number.
std::string FormatNumberText(const std::string& mask, const std::string& text);

// Formats `value` through `mask`:
//   0  a digit that always shows       #  a digit that shows when significant
//   .  the decimal point (written ",") ,  in the integer part: group thousands with "."
//   "..." or '...'  literal text       ;  sections: positive;negative;zero
// Any other character is literal. Rounds half away from zero on the value's
// 15-significant-digit decimal form; never writes a minus sign before a value
// that rounds to zero. For a computed double; an amount of money prints
// from its cents (money.h, Money::Format), a number text from its digits
// (FormatNumberText).
std::string FormatFloat(const std::string& mask, double value);

// Reads a number text (see above). Empty or blank text gives nullopt; any
// other text that is not a number throws tq::ConversionError.
std::optional<double> ParseDecimal(const std::string& text);
// ParseDecimal, with an empty or blank text read as zero.
double ParseDecimalOrZero(const std::string& text);

// The money rule: "0,00" for an empty or blank text, else the text read as
// an amount (money.h: to the cent, half away from zero, from its digits) and
// written "##0.00". A text that is not a number throws.
std::string MoneyText(const std::string& text);
// A computed double written "##0.00" (FormatFloat); an amount of money is a
// Money (money.h) and prints from its cents.
std::string MoneyText(double value);
// A grid cell of a money column: MoneyText, or the stored text as it stands
// where no amount holds it, so a grid shows every row and never throws.
std::string MoneyCellText(const std::string& stored);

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
