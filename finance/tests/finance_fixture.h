// Window tests of finance: the shared fixture's data folder with the
// registrations and finance rows, the data module, every finance window, the
// look-ups of clients, drivers and expense types, and a message box recorder.
#pragma once

#include <gtest/gtest.h>

#include <QString>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/message_box.h"
#include "testing/fixture.h"

class QWidget;

namespace tq::core {
class TDataModule1;
}
namespace tq::forms {
class LookupDialog;
}

namespace tq::finance {

class TTramelquin0031_0;
class TTramelquin0031_1;
class TTramelquin0051_0;
class TTramelquin0051_1;
class TTramelquin0051_3;
class TTramelquin0052_0;
class TTramelquin0053_0;
class TTramelquin0061_0;
class TTramelquin0061_1;
class TTramelquin0062_0;
class TTramelquin0062_1;
class TTramelquin0063_0;
class TTramelquin0063_1;
class TTramelquin0064_0;

class FinanceTest : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // Box texts recorded since the last call, then cleared.
  std::vector<QString> TakeBoxes();
  // Moves the focus from `from` to `to` as Tab does (runs exit handlers).
  static void Leave(QWidget* from, QWidget* to);
  // Rows of a table in an order, each field -> text.
  static std::vector<tq::testing::Row> Rows(const std::string& table, const std::string& order) {
    return tq::testing::Rows(table, order);
  }

  std::unique_ptr<tq::testing::FixtureFolder> fixture;
  std::unique_ptr<tq::ui::MessageBoxRecorder> boxes;
  std::unique_ptr<tq::core::TDataModule1> data;
  tq::forms::LookupDialog *clientLookup = nullptr, *driverLookup = nullptr, *expenseLookup = nullptr;
  TTramelquin0031_0* expense = nullptr;
  TTramelquin0031_1* expenseEntryLookup = nullptr;
  TTramelquin0051_0* invoice = nullptr;
  TTramelquin0051_1* invoiceLookup = nullptr;
  TTramelquin0051_3* gate = nullptr;
  TTramelquin0052_0* browse = nullptr;
  TTramelquin0053_0* settlement = nullptr;
  TTramelquin0061_0* entryType = nullptr;
  TTramelquin0061_1* entryTypeLookup = nullptr;
  TTramelquin0062_0* receivable = nullptr;
  TTramelquin0062_1* receivableLookup = nullptr;
  TTramelquin0063_0* payable = nullptr;
  TTramelquin0063_1* payableLookup = nullptr;
  TTramelquin0064_0* consolidation = nullptr;

 private:
  std::vector<QWidget*> forms_;
};

}  // namespace tq::finance
