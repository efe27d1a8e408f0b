// Amounts as whole cents: read from the texts the program exchanges and from
// stored REALs, written back, printed through the masks, summed; and exact
// values rounded once to the cent. Many rows hold amounts whose cents a
// double or a 15-digit pass loses.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "platform/system/errors.h"
#include "platform/system/money.h"
#include "platform/system/value_formats.h"

namespace {

using tq::values::Exact;
using tq::values::Money;

constexpr long long kMaxCents = std::numeric_limits<long long>::max();

TEST(Money, ReadsTheTextsTheProgramExchanges) {
  struct Case {
    const char* text;
    std::optional<long long> cents;  // nullopt: no amount (blank)
  };
  const Case cases[] = {
      {"1.234,56", 123456},
      {"1234,56", 123456},
      {"12,5", 1250},
      {"0,1", 10},
      {"-3,00", -300},
      {" 7 ", 700},
      {",5", 50},
      {"+0,25", 25},
      {"0", 0},
      {"", std::nullopt},
      {"   ", std::nullopt},
      // More decimals: half away from zero at the cent, as printed.
      {"0,006", 1},
      {"0,005", 1},
      {"0,004", 0},
      {"-0,005", -1},
      {"1,005", 101},
      {"2,675", 268},
      {"1,995", 200},
      {"21,6666666666667", 2167},
      {"999,995", 100000},
      // Amounts a double or fifteen digits would not keep.
      {"9.999.999.999,00", 999999999900},
      {"3.098.138.683.023,52", 309813868302352},
      {"24.785.109.464.188,19", 2478510946418819},
      {"10001589999,00", 1000158999900},
      {"92.233.720.368.547.758,07", kMaxCents},
      {"-92233720368547758,07", -kMaxCents},
      {"0000000000000000000012,34", 1234},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<Money> m = Money::Parse(c.text);
    ASSERT_EQ(m.has_value(), c.cents.has_value());
    if (m) EXPECT_EQ(m->Cents(), *c.cents);
    EXPECT_EQ(Money::ParseOrZero(c.text).Cents(), c.cents.value_or(0));
  }
}

// A value past the range is named once as the user or the file wrote it: a
// stored REAL as the program writes numbers, a long one cut with its length.
TEST(Money, AValuePastTheRangeIsNamedAsWritten) {
  const std::string tail = " não é um valor válido: passa do maior valor que o programa guarda.";
  struct Case {
    std::function<void()> read;
    std::string said;
  };
  const std::string digits(1000000, '9');
  const Case cases[] = {
      {[] { Money::FromReal(1e17); }, "'100000000000000000'" + tail},
      {[] { Money::FromReal(-1e17); }, "'-100000000000000000'" + tail},
      {[] { Money::FromReal(-1e300); }, "'-1" + std::string(78, '0') + "…' (302 caracteres)" + tail},
      {[] { Money::FromReal(9.3e16); }, "'93000000000000000'" + tail},
      {[] { Money::Parse("92233720368547758,08"); }, "'92233720368547758,08'" + tail},
      {[&digits] { Money::Parse(digits); }, "'" + std::string(80, '9') + "…' (1000000 caracteres)" + tail},
      {[&digits] { Money::Parse("abc" + digits); },
       "'abc" + std::string(77, '9') + "…' (1000003 caracteres) não é um valor numérico válido."},
      // An infinity (a damaged file) is a number past the amounts, named by
      // the text the inputs show for it; NaN is no number; the text "-INF"
      // typed is a text.
      {[] { Money::FromReal(INFINITY); }, "'INF'" + tail},
      {[] { Exact::FromReal(-INFINITY); }, "'-INF'" + tail},
      {[] { Money::FromReal(std::nan("")); }, "'NAN' não é um valor numérico válido."},
      {[] { Money::Parse(tq::values::ShortestNumberText(-INFINITY)); }, "'-INF' não é um valor numérico válido."},
      {[] { tq::values::FormatFloat("#,##0.00", INFINITY); }, "'INF'" + tail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said.substr(0, 40));
    try {
      c.read();
      ADD_FAILURE() << "read";
    } catch (const tq::ConversionError& e) {
      EXPECT_EQ(e.what(), c.said);
    }
  }
}

TEST(Money, RefusesWhatIsNoAmountOrPassesTheRange) {
  for (const char* bad : {"abc", "12.5", "1,2,3", "R$ 10", "1e5", "--1", ",", "1.2345",
                          "92233720368547758,08", "92.233.720.368.547.758,075", "-92233720368547758,08",
                          "99999999999999999999", "100000000000000000000000000000000000000000,00"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(Money::Parse(bad), tq::ConversionError);
  }
  try {
    Money::Parse("99999999999999999999");
    FAIL();
  } catch (const tq::ConversionError& e) {
    EXPECT_NE(std::string(e.what()).find("'99999999999999999999'"), std::string::npos) << e.what();
  }
}

// A stored REAL to the nearest cent by its shortest decimal text, and the
// REAL an amount is stored as, whose shortest text is the amount's.
TEST(Money, StoredRealsAndBack) {
  struct Case {
    double real;
    long long cents;
  };
  const Case cases[] = {
      {1234.56, 123456},
      {3098138683023.52, 309813868302352},
      {24785109464188.19, 2478510946418819},
      {9999999999.0, 999999999900},
      {0.1 + 0.2, 30},
      {2.675, 268},  // its double lies below 2,675; its text does not
      {1.005, 101},
      {0.125, 13},
      {-0.005, -1},
      {39.878916666666664, 3988},
      {4.3499999999999996, 435},
      {-1234.5, -123450},
      {0.0, 0},
      {-0.0, 0},
      {1e-20, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.real);
    EXPECT_EQ(Money::FromReal(c.real).Cents(), c.cents);
  }
  for (const long long cents : {123456LL, 309813868302352LL, 2478510946418819LL, 1LL, -300LL, 0LL, 999999999900LL,
                                1000158999900LL}) {
    SCOPED_TRACE(cents);
    const double stored = Money::FromCents(cents).ToReal();
    EXPECT_EQ(Money::FromReal(stored).Cents(), cents);
  }
  // The REAL nearest the amount, never cents x 0,01 (0,57 would be
  // 0.5700000000000001, which a query by the typed text misses).
  const std::pair<long long, double> reals[] = {{123456, 1234.56}, {309813868302352, 3098138683023.52},
                                                {1, 0.01},           {57, 0.57},
                                                {115, 1.15},         {1005, 10.05},
                                                {-57, -0.57}};
  for (const auto& [cents, real] : reals) EXPECT_EQ(Money::FromCents(cents).ToReal(), real) << cents;
  for (const double bad : {std::nan(""), double(INFINITY), -double(INFINITY), 1e17, -1e300}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(Money::FromReal(bad), tq::ConversionError);
  }
}

TEST(Money, PrintsThroughTheMasksFromItsCents) {
  struct Case {
    long long cents;
    const char* mask;
    const char* expected;
  };
  const Case cases[] = {
      {123456, "##0.00", "1234,56"},
      {-300, "##0.00", "-3,00"},
      {0, "##0.00", "0,00"},
      {5, "##0.00", "0,05"},
      {2478510946418819, "##0.00", "24785109464188,19"},
      {2478510946418819, "#,##0.00", "24.785.109.464.188,19"},
      {2478510946418819, "R$ #,##0.00", "R$ 24.785.109.464.188,19"},
      {2246644279775336, "#,#0.00", "22.466.442.797.753,36"},
      {1000158999900, "#,##0.00", "10.001.589.999,00"},
      {-123450, "#,##0.00", "-1.234,50"},
      {kMaxCents, "##0.00", "92233720368547758,07"},
      {-kMaxCents, "#,##0.00", "-92.233.720.368.547.758,07"},
      {1450, "##0", "15"},  // fewer decimals: half away from zero
      {-1, "##0", "0"},     // never "-0"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(Money::FromCents(c.cents).Format(c.mask), c.expected);
  }
  EXPECT_EQ(Money::FromCents(2478510946418819).Text(), "24785109464188,19");
  EXPECT_EQ(tq::values::MoneyText("24785109464188,19"), "24785109464188,19");
  EXPECT_EQ(tq::values::MoneyText("3.098.138.683.023,52"), "3098138683023,52");
}

// Number texts through a mask keep every digit they have.
TEST(Money, NumberTextsPrintFromTheirDigits) {
  struct Case {
    const char* mask;
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"#,##0.00", "24785109464188,19", "24.785.109.464.188,19"},
      {"R$ #,##0.00", "3098138683023,52", "R$ 3.098.138.683.023,52"},
      {"##0.00", "22466442797753,36", "22466442797753,36"},
      {"##0.00", "21,6666666666667", "21,67"},
      {"#,##0.00", "-1234,5", "-1.234,50"},
      {"##0.00", "-0,004", "0,00"},
      {"##0", "999,99", "1000"},
      {"0.00;-0.00;'zero'", "0,001", "zero"},
      {"#,##0.00;(#,##0.00)", "-5", "(5,00)"},
      {"##0.00", "", "0,00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + " " + c.text);
    EXPECT_EQ(tq::values::FormatNumberText(c.mask, c.text), c.expected);
  }
  EXPECT_THROW(tq::values::FormatNumberText("##0.00", "12.5"), tq::ConversionError);
}

// Sums of amounts keep every cent, whatever the size of the terms before.
TEST(Money, SumsKeepEveryCent) {
  struct Case {
    const char* title;
    std::vector<std::pair<const char*, int>> terms;  // amount, times
    const char* expected;
  };
  const Case cases[] = {
      {"the widest orders and three of a cent", {{"3098138683023,52", 8}, {"0,01", 3}}, "24785109464188,19"},
      {"the widest band value eight times", {{"2808305349719,17", 8}}, "22466442797753,36"},
      {"a large order, then many small ones", {{"9999999999,00", 1}, {"15,90", 100000}}, "10001589999,00"},
      {"tenths that a double does not hold", {{"0,10", 3}, {"-0,30", 1}}, "0,00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Money sum;
    for (const auto& [text, times] : c.terms)
      for (int i = 0; i < times; ++i) sum += *Money::Parse(text);
    EXPECT_EQ(sum.Text(), c.expected);
  }
  EXPECT_THROW(Money::FromCents(kMaxCents) + Money::FromCents(1), tq::ConversionError);
  EXPECT_THROW(Money::FromCents(-kMaxCents) - Money::FromCents(2), tq::ConversionError);
  EXPECT_EQ((Money::FromCents(500) - Money::FromCents(750)).Text(), "-2,50");
  EXPECT_LT(Money::FromCents(-1), Money());
}

// An exact value rounded once at the cent, and written as a number held as
// text as the stored unrounded values are.
TEST(Exact, RoundsOnceAtTheCent) {
  struct Case {
    const char* title;
    Exact value;
    long long cents, floor;
    const char* general;
  };
  auto rate = [](const char* perHour, long long minutes, long long factorTimesTwo) {
    return Exact(*Money::Parse(perHour)) * Exact::Ratio(minutes * factorTimesTwo, 120);
  };
  const Case cases[] = {
      {"130 minutes at 10,00", rate("10,00", 130, 2), 2167, 2166, "21,6666666666667"},
      {"a third", Exact::Ratio(1, 3), 33, 33, "0,333333333333333"},
      {"half a cent up", Exact::Ratio(1, 200), 1, 0, "0,005"},
      {"half a cent down, away from zero", Exact::Ratio(-1, 200), -1, -1, "-0,005"},
      {"a third of a cent below zero", Exact::Ratio(-1, 300), 0, -1, "-0,00333333333333333"},
      {"179,5 weighted minutes at 13,33", rate("13,33", 1, 2) + rate("13,33", 119, 3), 3988, 3987,
       "39,8789166666667"},
      {"999,99 % of 19999999998,00", *Exact::Parse("999,99") / Exact::Whole(100) * Exact(*Money::Parse("19999999998")),
       19999799998000, 19999799998000, "199997999980"},  // fifteen digits of 199997999980,0002
      {"that share and a fee", *Exact::Parse("199997999980,0002") + Exact(*Money::Parse("9999999999")),
       20999799997900, 20999799997900, "209997999979"},
      {"a millionth and a half", Exact::Ratio(3, 2000000), 0, 0, "0,0000015"},
      {"fifteen digits and more", Exact::Whole(1000000000000000), 100000000000000000, 100000000000000000,
       "1000000000000000"},
      {"sixteen digits round", *Exact::Parse("24785109464188,19"), 2478510946418819, 2478510946418819,
       "24785109464188,2"},
      {"tenths exactly", *Exact::Parse("0,1") + *Exact::Parse("0,2"), 30, 30, "0,3"},
      {"nines carried", *Exact::Parse("0,9999999999999999"), 100, 99, "1"},
      {"a stored REAL by its text", Exact::FromReal(21.6666666666667), 2167, 2166, "21,6666666666667"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(c.value.Cents().Cents(), c.cents);
    EXPECT_EQ(c.value.FloorCents().Cents(), c.floor);
    EXPECT_EQ(c.value.GeneralText(), c.general);
  }
  EXPECT_EQ(Exact::Ratio(2, 4), Exact::Ratio(1, 2));
  EXPECT_LT(Exact::Ratio(1, 3), Exact::Ratio(1, 2));
  EXPECT_THROW(Exact::Whole(1) / Exact(), tq::ConversionError);
  EXPECT_THROW(Exact::Parse("1,2,3"), tq::ConversionError);
}

// For the values an order's billing computes, the exact value's text is the
// one the double arithmetic held as text gave: orders stored before keep
// their stored values.
TEST(Exact, GeneralTextIsTheHeldTextOfOrdinaryValues) {
  for (const char* perHour : {"10,00", "12,00", "13,33", "37,50", "0,01", "99,99", "1234,56"})
    for (int minutes : {1, 7, 59, 61, 119, 130, 1439})
      for (int factorTimesTwo : {2, 3, 4}) {
        SCOPED_TRACE(std::string(perHour) + " x " + std::to_string(minutes) + " x " + std::to_string(factorTimesTwo));
        const double rate = *tq::values::ParseDecimal(perHour) / 60;
        const double held = minutes * (factorTimesTwo / 2.0) * rate;
        const Exact exact = Exact(*Money::Parse(perHour)) * Exact::Ratio(minutes * factorTimesTwo, 120);
        EXPECT_EQ(exact.GeneralText(), tq::values::NumberAsText(held));
      }
}

}  // namespace
