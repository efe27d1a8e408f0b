/*
 * Attaches at most one stored-value check to each widget, as a hidden child QObject with a fixed
 * object name. The check is found again by that name and deleted along with its widget.
 * RunInputChecks walks the window's focus chain, running each enabled widget's check and stopping
 * at the first refusal.
 */
#include "forms/input_check.h"

#include <QObject>
#include <QWidget>

#include "forms/stored_amount.h"
#include "platform/ui/message_box.h"

namespace tq::forms {
namespace {

class InputCheck : public QObject {
 public:
  // Parented to the input, so it is destroyed with it.
  InputCheck(QWidget* input, std::function<bool()> check) : QObject(input), check_(std::move(check)) {
    setObjectName(QStringLiteral("tqInputCheck"));
  }
  bool Run() const {
    // The copy keeps the running function alive even if the check replaces itself through
    // SetInputCheck. An empty function passes.
    auto check = check_;
    return !check || check();
  }
  void Set(std::function<bool()> check) { check_ = std::move(check); }

 private:
  std::function<bool()> check_;
};

InputCheck* CheckOf(const QWidget* input) {
  // Direct children only, so a check on a child widget is not taken for its parent's.
  return input->findChild<InputCheck*>(QStringLiteral("tqInputCheck"), Qt::FindDirectChildrenOnly);
}

}  // namespace

void SetInputCheck(QWidget* input, std::function<bool()> check) {
  // A second call replaces the check instead of adding another one.
  if (InputCheck* c = CheckOf(input))
    c->Set(std::move(check));
  else
    new InputCheck(input, std::move(check));
}

bool HasInputCheck(const QWidget* input) { return CheckOf(input) != nullptr; }

bool RunInputCheck(QWidget* input) {
  // A stored value no amount holds is no value to store, whatever the check.
  if (const std::optional<std::string> word = HeldStoredValue(input)) {
    // The held word is shown as the error and the focus goes back to the input.
    tq::ui::ShowError(QString::fromStdString(*word));
    input->setFocus();
    return false;
  }
  const InputCheck* c = CheckOf(input);
  return !c || c->Run();
}

bool RunInputChecks(QWidget* window) {
  // Starts from the top-level window, whatever widget was passed in.
  QWidget* top = window->window();
  QWidget* w = top;
  do {
    // Only enabled widgets of the same top-level window that have a check or a held value are run.
    // The first refusal ends the walk, with the focus left where that check put it.
    if (w->window() == top && w->isEnabled() && (CheckOf(w) || HeldStoredValue(w)) && !RunInputCheck(w))
      return false;
    w = w->nextInFocusChain();
  } while (w && w != top);
  return true;
}

}  // namespace tq::forms
