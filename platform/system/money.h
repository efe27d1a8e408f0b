// Amounts of money as whole numbers of cents, from the edit to the stored
// column and back, through every sum and every printed text; and the exact
// value of a computation (a band's value at an hour rate, a percentage of a
// base, a share of a total) before its one rounding to the cent. Plain C++:
// no double between a text and an amount, no locale.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/system/value_formats.h"

namespace tq::values {

// Refuses `text` (an amount as the user or a file wrote it) as past what the
// program keeps: throws tq::ConversionError quoting it ("'…' não é um valor
// válido: passa do maior valor que o programa guarda.").
[[noreturn]] void RefuseTooLarge(std::string_view text);

class Money {
 public:
  constexpr Money() = default;
  static constexpr Money FromCents(std::int64_t cents) {
    Money m;
    m.cents_ = cents;
    return m;
  }
  constexpr std::int64_t Cents() const { return cents_; }

  // An amount as the program exchanges it (value_formats.h's reading:
  // "1.234,56", "12,5", "0,1", "-3,00"). More decimals than two round half
  // away from zero to the cent, as the money format prints them (0,006 ->
  // 0,01; 0,005 -> 0,01; -0,005 -> -0,01). Empty or blank text gives
  // nullopt. A text that is not a number, or an amount past the range of a
  // 64-bit count of cents, throws tq::ConversionError naming the text.
  static std::optional<Money> Parse(std::string_view text);
  // Parse, with an empty or blank text read as zero.
  static Money ParseOrZero(std::string_view text);
  // The amount a stored REAL holds: the shortest decimal text that reads back
  // as `value` (std::to_chars), to the cent, half away from zero (1234.56 ->
  // 123456 cents; 3098138683023.52 -> 309813868302352). NaN, infinity or an
  // amount past the range throws tq::ConversionError naming it.
  static Money FromReal(double value);
  // The REAL a column keeps for this amount: the double nearest to
  // cents / 100, whose shortest text is the amount's (123456 -> 1234.56).
  double ToReal() const;

  // "##0.00": "1234,56", "-3,00", "0,00".
  std::string Text() const;
  // Through a mask of the layouts and writers (FormatFloat's masks:
  // "##0.00", "#,##0.00", "#,#0.00", "R$ #,##0.00"), from the cents.
  std::string Format(const std::string& mask) const;
  DecimalDigits Digits() const;

  // Sums and differences; a result past the range throws tq::ConversionError.
  Money operator+(Money other) const;
  Money operator-(Money other) const;
  Money operator-() const;
  Money& operator+=(Money other) { return *this = *this + other; }
  Money& operator-=(Money other) { return *this = *this - other; }
  friend constexpr auto operator<=>(Money, Money) = default;
  friend constexpr bool operator==(Money, Money) = default;

 private:
  std::int64_t cents_ = 0;
};

// An exact value before its rounding to the cent: a fraction of two whole
// numbers (128-bit), kept in lowest terms. What an hour rate times minutes
// over sixty, a percentage of a base or a share of a total is, with no digit
// lost; Cents() is the one rounding. A step past the range of the fraction
// throws tq::ConversionError.
class Exact {
 public:
  Exact() = default;
  explicit Exact(Money amount);
  static Exact Whole(long long n);
  // numerator / denominator (denominator not 0).
  static Exact Ratio(long long numerator, long long denominator);
  // A number text read exactly ("21,6666666666667" is that decimal, not the
  // double nearest it); empty or blank text gives nullopt; a text that is not
  // a number throws tq::ConversionError.
  static std::optional<Exact> Parse(std::string_view text);
  static Exact ParseOrZero(std::string_view text);
  // A stored REAL as the shortest decimal text that reads back as it.
  static Exact FromReal(double value);

  Exact operator+(const Exact& o) const;
  Exact operator-(const Exact& o) const;
  Exact operator*(const Exact& o) const;
  Exact operator/(const Exact& o) const;  // o not 0
  Exact operator-() const;
  Exact& operator+=(const Exact& o) { return *this = *this + o; }
  bool operator==(const Exact& o) const = default;  // lowest terms: equal values, equal fractions
  std::strong_ordering operator<=>(const Exact& o) const;
  bool IsZero() const { return num_ == 0; }

  // The one rounding: to the nearest cent, half away from zero.
  Money Cents() const;
  // The cents at or below the value (toward minus infinity).
  Money FloorCents() const;
  // The number held as text (NumberAsText's rule: at most 15 significant
  // digits, half away from zero, decimal comma, no trailing zeros, never
  // exponent form) of the exact value: what an unrounded computed value is
  // stored as.
  std::string GeneralText() const;
  // The unit of the value's n-th significant digit (10^-13 for 21,875 and
  // n = 15); 0 for zero.
  Exact DigitUnit(int significant) const;
  // The half cent nearest the value (21,875 for 21,87499999999997).
  Exact NearestHalfCent() const;
  Exact Abs() const { return num_ < 0 ? -*this : *this; }

 private:
  __extension__ typedef __int128 Int;
  Exact(Int num, Int den);
  Int num_ = 0, den_ = 1;
};

// A stored REAL as the shortest decimal text that reads back as it, in fixed
// notation with a decimal comma ("-1" and 300 zeros for -1e300, not the
// digits of the double nearest it): the text Money::FromReal and
// Exact::FromReal read, and quote where no amount holds it. NaN and infinity
// are shown as NonFiniteText gives them ("INF").
std::string ShortestNumberText(double value);

}  // namespace tq::values
