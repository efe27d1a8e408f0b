/*
 * Formats a double through a text mask and reads decimal-comma text back into a double.
 * FormatFloat splits the mask into sections at unquoted semicolons. ParsePattern turns one section
 * into a literal prefix and suffix plus placeholder counts. FormatSection renders the value from
 * its 15-significant-digit decimal digits: rounded, padded, grouped with points and written with a
 * comma. The zero section is chosen by comparing the first section's rendering of the value with
 * its rendering of zero.
 */
#include "platform/report/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/data/table.h"

namespace tq::report {
namespace {

struct Pattern {
  std::string prefix, suffix;
  int intZeros = 0;       // '0' placeholders before the point
  int fracZeros = 0;      // '0' placeholders after the point
  int fracDigits = 0;     // all placeholders after the point
  bool hasPoint = false;
  bool thousands = false;
};

// Quote characters stay in each section so ParsePattern can still strip them, and a semicolon
// inside quotes stays literal; an empty mask gives one empty section, and "a;;b" gives three with
// an empty middle.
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

// Literals before the first placeholder go to the prefix and all text after the number goes to the
// suffix. Once afterDigits is set, later '0', '#', '.' and ',' are literal. For "R$ #,##0.00":
// prefix "R$ ", thousands, intZeros 1, fracDigits 2, fracZeros 2.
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
    // A point or comma is part of the number even before any placeholder, so ".00" still sets the
    // point.
    const bool inNumber = placeholder || ((c == '.' || c == ',') && !afterDigits);
    if (c == '"' || c == '\'') {
      quote = c;
      if (seenDigit) { afterDigits = true; literal = &p.suffix; }
    } else if (inNumber && !afterDigits) {
      if (placeholder) seenDigit = true;
      if (c == '.') {
        p.hasPoint = true;
      } else if (c == ',') {
        // A comma after the point is dropped without effect.
        if (!p.hasPoint) p.thousands = true;
      } else if (p.hasPoint) {
        ++p.fracDigits;
        // fracZeros is the position of the last '0', so "0.#0" always keeps two digits even though
        // its first is '#'.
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
void DecimalDigits(double value, std::string& intPart, std::string& fracPart) {
  intPart.clear();
  fracPart.clear();
  if (value == 0) {
    intPart = "0";
    return;
  }
  char buf[64];
  // Gives one digit before the point and 14 after. For 1234.5 the digits are "123450000000000"
  // with exponent 3, so intLen 4 gives "1234" and "50000000000".
  std::snprintf(buf, sizeof buf, "%.14e", value);  // d.dddddddddddddde+XX
  std::string digits;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits += *p;
  const int exp = std::atoi(p + 1);
  if (exp >= 0) {
    const int intLen = exp + 1;
    if (static_cast<int>(digits.size()) <= intLen) {
      // Values at or above 1e15 have more integer places than digits, so zeros fill them: 1e20
      // gives 15 digits padded with 6 zeros.
      intPart = digits + std::string(intLen - digits.size(), '0');
    } else {
      intPart = digits.substr(0, intLen);
      fracPart = digits.substr(intLen);
    }
  } else {
    intPart = "0";
    // For 0.05 the exponent is -2, so one zero goes before the digits and the fraction reads
    // "05000…".
    fracPart = std::string(-exp - 1, '0') + digits;
  }
}

// Rounding works on the digit strings rather than the double, so 2.675 (digits "2675…") becomes
// 2,68 with two decimals.
std::string FormatSection(const Pattern& p, double value, bool writeSign) {
  std::string ip, fp;
  DecimalDigits(std::fabs(value), ip, fp);
  // Round half away from zero to fracDigits.
  if (static_cast<int>(fp.size()) > p.fracDigits) {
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
  // Stripping leading zeros lets '#' positions vanish: 0.5 through "#.00" gives ",50"; intZeros
  // then pads back.
  ip = nz == std::string::npos ? std::string() : ip.substr(nz);
  // Taken after rounding, so a value like -0.001 at two places counts as zero and gets no minus
  // sign.
  const bool isZero = ip.empty() && fp.find_first_not_of('0') == std::string::npos;
  if (static_cast<int>(ip.size()) < p.intZeros) ip.insert(0, p.intZeros - ip.size(), '0');
  if (p.thousands && ip.size() > 3) {
    std::string grouped;
    const int lead = static_cast<int>(ip.size()) % 3;
    for (size_t k = 0; k < ip.size(); ++k) {
      // lead is the size of the first group: "1234567" has lead 1 and becomes "1.234.567";
      // "123456" has lead 0 and becomes "123.456".
      if (k > 0 && (static_cast<int>(k) - lead) % 3 == 0) grouped += '.';
      grouped += ip[k];
    }
    ip = grouped;
  }
  std::string number = ip;
  if (!fp.empty()) number += "," + fp;
  std::string out = p.prefix;
  if (writeSign && value < 0 && !isZero) out += '-';
  out += number;
  out += p.suffix;
  return out;
}

}  // namespace

std::string FormatFloat(const std::string& mask, double value) {
  if (std::isnan(value) || std::isinf(value))
    throw tq::data::ConversionError("Valor numérico inválido.");
  const auto sections = SplitSections(mask);
  // The negative section gets the value with no sign, so any marker must be among its own
  // literals; an empty negative section falls back to the first section with a minus.
  if (value < 0 && sections.size() >= 2 && !sections[1].empty())
    return FormatSection(ParsePattern(sections[1]), value, false);
  const Pattern p = ParsePattern(sections[0]);
  const std::string out = FormatSection(p, value, true);
  if (sections.size() >= 3 && !sections[2].empty()) {
    // The zero section applies when the value rounds to zero.
    const std::string zero = FormatSection(p, 0.0, false);
    // Compares renderings of the magnitude, so 0.004 and -0.004 through "0.00;;zero" both pick the
    // zero section, unless a negative section already took the negative value.
    if (FormatSection(p, std::fabs(value), false) == zero)
      return FormatSection(ParsePattern(sections[2]), 0.0, false);
  }
  return out;
}

// Only spaces are trimmed; tabs or other blanks make the parse throw.
std::optional<double> ParseDecimal(const std::string& text) {
  size_t b = text.find_first_not_of(' ');
  if (b == std::string::npos) return std::nullopt;
  size_t e = text.find_last_not_of(' ');
  std::string t = text.substr(b, e - b + 1);
  const bool hasComma = t.find(',') != std::string::npos;
  if (hasComma) {
    // Text with both a comma and a point throws, so grouped input like "1.234,56" is rejected.
    if (t.find('.') != std::string::npos)
      throw tq::data::ConversionError("'" + text + "' não é um valor numérico válido.");
    for (char& c : t)
      if (c == ',') c = '.';
  }
  const char* first = t.data();
  const char* last = t.data() + t.size();
  // from_chars does not accept a leading '+', so it is skipped here.
  if (*first == '+') ++first;
  double v = 0;
  auto [ptr, ec] = std::from_chars(first, last, v);
  // Trailing characters, out-of-range values, and the "inf"/"nan" spellings that from_chars
  // accepts all throw.
  if (ec != std::errc() || ptr != last || std::isinf(v) || std::isnan(v))
    throw tq::data::ConversionError("'" + text + "' não é um valor numérico válido.");
  return v;
}

// Blank text also gives zero; text that is not a number still throws.
double ParseDecimalOrZero(const std::string& text) {
  return ParseDecimal(text).value_or(0.0);
}

}  // namespace tq::report
