// One run of the whole program for tests that compare runs: a data folder of
// its own copied from a seeded one, every window as start-up creates it, the
// logged-in user, message boxes recorded, and what a run leaves behind (the
// boxes, every table's rows, a window's controls, the windows on view, the
// document printed to a file).
#pragma once

#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/application.h"
#include "platform/ui/message_box.h"
#include "testing/fixture.h"
#include "testing/temp_data.h"

class QAbstractButton;
class QWidget;

namespace tq::testing {

// A data folder seeded once with the shared fixture's rows (registrations,
// parameters, orders, receipts, finance, slips), the source of every run.
class SeededData {
 public:
  SeededData();
  std::filesystem::path DataDir() const { return folder_->dataDir(); }

 private:
  std::unique_ptr<tq::testing::TempDataFolder> folder_;
};

// A test suite over whole-program runs: the application and the seeded
// folder made once for the suite.
class SeededProgramSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tq::ui::EnsureApplication();
    seeded_ = new SeededData();
  }
  static void TearDownTestSuite() {
    delete seeded_;
    seeded_ = nullptr;
  }
  static inline SeededData* seeded_ = nullptr;
};

// What a run left behind.
struct Outcome {
  std::vector<QString> boxes;  // the run's folder written "<run>"
  std::map<std::string, std::vector<tq::testing::Row>> tables;
  std::map<QString, QString> controls;  // of the window under test, by name
  QStringList onView;                   // the program's windows on view
  std::string document;                 // the text file printed, if any

  bool operator==(const Outcome& o) const {
    return boxes == o.boxes && tables == o.tables && controls == o.controls && onView == o.onView &&
           document == o.document;
  }
};
std::string Describe(const Outcome& o);
// The first difference between two outcomes, for a failure message.
std::string Difference(const Outcome& a, const Outcome& b);

class ProgramRun {
 public:
  explicit ProgramRun(const SeededData& seeded);
  // A run over a copy of a seeded data folder another process made.
  explicit ProgramRun(const std::filesystem::path& seededDataDir);
  ~ProgramRun();
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  tq::ui::MessageBoxRecorder& Boxes() { return *boxes_; }
  std::filesystem::path DataDir() const { return folder_->dataDir(); }
  QWidget* Window(const std::string& className) const;
  // Shows a window and makes it the active one.
  QWidget* Show(const std::string& className);
  // Picks the row whose search text is `search` in a look-up dialog already
  // opened (Retornar confirms it).
  void Pick(const std::string& lookupClass, const QString& search);

  // Types `text` into `input` as a user would (focused, its text replaced).
  static void Type(QWidget* input, const QString& text);
  // Tab out of the focused control.
  static void Tab(QWidget* from);

  Outcome Take(QWidget* window);

 private:
  // An output choice dialog on view, or shown modally: the text file choice
  // into this run's folder, one copy, then its Imprimir.
  void PrintToFile(QWidget& dialog);

  std::unique_ptr<tq::testing::TempDataFolder> folder_;
  std::unique_ptr<tq::ui::MessageBoxRecorder> boxes_;
  std::string document_;
};

// The property the commit step leaves on the buttons it guards.
bool CommitsTypedInput(const QAbstractButton* button);
// A control with an exit check.
bool HasExitCheck(const QWidget* control);

}  // namespace tq::testing
