/*
 * Checks masked date and time texts as plain functions that return the messages to show. Day,
 * month and year are read at fixed mask positions (1-2, 4-5, 7-10), and each is converted with
 * ToInt, which throws ConvertFailed on failure. The catch then asks the platform-style conversions
 * whether the whole text reads as a date or time. Only when it does not is a conversion error
 * reported.
 */
#include "forms/field_checks.h"
#include "platform/system/ascii.h"
#include "platform/system/error_text.h"


namespace tq::forms {
namespace {

// Characters [pos, pos+len) of text (1-based), shorter when the text is short.
std::string Part(const std::string& text, size_t pos, size_t len) {
  // pos is 1-based and unsigned: pos 0 wraps to a huge value and, like a start past the end, gives
  // "". Example: Part("12/0", 4, 2) gives "0".
  if (pos - 1 >= text.size()) return {};
  return text.substr(pos - 1, len);
}

// Thrown inside a check when a conversion fails; caught by its guard.
struct ConvertFailed {};

// Throwing, rather than returning a flag, ends a check at the first part that does not convert.
int ToInt(const std::string& text) {
  int v = 0;
  if (!PlatformStrToInt(text, v)) throw ConvertFailed{};
  return v;
}

// Trims only spaces.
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

// Empty parts are kept: "a//b" gives {"a", "", "b"}, and "" gives {""}.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t p = s.find(sep, start);
    parts.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
    if (p == std::string::npos) break;
    start = p + 1;
  }
  return parts;
}

bool IsLeapGregorian(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

bool PlatformStrToInt(const std::string& text, int& value) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool neg = false;
  // At most one sign, after the leading blanks.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    neg = text[i] == '-';
    ++i;
  }
  // Blanks or a sign with no digits fail, and so does a trailing blank, which the digit loop
  // rejects.
  if (i >= text.size()) return false;
  long long v = 0;
  for (; i < text.size(); ++i) {
    unsigned char c = text[i];
    if (!tq::ascii::IsDigit(c)) return false;
    v = v * 10 + (c - '0');
    // Any magnitude above 2147483647 fails, whatever the sign.
    if (v > 2147483647LL) return false;
  }
  value = static_cast<int>(neg ? -v : v);
  return true;
}

bool PlatformStrToDate(const std::string& text) {
  auto parts = Split(text, '/');
  if (parts.size() != 3) return false;
  int n[3];
  for (int i = 0; i < 3; ++i) {
    std::string p = Trim(parts[i]);
    // The day and month take at most 2 digits, and the year at most 4.
    if (!AllDigits(p) || p.size() > (i == 2 ? 4u : 2u)) return false;
    n[i] = std::stoi(p);
    // Two-digit years: 49 becomes 2049 and 50 becomes 1950; a four-digit "0049" stays 49.
    if (i == 2 && p.size() <= 2) n[i] += n[i] < 50 ? 2000 : 1900;
  }
  int d = n[0], m = n[1], y = n[2];
  if (y < 1 || m < 1 || m > 12 || d < 1) return false;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Example: 29/2/1900 gives 28 days, since 1900 is not a leap year, so it is refused; 29/2/2000
  // is accepted.
  int days = kDays[m - 1] + (m == 2 && IsLeapGregorian(y) ? 1 : 0);
  return d <= days;
}

bool PlatformStrToTime(const std::string& text) {
  auto parts = Split(text, ':');
  // Two or three parts; hours, minutes and seconds are checked against their limits in order.
  if (parts.size() < 2 || parts.size() > 3) return false;
  int limits[] = {23, 59, 59};
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string p = Trim(parts[i]);
    if (!AllDigits(p) || p.size() > 2) return false;
    if (std::stoi(p) > limits[i]) return false;
  }
  return true;
}

std::string InvalidDateText(const std::string& text) {
  return tq::sys::QuotedValue(text, "'") + " não é uma data válida.";
}

FieldCheckResult CheckDateText(const std::string& text, DateCheckVariant variant) {
  FieldCheckResult r;
  const bool skipBlank = variant == DateCheckVariant::BlankSkipping || variant == DateCheckVariant::Full;
  const bool yearRange = variant == DateCheckVariant::YearRange || variant == DateCheckVariant::Full;
  // Only the exact untouched mask is skipped.
  if (skipBlank && text == kBlankDate) return r;

  const std::string D = Part(text, 1, 2), M = Part(text, 4, 2), Y = Part(text, 7, 4);
  auto info = [&](const char* msg) { r.messages.push_back({CheckBoxKind::Information, msg}); };
  auto box = [&](const char* msg) { r.messages.push_back({CheckBoxKind::Attention, msg}); };
  bool mark = false;
  try {
    // Days a month lacks.
    if ((M == "04" || M == "06" || M == "09" || M == "11") && D == "31") {
      info(kMsgNoDay31);
      mark = true;
    }
    // The leap test here is year % 4 alone. If D or Y is not a number, ToInt throws and the catch
    // below handles it.
    if (ToInt(M) == 2 && ToInt(D) > 28) {
      const int year = ToInt(Y);
      if (year % 4 != 0 && (D == "29" || D == "30" || D == "31")) {
        info(kMsgNoDay29to31);
        mark = true;
      } else if (year % 4 == 0 && (D == "30" || D == "31")) {
        info(kMsgNoDay30or31);
        mark = true;
      }
    }
    // A day-in-month message stops the checks, so no range messages follow it.
    if (mark || text == kBlankDate) return r;

    // Ranges.
    const int day = ToInt(D);
    // Both the day and the month messages can be given before the year is looked at.
    if (day < 1 || day > 31) box(kMsgBadDay);
    const int month = ToInt(M);
    if (month < 1 || month > 12) box(kMsgBadMonth);
    // Example: "01/01/20  " has a short or blank year, so it gets the year message and the checks
    // stop.
    if (Y.size() < 4 || Y.find(' ') != std::string::npos) {
      box(kMsgBadYear);
      return r;
    }
    if (yearRange) {
      const int year = ToInt(Y);
      if (year < 1900 || year > 2100) box(kMsgBadYear);
    }
  } catch (const ConvertFailed&) {
    // Example: "1 /02/2020" fails ToInt on "1 " because of the trailing blank, yet the platform
    // trims it and reads 1/2/2020, so no error results.
    if (!PlatformStrToDate(text)) {
      r.conversionError = true;
      r.errorText = InvalidDateText(text);
    }
  }
  return r;
}

FieldCheckResult CheckTimeText(const std::string& text, TimeCheckVariant variant) {
  FieldCheckResult r;
  // The blank mask passes in both variants.
  if (text == kBlankTime) return r;
  const std::string H = Part(text, 1, 2), Mi = Part(text, 4, 2);
  auto info = [&](const char* msg) { r.messages.push_back({CheckBoxKind::Information, msg}); };

  // A blank (or missing) digit place is refused before any conversion: "13:0 "
  // is no time, though a conversion would read its minutes as 0.
  if (H.size() < 2 || Mi.size() < 2 || H.find(' ') != std::string::npos || Mi.find(' ') != std::string::npos) {
    info(kMsgBadHour);
    return r;
  }
  // ServiceOrder takes digits only, with no conversion fallback; hour 24 passes.
  if (variant == TimeCheckVariant::ServiceOrder) {
    if (!AllDigits(H) || !AllDigits(Mi)) {
      info(kMsgBadHour);
      return r;
    }
    // Both messages can be given for one time.
    if (std::stoi(H) > 24) info(kMsgBadHour);
    if (std::stoi(Mi) > 59) info(kMsgBadMinute);
    return r;
  }

  try {
    const int hours = ToInt(H);
    const int minutes = ToInt(Mi);
    // ToInt accepts a sign, so "-1:00" reaches the hour message.
    if (hours < 0 || hours > 23) info(kMsgBadHour);
    if (minutes < 0 || minutes > 59) info(kMsgBadMinute);
  } catch (const ConvertFailed&) {
    // The fallback gives a conversion error only when the text does not read as a time at all.
    if (!PlatformStrToTime(text)) {
      r.conversionError = true;
      r.errorText = tq::sys::QuotedValue(text, "'") + " não é um horário válido.";
    }
  }
  return r;
}

}  // namespace tq::forms
