// Today's date as the windows show it ("dd/MM/yyyy"), checked so that a run
// going on past midnight passes: a window takes its date before the check
// reads the clock, so every day since the process began is today.
#pragma once

#include <gmock/gmock.h>

#include <QDate>
#include <QString>

#include <ostream>
#include <string>
#include <vector>

namespace tq::testing {

// The day this process began (read once, at start-up).
QDate FirstDay();

// Every day from FirstDay() to the clock's today, as "dd/MM/yyyy".
std::vector<std::string> TodayTexts();

// Whether `text` is one of TodayTexts().
bool IsTodayText(const std::string& text);
bool IsTodayText(const QString& text);

// Matches a text (QString or std::string) that is one of TodayTexts(), or a
// QDate of one of those days.
class TodayMatcher {
 public:
  bool MatchAndExplain(const std::string& text, ::testing::MatchResultListener* listener) const;
  bool MatchAndExplain(const QString& text, ::testing::MatchResultListener* listener) const;
  bool MatchAndExplain(const QDate& date, ::testing::MatchResultListener* listener) const;
  void DescribeTo(std::ostream* os) const;
  void DescribeNegationTo(std::ostream* os) const;
};

inline ::testing::PolymorphicMatcher<TodayMatcher> IsToday() { return ::testing::MakePolymorphicMatcher(TodayMatcher()); }

}  // namespace tq::testing
