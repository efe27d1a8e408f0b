/*
 * Sets up and tears down the fixture behind the shell tests. SetUp makes sure the application
 * object exists, then gives each test a fresh temporary data folder and a message box recorder
 * before it declares the program's tables and registers the subsystems. AddUser and StoredPassword
 * read and write tbusuario.db under the Tramelquin2007 alias, and StartUp creates every form.
 */
#include "shell/tests/shell_fixture.h"

#include <QAction>
#include <QApplication>

#include "platform/data/table.h"
#include "platform/ui/application.h"
#include "app/composition.h"
#include "core/data_module.h"
#include "shell/menu_table.h"
#include "shell/startup.h"
#include "testing/program_tables.h"

namespace tq::shell::testing {

void ShellTest::SetUp() {
  tq::ui::EnsureApplication();
  data = std::make_unique<tq::testing::TempDataFolder>();
  boxes = std::make_unique<tq::ui::MessageBoxRecorder>();
  tq::testing::DeclareProgramTables();
  tq::app::RegisterSubsystems();  // every window of the creation order
}

void ShellTest::TearDown() {
  // Forms are destroyed while the recorder and the data folder still exist, so boxes shown and
  // tables written as the program ends still have both.
  DestroyAllForms();
  boxes.reset();
  data.reset();
}

void ShellTest::AddUser(const std::string& name, const std::string& storedPassword,
                        const std::map<std::string, std::string>& permissions) {
  tq::data::Table users("Tramelquin2007", "tbusuario.db");
  users.Open();
  users.Insert();
  users.FieldByName("Usuario").SetAsString(name);
  users.FieldByName("Login1").SetAsString(storedPassword);
  users.FieldByName("Login2").SetAsString(storedPassword);
  // Each permission field from Permissions() gets the value given for it, or "True", so a test
  // names only the permissions it changes.
  for (const PermissionDef& p : Permissions()) {
    auto it = permissions.find(p.field);
    users.FieldByName(p.field).SetAsString(it == permissions.end() ? "True" : it->second);
  }
  users.Post();
  users.Close();
}

std::string ShellTest::StoredPassword(const std::string& name) {
  tq::data::Table users("Tramelquin2007", "tbusuario.db");
  users.Open();
  // An unknown user yields an empty string, not an error.
  if (!users.FindKey({name})) return {};
  return users.FieldByName("Login1").AsString();
}

void ShellTest::StartUp() { CreateAllForms(); }

std::string BoxTexts(const tq::ui::MessageBoxRecorder& recorder) {
  std::string out;
  for (const QString& t : recorder.texts()) out += "[" + t.toStdString() + "] ";
  return out;
}

}  // namespace tq::shell::testing
