// Helpers for look-up tests: a stand-in calling window with named controls,
// key presses, and the dialog's highlighted row.
#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include <initializer_list>
#include <memory>
#include <string>

#include "platform/ui/form.h"
#include "core/form_registry.h"

namespace tq::registrations {

// A calling window of a later subsystem: line edits and check boxes by name.
class FakeWindow : public tq::ui::Form {
 public:
  FakeWindow(const char* className, std::initializer_list<const char*> edits,
             std::initializer_list<const char*> checks = {})
      : tq::ui::Form(QString::fromLatin1(className)) {
    auto* l = new QVBoxLayout(this);
    for (const char* e : edits) {
      auto* w = new QLineEdit(this);
      w->setObjectName(QString::fromLatin1(e));
      l->addWidget(w);
    }
    for (const char* c : checks) {
      auto* w = new QCheckBox(this);
      w->setObjectName(QString::fromLatin1(c));
      l->addWidget(w);
    }
    tq::core::SetForm(className, this);
    name_ = className;
  }
  ~FakeWindow() override { tq::core::SetForm(name_, nullptr); }
  QString Text(const char* name) const { return findChild<QLineEdit*>(QString::fromLatin1(name))->text(); }
  void SetText(const char* name, const QString& t) { findChild<QLineEdit*>(QString::fromLatin1(name))->setText(t); }
  QCheckBox* Check(const char* name) const { return findChild<QCheckBox*>(QString::fromLatin1(name)); }

 private:
  std::string name_;
};

inline void PressEnter(QWidget* w) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QApplication::sendEvent(w, &release);
}

}  // namespace tq::registrations
