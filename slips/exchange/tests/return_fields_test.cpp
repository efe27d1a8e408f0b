// Field conversions of the readers: they never read past a line's end and
// turn every malformed field into a conversion error.
#include <gtest/gtest.h>

#include "slips/exchange/returns.h"
#include "slips/exchange/tests/fixtures.h"

namespace tq::slips::exchange::testing {
namespace {

using namespace rec;

// Sub takes 1-based first and last positions, both inclusive, and clamps them to the text. For
// example, Sub("12345", 4, 9) keeps positions 4 and 5, giving "45". A start past the end, an empty
// text, or a last position before the first (3, 2) gives "".
TEST(ReaderFields, SubstringsStopAtTheLineEnd) {
  EXPECT_EQ(Sub("12345", 4, 9), "45");
  EXPECT_EQ(Sub("12345", 7, 9), "");
  EXPECT_EQ(Sub("", 1, 3), "");
  EXPECT_EQ(Sub("12345", 3, 2), "");
}

// Leading zeros, leading blanks and one minus sign are accepted. Trailing blanks, letters, a
// decimal point, empty or all-blank text, and the 11-digit value must all throw
// SlipConversionError rather than return a partial or wrapped number.
TEST(ReaderFields, IntegerConversion) {
  EXPECT_EQ(ToInt("07"), 7);
  EXPECT_EQ(ToInt("  7"), 7);
  EXPECT_EQ(ToInt("-12"), -12);
  for (const char* bad : {"", "  ", "7 ", "A1", "1.0", "99999999999"}) {
    EXPECT_THROW(ToInt(bad), SlipConversionError) << "'" << bad << "'";
  }
}

// The digits are read as a whole number of cents, so "0000000123456" is 123456 cents. Leading
// blanks and one leading sign are accepted, and up to 16 digits convert.
TEST(ReaderFields, AmountsAreCentsOfDigits) {
  const struct {
    const char* text;
    std::int64_t cents;
  } cases[] = {
      {"0000000123456", 123456},
      {"   50", 50},
      {"9876543210987", 9876543210987},
      {"1234567890123456", 1234567890123456},
      {"12345678", 12345678},
      {"0000000000000", 0},
      {"-000000000150", -150},
      {"+000000000150", 150},
      {"-150", -150},
  };
  for (const auto& c : cases) EXPECT_EQ(ToAmount(c.text), Currency::FromCents(c.cents)) << c.text;
  // A character next to the digits in every place of the field.
  for (const char* bad : {"", "             ", "12 ", "1,50", "99999999999999999", "00000000001/3",
                          "0000000000:13", "00000 0000013", "-", "--00000000150", "0000000015O"}) {
    // '/' and ':' are the characters just below '0' and just above '9', so a digit check off by
    // one would let them through. A letter O, a comma, an inner blank, a lone or doubled sign, and
    // 17 digits must all throw too.
    EXPECT_THROW(ToAmount(bad), SlipConversionError) << "'" << bad << "'";
  }
}

// The six-digit year is windowed between 69 and 70: "69" reads as 2069 and "70" as 1970.
// Impossible days throw, such as 29/02 of 2007, 1900 or any day 00 or month 13, as do short or
// non-digit fields; 29/02/2000 is accepted.
TEST(ReaderFields, DatesWithTheYearWindow) {
  EXPECT_EQ(ToDate6("290208"), D(29, 2, 2008));
  EXPECT_EQ(ToDate6("010169"), D(1, 1, 2069));
  EXPECT_EQ(ToDate6("010170"), D(1, 1, 1970));
  EXPECT_EQ(ToDate8("29022000"), D(29, 2, 2000));
  for (const char* bad : {"290207", "000000", "311308", "      ", "3104", "AB0108"}) {
    EXPECT_THROW(ToDate6(bad), SlipConversionError) << bad;
  }
  EXPECT_THROW(ToDate8("29021900"), SlipConversionError);
}

}  // namespace
}  // namespace tq::slips::exchange::testing
