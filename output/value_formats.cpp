/*
 * Turns numbers into the decimal-comma texts the writers print and reads such texts back.
 * tq::report does the parsing and the money format; the other functions build their text with
 * snprintf and std::to_string.
 */
#include "output/value_formats.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/data/table.h"
#include "platform/report/number_format.h"

namespace tq::output {

std::string MoneyText(const std::string& text) {
  const auto v = tq::report::ParseDecimal(text);
  // When ParseDecimal yields no value, the result is the fixed text "0,00" rather than an
  // exception.
  return v ? tq::report::FormatFloat("##0.00", *v) : std::string("0,00");
}

std::string MoneyText(double value) { return tq::report::FormatFloat("##0.00", value); }

std::string WholeText(long long value) {
  return value == 0 ? std::string() : std::to_string(value);
}

std::string NumberAsText(double value) {
  if (!std::isfinite(value)) throw tq::data::ConversionError("Valor numérico inválido.");
  if (value == 0) return "0";
  char buf[64];
  // %.15g keeps 15 significant digits and drops trailing zeros, so 0.1 + 0.2 prints as 0.3.
  std::snprintf(buf, sizeof buf, "%.15g", value);
  std::string s = buf;
  const size_t e = s.find('e');
  std::string mantissa = e == std::string::npos ? s : s.substr(0, e);
  for (char& c : mantissa)
    if (c == '.') c = ',';
  if (e == std::string::npos) return mantissa;
  // "1.5e-06" -> "1,5E-6"
  const int exp = std::atoi(s.c_str() + e + 1);
  return mantissa + "E" + std::to_string(exp);
}

double ReadNumber(const std::string& text) {
  std::string t = text;
  const size_t e = t.find_first_of("eE");
  // Only the first exponent letter is lowered to 'e' before the text goes to ParseDecimal.
  if (e != std::string::npos) t[e] = 'e';
  const auto v = tq::report::ParseDecimal(t);
  if (!v) throw tq::data::ConversionError("'' não é um valor numérico válido.");
  return *v;
}

std::string HoursMinutesTotal(long long hours, long long minutes) {
  // Minutes past 59 carry into the hours: 1 hour and 75 minutes give 135 minutes, printed
  // "002:15".
  const long long total = hours * 60 + minutes;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%03lld:%02lld", total / 60, total % 60);
  return buf;
}

}  // namespace tq::output
