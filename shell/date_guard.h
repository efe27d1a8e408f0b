// The program's date format and the check that it writes dates as dd/mm/yyyy.
#pragma once

#include <string>

namespace tq::sys {
class Settings;
}

namespace tq::shell {

struct DateFormat {
  std::string shortDateFormat = "dd/mm/yyyy";  // tokens d dd m mm yy yyyy, '/' = separator
  char separator = '/';
};

// The program's own format: [locale] ShortDateFormat and DateSeparator.
DateFormat ProgramDateFormat(const tq::sys::Settings& settings);

// Formats a date with the tokens of `format` ('/' becomes the separator,
// text between quotes is literal).
std::string FormatDate(const std::string& format, char separator, int day, int month, int year);

// True when `format` writes the date as "dd/mm/yyyy" would (with the same
// separator).
bool DateFormatAccepted(const DateFormat& format, int day, int month, int year);

}  // namespace tq::shell
