/*
 * Table-driven checks of the form input rules. Each date or time text, together with the check
 * variant a window uses, must yield exactly the listed messages in order and the listed
 * conversion-failure flag. Each number text must pass or fail the CNPJ test and the CPF test
 * independently. Further tests pin which dates the platform conversion accepts, how NextCode
 * proposes the code after the last one (keeping its width and growing past all nines), and how
 * NextFreeCode steps over codes a predicate reports as taken. The cases share only the empty
 * message list kNone.
 */
#include <gtest/gtest.h>

#include "forms/cnpj_cpf.h"
#include "forms/field_checks.h"
#include "forms/next_code.h"
#include "platform/data/table.h"

namespace tq::forms {
namespace {

using K = CheckBoxKind;
using Msgs = std::vector<CheckMessage>;
using V = DateCheckVariant;

// One date case: the masked text, the check variant, the messages expected in order, and whether
// the check must report that converting the text failed; the message lists are compared whole, so
// an extra or reordered message fails the case.
struct DateCase {
  const char* text;
  V variant;
  Msgs messages;
  bool conversionError;
};

class DateCheck : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateCheck, MessagesAndFallback) {
  const auto& c = GetParam();
  auto r = CheckDateText(c.text, c.variant);
  EXPECT_EQ(r.messages, c.messages) << "'" << c.text << "'";
  EXPECT_EQ(r.conversionError, c.conversionError) << "'" << c.text << "'";
  // When conversion fails, the error text must quote the entered text, e.g. the blank mask "  /  /
  // " under Basic or YearRange.
  if (r.conversionError) EXPECT_NE(r.errorText.find(c.text), std::string::npos);
}

// Shared empty list for every case that expects no message.
const Msgs kNone;
// The variants differ: 10/10/1899 passes Basic and BlankSkipping, but YearRange flags its year,
// while Full flags 2101 yet takes 1900 and 2100. The blank mask is skipped by BlankSkipping and
// Full but fails conversion under Basic and YearRange. Month-length messages are Information, bad
// day, month and year are Attention, listed in that order.
INSTANTIATE_TEST_SUITE_P(
    Dates, DateCheck,
    ::testing::Values(
        DateCase{"15/03/2007", V::Basic, kNone, false},
        DateCase{"31/12/2007", V::Full, kNone, false},
        DateCase{"31/04/2007", V::Basic, {{K::Information, kMsgNoDay31}}, false},
        DateCase{"31/11/2007", V::Full, {{K::Information, kMsgNoDay31}}, false},
        DateCase{"29/02/2007", V::Basic, {{K::Information, kMsgNoDay29to31}}, false},
        DateCase{"29/02/1985", V::Full, {{K::Information, kMsgNoDay29to31}}, false},
        DateCase{"29/02/2008", V::Basic, kNone, false},
        DateCase{"30/02/2008", V::Basic, {{K::Information, kMsgNoDay30or31}}, false},
        DateCase{"29/02/1900", V::Full, kNone, false},  // every multiple of 4 is leap
        DateCase{"32/02/2007", V::Basic, {{K::Attention, kMsgBadDay}}, false},
        DateCase{"00/13/2007", V::Basic, {{K::Attention, kMsgBadDay}, {K::Attention, kMsgBadMonth}}, false},
        DateCase{"00/13/20 7", V::Basic,
                 {{K::Attention, kMsgBadDay}, {K::Attention, kMsgBadMonth}, {K::Attention, kMsgBadYear}}, false},
        DateCase{"10/10/19 9", V::Basic, {{K::Attention, kMsgBadYear}}, false},
        DateCase{"10/10/    ", V::Full, {{K::Attention, kMsgBadYear}}, false},
        DateCase{"10/10/1899", V::Basic, kNone, false},
        DateCase{"10/10/1899", V::BlankSkipping, kNone, false},
        DateCase{"10/10/1899", V::YearRange, {{K::Attention, kMsgBadYear}}, false},
        DateCase{"10/10/2101", V::Full, {{K::Attention, kMsgBadYear}}, false},
        // The first and last years a stored date (and a report period) takes.
        DateCase{"01/01/1900", V::Full, kNone, false},
        DateCase{"31/12/2100", V::Full, kNone, false},
        // Blank mask: skipped, or the conversion of the blank text fails.
        DateCase{"  /  /    ", V::BlankSkipping, kNone, false},
        DateCase{"  /  /    ", V::Full, kNone, false},
        DateCase{"  /  /    ", V::Basic, kNone, true},
        DateCase{"  /  /    ", V::YearRange, kNone, true},
        // Partial entries: a blank digit where a number is needed goes to the
        // platform conversion, which accepts blanks around digits.
        DateCase{"1 /02/2007", V::Basic, kNone, false},
        DateCase{"10/ 2/2007", V::Basic, kNone, false},
        DateCase{"10/  /2007", V::Basic, kNone, true},
        DateCase{"  /05/2007", V::Full, kNone, true},
        DateCase{"3 /02/2007", V::Full, kNone, false},
        // " 2" converts (leading blank), so the month-length test applies.
        DateCase{"31/ 2/2007", V::Basic, {{K::Information, kMsgNoDay29to31}}, false}));

// One time case: the masked text, the variant, the messages expected in order, and the
// conversion-failure flag.
struct TimeCase {
  const char* text;
  TimeCheckVariant variant;
  Msgs messages;
  bool conversionError;
};

class TimeCheck : public ::testing::TestWithParam<TimeCase> {};

// Unlike the date check, the time result's error text is not examined here.
TEST_P(TimeCheck, MessagesAndFallback) {
  const auto& c = GetParam();
  auto r = CheckTimeText(c.text, c.variant);
  EXPECT_EQ(r.messages, c.messages) << "'" << c.text << "'";
  EXPECT_EQ(r.conversionError, c.conversionError) << "'" << c.text << "'";
}

using T = TimeCheckVariant;
// ServiceOrder accepts hours up to 24 (24:59 passes, 25:00 does not), where Standard stops at 23.
// In both variants, a blank digit place in either the hour or the minute reports the hour message,
// while the fully blank mask passes with no message.
INSTANTIATE_TEST_SUITE_P(
    Times, TimeCheck,
    ::testing::Values(
        TimeCase{"08:30", T::Standard, kNone, false},
        TimeCase{"23:59", T::Standard, kNone, false},
        TimeCase{"  :  ", T::Standard, kNone, false},
        TimeCase{"24:00", T::Standard, {{K::Information, kMsgBadHour}}, false},
        TimeCase{"23:60", T::Standard, {{K::Information, kMsgBadMinute}}, false},
        TimeCase{"25:75", T::Standard, {{K::Information, kMsgBadHour}, {K::Information, kMsgBadMinute}}, false},
        // A blank digit place in either variant: no time, whatever a
        // conversion would read ("13:0 " as 13:00).
        TimeCase{"13:0 ", T::Standard, {{K::Information, kMsgBadHour}}, false},
        TimeCase{"1 :00", T::Standard, {{K::Information, kMsgBadHour}}, false},
        TimeCase{" 3:00", T::Standard, {{K::Information, kMsgBadHour}}, false},
        TimeCase{"13: 0", T::Standard, {{K::Information, kMsgBadHour}}, false},
        TimeCase{"1 :30", T::Standard, {{K::Information, kMsgBadHour}}, false},
        TimeCase{"  :30", T::Standard, {{K::Information, kMsgBadHour}}, false},
        TimeCase{"12:  ", T::Standard, {{K::Information, kMsgBadHour}}, false},
        TimeCase{"13:0", T::Standard, {{K::Information, kMsgBadHour}}, false},
        TimeCase{"13:0 ", T::ServiceOrder, {{K::Information, kMsgBadHour}}, false},
        TimeCase{" 3:00", T::ServiceOrder, {{K::Information, kMsgBadHour}}, false},
        TimeCase{"24:00", T::ServiceOrder, kNone, false},
        TimeCase{"24:59", T::ServiceOrder, kNone, false},
        TimeCase{"25:00", T::ServiceOrder, {{K::Information, kMsgBadHour}}, false},
        TimeCase{"23:60", T::ServiceOrder, {{K::Information, kMsgBadMinute}}, false},
        TimeCase{"25:75", T::ServiceOrder, {{K::Information, kMsgBadHour}, {K::Information, kMsgBadMinute}}, false},
        TimeCase{"1 :30", T::ServiceOrder, {{K::Information, kMsgBadHour}}, false},
        TimeCase{"  :  ", T::ServiceOrder, kNone, false}));

// A number text and whether it must pass the CNPJ test and, separately, the CPF test; no case
// expects both to pass.
struct NumberCase {
  const char* text;
  bool cnpj;
  bool cpf;
};

class CnpjCpf : public ::testing::TestWithParam<NumberCase> {};

TEST_P(CnpjCpf, CheckDigits) {
  const auto& c = GetParam();
  // Both tests run on every text, so each case also proves the other kind refuses it, e.g. a
  // masked CPF of 14 characters failing the CNPJ test.
  EXPECT_EQ(IsValidCnpj(c.text), c.cnpj) << "'" << c.text << "'";
  EXPECT_EQ(IsValidCpf(c.text), c.cpf) << "'" << c.text << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, CnpjCpf,
    ::testing::Values(
        // Valid CNPJs; all zeros pass (check digits 0).
        NumberCase{"11.222.333/0001-81", true, false},
        NumberCase{"11222333000181", true, false},
        NumberCase{"45.997.418/0001-53", true, false},
        NumberCase{"00.000.000/0000-00", true, false},
        // Wrong first / second check digit.
        NumberCase{"11.222.333/0001-91", false, false},
        NumberCase{"11.222.333/0001-82", false, false},
        NumberCase{"11222333000182", false, false},
        // Separators out of place, wrong length, blanks and letters.
        NumberCase{"11.222.333-0001/81", false, false},
        NumberCase{"1122233300018", false, false},
        NumberCase{"112223330001811", false, false},
        NumberCase{"  .   .   /    -  ", false, false},
        NumberCase{"11.222.333/0001-8A", false, false},
        // Valid CPFs: masked and bare; a masked CPF is 14 characters, read
        // whole by the CNPJ test and refused there.
        NumberCase{"529.982.247-25", false, true},
        NumberCase{"52998224725", false, true},
        NumberCase{"111.444.777-35", false, true},
        NumberCase{"000.000.000-00", false, true},
        // A remainder of 0 or 1 gives the check digit 0, in either position.
        NumberCase{"123.456.789-09", false, true},
        NumberCase{"987.654.321-00", false, true},
        NumberCase{"100.000.077-06", false, true},
        NumberCase{"100.000.028-10", false, true},
        NumberCase{"11.222.333/0014-04", true, false},
        NumberCase{"529.982.247-15", false, false},
        NumberCase{"529.982.247-26", false, false},
        NumberCase{"52998224724", false, false},
        NumberCase{"529.982.247.25", false, false},
        NumberCase{"5299822472", false, false},
        NumberCase{"   .   .   -  ", false, false},
        NumberCase{"", false, false}));

// The platform conversion accepts two-digit years and blanks before digits, but refuses impossible
// dates such as 29/02/1900 or 31/04/2026 and the blank mask. This is stricter than the date
// check's own rule, which lets 29/02/1900 through.
TEST(PlatformConversions, DatesOfTheFallback) {
  for (const char* ok : {"01/01/49", "01/01/50", "29/02/2000", "29/02/2024", " 1/ 2/2026"})
    EXPECT_TRUE(PlatformStrToDate(ok)) << ok;
  for (const char* bad : {"29/02/1900", "29/02/2025", "31/04/2026", "00/01/2026", "1/13/2026", "  /  /    "})
    EXPECT_FALSE(PlatformStrToDate(bad)) << bad;
}

// NextCode adds one and keeps the width of the last code: six digits when there is none, or the
// width given. At 999999 it widens to seven digits instead of wrapping, and a text that is not a
// number throws.
TEST(NextCodeTest, ProposalsFromTheLastCode) {
  EXPECT_EQ(NextCode(""), "000001");
  EXPECT_EQ(NextCode("000001"), "000002");
  EXPECT_EQ(NextCode("000009"), "000010");
  EXPECT_EQ(NextCode("099999"), "100000");
  EXPECT_EQ(NextCode("999999"), "1000000");
  EXPECT_EQ(NextCode("1000000"), "1000001");
  EXPECT_EQ(NextCode("0000000009", 10), "0000000010");
  EXPECT_THROW(NextCode("ABC"), tq::data::ConversionError);
}

TEST(NextCodeTest, StepsOverCodesAlreadyTaken) {
  // After 999999 the last code in key order stays "999999" ("1000000" sorts
  // before it), so the free code is found by stepping on.
  auto taken = [](const std::string& c) { return c == "1000000" || c == "1000001"; };
  // Starting from 999999, the candidates 1000000 and 1000001 are both taken, so the third step
  // gives 1000002.
  EXPECT_EQ(NextFreeCode("999999", taken), "1000002");
  // 000010 is not taken, so the first proposal stands with its width kept.
  EXPECT_EQ(NextFreeCode("000009", taken), "000010");
}

}  // namespace
}  // namespace tq::forms
