// Shared by the platform/ui tests: the application object and a recorder.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <ostream>

#include "platform/system/activation.h"
#include "platform/ui/application.h"
#include "platform/ui/message_box.h"

// Failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& texts, std::ostream* os) { *os << '[' << texts.join("|").toStdString() << ']'; }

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
