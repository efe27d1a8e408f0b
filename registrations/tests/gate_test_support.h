// Test fixture of the password gates: the program's ending replaced by a
// counter, a password typed at a gate as the user does, a stored password.
#pragma once

#include <functional>

#include "forms/parameter_password.h"
#include "forms/password_gate.h"
#include "platform/data/table.h"
#include "registrations/tests/registrations_fixture.h"

namespace tq::registrations {

class GateTestBase : public RegistrationsTest {
 public:
  void SetUp() override {
    RegistrationsTest::SetUp();
    ended = 0;
    savedEnd = tq::forms::ParameterPasswordGate::EndProgram();
    tq::forms::ParameterPasswordGate::EndProgram() = [this] { ++ended; };
  }
  void TearDown() override {
    tq::forms::ParameterPasswordGate::EndProgram() = savedEnd;
    RegistrationsTest::TearDown();
  }
  // Opens a gate as the menu does (when it is not open) and types a password.
  void Type(tq::forms::ParameterPasswordGate* gate, const char* text) {
    if (!gate->isVisible()) {
      gate->ShowForm();
      gate->Edsenha->clear();
      gate->Edsenha->setFocus();
    }
    gate->Edsenha->setText(QString::fromUtf8(text));
    gate->Btn_Confirmar->click();
  }
  void StorePassword(const char* plain) {
    tq::data::Table t("Tramelquin2007", "tbsenha.db");
    tq::forms::StoreParameterPassword(t, plain);
    t.Close();
  }

  int ended = 0;  // times the program would have ended
  std::function<void()> savedEnd;
};

}  // namespace tq::registrations
