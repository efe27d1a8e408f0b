// Event semantics of the original's controls: key press handlers, Enter moves
// to the next control, enter/exit handlers, check box
// and radio button clicks.
//
// An exception thrown by any of these handlers goes to the default error
// display (ShowCurrentException) where the handler is called: it never
// travels through Qt's code nor back to the code that set a check state.
#pragma once

#include <QString>

#include <functional>
#include <optional>

class QAbstractButton;
class QWidget;
class QCheckBox;
class QRadioButton;

namespace tq::ui {

// A key press handler sees the character of each key that produces one
// (Enter 13, Backspace 8, Esc 27, printable characters, Ctrl with a letter as
// its control character: Ctrl+A 1 ... Ctrl+Z 26) before the control does;
// setting `key` to 0 swallows the key, changing it types another character
// instead (line edits, editable combo boxes). Handlers of one control run in
// the order installed.
using KeyPressHandler = std::function<void(char16_t& key)>;
void OnKeyPress(QWidget* control, KeyPressHandler handler);

// Queues a move of the focus of `control`'s window to the next control in
// tab order (the original's posted Tab key): it happens after the current
// handler returns, so the exit handler of the control left runs after the
// key handler, then the enter handler of the next control.
void PostTab(QWidget* control);

// Enter-as-Tab for one key: when `key` is Enter (13) it is swallowed and a
// Tab is posted to the control's window. Other keys pass unchanged.
void EnterAsTab(QWidget* control, char16_t& key);
// Installs EnterAsTab as a key press handler of `control`.
void InstallEnterAsTab(QWidget* control);
// Enter in `control` presses `button` (the button beside a password): the
// key is swallowed and, once the handler returns, the button is clicked when
// it is enabled.
void InstallEnterClicks(QWidget* control, QAbstractButton* button);

// The money keys: only digits, Backspace, "," and the standard edit
// commands pass.
bool MoneyKeyAllowed(char16_t key);
// The standard edit commands: Ctrl+A (select all), Ctrl+C, Ctrl+V, Ctrl+X,
// Ctrl+Z (undo) and Ctrl+Y (redo).
bool IsEditCommandKey(char16_t key);

// Enter/exit handlers: run when the focus moves into / out of the control
// from / to another control of the same window (by Tab, mouse, code), not
// when the window itself loses or gains activation or a menu opens. Disabling
// the focused control is not an exit, nor is the loss of a focus the control
// was given and taken back before it was entered. When an exit handler
// throws, the focus goes back to its control before the error is shown.
void OnEnter(QWidget* control, std::function<void()> handler);
void OnExit(QWidget* control, std::function<void()> handler);

// The exit handlers of a control are its check. The control holds the value
// its check last accepted, or that the program put there: a change by code
// while the user has not touched the control since that value is the
// program's (a load, Novo, Limpar, a fill by another control's check). The
// user touches a control by any route of input: a key, an input method, a
// drop, a paste from its context menu, the mouse wheel, a middle click, a
// click into a list or a date. A check passes when its handlers neither
// throw nor show a message; then the value it leaves is accepted. Focus
// events never decide whether a check runs. A click into another control
// whose focus change the check refused reaches no control at all (nothing
// opens, changes or acts; see RefusePressBeingDelivered), nor does a turn of
// the wheel over a list whose focus change it refused, and the press passed
// on from a click outside an open list or calendar neither.
//
// A control is unchecked when the user touched it and its value is not its
// accepted one.
bool IsUnchecked(const QWidget* control);
// The program put the control's current value there (a load, a carry, a
// clearing): it is accepted as it stands.
void AcceptInput(QWidget* control);
// The same for every control with a check of `window`.
void AcceptInputs(QWidget* window);
// What a control's check holds: the value it last accepted, and whether the
// user touched the control since. Kept before a window's action and put back
// with the control's value when the action is refused partway.
struct KeptCheck {
  QString accepted;
  bool touched = false;
};
std::optional<KeptCheck> KeepCheck(const QWidget* control);
void PutBackCheck(QWidget* control, const KeptCheck& kept);
// A stored record was brought into `window`: an action whose checks loaded
// one does not run (CommitInputs).
void RecordLoaded(QWidget* window);
// How many times a stored record was brought into `window`.
qulonglong RecordLoads(const QWidget* window);
// Where Tab goes from `control`: the next control of its window that takes
// the focus by Tab (nullptr for none).
QWidget* NextInTabOrder(QWidget* control);

// Commits what the user typed before an action acts on it: the check of
// every unchecked control of `window` runs, in tab order (a toolbar button
// takes no focus, so leaving never happened). False when the action must not
// run: a check refused (it threw or showed a message), loaded another stored
// record into the window, or sent the focus to another control for the user
// to fill; the user sees the result first and acts again.
bool CommitInputs(QWidget* window);

// An exit handler's move of the focus to `target` once its value passed:
// after a Tab or Enter it happens; after a click into another control the
// click wins and the focus stays where the user put it. Outside an exit
// handler it is a plain setFocus. The focus it gives is the program's
// (GiveFocus, edits.h).
void FocusAfterExit(QWidget* target);

// Connects a button's click: the typed input of the button's window is
// committed first (CommitInputs) and `handler` runs only when that passed;
// an error goes to the default error display. A click on a button that
// takes the focus whose press the input left refused (a box said why) does
// not act: the press never reaches the button. Buttons that throw the typed
// input away (Cancelar, Limpar, Retornar) connect without it.
void OnClick(QAbstractButton* button, std::function<void()> handler);
// Set (true) on the buttons OnClick connects.
inline constexpr char kCommitsInputProperty[] = "tqCommitsInput";
// The control has an exit handler (OnExit).
bool HasExitHandler(const QWidget* control);

// A list's pop-up (a combo box opened) as an office desktop has it: its item
// changes only by the keys or a click on an item. A key that moves its
// highlight chooses that item at once, as keys do in the closed list; the
// pointer passing over the rows afterwards chooses nothing; Escape gives the
// box back the item it had when the list opened; a click outside it closes
// it choosing nothing and reaches the control of the list's window under the
// pointer (a button acts), whatever the platform does with such a click.
// Installed once on the application.
void InstallListPopupBehaviour();
// A pop-up of another control (a date's calendar; the control is the
// pop-up's parent widget) that closes on a click outside it as an open list
// does, once the button is up: the click goes on to the control clicked in
// the control's window (one on the control itself only closes the pop-up).
void PassClicksOutside(QWidget* popup);

// A check box's click handler runs whenever its state changes, also when
// code sets it.
void OnCheckBoxClick(QCheckBox* box, std::function<void()> handler);
// A radio button's click handler runs only when it becomes checked (by the
// user or by code); checking it unchecks the radio buttons of the same parent.
void OnRadioButtonClick(QRadioButton* button, std::function<void()> handler);

}  // namespace tq::ui
