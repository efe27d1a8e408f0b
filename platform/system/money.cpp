/*
 * Money keeps whole cents in a 64-bit integer; Exact keeps a fraction of 128-bit integers with a
 * positive denominator in lowest terms. Text passes through ReadDecimalDigits and doubles through
 * ShortestDigits into DecimalDigits, from which CentsOf rounds to cents and FractionOf builds an
 * exact fraction. Every arithmetic step checks for overflow and throws ConversionError rather than
 * wrapping. Exact returns to Money through Cents (half away from zero) or FloorCents, and to text
 * through GeneralText.
 */
#include "platform/system/money.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/system/error_text.h"
#include "platform/system/errors.h"

namespace tq::values {

// `text` as the user or the file wrote it (a long one cut, with its length).
void RefuseTooLarge(std::string_view text) {
  throw tq::ConversionError(tq::sys::QuotedValue(text, "'") +
                            " não é um valor válido: passa do maior valor que o programa guarda.");
}

namespace {

using Int = __int128;
using UInt = unsigned __int128;

// For results of arithmetic, where no input text exists to quote, unlike RefuseTooLarge.
[[noreturn]] void OutOfRange() {
  throw tq::ConversionError("O valor calculado passa do maior valor que o programa guarda.");
}

// The cents of decimal digits, half away from zero at the cent.
std::int64_t CentsOf(const DecimalDigits& d, std::string_view text) {
  // Example: whole "12", fraction "345": the digits 1,2,3,4 give 1234, the third decimal 5 adds
  // one, so 1235 cents (12.35). The sign is applied last, so halves round away from zero.
  std::int64_t cents = 0;
  auto push = [&](char digit) {
    if (__builtin_mul_overflow(cents, 10, &cents) || __builtin_add_overflow(cents, digit - '0', &cents))
      RefuseTooLarge(text);
  };
  for (const char c : d.whole) push(c);
  for (size_t i = 0; i < 2; ++i) push(i < d.fraction.size() ? d.fraction[i] : '0');
  if (d.fraction.size() > 2 && d.fraction[2] >= '5' && __builtin_add_overflow(cents, 1, &cents)) RefuseTooLarge(text);
  return d.negative ? -cents : cents;
}

// The shortest decimal text that reads back as `value`, in fixed notation
// (1e300 is a one and 300 zeros, not the digits of the double nearest it).
DecimalDigits ShortestDigits(double value) {
  if (!std::isfinite(value)) RefuseNonFinite(value);
  char buf[64];
  // Scientific format with no precision gives the shortest digits that read back as the same
  // double.
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  if (ec != std::errc()) RefuseNonFinite(value);
  DecimalDigits d;
  const char* p = buf;
  if (*p == '-') {
    d.negative = true;
    ++p;
  }
  std::string digits;
  for (; p < end && *p != 'e'; ++p)
    if (*p != '.') digits += *p;
  int exponent = 0;
  // std::from_chars does not accept a leading '+', so the exponent's '+' is skipped.
  std::from_chars(p + 1 + (p[1] == '+'), end, exponent);
  // digits = d1 d2 d3 ... with the point after d1, moved `exponent` places.
  const int point = 1 + exponent;
  // Example: 0.05 prints "5e-02": digits "5", point -1, so whole "0" and fraction "05". 1234.5
  // prints "1.2345e+03": point 4 gives whole "1234", fraction "5".
  if (point <= 0) {
    d.whole = "0";
    d.fraction = std::string(static_cast<size_t>(-point), '0') + digits;
  } else if (point >= static_cast<int>(digits.size())) {
    d.whole = digits + std::string(static_cast<size_t>(point) - digits.size(), '0');
  } else {
    d.whole = digits.substr(0, static_cast<size_t>(point));
    d.fraction = digits.substr(static_cast<size_t>(point));
  }
  while (!d.fraction.empty() && d.fraction.back() == '0') d.fraction.pop_back();
  return d;
}

// A stored number as the program shows it (decimal comma), for messages.
std::string StoredText(const DecimalDigits& d) {
  return (d.negative ? "-" : "") + d.whole + (d.fraction.empty() ? std::string() : "," + d.fraction);
}

// std::to_string has no overload for __int128, so the digits are built by hand.
std::string Digits(UInt n) {
  if (n == 0) return "0";
  std::string s;
  for (; n > 0; n /= 10) s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(n % 10)));
  return s;
}

Int Gcd(Int a, Int b) {
  // Only the magnitude matters; Gcd(0, b) is |b|, so Exact reduces zero to 0/1.
  if (a < 0) a = -a;
  if (b < 0) b = -b;
  while (b != 0) {
    const Int t = a % b;
    a = b;
    b = t;
  }
  return a;
}

Int Mul(Int a, Int b) {
  Int r;
  if (__builtin_mul_overflow(a, b, &r)) OutOfRange();
  return r;
}

Int Add(Int a, Int b) {
  Int r;
  if (__builtin_add_overflow(a, b, &r)) OutOfRange();
  return r;
}

std::int64_t ToCents(Int c) {
  // The lower bound leaves out INT64_MIN, so negating any result of ToCents cannot overflow.
  if (c > std::numeric_limits<std::int64_t>::max() || c < -std::numeric_limits<std::int64_t>::max()) OutOfRange();
  return static_cast<std::int64_t>(c);
}

// More decimals than this are rounded off a text before it is read exactly.
constexpr size_t kMostDecimals = 30;

}  // namespace

// ---------------------------------------------------------------- Money

std::optional<Money> Money::Parse(std::string_view text) {
  const auto d = ReadDecimalDigits(text);
  if (!d) return std::nullopt;
  return FromCents(CentsOf(*d, text));
}

Money Money::ParseOrZero(std::string_view text) { return Parse(text).value_or(Money()); }

Money Money::FromReal(double value) {
  const DecimalDigits d = ShortestDigits(value);
  // StoredText gives RefuseTooLarge a readable number to quote, since no user text exists.
  return FromCents(CentsOf(d, StoredText(d)));
}

double Money::ToReal() const {
  const DecimalDigits d = Digits();
  // Reading the decimal text back gives the double nearest the exact cents, rather than cents
  // divided by 100 in floating point.
  const std::string text = (d.negative ? "-" : "") + d.whole + "." + d.fraction;
  double v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

DecimalDigits Money::Digits() const {
  DecimalDigits d;
  d.negative = cents_ < 0;
  // Negating in unsigned arithmetic gives the right magnitude even for the smallest int64_t.
  const std::uint64_t magnitude =
      cents_ < 0 ? 0 - static_cast<std::uint64_t>(cents_) : static_cast<std::uint64_t>(cents_);
  d.whole = std::to_string(magnitude / 100);
  const auto c = static_cast<int>(magnitude % 100);
  // Always two decimals. Example: -5 cents gives negative, whole "0", fraction "05".
  d.fraction = {static_cast<char>('0' + c / 10), static_cast<char>('0' + c % 10)};
  return d;
}

std::string Money::Text() const { return Format("##0.00"); }

std::string Money::Format(const std::string& mask) const { return FormatDigits(mask, Digits()); }

Money Money::operator+(Money other) const {
  std::int64_t r;
  if (__builtin_add_overflow(cents_, other.cents_, &r)) OutOfRange();
  return FromCents(r);
}

Money Money::operator-(Money other) const {
  std::int64_t r;
  if (__builtin_sub_overflow(cents_, other.cents_, &r)) OutOfRange();
  return FromCents(r);
}

Money Money::operator-() const { return Money() - *this; }

// ---------------------------------------------------------------- Exact

Exact::Exact(Int num, Int den) {
  // Normalises every Exact: positive denominator, lowest terms, and zero as 0/1.
  if (den == 0) throw tq::ConversionError("Divisão por zero.");
  if (den < 0) {
    num = -num;
    den = -den;
  }
  const Int g = Gcd(num, den);
  // Skipped when g is 1, where the division would change nothing.
  num_ = g > 1 ? num / g : num;
  den_ = g > 1 ? den / g : den;
}

Exact::Exact(Money amount) : Exact(amount.Cents(), 100) {}

Exact Exact::Whole(long long n) { return Exact(n, 1); }

Exact Exact::Ratio(long long numerator, long long denominator) { return Exact(numerator, denominator); }

namespace {

// Exact digits as a fraction: the decimals past kMostDecimals rounded off
// (half away from zero).
std::pair<Int, Int> FractionOf(DecimalDigits d, std::string_view text) {
  if (d.fraction.size() > kMostDecimals) {
    // Example: 31 decimals ending "...99" then '7' round up; the carry runs through the nines and
    // can reach the whole part, turning 9,99...9 into 10.
    const bool up = d.fraction[kMostDecimals] >= '5';
    d.fraction.resize(kMostDecimals);
    if (up) {
      std::string all = d.whole + d.fraction;
      int k = static_cast<int>(all.size()) - 1;
      while (k >= 0 && all[k] == '9') all[k--] = '0';
      if (k < 0) all.insert(all.begin(), '1');
      else ++all[k];
      // The last 30 characters are the decimals, so a carry that added a digit lengthens only the
      // whole part.
      d.whole = all.substr(0, all.size() - kMostDecimals);
      d.fraction = all.substr(all.size() - kMostDecimals);
    }
  }
  Int num = 0, den = 1;
  for (const char c : d.whole + d.fraction) {
    if (__builtin_mul_overflow(num, 10, &num) || __builtin_add_overflow(num, c - '0', &num)) RefuseTooLarge(text);
  }
  for (size_t i = 0; i < d.fraction.size(); ++i) den *= 10;
  return {d.negative ? -num : num, den};
}

}  // namespace

std::optional<Exact> Exact::Parse(std::string_view text) {
  const auto d = ReadDecimalDigits(text);
  if (!d) return std::nullopt;
  const auto [num, den] = FractionOf(*d, text);
  return Exact(num, den);
}

Exact Exact::ParseOrZero(std::string_view text) { return Parse(text).value_or(Exact()); }

Exact Exact::FromReal(double value) {
  const DecimalDigits d = ShortestDigits(value);
  const auto [num, den] = FractionOf(d, StoredText(d));
  return Exact(num, den);
}

Exact Exact::operator+(const Exact& o) const {
  const Int g = Gcd(den_, o.den_);
  // Least common multiple of the denominators, which keeps the products smaller than multiplying
  // them directly.
  const Int lcm = Mul(den_ / g, o.den_);
  return Exact(Add(Mul(num_, lcm / den_), Mul(o.num_, lcm / o.den_)), lcm);
}

Exact Exact::operator-(const Exact& o) const { return *this + (-o); }

// The negated fraction is already reduced, so the normalising constructor is bypassed.
Exact Exact::operator-() const {
  Exact r;
  r.num_ = -num_;
  r.den_ = den_;
  return r;
}

Exact Exact::operator*(const Exact& o) const {
  // Cancelling across before multiplying keeps the products small and less likely to overflow.
  const Int g1 = Gcd(num_, o.den_), g2 = Gcd(o.num_, den_);
  const Int a = g1 > 1 ? num_ / g1 : num_, d2 = g1 > 1 ? o.den_ / g1 : o.den_;
  const Int b = g2 > 1 ? o.num_ / g2 : o.num_, d1 = g2 > 1 ? den_ / g2 : den_;
  return Exact(Mul(a, b), Mul(d1, d2));
}

Exact Exact::operator/(const Exact& o) const {
  if (o.num_ == 0) throw tq::ConversionError("Divisão por zero.");
  Exact inverse;
  // The reciprocal of a reduced fraction is reduced too; only the sign moves to the numerator.
  inverse.num_ = o.num_ < 0 ? -o.den_ : o.den_;
  inverse.den_ = o.num_ < 0 ? -o.num_ : o.num_;
  return *this * inverse;
}

std::strong_ordering Exact::operator<=>(const Exact& o) const {
  // The denominator is positive, so the difference's numerator alone gives its sign.
  const Int d = (*this - o).num_;
  return d < 0 ? std::strong_ordering::less : d > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
}

Money Exact::Cents() const {
  // Works on the magnitude and restores the sign last, so halves round away from zero. Example:
  // 1/8 gives 12 cents with remainder 4; 4*2 >= 8 makes 13.
  const Int m = num_ < 0 ? -num_ : num_;
  const Int whole = m / den_, rest = m % den_;
  const Int scaled = Mul(rest, 100);
  Int cents = Add(Mul(whole, 100), scaled / den_);
  if (Mul(scaled % den_, 2) >= den_) cents = Add(cents, 1);
  return Money::FromCents(ToCents(num_ < 0 ? -cents : cents));
}

Money Exact::FloorCents() const {
  const Int m = num_ < 0 ? -num_ : num_;
  const Int whole = m / den_, rest = m % den_;
  const Int scaled = Mul(rest, 100);
  Int cents = Add(Mul(whole, 100), scaled / den_);
  // Toward minus infinity: a negative value with any remainder grows in magnitude. Example: -1/8
  // gives -13 cents.
  if (num_ < 0 && scaled % den_ != 0) cents = Add(cents, 1);
  return Money::FromCents(ToCents(num_ < 0 ? -cents : cents));
}

// At most 15 significant digits, rounded half up in magnitude, with a decimal comma and no
// trailing zeros. Example: 1/3 gives "0,333333333333333".
std::string Exact::GeneralText() const {
  if (num_ == 0) return "0";
  constexpr size_t kSignificant = 15;
  const UInt m = static_cast<UInt>(num_ < 0 ? -num_ : num_), d = static_cast<UInt>(den_);
  const UInt whole = m / d;
  UInt rest = m % d;
  // Every digit of the whole part, then the decimals until one past the
  // significant ones (or none are left).
  std::string all = whole > 0 ? Digits(whole) : std::string();
  const size_t point = all.size();
  auto firstSignificant = [&all] { return all.find_first_not_of('0'); };
  auto significant = [&] {
    const size_t f = firstSignificant();
    return f == std::string::npos ? 0 : all.size() - f;
  };
  // Digits are produced by long division until one digit past the 15th significant one decides the
  // rounding.
  while (rest != 0 && significant() <= kSignificant) {
    rest *= 10;
    all += static_cast<char>('0' + static_cast<int>(rest / d));
    rest %= d;
  }
  const size_t f = firstSignificant();
  std::string digits = all;
  size_t intLen = point;
  if (digits.size() > f + kSignificant) {
    const bool up = digits[f + kSignificant] >= '5';
    for (size_t k = f + kSignificant; k < digits.size(); ++k) digits[k] = '0';
    if (up) {
      int k = static_cast<int>(f + kSignificant) - 1;
      while (k >= 0 && digits[k] == '9') digits[k--] = '0';
      // A carry out of the first digit, as in 9,99...9 becoming 10, adds a whole digit.
      if (k < 0) {
        digits.insert(digits.begin(), '1');
        ++intLen;
      } else {
        ++digits[k];
      }
    }
  }
  std::string ip = digits.substr(0, intLen), fp = digits.substr(intLen);
  while (!fp.empty() && fp.back() == '0') fp.pop_back();
  const size_t nz = ip.find_first_not_of('0');
  ip = nz == std::string::npos ? std::string("0") : ip.substr(nz);
  if (ip == "0" && fp.empty()) return "0";
  return (num_ < 0 ? "-" : "") + ip + (fp.empty() ? std::string() : "," + fp);
}

// Returns the value of one unit in the `significant`-th digit. Example: 123.45 with 3 gives e = 2,
// unit 0, so 1; 0.05 with 1 gives e = -2, so 1/100.
Exact Exact::DigitUnit(int significant) const {
  if (num_ == 0) return Exact();
  // e with 10^e <= |value| < 10^(e+1).
  const Int m = num_ < 0 ? -num_ : num_;
  int e = 0;
  if (m >= den_) {
    for (Int whole = m / den_; whole >= 10; whole /= 10) ++e;
  } else {
    // The -40 bound caps the count for very small values.
    for (Int rest = m; rest < den_ && e > -40; rest *= 10) --e;
  }
  const int unit = e - (significant - 1);
  Int power = 1;
  for (int i = 0; i < (unit < 0 ? -unit : unit); ++i) power = Mul(power, 10);
  return unit < 0 ? Exact(1, power) : Exact(power, 1);
}

// The floor cent plus half a cent: 1.237 gives 1.23 + 0.005 = 1.235.
Exact Exact::NearestHalfCent() const { return Exact(FloorCents()) + Ratio(1, 200); }

std::string ShortestNumberText(double value) {
  // Non-finite values cannot be written as decimal digits, so they take NonFiniteText.
  return std::isfinite(value) ? StoredText(ShortestDigits(value)) : NonFiniteText(value);
}

}  // namespace tq::values
