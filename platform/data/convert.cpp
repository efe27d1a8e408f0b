#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <sqlite3.h>

#include "platform/data/sqlite_file.h"
#include "platform/data/stored_number.h"
#include "platform/data/table.h"
#include "platform/system/ascii.h"
#include "platform/system/money.h"
#include "platform/system/value_formats.h"
#include "platform/system/error_text.h"
#include "platform/system/utf8.h"

namespace tq::data::convert {

namespace {
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}
bool AllDigits(const std::string& s) {
  if (s.empty()) return false;
  for (unsigned char c : s)
    if (!tq::ascii::IsDigit(c)) return false;
  return true;
}
int DaysInMonth(int y, int m) {
  static const int d[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
  return d[m - 1];
}
[[noreturn]] void BadDate(const std::string& text) {
  throw ConversionError(tq::sys::QuotedValue(text, "'") + " não é uma data válida");
}
}  // namespace

std::string TrimRight(const std::string& text) {
  size_t e = text.find_last_not_of(' ');
  return e == std::string::npos ? std::string() : text.substr(0, e + 1);
}

std::string DateToIso(const std::string& text) {
  // The form dates are written in, "dd/mm/yyyy", read at once.
  auto digit = [&text](size_t i) { return text[i] >= '0' && text[i] <= '9'; };
  if (text.size() == 10 && text[2] == '/' && text[5] == '/' && digit(0) && digit(1) && digit(3) && digit(4) &&
      digit(6) && digit(7) && digit(8) && digit(9)) {
    auto number = [&text](size_t i, size_t n) {
      int v = 0;
      for (size_t k = i; k < i + n; ++k) v = v * 10 + (text[k] - '0');
      return v;
    };
    const int d = number(0, 2), m = number(3, 2), y = number(6, 4);
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) BadDate(text);
    return text.substr(6, 4) + '-' + text.substr(3, 2) + '-' + text.substr(0, 2);
  }
  // Blanks and separators only: an empty date ("  /  /    ").
  bool blank = true;
  for (char c : text)
    if (c != ' ' && c != '/' && c != '_') blank = false;
  if (blank) return {};
  std::string t = Trim(text);
  std::string parts[3];
  int n = 0;
  char sep = t.find('-') != std::string::npos && t.find('/') == std::string::npos ? '-' : '/';
  size_t pos = 0;
  while (n < 3) {
    size_t s = t.find(sep, pos);
    parts[n++] = Trim(t.substr(pos, s == std::string::npos ? std::string::npos : s - pos));
    if (s == std::string::npos) break;
    pos = s + 1;
    if (n == 3) BadDate(text);  // more than two separators
  }
  if (n != 3) BadDate(text);
  for (auto& p : parts)
    if (!AllDigits(p) || p.size() > 4) BadDate(text);
  int d, m, y;
  if (sep == '-') {  // yyyy-mm-dd
    if (parts[0].size() != 4) BadDate(text);
    y = std::atoi(parts[0].c_str());
    m = std::atoi(parts[1].c_str());
    d = std::atoi(parts[2].c_str());
  } else {
    d = std::atoi(parts[0].c_str());
    m = std::atoi(parts[1].c_str());
    y = std::atoi(parts[2].c_str());
    if (parts[2].size() <= 2) y += y < 50 ? 2000 : 1900;
    else if (parts[2].size() == 3) BadDate(text);
  }
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) BadDate(text);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
  return buf;
}

std::string IsoToDate(const std::string& iso) {
  if (iso.size() < 10) return {};
  std::string date(10, '/');
  date.replace(0, 2, iso, 8, 2);
  date.replace(3, 2, iso, 5, 2);
  date.replace(6, 4, iso, 0, 4);
  return date;
}

std::string TimeToStored(const std::string& text) {
  bool blank = true;
  for (char c : text)
    if (c != ' ' && c != ':' && c != '_') blank = false;
  if (blank) return {};
  std::string t = Trim(text);
  int h = -1, m = -1, s = 0;
  auto bad = [&]() -> std::string {
    throw ConversionError(tq::sys::QuotedValue(text, "'") + " não é uma hora válida");
  };
  size_t c1 = t.find(':');
  if (c1 == std::string::npos) return bad();
  size_t c2 = t.find(':', c1 + 1);
  std::string hs = Trim(t.substr(0, c1));
  std::string ms = Trim(t.substr(c1 + 1, c2 == std::string::npos ? std::string::npos : c2 - c1 - 1));
  std::string ss = c2 == std::string::npos ? "0" : Trim(t.substr(c2 + 1));
  if (!AllDigits(hs) || !AllDigits(ms) || !AllDigits(ss) || hs.size() > 2 || ms.size() > 2 ||
      ss.size() > 2)
    return bad();
  h = std::atoi(hs.c_str());
  m = std::atoi(ms.c_str());
  s = std::atoi(ss.c_str());
  if (h > 23 || m > 59 || s > 59) return bad();
  char buf[16];
  if (c2 == std::string::npos) std::snprintf(buf, sizeof buf, "%02d:%02d", h, m);
  else std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, m, s);
  return buf;
}

std::optional<double> ParseNumber(const std::string& text) { return tq::values::ParseDecimal(text); }

std::string NumberToText(double value) {
  // One text for one stored number, wherever it shows or is quoted: -1e300
  // is "-1" and 300 zeros, not the digits of the double nearest it.
  return value == 0 ? "0" : tq::values::ShortestNumberText(value);
}

std::string StoredNumberText(double value) {
  // An infinity as a number text past the doubles' range: "inf" is a text.
  if (std::isinf(value)) return value > 0 ? "1e999" : "-1e999";
  char buf[64];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

namespace {

// The double a number text past the doubles' range stands for: infinity
// when it is too large, zero when too small, with its sign.
double BeyondRange(const char* first, const char* end) {
  const bool negative = first != end && *first == '-';
  // Its exponent's sign says which; without one, a whole part other than 0.
  bool small = true, whole = true;
  for (const char* p = first; p != end; ++p) {
    if (*p == 'e' || *p == 'E') {
      small = p + 1 != end && p[1] == '-';
      break;
    }
    if (*p == '.') whole = false;
    if (whole && *p >= '1' && *p <= '9') small = false;
  }
  const double v = small ? 0.0 : HUGE_VAL;
  return negative ? -v : v;
}

}  // namespace

std::string BlobText(const void* bytes, std::size_t size) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const auto* b = static_cast<const unsigned char*>(bytes);
  std::string text;
  text.reserve(size * 2 + 3);
  text += "x'";
  for (std::size_t i = 0; i < size; ++i) {
    text += kHex[b[i] >> 4];
    text += kHex[b[i] & 15];
  }
  text += '\'';
  return text;
}

namespace {
// Begins a BlobValue: no UTF-8 text holds this byte.
constexpr char kBlobMark = '\xFF';

int HexDigit(char c) { return c <= '9' ? c - '0' : c - 'A' + 10; }

// A character no text of a field holds: a C0 control (a memo's tab, line
// feed and carriage return aside), DEL and the C1 controls.
bool IsControl(char32_t c, bool lines) {
  if (c < 0x20) return !(lines && (c == '\t' || c == '\n' || c == '\r'));
  return c == 0x7F || (c >= 0x80 && c <= 0x9F);
}
}  // namespace

std::string BlobValue(const void* bytes, std::size_t size) {
  std::string value(1, kBlobMark);
  value += BlobText(bytes, size);
  return value;
}

bool IsBlobValue(std::string_view value) {
  return value.size() >= 4 && value[0] == kBlobMark && value[1] == 'x' && value[2] == '\'' && value.back() == '\'';
}

std::string_view BlobShown(std::string_view value) { return IsBlobValue(value) ? value.substr(1) : value; }

std::string BlobBytes(std::string_view value) {
  const std::string_view hex = value.substr(3, value.size() - 4);
  std::string bytes(hex.size() / 2, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>(HexDigit(hex[2 * i]) << 4 | HexDigit(hex[2 * i + 1]));
  return bytes;
}

std::string StoredText(const std::string& stored, FieldKind kind) {
  if (!IsBlobValue(stored)) return stored;
  std::string bytes = BlobBytes(stored);
  const bool lines = kind == FieldKind::Memo;
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t c = 0;
    if (!tq::sys::NextCodePoint(bytes, i, c) || IsControl(c, lines))
      throw ConversionError(tq::sys::QuotedValue(BlobShown(stored), "") + " não é um texto válido.");
  }
  return bytes;
}

double StoredNumber(const std::string& stored) {
  // What SQLite or this layer wrote: digits with a decimal point, maybe an
  // exponent; never the C library's reading, which follows the locale.
  // A BLOB quotes itself.
  const auto notANumber = [&stored] {
    return ConversionError((IsBlobValue(stored) ? tq::sys::QuotedValue(BlobShown(stored), "")
                                                : tq::sys::QuotedValue(stored, "'")) +
                           " não é um valor numérico válido.");
  };
  const char* first = stored.data();
  const char* last = first + stored.size();
  while (first != last && *first == ' ') ++first;
  if (first != last && *first == '+') ++first;
  // Digits, never a word the C++ reading also takes ("inf", "NaN",
  // "Infinity"): those are texts, quoted as stored.
  const char* lead = first != last && *first == '-' ? first + 1 : first;
  if (lead == last || !(tq::ascii::IsDigit(*lead) || *lead == '.')) throw notANumber();
  double v = 0;
  const auto [end, ec] = std::from_chars(first, last, v);
  // The whole text, not the number it begins with: "1,5" is no 1.
  const char* rest = end;
  while (rest != last && *rest == ' ') ++rest;
  if (ec == std::errc::result_out_of_range && rest == last) return BeyondRange(first, end);
  if (ec != std::errc() || end == first || rest != last) throw notANumber();
  return v;
}

void StoredColumnInto(sqlite3_stmt* st, int col, std::optional<std::string>& out) {
  detail::ColumnStoredInto(st, col, out);
  // A REAL infinity reads "inf", as a text "inf" does: only its kind tells.
  if (out && (*out == "inf" || *out == "-inf") && sqlite3_column_type(st, col) == SQLITE_FLOAT)
    *out = StoredNumberText((*out)[0] == '-' ? -HUGE_VAL : HUGE_VAL);
}

}  // namespace tq::data::convert
