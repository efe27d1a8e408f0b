// Shared by the platform/ui tests: the application object and a recorder.
#pragma once

#include <gtest/gtest.h>

#include "platform/system/activation.h"
#include "platform/ui/application.h"
#include "platform/ui/message_box.h"

namespace tq::ui::test {

class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    EnsureApplication();
    SetApplicationTitle(QStringLiteral("Tramelquin Advanced - Sistema para Controle de Empresa de Motoboy"));
  }
  ~UiTest() override {
    tq::sys::SetActivationHandler(nullptr);
    SetHintHandler(nullptr);
  }
  MessageBoxRecorder boxes;
};

}  // namespace tq::ui::test
