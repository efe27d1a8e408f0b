// Windows with the original's life cycle: created once, hidden when closed,
// FormCreate/FormShow/FormActivate/FormClose hooks, optional close box, modal
// showing with a modal result.
#pragma once

#include <QDialog>
#include <QMainWindow>
#include <QString>
#include <QWidget>

#include <memory>
#include <utility>

class QAbstractButton;
class QEventLoop;

namespace tq::ui {

// Modal results (the original's values).
enum ModalResult : int {
  mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7
};

// Border icons of a window. Without SystemMenu the window has no close box,
// and closing it from the window system (close button, Alt+F4) is ignored;
// closing it from code (Close(), a Retornar button) still works.
enum BorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };
constexpr unsigned kAllBorderIcons = biSystemMenu | biMinimize | biMaximize;

// Behaviour shared by the three form kinds below. A form:
//  - has objectName = its class name (given to the constructor);
//  - is a top-level window, hidden until shown; closing hides it and keeps
//    its state (it is never deleted by closing); closing a form other than
//    the main form never ends the program;
//  - raises FormShow when it becomes visible, FormActivate when it becomes
//    the active form of the program (not when the program comes back from
//    another program, nor when a message box or a modal form over it
//    closes), FormClose when it is closed;
//  - Enter on a focused push button presses it (as Space does);
//  - its tool bars keep every button in view (KeepToolButtonsInView).
// Exceptions thrown by the hooks, when raised by Qt events, reach the
// default error display (tq::ui::Application::notify).
class FormBehaviour {
 public:
  virtual ~FormBehaviour();
  FormBehaviour(const FormBehaviour&) = delete;
  FormBehaviour& operator=(const FormBehaviour&) = delete;

  // Hooks, overridden by windows.
  virtual void FormCreate() {}    // run once by CreateForm after construction
  virtual void FormShow() {}      // the form became visible
  virtual void FormActivate() {}  // the form became the program's active form
  virtual void FormClose() {}     // the form is being closed (then hidden)

  QWidget* widget() const { return self_; }

  // Shows the form (FormShow when it was hidden), brings it to the front and
  // activates it; FormActivate runs before this returns when the form was not
  // already the active form. A hidden form other than the main form is first
  // placed over the form it is shown from (the active form, else the main
  // form), inside the screen (PlaceOver).
  void ShowForm();

  // Shows the form modally and returns when it is hidden (by SetModalResult,
  // Close or a button with a modal result). Returns the modal result, mrCancel
  // when none was set. The form that was active before becomes the active form
  // again without FormActivate. In tests the MessageBoxRecorder's modal-form
  // handler answers the form. Once the program is ending (tq::sys::Ending)
  // the form is not shown: mrCancel.
  int ShowModalForm();
  bool isShownModal() const { return modalLoop_ != nullptr; }

  // Sets the modal result; a non-zero result closes a modally shown form.
  void SetModalResult(int result);
  int modalResult() const { return modalResult_; }

  // Closes (hides) the form from code.
  void Close();

  void SetBorderIcons(unsigned icons);
  unsigned borderIcons() const { return borderIcons_; }
  bool hasCloseBox() const { return (borderIcons_ & biSystemMenu) != 0; }

 protected:
  FormBehaviour(QWidget* self, const QString& className);
  // Called by the concrete form's event(); true when the event is consumed.
  bool HandleFormEvent(QEvent* event);
  // Called after the Qt base class handled a close event.
  void AfterCloseEvent(QEvent* event);

 private:
  void ApplyWindowFlags();
  QWidget* self_;
  unsigned borderIcons_ = kAllBorderIcons;
  int modalResult_ = mrNone;
  QEventLoop* modalLoop_ = nullptr;
};

// A plain window (QWidget). The usual choice for the program's windows.
class Form : public QWidget, public FormBehaviour {
  Q_OBJECT
 public:
  explicit Form(const QString& className, QWidget* parent = nullptr);
  ~Form() override;

 protected:
  bool event(QEvent* event) override;
};

// A window with a menu bar and a status bar (QMainWindow).
class MainWindowForm : public QMainWindow, public FormBehaviour {
  Q_OBJECT
 public:
  explicit MainWindowForm(const QString& className, QWidget* parent = nullptr);
  ~MainWindowForm() override;

 protected:
  bool event(QEvent* event) override;
};

// A QDialog form. Note that QDialog's own keys apply (Esc rejects, Enter
// presses the default button); use Form where that is not wanted.
class DialogForm : public QDialog, public FormBehaviour {
  Q_OBJECT
 public:
  explicit DialogForm(const QString& className, QWidget* parent = nullptr);
  ~DialogForm() override;

 protected:
  bool event(QEvent* event) override;
};

// Moves the window `form` so that it is centred over `caller`, then inside
// the available area of `caller`'s screen (a window larger than the screen
// at its top-left corner).
void PlaceOver(QWidget* form, const QWidget* caller);

// The program's active form (the last form that became active), or null.
FormBehaviour* ActiveForm();

// The form a widget belongs to (its window), or null.
FormBehaviour* FormOf(QWidget* widget);

// A button that sets its form's modal result when clicked.
void SetButtonModalResult(QAbstractButton* button, int result);

// Keeps a form alive until DestroyForms (or the application object's end;
// never destroyed among the exit handlers).
void AdoptForm(std::unique_ptr<QWidget> form);
// Destroys the adopted forms, last created first.
void DestroyForms();

// Runs form.FormCreate() under the default error display.
bool RunFormCreate(FormBehaviour& form);

// Creates a form once: constructs T, stores it in `global`, hands ownership to
// the application (AdoptForm), then runs FormCreate; an exception in
// FormCreate goes to the default error display and creation goes on.
template <class T, class... Args>
T* CreateForm(T*& global, Args&&... args) {
  auto form = std::make_unique<T>(std::forward<Args>(args)...);
  global = form.get();
  AdoptForm(std::move(form));
  RunFormCreate(*global);
  return global;
}

}  // namespace tq::ui
