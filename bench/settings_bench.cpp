// Reading a settings file with many keys in one section (the time grows
// with the number of keys, not with its square).
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "testing/temp_data.h"
#include "platform/system/settings.h"

static void BM_LoadSettingsFile(benchmark::State& state) {
  tq::testing::TempDataFolder data;
  const auto file = data.root() / "conf" / "many.conf";
  {
    std::ofstream out(file);
    out << "; muitos aliases\n[aliases]\n";
    for (int i = 0; i < state.range(0); ++i) out << "Alias" << i << ".type=PARADOX\n";
  }
  const std::string last = "Alias" + std::to_string(state.range(0) - 1) + ".type";
  for (auto _ : state) {
    tq::sys::Settings s = tq::sys::Settings::Load(file);
    if (s.Get("aliases", last) != "PARADOX") state.SkipWithError("last key not read");
    benchmark::DoNotOptimize(s);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadSettingsFile)->Arg(5000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->Complexity();

BENCHMARK_MAIN();
