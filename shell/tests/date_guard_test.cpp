/*
 * Tests the date helpers: FormatDate expands format tokens for a given day, month and year,
 * DateFormatAccepted judges a short date format with its separator, and ProgramDateFormat reads
 * the format from the settings, with a default.
 */
#include "shell/date_guard.h"

#include <gtest/gtest.h>

#include "platform/system/settings.h"

namespace tq::shell {
namespace {

TEST(FormatDate, Tokens) {
  EXPECT_EQ(FormatDate("dd/mm/yyyy", '/', 5, 3, 2026), "05/03/2026");
  // The separator argument stands for each '/' of the format: here '-' turns d/m/yy on 5 March
  // 2026 into 5-3-26.
  EXPECT_EQ(FormatDate("d/m/yy", '-', 5, 3, 2026), "5-3-26");
  EXPECT_EQ(FormatDate("yyyy-mm-dd", '/', 12, 11, 2026), "2026-11-12");
  EXPECT_EQ(FormatDate("dd 'de' mm", '/', 1, 2, 2026), "01 de 02");
  EXPECT_EQ(FormatDate("dd/mmm/yyyy", '/', 5, 3, 2026), "05/mar/2026");
  EXPECT_EQ(FormatDate("dddd, d 'de' mmmm", '/', 12, 12, 2026), "sábado, 12 de dezembro");
}

// Acceptance goes by the text a date gives: mm/dd/yyyy fails on 5 March but passes on 5 May, where
// both orders write 05/05/2026.
TEST(DateFormatAccepted, Cases) {
  struct Case { const char* format; char sep; int d, m; bool ok; };
  const Case cases[] = {
      {"dd/mm/yyyy", '/', 5, 3, true},
      {"dd/mm/yyyy", '.', 5, 3, true},        // any separator
      {"dd.mm.yyyy", '.', 5, 3, true},        // the separator written literally
      {"mm/dd/yyyy", '/', 5, 3, false},       // month first
      {"mm/dd/yyyy", '/', 5, 5, true},        // ... the same text on such a day
      {"d/m/yyyy", '/', 5, 3, false},         // one-digit day and month
      {"d/m/yyyy", '/', 12, 11, true},
      {"dd/mm/yy", '/', 12, 11, false},       // two-digit year
      {"yyyy-mm-dd", '/', 12, 11, false},
      {"dd/mmm/yyyy", '/', 5, 3, false},      // a month name
      {"dd/mmmm/yyyy", '/', 12, 11, false},
      {"ddd/mm/yyyy", '/', 12, 11, false},    // a day name
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateFormatAccepted({c.format, c.sep}, c.d, c.m, 2026), c.ok) << c.format << c.sep << c.d;
  }
}

TEST(ProgramDateFormat, FromSettingsWithDefault) {
  // Settings with no locale entries give dd/mm/yyyy.
  EXPECT_EQ(ProgramDateFormat(tq::sys::Settings()).shortDateFormat, "dd/mm/yyyy");
  auto s = tq::sys::Settings::FromText("[locale]\nShortDateFormat=mm/dd/yyyy\nDateSeparator=-\n");
  const DateFormat f = ProgramDateFormat(s);
  EXPECT_EQ(f.shortDateFormat, "mm/dd/yyyy");
  EXPECT_EQ(f.separator, '-');
}

}  // namespace
}  // namespace tq::shell
