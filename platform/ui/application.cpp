#include "platform/ui/application.h"


#include <QAction>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QStatusTipEvent>
#include <QStyleOption>
#include <QThread>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

#include <cstdio>
#include <map>
#include <optional>
#include <utility>

#include "platform/system/activation.h"
#include "platform/system/ending.h"
#include "platform/system/notices.h"
#include "platform/system/waiting.h"
#include "platform/ui/control_events.h"
#include "platform/ui/form.h"
#include "platform/ui/images.h"
#include "platform/ui/message_box.h"
#include "platform/ui/plain_text.h"

namespace tq::ui {

namespace {

HintHandler g_hintHandler;
QString g_hint;
bool g_active = false;
QPointer<QWidget> g_mainForm;
quint64 g_pressDelivered = 0;
quint64 g_pressesSeen = 0;
// The press a check refused (RefusePressBeingDelivered), and from its
// delivery until its release (or the next press: a modal box may have
// taken the release) the control that would have had it and its button.
quint64 g_refusedPress = 0;
struct RefusedPress {
  QPointer<QWidget> control;
  Qt::MouseButton button = Qt::NoButton;
};
RefusedPress g_refused;

bool IsOffscreen() {
  return QGuiApplication::platformName() == QLatin1String("offscreen");
}

// While the program waits for another station's write: the windows keep
// painting (events other than the user's input are handled; what the user
// types or clicks meanwhile comes after the wait), under the wait cursor,
// which goes once the waits have stopped for a moment.
void KeepWindowsPainted() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() != app->thread()) return;
  static QElapsedTimer lastWait;
  static QPointer<QTimer> cursorCheck;
  lastWait.start();
  if (!cursorCheck) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    cursorCheck = new QTimer(app);
    cursorCheck->setInterval(250);
    QObject::connect(cursorCheck, &QTimer::timeout, app, [] {
      if (lastWait.elapsed() < 200) return;
      QApplication::restoreOverrideCursor();
      cursorCheck->deleteLater();
      cursorCheck = nullptr;
    });
    cursorCheck->start();
  }
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// A notice from any thread: a box on the window thread, once the event in
// hand is done.
void ShowNotice(const std::string& text) {
  QMetaObject::invokeMethod(
      qApp, [shown = QString::fromStdString(text)] {
        MessageBox(shown, QString::fromUtf8(kAttentionCaption), Icon::Exclamation, Buttons::Ok);
      },
      Qt::QueuedConnection);
}

// A question of the program's own: the deliberate question on the window
// thread (AskDeliberately); from another thread, or once the program is
// ending, nobody is asked.
std::optional<bool> AskQuestion(const std::string& text) {
  if (!qApp || QThread::currentThread() != qApp->thread() || tq::sys::Ending()) return std::nullopt;
  return AskDeliberately(QString::fromStdString(text), QString::fromUtf8(kAttentionCaption));
}

// Keeps a refused press from every control (RefusePressBeingDelivered). A
// press's focus change comes before the press reaches the control clicked
// (a wheel's too, over a control that takes the focus by the wheel): an
// application filter sees the press after it, before the control does.
// Only a widget's events are held back; the window's own pass.
class RefusedPresses : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!watched->isWidgetType()) return false;
    auto* control = static_cast<QWidget*>(watched);
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        if (g_refusedPress == 0 || g_refusedPress != g_pressDelivered) return false;
        g_refused = {control, static_cast<QMouseEvent*>(event)->button()};
        return true;
      case QEvent::MouseButtonRelease:
        if (!g_refused.control || g_refused.control != control ||
            static_cast<QMouseEvent*>(event)->button() != g_refused.button)
          return false;
        g_refused = {};
        return true;
      case QEvent::MouseMove:
        return g_refused.control && g_refused.control == control &&
               (static_cast<QMouseEvent*>(event)->buttons() & g_refused.button);
      case QEvent::Wheel:  // nothing held after it
        return g_refusedPress != 0 && g_refusedPress == g_pressDelivered;
      default:
        return false;
    }
  }
};

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  // Before any widget exists: a widget takes the default locale when made.
  QLocale::setDefault(ProgramLocale());
  LoadQtTranslations();
  // Before any widget exists: changing the style later repolishes every widget.
  InstallProgramStyle();
  installEventFilter(new RefusedPresses(this));
  InstallListPopupBehaviour();
  // Under the offscreen platform (tests) the application state follows the
  // windows shown and hidden by each test; tests drive activation themselves
  // through SetApplicationActive / SimulateReturnFromOtherProgram.
  if (!IsOffscreen()) {
    connect(this, &QGuiApplication::applicationStateChanged, this,
            [](Qt::ApplicationState state) { SetApplicationActive(state == Qt::ApplicationActive); });
  }
  tq::sys::SetWaitHandler(KeepWindowsPainted);
  tq::sys::SetNoticeHandler(ShowNotice);
  tq::sys::SetQuestionHandler(AskQuestion);
}

Application::~Application() {
  tq::sys::SetQuestionHandler({});
  tq::sys::SetNoticeHandler({});
  tq::sys::SetWaitHandler({});
  DestroyForms();
}

namespace {

// A disabled line edit shows the beginning of a text longer than itself (the
// cursor, left at the end by setText, would scroll it to the end).
void ShowBeginningWhenDisabled(QObject* receiver) {
  auto* edit = qobject_cast<QLineEdit*>(receiver);
  if (edit && !edit->isEnabled() && edit->cursorPosition() != 0) edit->setCursorPosition(0);
}

}  // namespace

bool Application::notify(QObject* receiver, QEvent* event) {
  if (event->type() == QEvent::StatusTip && g_hintHandler) {
    g_hint = static_cast<QStatusTipEvent*>(event)->tip();
    try {
      HintHandler handler = g_hintHandler;
      handler(g_hint);
    } catch (...) {
      ShowCurrentException();
    }
    return true;
  }
  if (event->type() == QEvent::Paint) ShowBeginningWhenDisabled(receiver);
  // Every box shows its text as written, also one the toolkit shows itself
  // (a folder dialog's quoting a typed name).
  if (event->type() == QEvent::Polish)
    if (auto* box = qobject_cast<QMessageBox*>(receiver)) box->setTextFormat(Qt::PlainText);
  // A press's focus change comes before the press reaches its control, and
  // so does the one the window system's wheel makes.
  const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick ||
                     (event->type() == QEvent::Wheel && event->spontaneous());
  // A new press ends what was held of a refused one; the double-click event
  // of the refused press itself changes no focus and reaches no control.
  // (The press that makes a double-click reaches the window alone: its
  // double-click event is what the control gets of it.)
  if (event->type() == QEvent::MouseButtonPress && g_pressDelivered == 0 &&
      !(static_cast<QMouseEvent*>(event)->flags() & Qt::MouseEventCreatedDoubleClick))
    g_refused = {};
  if (event->type() == QEvent::MouseButtonDblClick && g_refused.control && receiver == g_refused.control &&
      static_cast<QMouseEvent*>(event)->button() == g_refused.button)
    return true;
  const quint64 outerPress = g_pressDelivered;
  if (press) g_pressDelivered = ++g_pressesSeen;
  struct Delivered {
    bool press;
    quint64 outer;
    ~Delivered() {
      if (press) g_pressDelivered = outer;
    }
  } delivered{press, outerPress};
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ShowCurrentException();
    return false;
  }
}

quint64 MousePressBeingDelivered() { return g_pressDelivered; }

void RefusePressBeingDelivered() {
  if (g_pressDelivered != 0) g_refusedPress = g_pressDelivered;
}

QLocale ProgramLocale() { return QLocale(QLocale::Portuguese, QLocale::Brazil); }

bool LoadQtTranslations() {
  auto* app = QCoreApplication::instance();
  if (!app) return false;
  if (app->findChild<QTranslator*>(QStringLiteral("tqQtTranslations"), Qt::FindDirectChildrenOnly)) return true;
  auto* translator = new QTranslator(app);
  translator->setObjectName(QStringLiteral("tqQtTranslations"));
  if (!translator->load(ProgramLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  return true;
}

QApplication* EnsureApplication() {
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return app;
  static int argc = 1;
  static char name[] = "tramelquin-test";
  static char* argv[] = {name, nullptr};
  // Lives to the end of the process on purpose: tests share it.
  return new Application(argc, argv);
}

void ShowException(const std::exception& error) {
  try {
    ShowError(QString::fromUtf8(error.what()));
  } catch (...) {
    std::fprintf(stderr, "tq::ui: error while showing an error: %s\n", error.what());
  }
}

void ShowCurrentException() {
  try {
    throw;
  } catch (const std::exception& e) {
    ShowException(e);
  } catch (...) {
    try {
      ShowError(QStringLiteral("Erro desconhecido."));
    } catch (...) {
    }
  }
}

bool RunGuarded(const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (...) {
    ShowCurrentException();
    return false;
  }
}

void SetHintHandler(HintHandler handler) { g_hintHandler = std::move(handler); }

QString CurrentHint() { return g_hint; }

namespace {

// The program's style: the default style with the program's hint pause, and
// standard icons made once, when first drawn. Qt makes a standard icon by
// decoding every size of its picture; the windows' tool bars ask for the same
// dozen icons hundreds of times (each tool bar's overflow button too), most
// of them in windows not shown yet.
class ProgramStyle : public QProxyStyle {
 public:
  // A negative pause keeps the default style's.
  void SetPause(int pause) { pause_ = pause; }
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    if (hint == SH_ToolTip_WakeUpDelay && pause_ >= 0) return pause_;
    return QProxyStyle::styleHint(hint, option, widget, data);
  }
  QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override {
    // A standard icon depends only on the layout direction (the option's,
    // else the application's); an option of a kind of its own is passed on.
    if (option && option->type != QStyleOption::SO_Default)
      return QProxyStyle::standardIcon(which, option, widget);
    const bool rightToLeft = option ? option->direction == Qt::RightToLeft : QGuiApplication::isRightToLeft();
    const std::pair key{which, rightToLeft};
    auto it = icons_.find(key);
    if (it == icons_.end()) {
      std::optional<QStyleOption> kept;
      if (option) {
        kept = *option;
        kept->styleObject = nullptr;  // the widget may be gone when the icon is made
      }
      QPointer<QStyle> base = baseStyle();
      it = icons_.emplace(key, DeferredIcon([base, which, kept] {
                    return base ? base->standardIcon(which, kept ? &*kept : nullptr) : QIcon();
                  })).first;
    }
    return it->second;
  }

 private:
  int pause_ = -1;
  mutable std::map<std::pair<StandardPixmap, bool>, QIcon> icons_;
};

}  // namespace

void InstallProgramStyle() {
  if (!dynamic_cast<ProgramStyle*>(QApplication::style())) QApplication::setStyle(new ProgramStyle);
}

void SetHintPause(int milliseconds) {
  InstallProgramStyle();
  static_cast<ProgramStyle*>(QApplication::style())->SetPause(milliseconds);
}

void SetHint(QWidget* control, const QString& hint) {
  control->setToolTip(ToolTipAsWritten(hint));
  control->setStatusTip(hint);
}

void SetHint(QAction* action, const QString& hint) {
  action->setToolTip(ToolTipAsWritten(hint));
  action->setStatusTip(hint);
}

void SetApplicationActive(bool active) {
  bool becameActive = active && !g_active;
  g_active = active;
  if (becameActive) {
    try {
      tq::sys::RunActivationHandler();
    } catch (...) {
      ShowCurrentException();
    }
  }
}

bool IsApplicationActive() { return g_active; }

void SimulateReturnFromOtherProgram() {
  SetApplicationActive(false);
  SetApplicationActive(true);
}

void SetMainForm(QWidget* form) {
  g_mainForm = form;
  if (form) form->setAttribute(Qt::WA_QuitOnClose, true);
}

QWidget* MainForm() { return g_mainForm.data(); }

}  // namespace tq::ui
