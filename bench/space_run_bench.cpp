// Whole space runs through the entry point (input read, echo, the load cases
// and the combination solved on the rigid cap, every report written).
//  - BM_SpaceRun10x10: tests/data/group100_space.inp as stored (three cases).
//  - BM_SpaceGroup: square groups made by bench/group_input.h with ten load
//    cases, 10 x 10 (100 piles) and 50 x 50 (2,500 piles).
// The thread count (the last argument) is the thread request of every case
// and the OpenMP default.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <cstdlib>
#include <string>

#include "group_input.h"
#include "run_folder.h"
#include "main/driver.h"

namespace kelmo {
namespace {

std::string inputWithThreads(int threads) {
  std::string text = bench::benchData("group100_space.inp");
  const std::string from = "\n0 0 0 1 1 100 100\n", to = "\n0 0 " + std::to_string(threads) + " 1 1 100 100\n";
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

void runInFolder(benchmark::State& state, const std::string& input, int threads) {
  bench::RunFolder folder(input);
  if (input.empty() || !folder.ok()) {
    state.SkipWithError("no input or no temporary folder");
    return;
  }
  const int saved = omp_get_max_threads();
  omp_set_num_threads(threads);
  for (auto _ : state) {
    const std::int32_t status = ikelmo(10);
    if (status != 0) {
      state.SkipWithError("the run did not complete");
      break;
    }
  }
  omp_set_num_threads(saved);
}

void BM_SpaceRun10x10(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  runInFolder(state, inputWithThreads(threads), threads);
}
BENCHMARK(BM_SpaceRun10x10)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime();

// Arguments: piles per side, threads.
void BM_SpaceGroup(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int threads = static_cast<int>(state.range(1));
  runInFolder(state, bench::groupInput(n, threads), threads);
  state.counters["piles"] = n * n;
}
BENCHMARK(BM_SpaceGroup)
    ->ArgNames({"side", "threads"})
    ->ArgsProduct({{10, 50}, {1, 4, 8}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
}  // namespace kelmo
