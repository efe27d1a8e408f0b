/*
 * Lets checks accept a date a window shows as today even if the run crosses midnight. FirstDay
 * fixes the process's first day once, and every day from it to the clock's current day counts as
 * today. TodayTexts builds those days as dd/MM/yyyy texts, and IsTodayText looks a text up among
 * them. TodayMatcher wraps this for gmock, naming the value it saw and the accepted days.
 */
#include "testing/today.h"

#include <algorithm>

namespace tq::testing {

QDate FirstDay() {
  // A function-local static, so the clock is read once, on the first call.
  static const QDate day = QDate::currentDate();
  return day;
}

namespace {

// Read at start-up, not at the first check.
[[maybe_unused]] const QDate kFirstDay = FirstDay();

std::string Text(const QDate& day) { return day.toString(QStringLiteral("dd/MM/yyyy")).toStdString(); }

// "17/12/2026", or "a day from 17/12/2026 to 18/12/2026" after midnight.
std::string Days() {
  const QDate today = QDate::currentDate();
  // Also taken when the clock has gone back before the first day.
  if (today <= FirstDay()) return Text(today);
  return "a day from " + Text(FirstDay()) + " to " + Text(today) + " (the run went on past midnight)";
}

}  // namespace

std::vector<std::string> TodayTexts() {
  std::vector<std::string> days;
  // First day 17/12/2026 and now 18/12/2026 gives two texts; a clock set before the first day
  // gives none, so nothing matches.
  for (QDate day = FirstDay(); day <= QDate::currentDate(); day = day.addDays(1)) days.push_back(Text(day));
  return days;
}

bool IsTodayText(const std::string& text) {
  const std::vector<std::string> days = TodayTexts();
  return std::find(days.begin(), days.end(), text) != days.end();
}

bool IsTodayText(const QString& text) { return IsTodayText(text.toStdString()); }

bool TodayMatcher::MatchAndExplain(const std::string& text, ::testing::MatchResultListener*) const {
  return IsTodayText(text);
}

bool TodayMatcher::MatchAndExplain(const QString& text, ::testing::MatchResultListener* listener) const {
  *listener << "whose text is \"" << text.toStdString() << '"';
  return IsTodayText(text);
}

bool TodayMatcher::MatchAndExplain(const QDate& date, ::testing::MatchResultListener* listener) const {
  *listener << "which is " << (date.isValid() ? Text(date) : std::string("no date"));
  // An invalid date fails without a lookup; a valid one is compared through its text.
  return date.isValid() && IsTodayText(Text(date));
}

void TodayMatcher::DescribeTo(std::ostream* os) const { *os << "is today's date, " << Days(); }

void TodayMatcher::DescribeNegationTo(std::ostream* os) const { *os << "isn't today's date, " << Days(); }

}  // namespace tq::testing
