// Start-up until the main window is shown with every object created
// (offscreen, private data folder, no network settings).
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>

#include <cstdlib>

#include "testing/temp_data.h"
#include "platform/ui/application.h"
#include "platform/ui/message_box.h"
#include "app/composition.h"
#include "core/data_module.h"
#include "core/form_registry.h"
#include "shell/first_start.h"
#include "shell/main_window.h"
#include "shell/startup.h"

static void BM_StartupUntilMainWindowShown(benchmark::State& state) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Set-up stays outside the loop: offscreen platform unless already set, a temporary data folder,
  // and a recorder whose boxes are checked at the end.
  tq::ui::EnsureApplication();
  tq::testing::TempDataFolder data;
  tq::ui::MessageBoxRecorder boxes;
  tq::app::RegisterSubsystems();
  tq::shell::PrepareFirstStart();
  for (auto _ : state) {
    tq::shell::CreateAllForms();
    tq::shell::Tramelquin000_0->ShowForm();
    // Pending events from the show are handled inside the timing.
    QApplication::processEvents();
    // Every object in the registry's creation order must have been created, or the run is marked
    // failed.
    if (tq::shell::CreatedObjectCount() != static_cast<int>(tq::core::CreationOrder().size())) state.SkipWithError("not all objects created");
    // Tear-down and its events are left out of the timing, so each iteration starts again from no
    // forms.
    state.PauseTiming();
    tq::shell::DestroyAllForms();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  if (!boxes.empty()) state.SkipWithError("a message box was shown");
}
BENCHMARK(BM_StartupUntilMainWindowShown)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
