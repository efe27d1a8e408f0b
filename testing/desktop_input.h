// Pointer and keys as the desktop gives them. On an X display they are the
// X server's own (XTest, tools/x_session.sh): the pointer moves and clicks,
// the keys go where the server sends them (an open list's grab, the window
// manager in between), and each step waits until the program has seen it.
// Elsewhere (offscreen) the same steps go through Qt's window system
// interface, as a platform would deliver them.
#pragma once

#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QWidget;
class QWindow;

namespace tq::testing {

class XServerInput;

class DesktopInput : public QObject {
 public:
  DesktopInput();
  ~DesktopInput() override;

  // How long a step waits for the program to see what the desktop sent
  // before it fails: a bound for an event that never comes, never a pace (a
  // loaded machine or window manager may take seconds).
  static constexpr int kPatienceMs = 60000;

  // The X server's own pointer and keys.
  bool Real() const { return x_ != nullptr; }
  // The window that gets the pointer's input at `global`, an open pop-up
  // holding it where it falls outside the pop-up.
  static QWindow* WindowAt(QPoint global);

  // The pointer moved to each point in turn (global coordinates); false
  // when the program did not see it get there.
  bool MoveAlong(const std::vector<QPoint>& path);
  // The pointer moved to `to` in steps of at most `step` pixels.
  bool MoveTo(QPoint to, int step = 6);
  // The pointer taken out of `area` sideways (on the side of `to`), then
  // round to `to` without crossing `area` again.
  bool MoveOutThenTo(const QRect& area, QPoint to);
  // A left click where the pointer is.
  bool Click();
  // A double-click: a left click at `first` (global coordinates), then at
  // once a second one at `second`, near enough (within the double-click
  // distance) that its press is the double-click's second press, as a hand
  // makes it: a pop-up the first click opened gets that press alone, as a
  // double-click.
  bool DoubleClick(QPoint first, QPoint second);
  // The left button pressed, or let go, at `global` (global coordinates) by
  // itself, as the window system gives it, a moment after the button before:
  // a press right after a press, its release lost (another window took it),
  // is a double-click's second press. Offscreen only: false on an X display,
  // whose server presses and lets go its buttons in turn.
  bool Press(QPoint global);
  bool Release(QPoint global);
  // `window` the program's active window and, on an X display, the one the
  // server gives the keys, once the window manager has done what it was
  // asked before (under load it maps, activates and takes away windows
  // seconds late; after a list closed, the server's focus is on no window
  // until the window manager gives it back, and the program, which took
  // the window for active meanwhile, closes a list opened then). False when
  // it never got there. Activate asks the window manager for it first when
  // the window does not have the focus then.
  bool WaitUntilActive(QWidget* window);
  bool Activate(QWidget* window);
  // Which window the program and, on an X display, the server and the
  // window manager take for the active one: what a test says when
  // `window` never became active.
  std::string ActiveState(QWidget* window) const;
  // `target` clicked at `at` (its own coordinates; default its centre).
  bool ClickOn(QWidget* target, QPoint at = QPoint(-1, -1));
  // The wheel turned `notches` notches over the centre of `target`: down
  // (towards the hand) when positive, up when negative. On an X display
  // only: elsewhere Qt gives a test no way to the wheel of its window
  // system interface (false).
  bool WheelOver(QWidget* target, int notches);
  // The text typed key by key (plain letters, digits, spaces, slashes and
  // colons: a colon with Shift, as a keyboard types it), as a new search of
  // a list: after the keyboard input interval since the last text typed
  // into the same window.
  bool Type(const QString& text);
  // A key pressed `times` times (Down, Up, Left, Right, Home, End,
  // Backspace, F4, Escape, Return, Tab, Backtab: Shift+Tab; Space, a letter
  // (its small one); Shift, Control, Alt: pressed alone), with the modifiers `held` (Control, Alt) held down
  // around each press (Ctrl+Tab, Alt+Tab).
  bool Key(Qt::Key key, int times = 1, Qt::KeyboardModifiers held = {});

  // A list opened by a click on its box as a hand does it: the lower half
  // of a list (it opens over the pointer), an editable one's arrow. False
  // when it did not open.
  bool OpenList(QComboBox* combo);
  // The pointer moved onto `row` of the open list; false when the list did
  // not follow it with its highlight.
  bool PassOverRow(QComboBox* combo, int row);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool WaitFor(const std::function<bool()>& done);
  // A button or move of Qt's window system interface at `global`.
  bool Send(QPoint global, QEvent::Type type);
  bool WindowManagerDone();
  bool Active(QWidget* window) const;
  bool RealKeys(const std::vector<std::string>& keysyms, bool modifiers, const std::vector<std::string>& held = {});

  std::unique_ptr<XServerInput> x_;
  QPoint pointer_;
  QPoint lastMove_{-1, -1};
  ulong sentAt_ = 0;  // the time stamp of the last event Send gave
  QEvent::Type lastSent_ = QEvent::None;
  int releases_ = 0;
  int wheels_ = 0;
  int keyPresses_ = 0;
  int modifierPresses_ = 0;
  std::map<const QWindow*, QElapsedTimer> lastTyped_;  // by where the keys went
};

}  // namespace tq::testing
