// The application object: title, default error display, application
// activation and hints.
#pragma once

#include <QApplication>
#include <QLocale>
#include <QString>

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

class QAction;
class QWidget;

namespace tq::ui {

// QApplication that speaks Brazilian Portuguese in Qt's own texts
// (LoadQtTranslations) and in whatever Qt shows by its locale (a calendar's
// month and day names, its week from Sunday: ProgramLocale), whatever
// locale the environment sets, and keeps exceptions out of Qt's event loop: an
// exception escaping an event handler (or a slot run from one) is shown by
// the default error display and the program goes on with the next event.
// That catch is the last resort only: Qt Widgets and Gui are built without
// exception support, so an exception that unwinds through their frames skips
// their clean-up (the event copies and guards of the delivery leak, and their
// state is not restored). Handlers therefore catch where they are called:
// slots through Guarded, the control events of control_events.h by themselves.
// It also runs tq::sys::RunActivationHandler() whenever the program becomes
// active after another program was, forwards hints (status tips) to the
// hint handler, keeps the windows painted, under the wait cursor, while
// the program waits for another station's write (tq::sys::WhileWaiting), and
// has every message box, the toolkit's own too, show its text as plain text.
class Application : public QApplication {
  Q_OBJECT
 public:
  Application(int& argc, char** argv);
  ~Application() override;

  bool notify(QObject* receiver, QEvent* event) override;
};

// The mouse press Application is delivering, as a number no other press
// shares (0 when none is being delivered): what the focus change it causes
// did is told apart from what a later press does. A turn of the wheel from
// the window system counts as a press: over a control that takes the focus
// by the wheel (a list) it moves the focus first too.
quint64 MousePressBeingDelivered();
// The press being delivered reaches no control: the check of the input its
// focus change left refused it (a box said why). Whatever the control
// clicked (a button, a list, a check box, a radio button, an edit, a
// grid), the press, its release, the moves while its button is down and
// the double-click event the same press brings go nowhere: nothing opens
// or changes, and the focus stays where the check put it; a turn of the
// wheel goes nowhere either. Outside the delivery of a press it does
// nothing.
void RefusePressBeingDelivered();

// The locale of every widget of the program (Qt's default locale), set by
// the application object: Brazilian Portuguese under any LANG or LC_*. The
// environment's own stays the C library's and QLocale::system(); the
// program's conversions of numbers and dates use no locale's (tq::values,
// QLocale::c()).
QLocale ProgramLocale();

// Qt's own Brazilian Portuguese texts (standard buttons, standard dialogs),
// from Qt's translations folder (Debian qt6-translations-l10n); the
// application object loads them when it is created. False when they are
// not installed (Qt's texts stay in English).
bool LoadQtTranslations();

// Creates a tq::ui::Application for tests when no application object exists
// (argv = {"tramelquin-test"}); returns the instance in force.
QApplication* EnsureApplication();

// Default error display for an exception (text = what(), UTF-8).
void ShowException(const std::exception& error);
// Same for the exception being handled (call inside a catch block).
void ShowCurrentException();

// Runs `step`; an exception leaving it goes to the default error display and
// false is returned (the caller goes on with the next step).
bool RunGuarded(const std::function<void()>& step);

// Wraps a handler so that an exception it throws goes to the default error
// display instead of the caller, Qt's signal included (see above): connect
// slots that run program code through it.
//   connect(btn, &QPushButton::clicked, this, tq::ui::Guarded([this] { Btn_OkClick(); }));
// The handler may take the signal's arguments or none.
template <class F>
auto Guarded(F f) {
  return [f = std::move(f)](auto&&... args) {
    try {
      if constexpr (std::is_invocable_v<F&, decltype(args)...>)
        f(std::forward<decltype(args)>(args)...);
      else
        f();
    } catch (...) {
      ShowCurrentException();
    }
  };
}

// The application-wide hint handler (the main window's status bar). Every
// status tip of any widget or menu item of any window goes to it ("" when the
// pointer leaves). An empty handler removes it; then status tips take Qt's
// own way. The last one installed is in force.
using HintHandler = std::function<void(const QString& hint)>;
void SetHintHandler(HintHandler handler);
QString CurrentHint();
// The pause before a hint (tool tip) shows, in milliseconds, for every window.
void SetHintPause(int milliseconds);
// The program's style (the default style with the hint pause and standard
// icons made once), unless it is in force already. The application object
// installs it when it is created.
void InstallProgramStyle();
// Sets a control's hint: its tool tip and status tip.
void SetHint(QWidget* control, const QString& hint);
void SetHint(QAction* action, const QString& hint);

// Application activation. Called by the application object on Qt's
// application-state changes (not under the offscreen platform, where the
// state would follow each test's windows); tests call it to simulate another
// program taking and giving back the focus. Becoming active after being inactive
// runs the activation handler in force (tq::sys::RunActivationHandler).
void SetApplicationActive(bool active);
bool IsApplicationActive();
// Deactivates then activates the application (one "return from another program").
void SimulateReturnFromOtherProgram();

// The main window: the first form created. Closing it ends the program
// (QApplication::quit), whatever other windows are on screen.
void SetMainForm(QWidget* form);
QWidget* MainForm();

}  // namespace tq::ui
