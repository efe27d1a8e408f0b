/*
 * Builds an invoice's instalment schedule from a first due date typed as dd/mm/yyyy. The date is
 * parsed by hand and checked against Gregorian month lengths. Each following month then gives a
 * due date, an order such as "2/5", a caption and the date in upper-case Portuguese words, built
 * from the month names below and the shared number-in-words helpers.
 */
#include "finance/schedule.h"

#include <cstdio>

#include "forms/amount_in_words.h"
#include "platform/system/errors.h"
#include "platform/system/error_text.h"

namespace tq::finance {
namespace {

constexpr const char* kMonths[] = {"JANEIRO", "FEVEREIRO", "MARÇO",    "ABRIL",   "MAIO",     "JUNHO",
                                   "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};

std::string TwoDigits(int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

// Reads `count` decimal digits starting at `from` and gives -1 at the first other character, so a
// non-digit marks the part invalid; the caller keeps the range inside the text by checking its
// length first.
int Digits(const std::string& text, size_t from, size_t count) {
  int v = 0;
  for (size_t i = from; i < from + count; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return v;
}

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && IsLeapYear(year)) return 29;
  return kDays[month - 1];
}

std::string DayInWords(int day) {
  return day == 1 ? std::string("PRIMEIRO") : tq::forms::UpperWords(tq::forms::CardinalWords(day));
}

std::string YearInWords(int year) { return tq::forms::UpperWords(tq::forms::CardinalWords(year)); }

std::string DueCaption(int day, int month, int year) {
  return "Vencimento " + TwoDigits(day) + " de " + kMonths[month - 1] + " de " + std::to_string(year);
}

std::string DueInWords(int day, int month, int year) {
  return DayInWords(day) + " DE " + kMonths[month - 1] + " DE " + YearInWords(year);
}

std::vector<Instalment> InstalmentSchedule(const std::string& firstDue, int count) {
  // Each part is read only when the part before it was valid. Because the check below
  // short-circuits on d and m, DaysInMonth is only reached with a month from 1 to 12.
  const int d = firstDue.size() == 10 && firstDue[2] == '/' && firstDue[5] == '/' ? Digits(firstDue, 0, 2) : -1;
  const int m = d < 0 ? -1 : Digits(firstDue, 3, 2);
  int y = m < 0 ? -1 : Digits(firstDue, 6, 4);
  if (d < 1 || m < 1 || m > 12 || y < 1 || d > DaysInMonth(y, m))
    throw tq::ConversionError(tq::sys::QuotedValue(firstDue, "'") + " não é uma data válida.");
  std::vector<Instalment> out;
  // Starts one month early because the loop increments first. "31/01/2021" with count 3 gives
  // 31/01/2021, 28/02/2021 and 31/03/2021, and "15/12/2020" with count 2 rolls over to 15/01/2021.
  // A count of zero or less gives an empty schedule.
  int month = m - 1;
  for (int i = 1; i <= count; ++i) {
    if (++month == 13) {
      month = 1;
      ++y;
    }
    const int day = std::min(d, DaysInMonth(y, month));
    Instalment it;
    it.dueDate = TwoDigits(day) + "/" + TwoDigits(month) + "/" + std::to_string(y);
    it.order = std::to_string(i) + "/" + std::to_string(count);
    it.data1 = DueCaption(day, month, y);
    it.data2 = DueInWords(day, month, y);
    out.push_back(std::move(it));
  }
  return out;
}

}  // namespace tq::finance
