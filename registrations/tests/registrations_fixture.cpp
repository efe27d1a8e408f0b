/*
 * Sets up and tears down each registration test: a temporary data folder, the declared program
 * tables, the windows' record picker branches, a message box recorder, and a fresh data module
 * published through DataModule1. It then builds the six registration windows and look-up dialogs,
 * registering each under its object name and storing it in its global. TearDown undoes all of this
 * in reverse. Windows added through Keep go first, then the six SetUp windows, then the globals,
 * the data module, the recorder and the folder. The remaining helpers forward to tq::testing or
 * drive the recorder and window activation.
 */
#include "registrations/tests/registrations_fixture.h"

#include <QAction>
#include <QApplication>

#include "platform/data/table.h"
#include "platform/ui/application.h"
#include "registrations/client_window.h"
#include "registrations/driver_window.h"
#include "registrations/expense_type_window.h"
#include "registrations/registration_lookups.h"
#include "registrations/register.h"
#include "core/data_module.h"
#include "core/form_registry.h"
#include "testing/fixture.h"
#include "testing/program_tables.h"

namespace tq::registrations {

using namespace tq::forms;

void RegistrationsTest::SetUp() {
  tq::ui::EnsureApplication();
  folder = std::make_unique<tq::testing::TempDataFolder>();
  tq::testing::DeclareProgramTables();
  RegisterWindows();  // the windows' own record picker branches
  boxes = std::make_unique<tq::ui::MessageBoxRecorder>();
  data = std::make_unique<tq::core::TDataModule1>();
  tq::core::DataModule1 = data.get();
  // Binds the global pointer by reference, registers the form under its objectName, and keeps the
  // raw pointer in forms_. TearDown deletes it there, since nothing else owns it.
  auto keep = [this](auto* form, auto*& global) {
    global = form;
    tq::core::SetForm(form->objectName().toStdString(), form);
    forms_.push_back(form);
    return form;
  };
  // Creation order matters: forms_ is emptied back to front, so the look-up dialogs are deleted
  // before the main windows.
  expense = keep(new TTramelquin0013_0, Tramelquin0013_0);
  client = keep(new TTramelquin0011_0, Tramelquin0011_0);
  driver = keep(new TTramelquin0012_0, Tramelquin0012_0);
  expenseLookup = keep(new TTramelquin0013_1, Tramelquin0013_1);
  clientLookup = keep(new TTramelquin0011_1, Tramelquin0011_1);
  driverLookup = keep(new TTramelquin0012_1, Tramelquin0012_1);
}

void RegistrationsTest::TearDown() {
  // Walks kept_ backwards so windows taken later by Keep go first. Each one is unregistered, then
  // its global is cleared through the lambda that captured it by reference, and only then is its
  // unique_ptr reset.
  for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) {
    tq::core::SetForm(it->form->objectName().toStdString(), nullptr);
    it->resetGlobal();
    it->form.reset();
  }
  kept_.clear();
  // The SetUp windows are raw pointers, so each is unregistered before delete. This keeps the
  // registry from holding a dangling form.
  for (auto it = forms_.rbegin(); it != forms_.rend(); ++it) {
    tq::core::SetForm((*it)->objectName().toStdString(), nullptr);
    delete *it;
  }
  forms_.clear();
  // The globals are nulled only after the forms are gone, so no pointer to a deleted window
  // survives into the next test.
  Tramelquin0013_0 = nullptr;
  Tramelquin0011_0 = nullptr;
  Tramelquin0012_0 = nullptr;
  Tramelquin0011_1 = nullptr;
  Tramelquin0012_1 = nullptr;
  Tramelquin0013_1 = nullptr;
  // DataModule1 is cleared before data.reset(), so the global never points at a destroyed module.
  tq::core::DataModule1 = nullptr;
  data.reset();
  boxes.reset();
  folder.reset();
}

void RegistrationsTest::AddRow(const std::string& table, const Row& row) { tq::testing::AddRow(table, row); }

std::vector<Row> RegistrationsTest::Rows(const std::string& table, const std::string& order) {
  return tq::testing::Rows(table, order);
}

std::string RegistrationsTest::FieldOf(const std::string& table, const std::string& keyField,
                                       const std::string& key, const std::string& field) {
  return tq::testing::FieldOf(table, keyField, key, field);
}

// Showing a throwaway form first moves activation away from `form`. Showing `form` again then
// makes its FormActivate run a second time.
void RegistrationsTest::Reactivate(tq::ui::FormBehaviour* form) {
  tq::ui::Form other(QStringLiteral("TOutraJanela"));
  other.ShowForm();
  form->ShowForm();
}

// The texts are copied before Clear, so the returned list holds exactly what was recorded since
// the previous call.
std::vector<QString> RegistrationsTest::TakeBoxes() {
  auto texts = boxes->texts();
  boxes->Clear();
  return texts;
}

}  // namespace tq::registrations
