// Test fixture of the report windows: the shared fixture data folder with
// the report rows, the data module, the twenty report windows and their
// output choice dialogs as the program creates them, a message box recorder
// and the print preview's page model instead of its window.
#pragma once

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QString>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/output_choice_dialog.h"
#include "core/record_picker.h"
#include "forms/report_window.h"
#include "output/tests/output_testing.h"
#include "platform/report/page_model.h"
#include "platform/ui/message_box.h"
#include "testing/fixture.h"

namespace tq::core {
class TDataModule1;
}

namespace tq::reports::testing {

class ReportsTest : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  tq::forms::ReportWindow* Window(const std::string& code);
  tq::forms::OutputChoiceDialog* Dialog(const std::string& code);

  // Control helpers by object name.
  static void Set(QWidget* form, const char* control, const QString& text);
  static QString Text(QWidget* form, const char* control);
  static void Click(QWidget* form, const char* control);  // check box / radio button checked
  static void Choose(QWidget* form, const char* control, int item);  // radio group or combo box item
  // The user leaves the control (its exit handler runs).
  static void Leave(QWidget* form, const char* control);

  // Presses Imprimir on the window of `code`; while its dialog is shown
  // modally, `whileShown` runs with the dialog (the window's data is open).
  // Returns true when the dialog was shown.
  bool Print(const std::string& code, const std::function<void(tq::forms::OutputChoiceDialog&)>& whileShown = {});

  // The keys of the rows the window's query or work tables hold.
  std::vector<std::string> Keys(const std::string& code);

  // Box texts recorded since the last call, then cleared.
  std::vector<QString> TakeBoxes();

  // The user switches to another window of the program and back.
  void Reactivate(QWidget* form);

  // Runs a writer of `code` from the shown dialog: Edtip item and path.
  void Output(tq::forms::OutputChoiceDialog& dialog, int item, const QString& path = {});

  std::unique_ptr<tq::testing::FixtureFolder> folder;
  std::unique_ptr<tq::ui::MessageBoxRecorder> boxes;
  std::unique_ptr<tq::core::TDataModule1> data;
  std::vector<tq::report::PageModel> previews;

 private:
  std::vector<QWidget*> forms_;
};

// 100 more orders in August 2026 (0000000101 ...): the clients 000001 and
// 000002 and the drivers 000001, 000002 and 000006 taking turns, both payment
// kinds, by the hour or by packages, so that the codes' rows interleave in
// any order of the query and a code's rows fill more than a page.
inline constexpr char kAugust[] = "01/08/2026";
inline constexpr char kAugustEnd[] = "31/08/2026";
void AddAugustOrders();

// Files, commands and page models of the documents' tests.
using tq::output::testing::ReadBytes;
using tq::output::testing::RunCommand;
// A golden file of reports/tests/golden.
std::string Golden(const std::string& name);
// The text of an XPath expression over an HTML file, as xmllint reads it.
std::string XPath(const std::filesystem::path& html, const std::string& expr);
// The printed columns of the widest line of an ESC/P text (Windows-1252):
// control codes take none, characters between SO and DC4 two each.
int WidestLine(const std::string& text);
// The texts of a page model's items made by the element `name`.
std::vector<const tq::report::TextItem*> ItemsOf(const tq::report::PageModel& m, const std::string& name);
// The first of them ("<none>" when none).
std::string TextOf(const tq::report::PageModel& m, const std::string& name);

// A look-up dialog standing in for the registrations' and finance's ones:
// its table's current row is the row the record picker carries.
class FakeLookup : public QWidget, public tq::core::LookupSource {
 public:
  FakeLookup(const char* cls, const char* table, const char* key);
  void Launch(const std::string& tag, tq::core::CarryRoutine carry) override;
  const std::string& CallerTag() const override { return tag_; }
  tq::data::Table& LookupTable() override { return *table_; }
  QLineEdit* SearchEdit() override { return search_; }
  void HideLookup() override { hide(); }
  QWidget* LookupWidget() override { return this; }
  // The user confirms the row of `code`.
  void Confirm(const std::string& code);

 private:
  std::unique_ptr<tq::data::Table> table_;
  std::string tag_;
  tq::core::CarryRoutine carry_ = nullptr;
  QLineEdit* search_;
};

}  // namespace tq::reports::testing
