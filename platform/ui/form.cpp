#include "platform/ui/form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLayout>
#include <QPushButton>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/system/ending.h"
#include "platform/ui/application.h"
#include "platform/ui/message_box.h"
#include "platform/ui/tool_bars.h"

namespace tq::ui {

namespace {

FormBehaviour* g_activeForm = nullptr;

// ShowForm activates its form at once; the window system's own activation
// events for those requests arrive later, in order. Requests still waiting
// for their event are kept here (for a short while); an activation event
// followed by newer requests is a late echo and changes nothing.
std::vector<FormBehaviour*> g_requested;
std::chrono::steady_clock::time_point g_requestedAt;
constexpr auto kEchoWindow = std::chrono::seconds(2);

// True when the window system's activation of `form` is a late echo.
bool IsActivationEcho(FormBehaviour* form) {
  if (g_requested.empty()) return false;
  if (std::chrono::steady_clock::now() - g_requestedAt > kEchoWindow) {
    g_requested.clear();
    return false;
  }
  auto it = std::find(g_requested.begin(), g_requested.end(), form);
  if (it == g_requested.end()) {
    g_requested.clear();  // the user activated another window
    return false;
  }
  g_requested.erase(g_requested.begin(), it + 1);
  return !g_requested.empty();
}
// The forms adopted, never destroyed with the program's statics: a form
// outlives neither the application object nor the window system (a form
// destroyed among the exit handlers, after either is gone, crashes).
std::vector<std::unique_ptr<QWidget>>& Forms() {
  static auto* forms = new std::vector<std::unique_ptr<QWidget>>;
  return *forms;
}

void MakeActive(FormBehaviour* form) {
  if (g_activeForm == form) return;
  g_activeForm = form;
  form->FormActivate();
}

}  // namespace

FormBehaviour::FormBehaviour(QWidget* self, const QString& className) : self_(self) {
  self_->setObjectName(className);
  self_->setAttribute(Qt::WA_QuitOnClose, false);
  self_->setAttribute(Qt::WA_DeleteOnClose, false);
}

FormBehaviour::~FormBehaviour() {
  if (g_activeForm == this) g_activeForm = nullptr;
  g_requested.erase(std::remove(g_requested.begin(), g_requested.end(), this), g_requested.end());
  if (modalLoop_) modalLoop_->quit();
}

namespace {

// The form it is shown from: the active form, else the main form.
QWidget* CallerOf(const QWidget* form) {
  for (QWidget* w : {g_activeForm ? g_activeForm->widget() : nullptr, QApplication::activeWindow(), MainForm()})
    if (w && w != form && w->isVisible() && !w->isMinimized()) return w;
  return nullptr;
}

}  // namespace

void PlaceOver(QWidget* form, const QWidget* caller) {
  if (!caller) return;
  QScreen* screen = caller->screen();
  if (!screen) return;
  // The size the form will have: its own, or its layout's for a form that
  // takes the size of its contents.
  form->ensurePolished();
  if (form->layout()) form->layout()->activate();
  QSize size = form->testAttribute(Qt::WA_Resized) ? form->size() : form->sizeHint();
  size = size.expandedTo(form->minimumSize());
  // Window decorations: the form's own once shown, else as the caller's.
  const QRect callerFrame = caller->frameGeometry();
  QSize decoration = form->frameGeometry().size() - form->geometry().size();
  if (decoration.isNull()) decoration = callerFrame.size() - caller->size();
  const QSize outer = size + decoration;
  QPoint topLeft = callerFrame.center() - QPoint(outer.width() / 2, outer.height() / 2);
  const QRect room = screen->availableGeometry();
  topLeft.setX(qMax(room.left(), qMin(topLeft.x(), room.right() + 1 - outer.width())));
  topLeft.setY(qMax(room.top(), qMin(topLeft.y(), room.bottom() + 1 - outer.height())));
  form->move(topLeft);
}

namespace {

void KeepToolBarsInView(QWidget* form) {
  for (QToolBar* bar : form->findChildren<QToolBar*>()) KeepToolButtonsInView(bar);
}

}  // namespace

void FormBehaviour::ShowForm() {
  // A window other than the main one opens over the window it is called
  // from, inside the screen.
  if (!self_->isVisible() && self_ != MainForm()) PlaceOver(self_, CallerOf(self_));
  if (self_->isMinimized())
    self_->showNormal();
  else
    self_->show();
  self_->raise();
  self_->activateWindow();
  if (QApplication::activeWindow() != self_) {
    g_requested.push_back(this);
    g_requestedAt = std::chrono::steady_clock::now();
  }
  MakeActive(this);
}

int FormBehaviour::ShowModalForm() {
  if (modalLoop_) return mrNone;  // already shown modally
  if (tq::sys::Ending()) return mrCancel;  // nobody is asked anything more
  FormBehaviour* previous = g_activeForm;
  QPointer<QWidget> guard(self_);
  modalResult_ = mrNone;
  if (self_->isVisible()) self_->hide();  // modality takes effect when shown
  self_->setWindowModality(Qt::ApplicationModal);
  QEventLoop loop;
  modalLoop_ = &loop;

  QTimer::singleShot(0, self_, [this] {
    if (!self_->isVisible()) return;
    MessageBoxRecorder* recorder = MessageBoxRecorder::Current();
    bool handled = false;
    try {
      handled = recorder && recorder->HandleModalForm(*self_);
    } catch (...) {
      // A handler that fails leaves no modal loop waiting on a form nobody answers.
      if (self_->isVisible() && modalLoop_) SetModalResult(mrCancel);
      throw;
    }
    if (!handled && QGuiApplication::platformName() != QLatin1String("offscreen")) return;
    if (!handled)
      std::fprintf(stderr, "tq::ui: unanswered modal form %s\n",
                   self_->objectName().toUtf8().constData());
    if (self_->isVisible() && modalLoop_) SetModalResult(mrCancel);
  });

  ShowForm();
  if (guard && self_->isVisible()) loop.exec(QEventLoop::DialogExec);
  if (!guard) return mrCancel;
  modalLoop_ = nullptr;
  self_->setWindowModality(Qt::NonModal);
  // The form under the modal one is active again without a new FormActivate.
  g_activeForm = previous;
  if (previous && previous->widget()->isVisible()) previous->widget()->activateWindow();
  return modalResult_ == mrNone ? mrCancel : modalResult_;
}

void FormBehaviour::SetModalResult(int result) {
  modalResult_ = result;
  if (result != mrNone && modalLoop_) {
    self_->close();
    if (self_->isVisible()) self_->hide();  // a close refused by FormClose still ends the modal state
  }
}

void FormBehaviour::Close() { self_->close(); }

void FormBehaviour::SetBorderIcons(unsigned icons) {
  borderIcons_ = icons & kAllBorderIcons;
  ApplyWindowFlags();
}

void FormBehaviour::ApplyWindowFlags() {
  Qt::WindowFlags flags = self_->windowFlags() & Qt::WindowType_Mask;
  if (borderIcons_ != kAllBorderIcons) {
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (borderIcons_ & biSystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (borderIcons_ & biMinimize) flags |= Qt::WindowMinimizeButtonHint;
    if (borderIcons_ & biMaximize) flags |= Qt::WindowMaximizeButtonHint;
  }
  bool visible = self_->isVisible();
  self_->setWindowFlags(flags);
  if (visible) self_->show();
}

bool FormBehaviour::HandleFormEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::Close:
      if (event->spontaneous() && !hasCloseBox()) {
        event->ignore();  // no close box: close button and Alt+F4 do nothing
        return true;
      }
      FormClose();
      return false;
    case QEvent::Polish:
      KeepToolBarsInView(self_);
      return false;
    case QEvent::Show:
      if (!event->spontaneous()) {
        KeepToolBarsInView(self_);
        // Enter presses the focused button, as in the original's windows
        // (QDialog does this on its own).
        if (!qobject_cast<QDialog*>(self_))
          for (QPushButton* b : self_->findChildren<QPushButton*>()) b->setAutoDefault(true);
        FormShow();
      }
      return false;
    case QEvent::WindowActivate:
      if (!IsActivationEcho(this)) MakeActive(this);
      return false;
    case QEvent::Hide:
      if (modalLoop_) modalLoop_->quit();
      return false;
    default:
      return false;
  }
}

void FormBehaviour::AfterCloseEvent(QEvent* event) {
  if (event->isAccepted() && self_ == MainForm()) QCoreApplication::quit();
}

#define TQ_FORM_EVENT(Base)                                  \
  if (HandleFormEvent(event)) return true;                   \
  bool result = Base::event(event);                          \
  if (event->type() == QEvent::Close) AfterCloseEvent(event); \
  return result;

Form::Form(const QString& className, QWidget* parent)
    : QWidget(parent, Qt::Window), FormBehaviour(this, className) {}
Form::~Form() = default;
bool Form::event(QEvent* event) { TQ_FORM_EVENT(QWidget) }

MainWindowForm::MainWindowForm(const QString& className, QWidget* parent)
    : QMainWindow(parent, Qt::Window), FormBehaviour(this, className) {}
MainWindowForm::~MainWindowForm() = default;
bool MainWindowForm::event(QEvent* event) { TQ_FORM_EVENT(QMainWindow) }

DialogForm::DialogForm(const QString& className, QWidget* parent)
    : QDialog(parent), FormBehaviour(this, className) {}
DialogForm::~DialogForm() = default;
bool DialogForm::event(QEvent* event) { TQ_FORM_EVENT(QDialog) }

#undef TQ_FORM_EVENT

FormBehaviour* ActiveForm() { return g_activeForm; }

FormBehaviour* FormOf(QWidget* widget) {
  if (!widget) return nullptr;
  return dynamic_cast<FormBehaviour*>(widget->window());
}

void SetButtonModalResult(QAbstractButton* button, int result) {
  QObject::connect(button, &QAbstractButton::clicked, button, [button, result] {
    if (FormBehaviour* form = FormOf(button)) form->SetModalResult(result);
  });
}

void AdoptForm(std::unique_ptr<QWidget> form) { Forms().push_back(std::move(form)); }

void DestroyForms() {
  auto& forms = Forms();
  while (!forms.empty()) {
    auto form = std::move(forms.back());
    forms.pop_back();
    form.reset();
  }
}

bool RunFormCreate(FormBehaviour& form) {
  return RunGuarded([&form] { form.FormCreate(); });
}

}  // namespace tq::ui
