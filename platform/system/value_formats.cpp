/*
 * Formats numbers as comma-decimal text with full stops between thousands, and reads such text
 * back. A mask is split on unquoted ';' into positive, negative and zero sections. Each section is
 * parsed into a Pattern of literal prefix, '#' and '0' placeholders and suffix, and FormatSection
 * rounds a DecimalDigits and lays it out against that Pattern. Doubles reach this path through
 * FifteenDigits, which keeps 15 significant digits, while text goes through ReadDecimalDigits so
 * its digits are never rounded by a double. Readers throw ConversionError on malformed text, and
 * the time helpers convert between total minutes and hhh:mm text.
 */
#include "platform/system/value_formats.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/system/error_text.h"
#include "platform/system/errors.h"
#include "platform/system/money.h"

namespace tq::values {
namespace {

struct Pattern {
  // Literal text before the first placeholder and after the digit run, with quotes removed.
  std::string prefix, suffix;
  int intZeros = 0;       // '0' placeholders before the point
  int fracZeros = 0;      // '0' placeholders after the point
  int fracDigits = 0;     // all placeholders after the point
  // Set by a '.' in the digit run; the output writes the point as a comma.
  bool hasPoint = false;
  // Set by a ',' before the point; grouping is always by three.
  bool thousands = false;
};

// Starts with one empty section, so element 0 exists even for an empty mask. Quote characters are
// kept so ParsePattern can still tell literals apart, and a ';' inside quotes stays in its
// section.
std::vector<std::string> SplitSections(const std::string& mask) {
  std::vector<std::string> out(1);
  char quote = 0;
  for (const char c : mask) {
    if (quote) {
      if (c == quote) quote = 0;
      out.back() += c;
    } else if (c == '"' || c == '\'') {
      quote = c;
      out.back() += c;
    } else if (c == ';') {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

// Placeholders and separators count only in the first run of number characters. Once a literal
// follows a placeholder, everything after it, placeholders included, is suffix text. A ',' after
// the point is dropped. For 0.0#, fracDigits is 2 and fracZeros is 1, so one decimal is always
// shown and a second only when it is nonzero.
Pattern ParsePattern(const std::string& section) {
  Pattern p;
  bool seenDigit = false, afterDigits = false;
  char quote = 0;
  std::string* literal = &p.prefix;
  for (const char c : section) {
    if (quote) {
      if (c == quote) quote = 0;
      else *literal += c;
      continue;
    }
    const bool placeholder = c == '0' || c == '#';
    const bool inNumber = placeholder || ((c == '.' || c == ',') && !afterDigits);
    if (c == '"' || c == '\'') {
      quote = c;
      // A quoted literal after the digits starts the suffix.
      if (seenDigit) { afterDigits = true; literal = &p.suffix; }
    } else if (inNumber && !afterDigits) {
      if (placeholder) seenDigit = true;
      if (c == '.') {
        p.hasPoint = true;
      } else if (c == ',') {
        if (!p.hasPoint) p.thousands = true;
      } else if (p.hasPoint) {
        ++p.fracDigits;
        if (c == '0') p.fracZeros = p.fracDigits;
      } else if (c == '0') {
        ++p.intZeros;
      }
    } else {
      if (seenDigit) { afterDigits = true; literal = &p.suffix; }
      *literal += c;
    }
  }
  return p;
}

// Decimal digits of |value| with 15 significant digits: integer and fraction parts.
void FifteenDigits(double value, std::string& intPart, std::string& fracPart) {
  intPart.clear();
  fracPart.clear();
  if (value == 0) {
    intPart = "0";
    return;
  }
  // Holds the scientific form plus the terminator written at its end.
  char buf[64];
  // d.dddddddddddddde+XX, as printf's %.14e writes it.
  const auto end = std::to_chars(buf, buf + sizeof buf - 1, value, std::chars_format::scientific, 14).ptr;
  *end = '\0';
  std::string digits;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits += *p;
  // atoi reads the signed exponent after 'e'. For 1234.567 the digits are 123456700000000 and the
  // exponent is 3, so intPart is 1234 and fracPart is 56700000000.
  const int exp = std::atoi(p + 1);
  if (exp >= 0) {
    const int intLen = exp + 1;
    // Large values have fewer digits than whole places, so 1e15 pads its 15 digits with one zero.
    if (static_cast<int>(digits.size()) <= intLen) {
      intPart = digits + std::string(intLen - digits.size(), '0');
    } else {
      intPart = digits.substr(0, intLen);
      fracPart = digits.substr(intLen);
    }
  } else {
    intPart = "0";
    // Small values get -exp-1 leading zeros: 0.004 has exponent -3, giving 00 followed by the
    // digits.
    fracPart = std::string(-exp - 1, '0') + digits;
  }
}

// The number's digits rounded half away from zero to the pattern's decimals
// and laid out by it. `writeSign`: a minus sign before a negative number that
// does not round to zero.
std::string FormatSection(const Pattern& p, const DecimalDigits& number, bool writeSign) {
  // Missing whole digits, as in ',5', count as 0.
  std::string ip = number.whole, fp = number.fraction;
  if (ip.empty()) ip = "0";
  if (static_cast<int>(fp.size()) > p.fracDigits) {
    // Rounding looks only at the first dropped digit. The digits are a magnitude, so rounding up
    // moves away from zero.
    const bool up = fp[p.fracDigits] >= '5';
    fp.resize(p.fracDigits);
    if (up) {
      std::string all = ip + fp;
      int k = static_cast<int>(all.size()) - 1;
      while (k >= 0 && all[k] == '9') all[k--] = '0';
      if (k < 0) all.insert(all.begin(), '1');
      else ++all[k];
      ip = all.substr(0, all.size() - fp.size());
      fp = all.substr(all.size() - fp.size());
    }
  }
  fp.resize(p.fracDigits, '0');
  while (static_cast<int>(fp.size()) > p.fracZeros && fp.back() == '0') fp.pop_back();
  size_t nz = ip.find_first_not_of('0');
  ip = nz == std::string::npos ? std::string() : ip.substr(nz);
  // Zero is judged after rounding and before padding, so -0.004 at two places prints without a
  // sign.
  const bool isZero = ip.empty() && fp.find_first_not_of('0') == std::string::npos;
  // Pads to the '0' count only, so an all-'#' mask prints nothing for zero.
  if (static_cast<int>(ip.size()) < p.intZeros) ip.insert(0, p.intZeros - ip.size(), '0');
  if (p.thousands && ip.size() > 3) {
    std::string grouped;
    // The first group takes size % 3 digits. 1234567 has lead 1, so marks go before digits 1 and
    // 4, giving 1.234.567.
    const int lead = static_cast<int>(ip.size()) % 3;
    for (size_t k = 0; k < ip.size(); ++k) {
      if (k > 0 && (static_cast<int>(k) - lead) % 3 == 0) grouped += '.';
      grouped += ip[k];
    }
    ip = grouped;
  }
  std::string out = p.prefix;
  if (writeSign && number.negative && !isZero) out += '-';
  out += ip;
  if (!fp.empty()) out += "," + fp;
  out += p.suffix;
  return out;
}

// Also true when there are no digits at all, so DecimalDigits{} counts as zero.
bool AllZero(const DecimalDigits& d) {
  return d.whole.find_first_not_of('0') == std::string::npos &&
         d.fraction.find_first_not_of('0') == std::string::npos;
}

}  // namespace

std::string FormatDigits(const std::string& mask, const DecimalDigits& number) {
  const auto sections = SplitSections(mask);
  // A negative sign on an all-zero number is ignored.
  const bool negative = number.negative && !AllZero(number);
  // A non-empty negative section is laid out from the magnitude and supplies its own sign text, as
  // in (5,00).
  if (negative && sections.size() >= 2 && !sections[1].empty())
    return FormatSection(ParsePattern(sections[1]), number, false);
  const Pattern p = ParsePattern(sections[0]);
  const std::string out = FormatSection(p, number, true);
  if (sections.size() >= 3 && !sections[2].empty()) {
    // The zero section applies when the number rounds to zero.
    DecimalDigits magnitude = number;
    magnitude.negative = false;
    // Comparing layouts under the first section tests whether the magnitude rounds to zero at that
    // section's decimals.
    if (FormatSection(p, magnitude, false) == FormatSection(p, DecimalDigits{}, false))
      return FormatSection(ParsePattern(sections[2]), DecimalDigits{}, false);
  }
  return out;
}

int FixedDecimals(const std::string& mask) {
  const Pattern p = ParsePattern(SplitSections(mask)[0]);
  return p.fracDigits == p.fracZeros ? p.fracDigits : -1;
}

std::string FormatFloat(const std::string& mask, double value) {
  // Non-finite values have no digits to lay out, so they are refused first.
  if (!std::isfinite(value)) RefuseNonFinite(value);
  DecimalDigits d;
  d.negative = value < 0;
  // FifteenDigits takes the magnitude, and the sign travels in d.negative.
  FifteenDigits(std::fabs(value), d.whole, d.fraction);
  return FormatDigits(mask, d);
}

namespace {

// Only spaces and tabs are trimmed; text that is all blank becomes empty.
std::string Trimmed(const std::string& text) {
  const size_t b = text.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  return text.substr(b, text.find_last_not_of(" \t") - b + 1);
}

[[noreturn]] void NotANumber(const std::string& text) {
  throw tq::ConversionError(tq::sys::QuotedValue(text, "'") + " não é um valor numérico válido.");
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string NonFiniteText(double value) { return std::isnan(value) ? "NAN" : value < 0 ? "-INF" : "INF"; }

void RefuseNonFinite(double value) {
  // An infinity is a number past every amount; NaN is no number.
  if (std::isinf(value)) RefuseTooLarge(NonFiniteText(value));
  NotANumber(NonFiniteText(value));
}

// Empty or blank text gives nullopt, and any other text that is not one number throws. The digits
// are kept as text, so nothing is rounded.
std::optional<DecimalDigits> ReadDecimalDigits(std::string_view raw) {
  const std::string text(raw);
  const std::string t = Trimmed(text);
  if (t.empty()) return std::nullopt;
  size_t i = 0;
  DecimalDigits d;
  if (t[i] == '+' || t[i] == '-') d.negative = t[i++] == '-';
  // Whole part: plain digits, or groups of three after a first group of one
  // to three digits separated by full stops.
  const size_t wholeStart = i;
  while (i < t.size() && IsDigit(t[i])) d.whole += t[i++];
  if (i < t.size() && t[i] == '.') {
    // The group before the first full stop must have one to three digits, so .123 and 1234.567 are
    // refused.
    if (d.whole.empty() || d.whole.size() > 3) NotANumber(text);
    while (i < t.size() && t[i] == '.') {
      ++i;
      for (int k = 0; k < 3; ++k, ++i) {
        // Each full stop needs exactly three digits after it, so 2.25 and 1.234. are refused.
        if (i >= t.size() || !IsDigit(t[i])) NotANumber(text);
        d.whole += t[i];
      }
    }
    // A fourth digit after the last group, as in 1.2345, is refused.
    if (i < t.size() && IsDigit(t[i])) NotANumber(text);
  }
  // Records whether any whole digit was read, with or without full stops.
  const bool hasWhole = i > wholeStart;
  if (i < t.size() && t[i] == ',') {
    ++i;
    while (i < t.size() && IsDigit(t[i])) d.fraction += t[i++];
  }
  // Refuses trailing text, and also a bare sign or a lone comma with no digits.
  if (i != t.size() || (!hasWhole && d.fraction.empty())) NotANumber(text);
  return d;
}

std::optional<double> ParseDecimal(const std::string& text) {
  const auto d = ReadDecimalDigits(text);
  if (!d) return std::nullopt;
  // Whole parts longer than 308 digits are refused before conversion.
  if (d->whole.size() > 308) NotANumber(text);
  // Builds the plain form that from_chars reads, with a point and no '+', which from_chars would
  // not accept. For example, -12.345.678,9 becomes -12345678.9.
  std::string c = (d->negative ? "-" : "") + (d->whole.empty() ? std::string("0") : d->whole);
  if (!d->fraction.empty()) c += "." + d->fraction;
  double v = 0;
  auto [ptr, ec] = std::from_chars(c.data(), c.data() + c.size(), v);
  // Out-of-range values set ec and are refused, along with any infinity.
  if (ec != std::errc() || ptr != c.data() + c.size() || std::isinf(v) || std::isnan(v)) NotANumber(text);
  return v;
}

// Formats text without passing it through a double; blank text formats as zero.
std::string FormatNumberText(const std::string& mask, const std::string& text) {
  const auto d = ReadDecimalDigits(text);
  return FormatDigits(mask, d ? *d : DecimalDigits{});
}

// Only blank text becomes 0; malformed text still throws from ParseDecimal.
double ParseDecimalOrZero(const std::string& text) { return ParseDecimal(text).value_or(0.0); }

std::string MoneyText(const std::string& text) { return Money::ParseOrZero(text).Text(); }

// Two fixed decimals, rounded half away from zero on 15 significant digits.
std::string MoneyText(double value) { return FormatFloat("##0.00", value); }

// Text that is not a valid amount is shown as stored instead of failing.
std::string MoneyCellText(const std::string& stored) {
  try {
    return MoneyText(stored);
  } catch (const ConversionError&) {
    return stored;
  }
}

// Matches the ## mask, so zero gives empty text.
std::string WholeText(long long value) { return value == 0 ? std::string() : std::to_string(value); }

// Gives the comma form with at most 15 significant digits and no exponent: 1.0/3 gives
// 0,333333333333333 and 1e15 gives 1000000000000000.
std::string NumberAsText(double value) {
  if (!std::isfinite(value)) RefuseNonFinite(value);
  if (value == 0) return "0";
  std::string ip, fp;
  FifteenDigits(std::fabs(value), ip, fp);
  const size_t nz = ip.find_first_not_of('0');
  ip = nz == std::string::npos ? std::string("0") : ip.substr(nz);
  while (!fp.empty() && fp.back() == '0') fp.pop_back();
  if (ip == "0" && fp.empty()) return "0";
  std::string out = value < 0 ? "-" : "";
  out += ip;
  if (!fp.empty()) out += "," + fp;
  return out;
}

// Unlike ParseDecimal, blank text is an error here.
double ReadNumber(const std::string& text) {
  const auto v = ParseDecimal(text);
  if (!v) NotANumber(text);
  return *v;
}

std::string HoursMinutesTotal(long long hours, long long minutes) {
  // Minutes beyond 59 fold into hours: (2, 130) is 250 minutes, written 004:10.
  const long long total = hours * 60 + minutes;
  char buf[48];
  // %03lld pads hours to three digits and widens for more, as in 1000:05.
  std::snprintf(buf, sizeof buf, "%03lld:%02lld", total / 60, total % 60);
  return buf;
}

long long TimeTotalMinutes(const std::string& raw) {
  // Builds the error without throwing it, so each failing check can throw its own copy.
  auto refuse = [&raw] { return tq::ConversionError(tq::sys::QuotedValue(raw, "'") + " não é um horário válido."); };
  std::string text = raw;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  // Blank text and a bare 0 both mean no time.
  if (text.empty() || text == "0") return 0;
  const size_t colon = text.find(':');
  // Text without a colon, such as 2h30, is refused.
  if (colon == std::string::npos) throw refuse();
  auto digits = [&refuse](const std::string& part) {
    if (part.empty()) throw refuse();
    long long v = 0;
    for (char c : part) {
      if (c < '0' || c > '9') throw refuse();
      v = v * 10 + (c - '0');
    }
    return v;
  };
  // Splits at the first colon; 120:15 gives 7215. Minutes are not limited to 59, and a second
  // colon makes the minutes part non-numeric.
  return digits(text.substr(0, colon)) * 60 + digits(text.substr(colon + 1));
}

}  // namespace tq::values
