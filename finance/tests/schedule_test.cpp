// The instalment schedule as one table: month ends, 29 February, year
// changes, the Gregorian leap years; the due date as a caption and in words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "finance/schedule.h"
#include "platform/system/errors.h"

namespace tq::finance {
namespace {

// One table row: a first due date as DD/MM/YYYY, an instalment count, and every due date expected
// back, the first date included.
struct ScheduleCase {
  const char* first;
  int count;
  std::vector<std::string> dues;
};

// From 31/10/2023 the dates run 30/11 and then 31/12 again, so each date keeps the first date's
// day rather than the previous, shortened one. The last row checks that a single instalment
// returns only the first date.
const ScheduleCase kSchedules[] = {
    {"31/01/2008", 3, {"31/01/2008", "29/02/2008", "31/03/2008"}},
    {"31/01/2009", 2, {"31/01/2009", "28/02/2009"}},
    {"31/08/2008", 3, {"31/08/2008", "30/09/2008", "31/10/2008"}},
    {"15/11/2007", 3, {"15/11/2007", "15/12/2007", "15/01/2008"}},
    {"30/12/2007", 3, {"30/12/2007", "30/01/2008", "29/02/2008"}},
    {"29/01/2009", 2, {"29/01/2009", "28/02/2009"}},
    {"31/10/2023", 5, {"31/10/2023", "30/11/2023", "31/12/2023", "31/01/2024", "29/02/2024"}},
    {"29/02/2008",
     13,
     {"29/02/2008", "29/03/2008", "29/04/2008", "29/05/2008", "29/06/2008", "29/07/2008", "29/08/2008",
      "29/09/2008", "29/10/2008", "29/11/2008", "29/12/2008", "29/01/2009", "28/02/2009"}},
    // Gregorian: 2100 is no leap year, 2000 is.
    {"31/12/2099", 3, {"31/12/2099", "31/01/2100", "28/02/2100"}},
    {"31/01/2000", 2, {"31/01/2000", "29/02/2000"}},
    {"31/01/1900", 2, {"31/01/1900", "28/02/1900"}},
    {"31/05/2024", 2, {"31/05/2024", "30/06/2024"}},
    {"07/06/2026", 1, {"07/06/2026"}},
};

TEST(InstalmentSchedule, DueDatesAndOrders) {
  for (const ScheduleCase& c : kSchedules) {
    const std::vector<Instalment> s = InstalmentSchedule(c.first, c.count);
    // ASSERT ends the test on a size mismatch, so the indexed loop below never reads past either
    // vector.
    ASSERT_EQ(s.size(), c.dues.size()) << c.first;
    for (size_t i = 0; i < s.size(); ++i) {
      EXPECT_EQ(s[i].dueDate, c.dues[i]) << c.first << " #" << i + 1;
      // The order is position over total, so the third of five reads "3/5".
      EXPECT_EQ(s[i].order, std::to_string(i + 1) + "/" + std::to_string(c.count)) << c.first;
    }
  }
  // A count of zero gives an empty schedule rather than an error. With 99 instalments the last
  // date is 98 months after January 2024, that is 8 years and 2 months, giving March 2032, where
  // day 31 exists.
  EXPECT_TRUE(InstalmentSchedule("10/10/2024", 0).empty());
  // 99 instalments: the two digits of the quantity.
  EXPECT_EQ(InstalmentSchedule("31/01/2024", 99).back().dueDate, "31/03/2032");
}

// data1 is expected as a caption with a zero-padded day, the month name in capitals and the
// numeric year; data2 spells the whole date in words.
TEST(InstalmentSchedule, CaptionAndWords) {
  struct Words {
    const char* first;
    const char* data1;
    const char* data2;
  };
  const Words kWords[] = {
      {"05/03/2008", "Vencimento 05 de MARÇO de 2008", "CINCO DE MARÇO DE DOIS MIL E OITO"},
      {"01/01/2010", "Vencimento 01 de JANEIRO de 2010", "PRIMEIRO DE JANEIRO DE DOIS MIL E DEZ"},
      {"10/10/2021", "Vencimento 10 de OUTUBRO de 2021", "DEZ DE OUTUBRO DE DOIS MIL E VINTE E UM"},
      {"23/02/2000", "Vencimento 23 de FEVEREIRO de 2000", "VINTE E TRÊS DE FEVEREIRO DE DOIS MIL"},
      {"31/12/1999", "Vencimento 31 de DEZEMBRO de 1999",
       "TRINTA E UM DE DEZEMBRO DE MIL NOVECENTOS E NOVENTA E NOVE"},
      {"14/07/2026", "Vencimento 14 de JULHO de 2026", "QUATORZE DE JULHO DE DOIS MIL E VINTE E SEIS"},
      {"16/09/2100", "Vencimento 16 de SETEMBRO de 2100", "DEZESSEIS DE SETEMBRO DE DOIS MIL E CEM"},
      {"20/11/2150", "Vencimento 20 de NOVEMBRO de 2150", "VINTE DE NOVEMBRO DE DOIS MIL CENTO E CINQUENTA"},
      {"19/04/2300", "Vencimento 19 de ABRIL de 2300", "DEZENOVE DE ABRIL DE DOIS MIL E TREZENTOS"},
  };
  for (const Words& w : kWords) {
    // One instalment is enough here, since its only due date is the first date itself.
    const Instalment i = InstalmentSchedule(w.first, 1).front();
    EXPECT_EQ(i.data1, w.data1);
    EXPECT_EQ(i.data2, w.data2);
  }
  // The table of day words: the Part's 31 days.
  const char* kDays[] = {"PRIMEIRO",       "DOIS",           "TRÊS",           "QUATRO",        "CINCO",
                         "SEIS",           "SETE",           "OITO",           "NOVE",          "DEZ",
                         "ONZE",           "DOZE",           "TREZE",          "QUATORZE",      "QUINZE",
                         "DEZESSEIS",      "DEZESSETE",      "DEZOITO",        "DEZENOVE",      "VINTE",
                         "VINTE E UM",     "VINTE E DOIS",   "VINTE E TRÊS",   "VINTE E QUATRO", "VINTE E CINCO",
                         "VINTE E SEIS",   "VINTE E SETE",   "VINTE E OITO",   "VINTE E NOVE",  "TRINTA",
                         "TRINTA E UM"};
  // Each day from 1 to 31 is checked against the table at index d - 1; only day 1 takes the
  // ordinal form.
  for (int d = 1; d <= 31; ++d) EXPECT_EQ(DayInWords(d), kDays[d - 1]);
  // The Part's years 2000..2020 come out of the general words as it listed them.
  const char* kYears[] = {"DOIS MIL", "DOIS MIL E UM", "DOIS MIL E DOIS", "DOIS MIL E TRÊS"};
  // kYears is indexed by y - 2000, so 2003 reads its fourth entry.
  for (int y = 2000; y <= 2003; ++y) EXPECT_EQ(YearInWords(y), kYears[y - 2000]);
  EXPECT_EQ(YearInWords(2014), "DOIS MIL E QUATORZE");
  EXPECT_EQ(YearInWords(2020), "DOIS MIL E VINTE");
}

// Every string below is expected to throw ConversionError: an empty or blank date, 31 February, 29
// February in the non-leap 2100, single-digit fields, letters, and month 13.
TEST(InstalmentSchedule, RefusesWhatIsNoDate) {
  for (const char* bad : {"", "  /  /    ", "31/02/2024", "29/02/2100", "1/1/2024", "aa/bb/cccc", "10/13/2024"})
    EXPECT_THROW(InstalmentSchedule(bad, 1), tq::ConversionError) << bad;
  // These follow the Gregorian rule the tables rely on: 2024 is divisible by 4, 2000 by 400, 2100
  // by 100 but not by 400, and 2023 not even by 4.
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_FALSE(IsLeapYear(2100));
  EXPECT_FALSE(IsLeapYear(2023));
}

}  // namespace
}  // namespace tq::finance
