// One whole space run of a 10x10 group through the entry point (input read,
// echo, the three load cases and the combination solved on the rigid cap,
// reports written): tests/data/group100_space.inp, vertical pipe piles in
// clay over sand over stiff clay with generated axial and torsion curves and
// group factors. The benchmark argument is the thread count: the thread
// request of every case and the OpenMP default.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <cstdlib>
#include <string>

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

void BM_SpaceRun10x10(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  bench::RunFolder folder(inputWithThreads(threads));
  if (!folder.ok()) {
    state.SkipWithError("no temporary folder");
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
BENCHMARK(BM_SpaceRun10x10)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kelmo
