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

// Texts from outside (a name read from a file, a host name from another
// station) that Qt reads as markup where it guesses the format: each alone,
// and on the first line of a message of two lines.
inline QStringList OutsideTexts() {
  const QStringList marked = {QStringLiteral("<b>x</b>"), QStringLiteral("<a href=\"http://x\">y</a>"),
                              QStringLiteral("<img src=x>"), QStringLiteral("&lt;")};
  QStringList texts = marked;
  for (const QString& m : marked)
    texts << QString::fromUtf8("Registro bloqueado por outro usuário (%1, desde 10:15).\nTente mais tarde.").arg(m);
  return texts;
}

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
