#include "shell/startup.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "platform/data/share_check.h"
#include "platform/data/table.h"
#include "platform/system/ending.h"
#include "platform/system/settings.h"
#include "platform/system/single_instance.h"
#include "platform/system/waiting.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/message_box.h"
#include "core/data_module.h"
#include "shell/description_window.h"
#include "shell/first_start.h"
#include "core/form_registry.h"
#include "shell/main_window.h"
#include "shell/splash_window.h"
#include "shell/work_tables.h"

namespace tq::shell {

using namespace tq::core;
namespace {

int& Created() {
  static int created = 0;
  return created;
}

void Keep(const std::string& className, QWidget* form) {
  SetForm(className, form);
  tq::ui::AdoptForm(std::unique_ptr<QWidget>(form));
  ++Created();
}

QWidget* MakeForm(const std::string& className) {
  if (className == "TTramelquin00Inic_0") return Tramelquin00Inic_0 = new TTramelquin00Inic_0();
  if (className == "TTramelquin00Sbr_0") return new TTramelquin00Sbr_0();
  const FormFactory factory = FindFormFactory(className);
  if (!factory) throw std::logic_error("A janela " + className + " não foi registrada.");
  QWidget* form = factory(nullptr);
  if (!form) throw std::runtime_error("A janela " + className + " não pôde ser criada.");
  if (form->objectName().isEmpty()) form->setObjectName(QString::fromStdString(className));
  return form;
}

}  // namespace

void CreateAllForms() {
  Created() = 0;
  for (const std::string& className : CreationOrder()) {
    if (className == "TTramelquin000_0") {
      auto* main = new TTramelquin000_0();
      tq::ui::SetMainForm(main);
      SetForm(className, main);
      tq::ui::AdoptForm(std::unique_ptr<QWidget>(main));
      ++Created();
      tq::ui::RunFormCreate(*main);
      continue;
    }
    if (className == "TDataModule1") {
      tq::core::CreateDataModule();
      ++Created();
      continue;
    }
    QWidget* form = MakeForm(className);
    Keep(className, form);
    if (FindFormFactory(className)) {
      if (auto* behaviour = dynamic_cast<tq::ui::FormBehaviour*>(form)) tq::ui::RunFormCreate(*behaviour);
    }
  }
  // Every new widget asks to be polished by the event loop; a hidden window
  // is polished, whole, when it is first shown.
  QCoreApplication::removePostedEvents(nullptr, QEvent::PolishRequest);
}

int CreatedObjectCount() { return Created(); }

void DestroyAllForms() {
  tq::ui::RunGuarded(FinishFirstStart);
  for (const std::string& className : CreationOrder()) SetForm(className, nullptr);
  tq::ui::SetHintHandler({});
  tq::ui::DestroyForms();
  tq::ui::SetMainForm(nullptr);
  Tramelquin000_0 = nullptr;
  Tramelquin00Inic_0 = nullptr;
  Tramelquin00Sbr_0 = nullptr;
  tq::core::DestroyDataModule();
  tq::core::SetCurrentUser({});
  Created() = 0;
}

namespace {

// Ends every modal loop under way: each modal box or window is closed as
// its close box closes it (a box answered as closed), whether the message
// loop runs yet or not (a box of the start).
void CloseModalWindows() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || !w->isModal()) continue;
    if (auto* dialog = qobject_cast<QDialog*>(w)) dialog->reject();
    else w->hide();
  }
}

// The signals of the session that end a program (SIGTERM at a shut-down or
// log-out, SIGHUP when its terminal goes, SIGINT of Ctrl+C) end this one as
// Sair does, at any moment of its life: the program is ending
// (tq::sys::Ending: no box is shown or question asked any more, a wait for
// another program's write ends, refused), every modal loop ends (a box open
// answered as closed, also one of the start, before the message loop runs),
// the message loop ends or is never entered, then the windows and tables are
// closed (a record being changed let go, an open write rolled back) and, as
// the process ends, its stations' files are removed. The handler only
// writes the signal's number to a pipe; the window thread reads it, in any
// loop or wait that handles events.
class EndingSignals {
 public:
  EndingSignals() {
    if (::pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0) return;
    WriteEnd() = fds_[1];
    notifier_ = std::make_unique<QSocketNotifier>(fds_[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Received(); });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(signal, &action, nullptr);
  }
  // The handlers stay to the end of the process (a signal while it ends
  // changes nothing); the notifier goes before the application object.
  ~EndingSignals() = default;
  EndingSignals(const EndingSignals&) = delete;
  EndingSignals& operator=(const EndingSignals&) = delete;

  // The first signal that came (0: none yet).
  int Signal() {
    Drain();
    return signal_;
  }
  // The exit code of a program a signal ended: 128 and its number, as a
  // shell tells it.
  int ExitCode(int otherwise) { return Signal() ? 128 + signal_ : otherwise; }

 private:
  static std::atomic<int>& WriteEnd() {
    static std::atomic<int> fd{-1};
    return fd;
  }
  static void OnSignal(int signal) {
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signal);
    if (::write(WriteEnd().load(), &byte, 1) < 0) {
    }
    errno = saved;
  }
  void Drain() {
    unsigned char byte = 0;
    while (fds_[0] >= 0 && ::read(fds_[0], &byte, 1) == 1)
      if (signal_ == 0) signal_ = byte;
  }
  void Received() {
    Drain();
    tq::sys::BeginEnding();
    // Every event loop ends, and every one begun later ends at once; unlike
    // quit(), asked of no window.
    QCoreApplication::exit(0);
    CloseModalWindows();
  }

  int fds_[2] = {-1, -1};
  int signal_ = 0;
  std::unique_ptr<QSocketNotifier> notifier_;
};

// The display the program shows its windows on is gone (a log-out, a
// display manager that ended): the toolkit says so and ends the process
// from inside its event loop, where nothing may unwind, and the windows can
// no longer close as they do. The program ends as Sair does right there: its
// open write rolled back, its record locks let go, its stations' files and
// private work tables removed; then the process ends without running
// anything more of it (no destructor, no exit handler).
QtMessageHandler previousMessageHandler = nullptr;
constexpr int kDisplayLostExitCode = 1;

bool SaysDisplayLost(const QString& message) {
  return message.startsWith(QLatin1String("The X11 connection broke")) ||
         message.startsWith(QLatin1String("The Wayland connection broke"));
}

void OnToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (previousMessageHandler)
    previousMessageHandler(type, context, message);
  else
    std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, message).toLocal8Bit().constData());
  if (!SaysDisplayLost(message)) return;
  tq::sys::BeginEnding();
  try {
    tq::data::EndAtOnce();
  } catch (...) {
  }
  try {
    RemovePrivateWorkTables();
  } catch (...) {
  }
  std::fflush(stderr);
  ::_exit(kDisplayLostExitCode);
}

// Each box written to the standard error once it is on screen ("[box up]
// caption | text"), for a watch that answers them by hand.
class ShownBoxes : public QObject {
 public:
  explicit ShownBoxes(QApplication& app) { app.installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show) return false;
    if (auto* box = qobject_cast<QMessageBox*>(watched)) {
      const QString text = box->text().remove(QChar(0x2060));
      std::fprintf(stderr, "[box up] %s | %s\n", box->windowTitle().toUtf8().constData(),
                   QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')).toUtf8().constData());
      std::fflush(stderr);
    }
    return false;
  }
};

// One byte to the watching descriptor once the main window is shown.
void ReportShown(int fd) {
  if (fd < 0) return;
  QApplication::processEvents();  // the window's first paint
  if (::write(fd, "1", 1) != 1) std::perror("shown");
  ::close(fd);
}

}  // namespace

void CreateProgramForms(const std::function<void()>& registerSubsystems) {
  // A settings file that cannot be read ends the start here, before the
  // first start could write over it.
  tq::sys::Settings::Load();
  if (registerSubsystems) registerSubsystems();
  RemovePrivateWorkTables();
  // A data folder that is missing its tables ends the start: the program
  // never runs on an empty database in place of the office's; nor on a share
  // whose locks do not reach the other stations.
  try {
    PrepareFirstStart(StartWork::Later);
  } catch (const StartNotPossible&) {
    throw;
  } catch (const tq::data::EngineError& e) {
    if (e.code() == tq::data::EngineError::Code::MissingTable ||
        e.code() == tq::data::EngineError::Code::LocksNotPassed)
      throw;
    tq::ui::ShowException(e);
  } catch (const std::exception& e) {
    tq::ui::ShowException(e);
  }
  // Ended meanwhile (a signal of the session): no window is made.
  if (tq::sys::Ending()) return;
  CreateAllForms();
}

int RunTramelquinAdvanced(int argc, char** argv, const std::function<void()>& registerSubsystems,
                          const ProgramWatch& watch) {
  tq::ui::Application app(argc, argv);
  previousMessageHandler = qInstallMessageHandler(OnToolkitMessage);
  EndingSignals ending;
  tq::ui::SetApplicationTitle(QString::fromUtf8(kApplicationTitle));
  std::unique_ptr<tq::ui::MessageBoxRecorder> unattended;
  std::unique_ptr<ShownBoxes> shownBoxes;
  if (watch.answerBoxes || watch.boxesByHand) {
    unattended = std::make_unique<tq::ui::MessageBoxRecorder>();
    unattended->AnswerByHand(watch.boxesByHand);
    unattended->OnBox([](const tq::ui::RecordedBox& box) {
      std::fprintf(stderr, "[box] %s | %s\n", box.caption().toUtf8().constData(),
                   box.text().toUtf8().constData());
      std::fflush(stderr);
    });
    if (watch.boxesByHand) shownBoxes = std::make_unique<ShownBoxes>(app);
    // The first wait for another program's write, said once.
    tq::sys::SetWaitHandler([inner = tq::sys::WaitHandlerInForce(), said = std::make_shared<bool>(false)] {
      if (!std::exchange(*said, true)) {
        std::fprintf(stderr, "[espera]\n");
        std::fflush(stderr);
      }
      if (inner) inner();
    });
  }

  auto splash = std::make_unique<TTramelquin00Inic_0>();
  splash->show();
  splash->repaint();
  QApplication::processEvents();

  std::unique_ptr<tq::sys::SingleInstance> instance;
  try {
    instance = std::make_unique<tq::sys::SingleInstance>(kInstanceMutex);
  } catch (const std::exception& e) {
    tq::ui::ShowException(e);
    return 1;
  }
  if (!instance->acquired()) {
    tq::ui::ShowInformation(QStringLiteral("O sistema já foi inicializado!"));
    return 0;
  }

  try {
    CreateProgramForms(registerSubsystems);
  } catch (const std::exception& e) {
    splash.reset();
    tq::ui::ShowException(e);
    DestroyAllForms();
    return ending.ExitCode(1);
  }
  splash.reset();
  // Ended while it started: the message loop is not entered (it would
  // forget that it was told to end).
  if (ending.Signal()) {
    DestroyAllForms();
    RemovePrivateWorkTables();
    return ending.ExitCode(0);
  }

  // The message loop shows the main window, so that a close during its first
  // activation (the date-format check) ends the loop and an error there goes
  // to the default error display.
  QTimer::singleShot(0, Tramelquin000_0, [shownFd = watch.shownFd, whenShown = watch.whenShown] {
    Tramelquin000_0->ShowForm();
    ReportShown(shownFd);
    if (whenShown) QTimer::singleShot(0, Tramelquin000_0, whenShown);
    // The first start's table files and password hash go on once the window
    // is drawn, while the user reads it; the login waits for them.
    QMetaObject::invokeMethod(QCoreApplication::instance(), StartFirstStartWork, Qt::QueuedConnection);
  });
  const int rc = QApplication::exec();
  DestroyAllForms();
  RemovePrivateWorkTables();
  return ending.ExitCode(rc);
}

}  // namespace tq::shell
