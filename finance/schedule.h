// The instalment schedule of an invoice: monthly due dates from the first
// one, with the due date as a caption and in words. Plain C++.
#pragma once

#include <string>
#include <vector>

namespace tq::finance {

// Gregorian calendar.
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

struct Instalment {
  std::string dueDate;  // "dd/mm/yyyy"
  std::string order;    // "2/5": the instalment's number and the count
  std::string data1;    // "Vencimento 05 de MARÇO de 2008"
  std::string data2;    // "CINCO DE MARÇO DE DOIS MIL E OITO"
};

// `count` instalments from the first due date "dd/mm/yyyy": the first in the
// month of that date, each further one a month later; every month takes the
// typed day, or its last day when it has fewer days. Throws
// tq::ConversionError for a date that is not "dd/mm/yyyy" or not a real day.
std::vector<Instalment> InstalmentSchedule(const std::string& firstDue, int count);

// "Vencimento 05 de MARÇO de 2008".
std::string DueCaption(int day, int month, int year);
// "CINCO DE MARÇO DE DOIS MIL E OITO" (day 1: "PRIMEIRO").
std::string DueInWords(int day, int month, int year);
// "PRIMEIRO", "DOIS", ..., "TRINTA E UM".
std::string DayInWords(int day);
// Any year in upper-case words: "DOIS MIL E VINTE E UM", "MIL NOVECENTOS E
// NOVENTA E NOVE".
std::string YearInWords(int year);

}  // namespace tq::finance
