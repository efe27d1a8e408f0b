// Test fixture: a private data folder, the data module, the registration
// windows and look-up dialogs, and a message box recorder.
#pragma once

#include <gtest/gtest.h>

#include <QString>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "testing/temp_data.h"
#include "platform/ui/message_box.h"

class QWidget;
class QLineEdit;

namespace tq::core {
class TDataModule1;
}

namespace tq::registrations {

class TTramelquin0011_0;
class TTramelquin0012_0;
class TTramelquin0013_0;
class TTramelquin0011_1;
class TTramelquin0012_1;
class TTramelquin0013_1;

using Row = std::map<std::string, std::string>;  // as tq::testing::Row

class RegistrationsTest : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // Inserts a row into a table of the data folder.
  void AddRow(const std::string& table, const Row& row);
  // Rows of a table in key order, each as field -> text.
  std::vector<Row> Rows(const std::string& table, const std::string& order);
  // Text of one field of the row whose key equals `key`; "<none>" when absent.
  std::string FieldOf(const std::string& table, const std::string& keyField, const std::string& key,
                      const std::string& field);

  // Box texts recorded since the last call, then cleared.
  std::vector<QString> TakeBoxes();

  std::unique_ptr<tq::testing::TempDataFolder> folder;
  std::unique_ptr<tq::ui::MessageBoxRecorder> boxes;
  std::unique_ptr<tq::core::TDataModule1> data;
  TTramelquin0013_0* expense = nullptr;
  TTramelquin0011_0* client = nullptr;
  TTramelquin0012_0* driver = nullptr;
  TTramelquin0011_1* clientLookup = nullptr;
  TTramelquin0012_1* driverLookup = nullptr;
  TTramelquin0013_1* expenseLookup = nullptr;

 private:
  std::vector<QWidget*> forms_;
};

QString Today();

}  // namespace tq::registrations
