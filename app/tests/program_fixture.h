// The program's own set-up for tests: every table and every window of the
// subsystems, created as main() creates them, the main window shown, message
// boxes recorded.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <memory>
#include <string>

#include "app/composition.h"
#include "platform/ui/application.h"
#include "platform/ui/edits.h"
#include "platform/ui/message_box.h"
#include "shell/first_start.h"
#include "shell/main_window.h"
#include "shell/new_password_window.h"
#include "shell/startup.h"
#include "testing/temp_data.h"

namespace tq::app::test {

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tq::ui::EnsureApplication();
    data = std::make_unique<tq::testing::TempDataFolder>();
    boxes = std::make_unique<tq::ui::MessageBoxRecorder>();
    // As main() does: the real windows of the other subsystems, then the rest.
    tq::shell::CreateProgramForms(&tq::app::RegisterSubsystems);
    main = tq::shell::Tramelquin000_0;
    ASSERT_NE(main, nullptr);
    main->ShowForm();
    QApplication::processEvents();
  }
  void TearDown() override {
    tq::shell::DestroyAllForms();
    boxes.reset();
    data.reset();
  }

  void Login(const std::string& user, const std::string& password) {
    main->DBLCBUsuario->setEditText(QString::fromStdString(user));
    main->Edsenha->setText(QString::fromStdString(password));
    main->Btn_Ok->click();
  }

  // Logs the first user in with the published default password, choosing
  // `newPassword` when the login asks for a new one.
  void LoginAsFirstUser(const char* newPassword = "NOVA1") {
    boxes->OnModalForm([newPassword](QWidget& form) {
      auto* w = dynamic_cast<tq::shell::TTramelquin000_1*>(&form);
      if (!w) return;
      w->Edsenha1->setText(QString::fromUtf8(newPassword));
      w->Edsenha2->setText(QString::fromUtf8(newPassword));
      w->Btn_Confirmar->click();
    });
    Login(tq::shell::kDefaultFirstUser, tq::shell::kDefaultFirstPassword);
    boxes->OnModalForm({});
  }

  std::unique_ptr<tq::testing::TempDataFolder> data;
  std::unique_ptr<tq::ui::MessageBoxRecorder> boxes;
  tq::shell::TTramelquin000_0* main = nullptr;
};

}  // namespace tq::app::test
