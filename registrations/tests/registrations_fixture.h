// Test fixture: a private data folder, the data module, the registration
// windows and look-up dialogs, and a message box recorder.
#pragma once

#include <gtest/gtest.h>

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "testing/temp_data.h"
#include "core/form_registry.h"
#include "platform/ui/form.h"
#include "platform/ui/message_box.h"

#include <QWidget>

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

  // The user switches to another window of the program and back to `form`
  // (its FormActivate runs again).
  void Reactivate(tq::ui::FormBehaviour* form);

  // Takes a further window of the test: registered by its class name and set
  // as its global instance; at TearDown destroyed, forgotten and the global
  // reset.
  template <class T>
  T* Keep(T* form, T*& global) {
    global = form;
    tq::core::SetForm(form->objectName().toStdString(), form);
    kept_.push_back({std::unique_ptr<QWidget>(form), [&global] { global = nullptr; }});
    return form;
  }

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
  struct Kept {
    std::unique_ptr<QWidget> form;
    std::function<void()> resetGlobal;
  };
  std::vector<Kept> kept_;
};

}  // namespace tq::registrations
