#include "platform/ui/control_events.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTextEdit>
#include <QWidget>

#include <utility>
#include <vector>

#include "platform/ui/application.h"
#include "platform/ui/edits.h"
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

class EnterFilter : public QObject {
 public:
  EnterFilter(QWidget* target, std::function<void()> handler) : QObject(target), handler_(std::move(handler)) {
    target->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::FocusIn) return false;
    if (!IsControlFocusChange(static_cast<QFocusEvent*>(event)->reason())) return false;
    auto h = handler_;
    try {
      h();
    } catch (...) {
      ShowCurrentException();
      return true;
    }
    return false;
  }

 private:
  std::function<void()> handler_;
};

constexpr char kCheckName[] = "tqExit";

// The value a control shows, as its check sees it.
QString ValueOf(const QWidget* c) {
  if (auto* e = qobject_cast<const QLineEdit*>(c)) return e->text();
  if (auto* b = qobject_cast<const QComboBox*>(c)) return b->currentText();
  if (auto* s = qobject_cast<const QAbstractSpinBox*>(c)) return s->text();
  if (auto* p = qobject_cast<const QPlainTextEdit*>(c)) return p->toPlainText();
  if (auto* t = qobject_cast<const QTextEdit*>(c)) return t->toPlainText();
  return {};
}

// An exit handler is running after a click into another control: a focus
// move it asks for (FocusAfterExit) gives way to the click.
bool g_inExitAfterClick = false;
// Exit handlers running (nested when one shows a box).
int g_exitsRunning = 0;
// How many times a check refused the focus leaving its control (its box
// shown): a press whose focus change it refused does not go on to the
// control clicked.
quint64 g_refusedExits = 0;

// The check of one control: its exit handlers, the value it last accepted and
// whether the user touched the control since.
class InputCheckState : public QObject {
 public:
  explicit InputCheckState(QWidget* control) : QObject(control), control_(control), entered_(control->hasFocus()) {
    setObjectName(QLatin1String(kCheckName));
    control->installEventFilter(this);
    // The inner line edit of a combo box or a date takes drops and pastes
    // itself; a combo box made editable again gets a new one.
    if (qobject_cast<QComboBox*>(control) || qobject_cast<QAbstractSpinBox*>(control))
      for (QLineEdit* inner : control->findChildren<QLineEdit*>()) inner->installEventFilter(this);
    accepted_ = ValueOf(control);
    auto follow = [this] {
      if (!touched_) accepted_ = ValueOf(control_);
    };
    if (auto* e = qobject_cast<QLineEdit*>(control)) connect(e, &QLineEdit::textChanged, this, follow);
    if (auto* b = qobject_cast<QComboBox*>(control)) {
      connect(b, &QComboBox::currentTextChanged, this, follow);
      connect(b, &QComboBox::editTextChanged, this, follow);
    }
    if (auto* d = qobject_cast<QDateTimeEdit*>(control)) connect(d, &QDateTimeEdit::dateTimeChanged, this, follow);
    if (auto* p = qobject_cast<QPlainTextEdit*>(control)) connect(p, &QPlainTextEdit::textChanged, this, follow);
    if (auto* t = qobject_cast<QTextEdit*>(control)) connect(t, &QTextEdit::textChanged, this, follow);
  }

  void Add(std::function<void()> handler) { handlers_.push_back(std::move(handler)); }
  QWidget* control() const { return control_; }

  bool Unchecked() const { return touched_ && ValueOf(control_) != accepted_; }
  void Accept() {
    accepted_ = ValueOf(control_);
    touched_ = false;
  }
  KeptCheck Kept() const { return {accepted_, touched_}; }
  void PutBack(const KeptCheck& kept) {
    accepted_ = kept.accepted;
    touched_ = kept.touched;
    committed_ = false;
  }

  // Runs the handlers (the last installed first, as Qt runs filters). False
  // when one threw: the focus is back on the control in error, so the next
  // keys do not land in the next one, then the default error display. When
  // none threw nor showed a message, the value is accepted.
  bool Run() {
    const std::size_t boxes = BoxesShown();
    QPointer<QWidget> control = control_;
    auto handlers = handlers_;
    ++g_exitsRunning;
    struct Done {
      ~Done() { --g_exitsRunning; }
    } done;
    try {
      for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) (*it)();
    } catch (...) {
      if (control && control->isEnabled() && control->isVisible()) control->setFocus(Qt::OtherFocusReason);
      ShowCurrentException();
      return false;
    }
    if (control && BoxesShown() == boxes) Accept();
    return true;
  }

  // Checked before an action while the control keeps the focus: leaving it
  // does not run the check again unless its value changes meanwhile.
  void MarkCommitted() { committed_ = true; }

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress: {
        // Moving on, or a modifier alone, changes nothing.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Tab && key != Qt::Key_Backtab && key != Qt::Key_Shift && key != Qt::Key_Control &&
            key != Qt::Key_Alt && key != Qt::Key_Meta)
          Touch();
        break;
      }
      case QEvent::InputMethod:
      case QEvent::Drop:
      case QEvent::ContextMenu:
      case QEvent::Wheel:
        Touch();
        break;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
        // A middle click pastes into an edit; a click opens a list or a calendar.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton || !qobject_cast<QLineEdit*>(control_))
          Touch();
        break;
      case QEvent::ChildPolished:  // a child is whole once polished, not yet when added
        if (watched == control_ && qobject_cast<QComboBox*>(control_))
          if (auto* inner = qobject_cast<QLineEdit*>(static_cast<QChildEvent*>(event)->child()))
            inner->installEventFilter(this);
        break;
      default:
        break;
    }
    if (watched != control_) return false;
    if (event->type() == QEvent::FocusIn) {
      // The focus an exit handler's box hands back when it closes lands on
      // the control the user was moving to: it was not entered (the handler
      // may yet take the focus back).
      if (g_exitsRunning == 0 || IsControlFocusChange(static_cast<QFocusEvent*>(event)->reason())) entered_ = true;
      committed_ = false;
      return false;
    }
    if (event->type() != QEvent::FocusOut) return false;
    // A control that never had the focus is not left: an exit handler that
    // puts the focus back on its own control takes it from the next control
    // before that one was entered.
    const bool entered = entered_;
    entered_ = false;
    if (!entered) return false;
    // Disabling the focused control moves the focus on: the user did not leave it.
    if (!control_->isEnabled()) return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (!IsControlFocusChange(reason)) {
      entered_ = true;  // still the control's focus (another window, a menu)
      return false;
    }
    if (committed_ && !Unchecked()) {
      // Its check already ran before an action, and nothing changed since.
      committed_ = false;
      return false;
    }
    committed_ = false;
    // A click into another control wins over the handler's own focus move.
    const bool previousAfterClick = g_inExitAfterClick;
    g_inExitAfterClick = reason == Qt::MouseFocusReason;
    const std::size_t boxes = BoxesShown();
    const bool ok = Run();
    g_inExitAfterClick = previousAfterClick;
    if (!ok || BoxesShown() != boxes) {
      ++g_refusedExits;
      RefusePressBeingDelivered();
    }
    return !ok;
  }

 private:
  void Touch() {
    touched_ = true;
    committed_ = false;
  }

  QWidget* control_;
  std::vector<std::function<void()>> handlers_;
  QString accepted_;
  bool touched_ = false;
  bool entered_;
  bool committed_ = false;
};

InputCheckState* CheckOf(const QWidget* control) {
  return control ? control->findChild<InputCheckState*>(QLatin1String(kCheckName), Qt::FindDirectChildrenOnly)
                 : nullptr;
}

// The checks of a window's controls, in tab order.
std::vector<InputCheckState*> ChecksInTabOrder(QWidget* window) {
  std::vector<InputCheckState*> list;
  QWidget* w = window;
  do {
    if (w->window() == window)
      if (InputCheckState* c = CheckOf(w)) list.push_back(c);
    w = w->nextInFocusChain();
  } while (w && w != window);
  return list;
}

constexpr char kLoadsProperty[] = "tqRecordLoads";

}  // namespace

QWidget* NextInTabOrder(QWidget* control) {
  QWidget* window = control->window();
  for (QWidget* w = control->nextInFocusChain(); w && w != control; w = w->nextInFocusChain()) {
    if (w == window || w->window() != window) continue;
    if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) return w->focusProxy() ? w->focusProxy() : w;
  }
  return nullptr;
}

qulonglong RecordLoads(const QWidget* window) { return window->property(kLoadsProperty).toULongLong(); }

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

void InstallEnterClicks(QWidget* control, QAbstractButton* button) {
  QPointer<QAbstractButton> b = button;
  OnKeyPress(control, [b](char16_t& key) {
    if (key != 13 || !b) return;
    key = 0;
    QMetaObject::invokeMethod(
        b,
        [b] {
          if (b && b->isEnabled() && b->isVisible()) b->click();
        },
        Qt::QueuedConnection);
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


void OnEnter(QWidget* control, std::function<void()> handler) { new EnterFilter(control, std::move(handler)); }

void OnExit(QWidget* control, std::function<void()> handler) {
  InputCheckState* c = CheckOf(control);
  if (!c) c = new InputCheckState(control);
  c->Add(std::move(handler));
}

std::optional<KeptCheck> KeepCheck(const QWidget* control) {
  const InputCheckState* c = CheckOf(control);
  return c ? std::optional<KeptCheck>(c->Kept()) : std::nullopt;
}

void PutBackCheck(QWidget* control, const KeptCheck& kept) {
  if (InputCheckState* c = CheckOf(control)) c->PutBack(kept);
}

bool IsUnchecked(const QWidget* control) {
  const InputCheckState* c = CheckOf(control);
  return c && c->Unchecked();
}

void AcceptInput(QWidget* control) {
  if (InputCheckState* c = CheckOf(control)) c->Accept();
}

void AcceptInputs(QWidget* window) {
  for (InputCheckState* c : window->findChildren<InputCheckState*>(QLatin1String(kCheckName))) c->Accept();
}

void RecordLoaded(QWidget* window) {
  QWidget* w = window->window();
  w->setProperty(kLoadsProperty, RecordLoads(w) + 1);
}

bool CommitInputs(QWidget* anyOf) {
  if (!anyOf) return true;
  QPointer<QWidget> window = anyOf->window();
  QPointer<QWidget> focus = window->focusWidget();
  const qulonglong loads = RecordLoads(window);
  for (QPointer<InputCheckState> c : ChecksInTabOrder(window)) {
    if (!c || !c->Unchecked()) continue;
    QWidget* control = c->control();
    if (!control->isEnabled() || !control->isVisible()) continue;
    const std::size_t boxes = BoxesShown();
    if (!c->Run()) return false;
    // A check that refused told the user why (and put the focus back).
    if (!window || !c || BoxesShown() != boxes) return false;
    if (RecordLoads(window) != loads) return false;
    // The focus sent to an input to fill stops the action, there for the
    // user to see; moved on to where Tab goes from the input, it does not.
    QWidget* now = window->focusWidget();
    if (now != focus) {
      if (!now || now != NextInTabOrder(control)) return false;
      focus = now;
    } else if (control == focus) {
      c->MarkCommitted();
    }
  }
  return true;
}

void FocusAfterExit(QWidget* target) {
  if (!target) return;
  if (g_inExitAfterClick) return;  // the click wins
  GiveFocus(target);
}

bool HasExitHandler(const QWidget* control) { return CheckOf(control) != nullptr; }

void OnClick(QAbstractButton* button, std::function<void()> handler) {
  button->setProperty(kCommitsInputProperty, true);
  QPointer<QAbstractButton> b = button;
  QObject::connect(button, &QAbstractButton::clicked, button, Guarded([b, handler = std::move(handler)] {
                     if (!b || !CommitInputs(b->window())) return;
                     handler();
                   }));
}

namespace {

constexpr char kPassesClicksOutside[] = "tqPassesClicksOutside";

// The combo box whose pop-up list `w` is in, if any.
QComboBox* ComboOfPopup(QObject* object) {
  auto* w = qobject_cast<QWidget*>(object);
  if (!w) return nullptr;
  QWidget* popup = w->window();
  if (popup->windowType() != Qt::Popup || !popup->inherits("QComboBoxPrivateContainer")) return nullptr;
  return qobject_cast<QComboBox*>(popup->parentWidget());
}

// The focus a click into `target` gives: to it or the nearest of its parents
// that takes the focus by a click.
void GiveClickFocus(QWidget* target) {
  for (QWidget* w = target; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
    if (!w->isEnabled()) return;
    if (w->focusPolicy() & Qt::ClickFocus) {
      w->setFocus(Qt::MouseFocusReason);
      return;
    }
  }
}

// An open list changes its item only by the keys or a click on an item. The
// keys' item is the box's own: a key that moves the highlight chooses its
// row there and then, and every key acts from that item, never from the row
// the pointer left highlighted (so a key that moves nothing changes nothing
// and Enter confirms it). Tab and Shift+Tab close the list on it and move
// the focus on; Escape gives the box back the item it had when the list
// opened; a click outside the list closes it choosing nothing and goes on to
// the control clicked in the list's window, whatever the platform does with
// that click (X swallows it).
class ListPopupBehaviour : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Show:
        if (auto* w = qobject_cast<QWidget*>(watched); w && w->isWindow())
          if (QComboBox* combo = ComboOfPopup(w)) opening_ = {combo, combo->currentIndex(), combo->currentText()};
        return false;
      case QEvent::ShortcutOverride:
      case QEvent::KeyPress:
        return KeyInList(watched, static_cast<QKeyEvent*>(event));
      case QEvent::MouseButtonPress:
        return PressOutsideList(watched, static_cast<QMouseEvent*>(event));
      case QEvent::MouseButtonDblClick:
        // The second press of a double-click: the toolkit gives a pop-up
        // this event alone.
        if (held_.popup) return static_cast<QMouseEvent*>(event)->button() == held_.button;
        return !ComboOfPopup(watched) && PressOutsideList(watched, static_cast<QMouseEvent*>(event));
      case QEvent::MouseButtonRelease:
        return ReleaseOfPressPassedOn(static_cast<QMouseEvent*>(event));
      default:
        return false;
    }
  }

 private:
  // The item a list had when it opened.
  struct Opening {
    QPointer<QComboBox> combo;
    int index = -1;
    QString text;
  };

  bool KeyInList(QObject* watched, QKeyEvent* key) {
    QComboBox* combo = ComboOfPopup(watched);
    if (!combo || forwarding_ || !combo->view()->isVisible()) return false;
    // Every key acts from the keys' item (the box's), never from the row the
    // pointer left highlighted: a key that moves nothing leaves it there,
    // Enter confirms it.
    HighlightItem(combo);
    // Escape: the list closes (the list does that itself) on its item of the opening.
    if (key->matches(QKeySequence::Cancel)) {
      Restore(combo);
      return false;
    }
    if (key->type() != QEvent::KeyPress) return false;
    const auto mods = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && !mods) {
      TabOn(combo, key);
      return true;
    }
    // The list takes the key; the row it leaves highlighted is chosen
    // before any later event (the pointer's) can move the highlight.
    QPointer<QComboBox> c = combo;
    forwarding_ = true;
    QCoreApplication::sendEvent(watched, key);
    forwarding_ = false;
    if (c && c->view()->isVisible()) Choose(c);
    key->accept();  // delivered: not again to the list's parents
    return true;
  }

  // The list closed on its item, the focus moved on as Tab (Shift+Tab) does
  // from the box.
  static void TabOn(QComboBox* combo, QKeyEvent* key) {
    QPointer<QWidget> window = combo->window();
    combo->hidePopup();
    if (!window) return;
    QWidget* from = QApplication::focusWidget();
    if (!from || from->window() != window) from = window;
    QKeyEvent tab(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
    QCoreApplication::sendEvent(from, &tab);
  }

  // The open list's highlight on the box's item (none: no row).
  static void HighlightItem(QComboBox* combo) {
    QAbstractItemView* view = combo->view();
    const int row = combo->currentIndex();
    const QModelIndex item =
        row < 0 ? QModelIndex() : view->model()->index(row, combo->modelColumn(), combo->rootModelIndex());
    if (view->currentIndex() != item) view->setCurrentIndex(item);
  }

  bool PressOutsideList(QObject* watched, QMouseEvent* press) {
    // Outside the list, a press goes to the pop-up itself.
    auto* popup = qobject_cast<QWidget*>(watched);
    if (!popup || !popup->isWindow() || popup->windowType() != Qt::Popup) return false;
    QComboBox* combo = ComboOfPopup(popup);
    if (!combo && !popup->property(kPassesClicksOutside).toBool()) return false;
    const QPointF global = press->globalPosition();
    if (popup->rect().contains(popup->mapFromGlobal(global.toPoint()))) return false;
    popup->setAttribute(Qt::WA_NoMouseReplay);  // the press is passed on here, once
    const Press pressed{popup, global, press->button(), press->buttons(), press->modifiers()};
    if (!combo) {
      // Another control's pop-up closes once the button is up: the window
      // system sends the release to the pop-up that holds the pointer, and
      // one closed meanwhile may never get it (the control clicked would
      // keep a press without its release).
      held_ = pressed;
      return true;
    }
    // On the combo box itself the list closes, as it does by itself.
    if (combo->rect().contains(combo->mapFromGlobal(global.toPoint()))) return false;
    combo->hidePopup();
    PassPressOn(combo->window(), pressed);
    return true;
  }

  // A press outside a pop-up, to pass on.
  struct Press {
    QPointer<QWidget> popup;
    QPointF global;
    Qt::MouseButton button = Qt::NoButton;
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers modifiers;
  };

  // The press goes on to the control under it in `window`, the pop-up's
  // control's window (not to one over it there).
  void PassPressOn(QPointer<QWidget> window, const Press& press) {
    const QPoint global = press.global.toPoint();
    if (QWidget* over = QApplication::widgetAt(global); !window || (over && over->window() != window)) return;
    const QPoint local = window->mapFromGlobal(global);
    if (!window->rect().contains(local)) return;
    QPointer<QWidget> target = window->childAt(local);
    if (!target) target = window;
    if (!target->isEnabled()) return;
    // The check of the input left refused: the press reaches no control.
    const quint64 refused = g_refusedExits;
    GiveClickFocus(target);
    if (!target || g_refusedExits != refused) return;
    QMouseEvent again(QEvent::MouseButtonPress, target->mapFromGlobal(press.global), press.global, press.button,
                      press.buttons, press.modifiers);
    pressed_ = target;
    pressedButton_ = press.button;
    QApplication::sendEvent(target, &again);
  }

  // The release of a press outside another control's pop-up closes it and
  // passes the press on (one on the control itself only closes it: its
  // arrow does not open it again).
  void ReleaseOfHeldPress(QMouseEvent* release) {
    if (!held_.popup || release->button() != held_.button) return;
    const Press held = std::exchange(held_, Press{});
    QWidget* owner = held.popup->parentWidget();
    QPointer<QWidget> window = owner ? owner->window() : nullptr;
    const bool onOwner = owner && owner->rect().contains(owner->mapFromGlobal(held.global.toPoint()));
    held.popup->close();
    if (!onOwner) PassPressOn(window, held);
  }

  // The release of a press passed on: to the control that had the press
  // (the window system may send it to the list closed meanwhile).
  bool ReleaseOfPressPassedOn(QMouseEvent* release) {
    const bool held = held_.popup && release->button() == held_.button;
    ReleaseOfHeldPress(release);
    if (pressedButton_ == Qt::NoButton || release->button() != pressedButton_) return held;
    pressedButton_ = Qt::NoButton;
    if (QPointer<QWidget> target = std::exchange(pressed_, nullptr)) {
      QMouseEvent again(QEvent::MouseButtonRelease, target->mapFromGlobal(release->globalPosition()),
                        release->globalPosition(), release->button(), release->buttons(), release->modifiers());
      QApplication::sendEvent(target, &again);
    }
    return true;
  }

  static void Choose(QComboBox* combo) {
    const int row = combo->view()->currentIndex().row();
    if (row >= 0 && row != combo->currentIndex()) combo->setCurrentIndex(row);
  }

  void Restore(QComboBox* combo) {
    if (opening_.combo != combo) return;
    if (combo->currentIndex() != opening_.index) combo->setCurrentIndex(opening_.index);
    if (combo->isEditable() && combo->currentText() != opening_.text) combo->setEditText(opening_.text);
  }

  Opening opening_;
  Press held_;  // a press outside another control's pop-up, until its release
  bool forwarding_ = false;  // a key on its way to the list
  QPointer<QWidget> pressed_;
  Qt::MouseButton pressedButton_ = Qt::NoButton;
};

}  // namespace

void InstallListPopupBehaviour() {
  auto* app = QCoreApplication::instance();
  if (!app || app->findChild<ListPopupBehaviour*>(QStringLiteral("tqListPopups"), Qt::FindDirectChildrenOnly)) return;
  auto* behaviour = new ListPopupBehaviour(app);
  behaviour->setObjectName(QStringLiteral("tqListPopups"));
  app->installEventFilter(behaviour);
}

void PassClicksOutside(QWidget* popup) { popup->setProperty(kPassesClicksOutside, true); }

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
