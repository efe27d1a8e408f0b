// The service-order look-up over 100,000 orders in a real window on an X
// display under its window manager, driven by real input: xdotool clicks the
// order buttons, types the search a key at a time and steps and pages down
// and up the grid, as a user does. Each interaction is timed from its input (the X server's time
// of the button or key press) to the end of the last repaint of the window
// it brings about, the grid's among them; the program is idle before each
// input. The report gives each interaction, their median, minimum and
// maximum.
//   tools/x_session.sh build/bench/lookup_interaction [benchmark flags]
// (x_session.sh starts a private Xvfb display with openbox.)
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QInputEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/lookup_world.h"
#include "forms/lookup_dialog.h"
#include "platform/ui/application.h"

extern char** environ;

namespace {

using lookup_world::World;

World* world = nullptr;

// The monotonic clock in milliseconds: the clock the X server stamps its
// input events with.
double NowMs() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Runs xdotool with `args`; waits for it when `wait` (else Reap reaps it).
bool Xdotool(const std::vector<std::string>& args, bool wait = false) {
  std::vector<char*> argv{const_cast<char*>("xdotool")};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  return !wait || (::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

void Reap() {
  while (::waitpid(-1, nullptr, WNOHANG) > 0) {
  }
}

// Watches the program's events: the first key or button press after Arm
// (its X time stamp), and the repaints of the dialog's window (their end).
class Probe : public QObject {
 public:
  Probe(QWidget* window, QTableView* grid) : window_(window), grid_(grid) { qApp->installEventFilter(this); }

  void Arm() {
    armed_ = true;
    inputMs = arrivalMs = lastFrameMs = -1;
    gridPainted = false;
  }
  void Disarm() { armed_ = false; }

  double inputMs = -1;      // the input, on NowMs's clock
  double arrivalMs = -1;    // when the program read it
  double lastFrameMs = -1;  // end of the last repaint of the window
  double lastAnyFrameMs = -1;
  bool gridPainted = false;  // the grid was among the repaints since Arm

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    switch (e->type()) {
      case QEvent::KeyPress:
      case QEvent::MouseButtonPress:
        if (armed_ && inputMs < 0 && e->spontaneous()) {
          arrivalMs = NowMs();
          inputMs = FromServerTime(static_cast<QInputEvent*>(e)->timestamp(), arrivalMs);
        }
        break;
      case QEvent::Paint:
        if (armed_ && inputMs >= 0 && o == grid_->viewport()) gridPainted = true;
        break;
      case QEvent::UpdateRequest:
      case QEvent::Expose:
        // A repaint of the window: delivered here, timed to its end (the
        // window's pixels handed to the X server).
        if (!inFrame_ && (o == window_ || o == window_->windowHandle())) {
          inFrame_ = true;
          QCoreApplication::sendEvent(o, e);
          inFrame_ = false;
          lastAnyFrameMs = NowMs();
          if (armed_ && inputMs >= 0) lastFrameMs = lastAnyFrameMs;
          return true;
        }
        break;
      default:
        break;
    }
    return false;
  }

 private:
  // The X server's time of an event (milliseconds of the monotonic clock,
  // 32 bits) on NowMs's clock; the arrival when the two clocks disagree.
  static double FromServerTime(quint64 stamp, double arrival) {
    const auto now = static_cast<uint32_t>(static_cast<uint64_t>(arrival));
    const auto age = static_cast<int32_t>(now - static_cast<uint32_t>(stamp));
    if (age < -5 || age > 60000) return arrival;
    return arrival - std::max(0, age);
  }

  QWidget* window_;
  QTableView* grid_;
  bool armed_ = false;
  bool inFrame_ = false;
};

Probe* probe = nullptr;

// Runs the event loop for `ms` or until `done`.
template <class Done>
void RunUntil(double ms, Done done) {
  QTimer tick;
  tick.start(2);
  const double end = NowMs() + ms;
  while (NowMs() < end && !done()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    Reap();
  }
}

// Waits until the window has not repainted for 150 ms.
void Settle() {
  const double start = NowMs();
  RunUntil(5000, [&] { return NowMs() - std::max(start, probe->lastAnyFrameMs) > 150; });
}

constexpr double kQuietMs = 400;  // no repaint for this long ends an interaction

// One interaction: the input xdotool sends, then every repaint it brings
// about. Milliseconds from the input to the end of the last repaint; -1 when
// no input arrived or nothing was repainted.
double Interact(const std::vector<std::string>& input) {
  Settle();
  probe->Arm();
  if (!Xdotool(input)) return -1;
  RunUntil(10000, [] {
    if (probe->inputMs < 0) return false;
    return NowMs() - std::max(probe->arrivalMs, probe->lastFrameMs) > kQuietMs;
  });
  probe->Disarm();
  if (probe->inputMs < 0 || probe->lastFrameMs < 0) return -1;
  return probe->lastFrameMs - probe->inputMs;
}

tq::forms::LookupDialog& Dialog() { return *world->orders; }

// The dialog on screen, active, its window manager's frame around it.
bool ShowDialog() {
  tq::forms::LookupDialog& d = Dialog();
  if (!d.isVisible()) {
    tq::core::OpenServiceOrderLookup("consulta");
    RunUntil(5000, [&] { return d.windowHandle() && d.windowHandle()->isExposed(); });
  }
  if (QApplication::activeWindow() != &d) {
    Xdotool({"windowactivate", std::to_string(d.winId())}, true);
    RunUntil(5000, [&] { return QApplication::activeWindow() == &d; });
  }
  Settle();
  return QApplication::activeWindow() == &d;
}

// The interaction's time; its counters: whether the grid was repainted, and
// how long the input waited before the program read it.
void Report(benchmark::State& state, double ms, const char* what) {
  if (ms < 0) {
    state.SkipWithError(what);
    return;
  }
  state.SetIterationTime(ms / 1000);
  state.counters["grid"] = probe->gridPainted ? 1 : 0;
  state.counters["waited_ms"] = probe->arrivalMs - probe->inputMs;
}

// A click on order button `state.range(0)`, from another order.
void BM_OrderChange(benchmark::State& state) {
  tq::forms::LookupDialog& d = Dialog();
  const size_t chosen = size_t(state.range(0));
  for (auto _ : state) {
    if (!ShowDialog()) {
      state.SkipWithError("the dialog is not the active window");
      break;
    }
    const size_t other = chosen == size_t(d.description().defaultOrder) ? (chosen + 1) % d.orderButtons.size()
                                                                          : size_t(d.description().defaultOrder);
    d.orderButtons[other]->setChecked(true);
    QRadioButton* button = d.orderButtons[chosen];
    const QPoint at = button->mapToGlobal(QPoint(8, button->height() / 2));  // on its indicator
    Xdotool({"mousemove", std::to_string(at.x()), std::to_string(at.y())}, true);
    const double ms = Interact({"click", "1"});
    Report(state, ms, "no click or no repaint");
    if (!button->isChecked()) state.SkipWithError("the click did not choose the order");
  }
  state.SetLabel(d.orderButtons[chosen]->objectName().toStdString());
}

// The keysym xdotool presses for a character of a search text.
std::string Key(QChar c) {
  if (c == u' ') return "space";
  if (c == u'-') return "minus";
  return QString(c.toLower()).toStdString();
}

// Each repetition is one key of the search in order `state.range(0)`: the
// text typed a key at a time, then taken back a key at a time.
void BM_Keystroke(benchmark::State& state) {
  static const char* const kTexts[] = {"AGUIA ALFA 0", "0000050000", "SOLICITANTE ALFA 5", "MOTOBOY BETA",
                                       "MOTO YAMAHA", "ABC-0150"};
  static bool back = false;
  static int64_t order = -1;
  tq::forms::LookupDialog& d = Dialog();
  const QString text = QString::fromLatin1(kTexts[state.range(0)]);
  for (auto _ : state) {
    if (!ShowDialog()) {
      state.SkipWithError("the dialog is not the active window");
      break;
    }
    if (order != state.range(0)) {
      order = state.range(0);
      back = false;
      d.orderButtons[size_t(order)]->setChecked(true);
      d.Ed_Desc->clear();
      d.Ed_Desc->setFocus();
    }
    const int typed = int(d.Ed_Desc->text().size());
    if (typed >= int(text.size())) back = true;
    if (typed == 0) back = false;
    const std::string key = back ? "BackSpace" : Key(text[typed]);
    const QString expected = back ? text.left(typed - 1) : text.left(typed + 1);
    Report(state, Interact({"key", key}), "no key or no repaint");
    if (d.Ed_Desc->text() != expected) state.SkipWithError("the key did not reach the search");
  }
  state.SetLabel(d.orderButtons[size_t(state.range(0))]->objectName().toStdString());
}

// The keys of the grid the steps press: a step and a page, down and up.
struct GridKey {
  const char* keysym;
  int direction;  // where the highlight goes: 1 down, -1 up
};
constexpr GridKey kGridKeys[] = {{"Down", 1}, {"Up", -1}, {"Next", 1}, {"Prior", -1}};

// Each repetition is one press of grid key `state.range(1)` in the grid,
// from the middle of order `state.range(0)`.
void BM_Step(benchmark::State& state) {
  static int64_t order = -1, keyIndex = -1;
  tq::forms::LookupDialog& d = Dialog();
  const GridKey& key = kGridKeys[state.range(1)];
  for (auto _ : state) {
    if (!ShowDialog()) {
      state.SkipWithError("the dialog is not the active window");
      break;
    }
    if (order != state.range(0) || keyIndex != state.range(1)) {
      order = state.range(0);
      keyIndex = state.range(1);
      d.orderButtons[size_t(order)]->setChecked(true);
      d.DBGrid1->setFocus();
      const int middle = d.DBGrid1->model()->rowCount() / 2;
      d.DBGrid1->setCurrentIndex(d.DBGrid1->model()->index(middle, 0));
    }
    const int before = d.highlightedRow();
    Report(state, Interact({"key", key.keysym}), "no key or no repaint");
    const int moved = d.highlightedRow() - before;
    if (moved == 0 || (moved > 0) != (key.direction > 0)) state.SkipWithError("the highlight did not move");
  }
  state.SetLabel(d.orderButtons[size_t(state.range(0))]->objectName().toStdString() + " " + key.keysym);
}

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double Max(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

// Over the dialog's six orders (and the grid's keys, with `keys`).
void Shape(benchmark::internal::Benchmark* b, int repetitions, bool keys = false) {
  if (keys)
    b->ArgsProduct({benchmark::CreateDenseRange(0, 5, 1), benchmark::CreateDenseRange(0, 3, 1)});
  else
    b->DenseRange(0, 5);
  b->UseManualTime()->Iterations(1)->Repetitions(repetitions)->Unit(benchmark::kMillisecond);
  b->ComputeStatistics("min", Min)->ComputeStatistics("max", Max);
}

BENCHMARK(BM_OrderChange)->Apply([](auto* b) { Shape(b, 7); });
BENCHMARK(BM_Keystroke)->Apply([](auto* b) { Shape(b, 12); });
BENCHMARK(BM_Step)->Apply([](auto* b) { Shape(b, 7, true); });

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "No X display: run it through tools/x_session.sh.\n");
    return 1;
  }
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  tq::ui::EnsureApplication();
  QApplication::setCursorFlashTime(0);  // a blinking caret would repaint the window
  {
    World w;
    world = &w;
    Probe p(w.orders.get(), w.orders->DBGrid1);
    probe = &p;
    if (!ShowDialog()) {
      std::fprintf(stderr, "The look-up dialog did not become the active window.\n");
      return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    probe = nullptr;
    world = nullptr;
  }
  benchmark::Shutdown();
  return 0;
}
