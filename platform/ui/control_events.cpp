#include "platform/ui/control_events.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QWidget>

#include <vector>

#include "platform/ui/application.h"
#include "platform/ui/message_box.h"

namespace tq::ui {

namespace {

char16_t KeyChar(const QKeyEvent* k) {
  // Ctrl with a letter is the control character of that letter (Ctrl+A 1,
  // Ctrl+C 3, Ctrl+V 22), whatever text the platform gives the event.
  const auto mods = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (mods == Qt::ControlModifier && k->key() >= Qt::Key_A && k->key() <= Qt::Key_Z)
    return static_cast<char16_t>(k->key() - Qt::Key_A + 1);
  switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete: return 0;  // Delete produces no character (some platforms give it DEL)
    default: break;
  }
  const QString t = k->text();
  if (t.isEmpty()) return 0;
  return t[0].unicode();
}

class KeyPressFilter : public QObject {
 public:
  explicit KeyPressFilter(QWidget* target) : QObject(target) {
    setObjectName(QStringLiteral("tqKeyPress"));
    target->installEventFilter(this);
  }
  void Add(KeyPressHandler h) { handlers_.push_back(std::move(h)); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(event);
    const char16_t original = KeyChar(k);
    if (original == 0) return false;
    char16_t key = original;
    auto handlers = handlers_;  // a handler may add more
    try {
      for (auto& h : handlers) {
        h(key);
        if (key == 0) return true;
      }
    } catch (...) {
      // The key goes nowhere; the error goes to the default error display
      // here, not through Qt's event delivery.
      ShowCurrentException();
      return true;
    }
    if (key != original) {
      QLineEdit* edit = qobject_cast<QLineEdit*>(watched);
      if (auto* combo = qobject_cast<QComboBox*>(watched)) edit = combo->lineEdit();
      if (edit) {
        edit->insert(QString(QChar(key)));
        return true;
      }
    }
    return false;
  }

 private:
  std::vector<KeyPressHandler> handlers_;
};

bool IsControlFocusChange(Qt::FocusReason r) {
  return r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::MouseFocusReason ||
         r == Qt::ShortcutFocusReason || r == Qt::OtherFocusReason;
}

constexpr char kExitFilterName[] = "tqExit";

class FocusFilter : public QObject {
 public:
  FocusFilter(QWidget* target, QEvent::Type type, std::function<void()> handler)
      : QObject(target), type_(type), handler_(std::move(handler)), entered_(target->hasFocus()) {
    if (type_ == QEvent::FocusOut) setObjectName(QLatin1String(kExitFilterName));
    target->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* control = static_cast<QWidget*>(watched);
    switch (event->type()) {
      case QEvent::FocusIn:
        entered_ = true;
        typed_ = committed_ = false;
        break;
      case QEvent::KeyPress:
      case QEvent::InputMethod:
      case QEvent::Drop:
      case QEvent::MouseButtonPress:
      case QEvent::ContextMenu:
        // Typed (or pasted) into since it was entered or its exit last ran.
        typed_ = true;
        committed_ = false;
        break;
      default:
        break;
    }
    if (event->type() != type_) return false;
    if (type_ == QEvent::FocusOut) {
      // A control that never had the focus is not left: an exit handler
      // that puts the focus back on its own control takes it from the next
      // control before that one was entered.
      const bool entered = entered_;
      entered_ = false;
      if (!entered) return false;
      // Disabling the focused control moves the focus on: the user did not leave it.
      if (!control->isEnabled()) return false;
    }
    if (!IsControlFocusChange(static_cast<QFocusEvent*>(event)->reason())) {
      if (type_ == QEvent::FocusOut) entered_ = true;  // still the control's focus (another window, a menu)
      return false;
    }
    if (type_ == QEvent::FocusOut && committed_) {
      // Its exit already ran before an action, and nothing was typed since.
      committed_ = false;
      return false;
    }
    return !Run(control);
  }

  // The exit handler, run before an action while the control keeps the
  // focus, when something was typed into the control since it was entered
  // or last checked. False when it threw (the error shown, the focus on the
  // control).
  bool Commit(QWidget* control) {
    if (!typed_) return true;
    return Run(control);
  }
  // The check passed: leaving the control does not run it again unless
  // something is typed into it meanwhile.
  void MarkCommitted() {
    if (!typed_) return;
    typed_ = false;
    committed_ = true;
  }

 private:
  // Runs the handler; false when it threw: the focus stays on the control in
  // error, so the next keys do not land in the next one, then the default
  // error display.
  bool Run(QWidget* control) {
    auto h = handler_;
    try {
      h();
    } catch (...) {
      if (type_ == QEvent::FocusOut && control->isEnabled() && control->isVisible())
        control->setFocus(Qt::OtherFocusReason);
      ShowCurrentException();
      return false;
    }
    return true;
  }

  QEvent::Type type_;
  std::function<void()> handler_;
  bool entered_;
  bool typed_ = false;
  bool committed_ = false;
};

}  // namespace

void OnKeyPress(QWidget* control, KeyPressHandler handler) {
  // An editable combo box keeps the focus itself and hands keys to its edit.
  QWidget* target = control;
  auto* f = target->findChild<KeyPressFilter*>(QStringLiteral("tqKeyPress"), Qt::FindDirectChildrenOnly);
  if (!f) f = new KeyPressFilter(target);
  f->Add(std::move(handler));
}

void PostTab(QWidget* control) {
  QPointer<QWidget> window = control->window();
  QMetaObject::invokeMethod(
      window,
      [window] {
        if (!window) return;
        // A Tab key sent to the window moves its focus to the next control
        // in tab order, from whichever control has the focus by then.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &tab);
      },
      Qt::QueuedConnection);
}

void EnterAsTab(QWidget* control, char16_t& key) {
  if (key != 13) return;
  key = 0;
  PostTab(control);
}

void InstallEnterAsTab(QWidget* control) {
  QPointer<QWidget> c = control;
  OnKeyPress(control, [c](char16_t& key) {
    if (c) EnterAsTab(c, key);
  });
}

bool MoneyKeyAllowed(char16_t key) {
  return (key >= u'0' && key <= u'9') || key == 8 || key == u',' || IsEditCommandKey(key);
}

bool IsEditCommandKey(char16_t key) {
  switch (key) {
    case 1:   // Ctrl+A select all
    case 3:   // Ctrl+C copy
    case 22:  // Ctrl+V paste
    case 24:  // Ctrl+X cut
    case 25:  // Ctrl+Y redo
    case 26:  // Ctrl+Z undo
      return true;
    default:
      return false;
  }
}

void MoneyKeyFilter(char16_t& key) {
  if (!MoneyKeyAllowed(key)) key = 0;
}

void InstallMoneyKeyFilter(QWidget* control) { OnKeyPress(control, MoneyKeyFilter); }

void OnEnter(QWidget* control, std::function<void()> handler) {
  new FocusFilter(control, QEvent::FocusIn, std::move(handler));
}

void OnExit(QWidget* control, std::function<void()> handler) {
  new FocusFilter(control, QEvent::FocusOut, std::move(handler));
}

bool CommitFocusedInput(QWidget* window) {
  if (!window) return true;
  QPointer<QWidget> control = window->window()->focusWidget();
  if (!control || !control->isEnabled() || !control->isVisible()) return true;
  // Qt runs the filters installed last first: so does a real exit.
  QList<FocusFilter*> exits =
      control->findChildren<FocusFilter*>(QLatin1String(kExitFilterName), Qt::FindDirectChildrenOnly);
  if (exits.isEmpty()) return true;
  const std::size_t boxes = BoxesShown();
  for (auto it = exits.crbegin(); it != exits.crend(); ++it) {
    if (!control) return false;
    if (!(*it)->Commit(control)) return false;
  }
  // A check that refused told the user why (and put the focus back).
  if (BoxesShown() != boxes || !control) return false;
  for (FocusFilter* f : exits) f->MarkCommitted();
  return true;
}

bool HasExitHandler(const QWidget* control) {
  return control->findChild<QObject*>(QLatin1String(kExitFilterName), Qt::FindDirectChildrenOnly) != nullptr;
}

void OnClick(QAbstractButton* button, std::function<void()> handler) {
  button->setProperty(kCommitsInputProperty, true);
  QPointer<QAbstractButton> b = button;
  QObject::connect(button, &QAbstractButton::clicked, button, Guarded([b, handler = std::move(handler)] {
                     if (!b || !CommitFocusedInput(b->window())) return;
                     handler();
                   }));
}

void OnCheckBoxClick(QCheckBox* box, std::function<void()> handler) {
  QObject::connect(box, &QAbstractButton::toggled, box, Guarded([handler = std::move(handler)] { handler(); }));
}

void OnRadioButtonClick(QRadioButton* button, std::function<void()> handler) {
  QObject::connect(button, &QAbstractButton::toggled, button,
                   Guarded([handler = std::move(handler)](bool checked) {
                     if (checked) handler();
                   }));
}

}  // namespace tq::ui
