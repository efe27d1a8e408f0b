/*
 * Reads the program's short date format and separator from the settings and checks them by
 * formatting one date both with that format and with dd/mm/yyyy and comparing the two strings.
 * FormatDate walks the format left to right, turning runs of d, m and y into numbers or Portuguese
 * names, '/' into the separator and quoted text into literal text.
 */
#include "shell/date_guard.h"

#include <cstdio>

#include "platform/system/ascii.h"
#include "platform/system/settings.h"

namespace tq::shell {

DateFormat ProgramDateFormat(const tq::sys::Settings& settings) {
  DateFormat f;
  f.shortDateFormat = settings.Get("locale", "ShortDateFormat", f.shortDateFormat);
  const std::string sep = settings.Get("locale", "DateSeparator", "/");
  // An empty DateSeparator falls back to '/'; a longer one keeps only its first character.
  f.separator = sep.empty() ? '/' : sep[0];
  return f;
}

namespace {

std::string MonthName(int month, bool shortName) {
  static const char* const names[] = {"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                                      "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
  // A month outside 1..12 gives an empty name.
  const std::string name = month >= 1 && month <= 12 ? names[month - 1] : "";
  return shortName ? name.substr(0, 3) : name;
}

std::string DayName(int day, int month, int year, bool shortName) {
  static const char* const names[] = {"domingo", "segunda", "terça", "quarta", "quinta", "sexta", "sábado"};
  // Zeller's rule, 0 = Sunday.
  int m = month, y = year;
  if (m < 3) {
    m += 12;
    --y;
  }
  // Worked example: day 1, month 1, year 2026 becomes m 13, y 2025; 1 + 36 + 2025 + 506 - 20 + 5 +
  // 6 = 2559, and 2559 % 7 = 4, "quinta".
  const int w = (day + 13 * (m + 1) / 5 + y + y / 4 - y / 100 + y / 400 + 6) % 7;
  const std::string name = names[w];
  return shortName ? name.substr(0, 3) : name;
}

}  // namespace

std::string FormatDate(const std::string& format, char separator, int day, int month, int year) {
  std::string out;
  auto count = [&](size_t i, char c) {
    size_t n = 0;
    while (i + n < format.size() && tq::ascii::ToLower(format[i + n]) == c) ++n;
    return n;
  };
  char buf[16];
  for (size_t i = 0; i < format.size();) {
    const char c = tq::ascii::ToLower(format[i]);
    if (format[i] == '"' || format[i] == '\'') {
      const char quote = format[i];
      // An unclosed quote takes the rest of the format as literal text; i then passes the end and
      // the loop stops.
      size_t end = format.find(quote, i + 1);
      if (end == std::string::npos) end = format.size();
      out += format.substr(i + 1, end - i - 1);
      i = end + 1;
    } else if (format[i] == '/') {
      out += separator;
      ++i;
    } else if (c == 'd' || c == 'm') {
      // "d"/"m" a number, "dd"/"mm" two digits, three or more letters a name.
      const size_t n = count(i, c);
      const int v = c == 'd' ? day : month;
      // Three letters give the name's first three bytes, four or more the full name; so "ddd"
      // prints a weekday name, not the day number.
      if (n >= 3) {
        out += c == 'd' ? DayName(day, month, year, n == 3) : MonthName(month, n == 3);
      } else {
        std::snprintf(buf, sizeof buf, n == 2 ? "%02d" : "%d", v);
        out += buf;
      }
      i += n;
    } else if (c == 'y') {
      const size_t n = count(i, c);
      // One or two y's give the last two digits, three or more give four digits, so "yyy" also
      // prints four digits.
      if (n <= 2) std::snprintf(buf, sizeof buf, "%02d", year % 100);
      else std::snprintf(buf, sizeof buf, "%04d", year);
      out += buf;
      i += n;
    } else {
      out += format[i];
      ++i;
    }
  }
  return out;
}

bool DateFormatAccepted(const DateFormat& format, int day, int month, int year) {
  // The result depends on the date passed: "d/m/yyyy" matches dd/mm/yyyy for 15/11/2026 but not
  // for 5/11/2026, because only the one-digit day differs.
  return FormatDate(format.shortDateFormat, format.separator, day, month, year) ==
         FormatDate("dd/mm/yyyy", format.separator, day, month, year);
}

}  // namespace tq::shell
