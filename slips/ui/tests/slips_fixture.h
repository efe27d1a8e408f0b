// Test fixture of the slip windows: the shared fixture data folder with the
// standard registrations and slips, the data module, the four slip windows,
// a message box recorder and the slip previews taken as page models.
#pragma once

#include <gtest/gtest.h>

#include <QString>

#include <functional>
#include <ostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/report/page_model.h"
#include "platform/ui/message_box.h"
#include "testing/fixture.h"

class QWidget;

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace tq::core {
class TDataModule1;
}

namespace tq::slips_ui {

class TTramelquin0071_0;
class TTramelquin0071_1;
class TTramelquin0071_2;
class TTramelquin0072_0;

// The slip windows of one station (the tests, and the second process).
struct SlipStation {
  SlipStation();
  ~SlipStation();
  SlipStation(const SlipStation&) = delete;
  SlipStation& operator=(const SlipStation&) = delete;

  std::unique_ptr<tq::core::TDataModule1> data;
  TTramelquin0071_0* slip = nullptr;
  TTramelquin0071_1* search = nullptr;
  TTramelquin0071_2* gate = nullptr;
  TTramelquin0072_0* settle = nullptr;
  // The pages of every slip preview, in order.
  std::vector<tq::report::PageModel> previews;
};

// Moves the focus from `from` to `to` as Tab does (runs exit handlers).
void Leave(QWidget* from, QWidget* to);
// Novo, then a slip to client 000009 due 15/03/2026 for `value`, typed as a
// user would (the client's code through its exit check).
void TypeNewSlip(TTramelquin0071_0& w, const QString& value = QStringLiteral("150,00"));
// Picks a slip in the search dialog for `tag` as a user would: the number
// typed, then Retornar.
void PickSlip(TTramelquin0071_1& search, const std::string& numDoc);
// The first text of an element in the last preview.
std::string PreviewText(const SlipStation& s, const std::string& element);

class SlipsTest : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // Box texts recorded since the last call, then cleared.
  std::vector<QString> TakeBoxes();
  // The stored slip of a number, field -> text ({} when absent).
  tq::testing::Row Slip(const std::string& numDoc);
  void StorePassword(const char* plain);

  std::unique_ptr<tq::testing::FixtureFolder> folder;
  std::unique_ptr<tq::ui::MessageBoxRecorder> boxes;
  std::unique_ptr<SlipStation> station;
  int ended = 0;  // times the program was ended by a password gate

 private:
  std::function<void()> savedEnd_;
};

}  // namespace tq::slips_ui
