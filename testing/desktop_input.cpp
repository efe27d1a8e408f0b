#include "testing/desktop_input.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

#include "testing/x_server_input.h"

namespace tq::testing {

namespace {

bool IsModifier(int key) {
  return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
         key == Qt::Key_AltGr;
}

// The program sees the pointer there: an open pop-up holds the pointer.
bool SeenAt(QPoint global) { return QApplication::activePopupWidget() || QGuiApplication::topLevelAt(global); }

// Where keys go: the open pop-up, else the active window.
QWindow* KeyWindow() {
  if (QWidget* popup = QApplication::activePopupWidget()) return popup->windowHandle();
  return QGuiApplication::focusWindow();
}

std::string KeysymOf(Qt::Key key) {
  switch (key) {
    case Qt::Key_Down: return "Down";
    case Qt::Key_Up: return "Up";
    case Qt::Key_Escape: return "Escape";
    case Qt::Key_Return: return "Return";
    case Qt::Key_Tab: return "Tab";
    case Qt::Key_Backtab: return "ISO_Left_Tab";  // Shift+Tab
    case Qt::Key_Shift: return "Shift_L";
    case Qt::Key_Control: return "Control_L";
    case Qt::Key_Alt: return "Alt_L";
    case Qt::Key_Left: return "Left";
    case Qt::Key_Right: return "Right";
    case Qt::Key_Home: return "Home";
    case Qt::Key_End: return "End";
    case Qt::Key_Backspace: return "BackSpace";
    case Qt::Key_F4: return "F4";
    case Qt::Key_Space: return "space";
    default:
      if (key >= Qt::Key_A && key <= Qt::Key_Z) return std::string(1, static_cast<char>('a' + (key - Qt::Key_A)));
      return {};
  }
}

std::string KeysymOf(QChar c) {
  if (c == u' ') return "space";
  if (c == u'/') return "slash";
  if (c == u':') return "colon";
  return std::string(1, c.toLatin1());
}

// The keys a keyboard holds down for `held`.
std::vector<std::string> KeysymsHeld(Qt::KeyboardModifiers held) {
  std::vector<std::string> keys;
  if (held & Qt::ControlModifier) keys.push_back("Control_L");
  if (held & Qt::AltModifier) keys.push_back("Alt_L");
  return keys;
}

}  // namespace

QWindow* DesktopInput::WindowAt(QPoint global) {
  QWidget* popup = QApplication::activePopupWidget();
  if (popup && popup->frameGeometry().contains(global)) return popup->windowHandle();
  if (QGuiApplication::platformName() == QLatin1String("xcb")) return QGuiApplication::topLevelAt(global);
  // Offscreen windows have no stacking order: the active one is taken to
  // be over the others.
  if (QWindow* active = QGuiApplication::focusWindow(); active && active->geometry().contains(global)) return active;
  if (QWindow* w = QGuiApplication::topLevelAt(global)) return w;
  for (QWindow* w : QGuiApplication::topLevelWindows())
    if (w->isVisible() && w->type() != Qt::Popup && w->geometry().contains(global)) return w;
  return nullptr;
}

DesktopInput::DesktopInput() {
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    x_ = std::make_unique<XServerInput>();
    if (!x_->usable()) x_.reset();
  }
  pointer_ = QCursor::pos();
  qApp->installEventFilter(this);
}

DesktopInput::~DesktopInput() { qApp->removeEventFilter(this); }

bool DesktopInput::eventFilter(QObject* watched, QEvent* event) {
  // A key a shortcut takes reaches no window: its shortcut event is its press.
  if (event->type() == QEvent::Shortcut) ++keyPresses_;
  // What the platform delivers reaches a window first.
  if (!watched->isWindowType()) return false;
  switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::Enter:  // back from a window of another program (the server tells where)
      if (auto* e = dynamic_cast<QSinglePointEvent*>(event)) lastMove_ = e->globalPosition().toPoint();
      break;
    case QEvent::MouseButtonRelease:
      ++releases_;
      break;
    case QEvent::Wheel:
      ++wheels_;
      break;
    case QEvent::KeyPress:
      ++(IsModifier(static_cast<QKeyEvent*>(event)->key()) ? modifierPresses_ : keyPresses_);
      break;
    default:
      break;
  }
  return false;
}

bool DesktopInput::WaitFor(const std::function<bool()>& done) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > kPatienceMs) return false;
    QTimer wake;  // ends the wait below when nothing comes
    wake.start(20);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  QCoreApplication::processEvents();
  return true;
}

bool DesktopInput::MoveAlong(const std::vector<QPoint>& path) {
  for (const QPoint p : path) {
    if (p == pointer_) continue;
    pointer_ = p;
    if (x_) {
      lastMove_ = QPoint(-1, -1);
      x_->MoveTo(p.x(), p.y());
      // Seen by the program, or over no window of it (by then: a window
      // the window manager maps or unmaps may have been there).
      if (!WaitFor([&] { return lastMove_ == p || !SeenAt(p); })) return false;
    } else {
      if (QWindow* w = WindowAt(p)) QTest::mouseMove(w, w->mapFromGlobal(p));
      QCoreApplication::processEvents();
    }
  }
  return true;
}

bool DesktopInput::MoveTo(QPoint to, int step) {
  const QPoint from = pointer_;
  const int longest = std::max(std::abs(to.x() - from.x()), std::abs(to.y() - from.y()));
  const int n = std::max(1, int(std::ceil(longest / double(std::max(1, step)))));
  std::vector<QPoint> path;
  for (int i = 1; i <= n; ++i) path.push_back(from + (to - from) * i / n);
  return MoveAlong(path);
}

bool DesktopInput::MoveOutThenTo(const QRect& area, QPoint to) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const int right = area.right() + 12, left = area.left() - 12;
  bool toRight = to.x() >= area.center().x();
  if (toRight && right > screen.right()) toRight = false;
  if (!toRight && left < screen.left()) toRight = true;
  const int out = toRight ? right : left;
  return MoveTo(QPoint(out, pointer_.y()), 40) && MoveTo(QPoint(out, to.y()), 40) && MoveTo(to, 40);
}

bool DesktopInput::Click() {
  if (x_) {
    const int before = releases_;
    const bool seen = SeenAt(pointer_);
    x_->Button(1, true);
    x_->Button(1, false);
    return !seen || WaitFor([&] { return releases_ > before; });
  }
  QWindow* w = WindowAt(pointer_);
  if (!w) return false;
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->mapFromGlobal(pointer_));
  QCoreApplication::processEvents();
  return true;
}

bool DesktopInput::DoubleClick(QPoint first, QPoint second) {
  if (!MoveTo(first, 40)) return false;
  // The server's pointer moves ahead of the buttons it was given before: the
  // first click is seen before the pointer leaves, a moment before the second.
  if (x_) return Click() && MoveTo(second, 40) && Click();
  return Press(first) && Release(first) && Send(second, QEvent::MouseMove) && Press(second) && Release(second);
}

bool DesktopInput::Press(QPoint global) { return !x_ && Send(global, QEvent::MouseButtonPress); }
bool DesktopInput::Release(QPoint global) { return !x_ && Send(global, QEvent::MouseButtonRelease); }

bool DesktopInput::Send(QPoint global, QEvent::Type type) {
  QWindow* w = WindowAt(global);
  if (!w) return false;
  // A moment after the event before; a new click, and an event after any
  // other QTest sent, more than a double-click's time after it.
  const ulong interval = QTest::mouseDoubleClickInterval;
  if (QTest::lastMouseTimestamp != sentAt_ + interval ||
      (type == QEvent::MouseButtonPress && lastSent_ == QEvent::MouseButtonRelease))
    sentAt_ = QTest::lastMouseTimestamp + interval;
  lastSent_ = type;
  const Qt::MouseButtons down = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  qt_handleMouseEvent(w, w->mapFromGlobal(QPointF(global)), QPointF(global), down, button, type, Qt::NoModifier,
                      ++sentAt_);
  QCoreApplication::processEvents();
  pointer_ = global;
  // No later click of QTest's makes a double-click with these.
  QTest::lastMouseTimestamp = sentAt_ + interval;
  return true;
}

bool DesktopInput::WindowManagerDone() {
  if (!x_) return true;
  x_->AskWindowManager();
  return WaitFor([&] { return x_->WindowManagerAnswered(); });
}

bool DesktopInput::Active(QWidget* window) const {
  return QApplication::activeWindow() == window && (!x_ || x_->HasFocus(window->winId()));
}

std::string DesktopInput::ActiveState(QWidget* window) const {
  const auto name = [](const QObject* o) {
    if (!o) return std::string("none");
    const QString title = o->isWidgetType() ? static_cast<const QWidget*>(o)->windowTitle() : QString();
    return std::string(o->metaObject()->className()) + " \"" +
           (title.isEmpty() ? o->objectName() : title).toStdString() + "\"";
  };
  std::string state = "the program's active window " + name(QApplication::activeWindow()) + ", its focus window " +
                      name(QGuiApplication::focusWindow()) + ", the window " + name(window->window()) +
                      (window->window()->isVisible() ? " shown" : " hidden");
  if (x_) state += "; " + x_->FocusState(window->window()->winId());
  return state;
}

bool DesktopInput::WaitUntilActive(QWidget* window) {
  QWidget* top = window->window();
  return WindowManagerDone() && WaitFor([&] { return Active(top); });
}

bool DesktopInput::Activate(QWidget* window) {
  QWidget* top = window->window();
  if (!WindowManagerDone()) return false;
  if (x_ ? !x_->HasFocus(top->winId()) : QApplication::activeWindow() != top) top->activateWindow();
  return WaitFor([&] { return Active(top); });
}

bool DesktopInput::ClickOn(QWidget* target, QPoint at) {
  if (at == QPoint(-1, -1)) at = target->rect().center();
  const QPoint global = target->mapToGlobal(at);
  // The target's window on top there, for the program and for the X server
  // (the window manager may still be mapping, moving or unmapping another
  // window over it).
  QWindow* window = target->window()->windowHandle();
  const auto onTop = [&] {
    return WindowAt(global) == window && (!x_ || x_->Shows(window->winId(), global.x(), global.y()));
  };
  return WaitFor(onTop) && MoveTo(global, 40) && Click();
}

bool DesktopInput::WheelOver(QWidget* target, int notches) {
  if (!x_) return false;
  const QPoint global = target->mapToGlobal(target->rect().center());
  QWindow* window = target->window()->windowHandle();
  const auto onTop = [&] {
    return WindowAt(global) == window && x_->Shows(window->winId(), global.x(), global.y());
  };
  if (!WaitFor(onTop) || !MoveTo(global, 40)) return false;
  // The X server's wheel: a click of button 4 (up) or 5 (down) per notch.
  const int before = wheels_;
  for (int i = 0; i < std::abs(notches); ++i) {
    x_->Button(notches > 0 ? 5 : 4, true);
    x_->Button(notches > 0 ? 5 : 4, false);
  }
  return WaitFor([&] { return wheels_ >= before + std::abs(notches); });
}

bool DesktopInput::RealKeys(const std::vector<std::string>& keysyms, bool modifiers,
                            const std::vector<std::string>& held) {
  // The presses reach the program (an open list holds the keyboard); the
  // release of a key that closed the list goes wherever the server sends it.
  // A modifier that comes with a key (Shift of a capital, Control held) is
  // not counted.
  int& presses = modifiers ? modifierPresses_ : keyPresses_;
  const int before = presses;
  for (const std::string& k : keysyms)
    if (!x_->Key(k, held)) return false;
  return WaitFor([&] { return presses >= before + int(keysyms.size()); });
}

bool DesktopInput::Type(const QString& text) {
  // A new search: the keyboard input interval since the last keys to where they go.
  QElapsedTimer& last = lastTyped_[KeyWindow()];
  if (last.isValid() && last.elapsed() <= QApplication::keyboardInputInterval())
    QTest::qWait(QApplication::keyboardInputInterval() - int(last.elapsed()) + 20);
  bool ok = true;
  if (x_) {
    std::vector<std::string> keys;
    for (const QChar c : text) keys.push_back(KeysymOf(c));
    ok = RealKeys(keys, false);
  } else {
    for (const QChar c : text) {
      QWindow* w = KeyWindow();
      if (!w) return false;
      QTest::keyClick(w, c.toLatin1(), c == u':' ? Qt::ShiftModifier : Qt::NoModifier);
    }
    QCoreApplication::processEvents();
  }
  last.start();
  return ok;
}

bool DesktopInput::Key(Qt::Key key, int times, Qt::KeyboardModifiers held) {
  bool ok = true;
  if (x_) {
    ok = RealKeys(std::vector<std::string>(times, KeysymOf(key)), IsModifier(key), KeysymsHeld(held));
  } else {
    for (int i = 0; i < times; ++i) {
      QWindow* w = KeyWindow();
      if (!w) return false;
      QTest::keyClick(w, key, key == Qt::Key_Backtab ? held | Qt::ShiftModifier : held);
    }
    QCoreApplication::processEvents();
  }
  return ok;
}

bool DesktopInput::OpenList(QComboBox* combo) {
  const QPoint at = combo->isEditable() ? QPoint(combo->width() - 6, combo->height() / 2)
                                        : QPoint(combo->width() / 2, combo->height() * 3 / 4);
  return ClickOn(combo, at) && combo->view()->isVisible() && QApplication::activePopupWidget();
}

bool DesktopInput::PassOverRow(QComboBox* combo, int row) {
  QAbstractItemView* view = combo->view();
  const QRect r = view->visualRect(view->model()->index(row, 0));
  return MoveTo(view->viewport()->mapToGlobal(r.center())) && view->currentIndex().row() == row;
}

}  // namespace tq::testing
