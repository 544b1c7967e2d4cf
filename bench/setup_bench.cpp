// The fixed cost of a run: creating the run context of a run and sizing its
// tables for four piles (beside a context at every limit, as hand-built
// contexts of the tests have), and one whole call of
// the entry point on an empty input file (Names.dat and the files opened,
// the input refused at its first line, the end-of-run step) and on the
// small plane fixture (read, echo, reports). A small run should pay
// milliseconds, not the tables' limits.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "run_folder.h"
#include "main/driver.h"
#include "run/tables.h"

namespace kelmo {
namespace {

void BM_RunContextSetup(benchmark::State& state) {
  for (auto _ : state) {
    auto ctx = std::make_unique<RunContext>(RunContext::SizedByInput{});
    ctx->sizeTables(4, 4);
    benchmark::DoNotOptimize(ctx.get());
  }
}
BENCHMARK(BM_RunContextSetup)->Unit(benchmark::kMillisecond);

void BM_ContextAtLimits(benchmark::State& state) {
  for (auto _ : state) {
    auto ctx = std::make_unique<RunContext>();
    benchmark::DoNotOptimize(ctx.get());
  }
}
BENCHMARK(BM_ContextAtLimits)->Unit(benchmark::kMillisecond);

// One call per iteration in a temporary folder holding `input` as the input
// data file; the status is not judged (the empty input ends at the reader).
void wholeCall(benchmark::State& state, const std::string& input) {
  bench::RunFolder folder(input);
  if (!folder.ok()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(ikelmo(10));
}

void BM_EmptyRun(benchmark::State& state) { wholeCall(state, ""); }
BENCHMARK(BM_EmptyRun)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SmallPlaneRun(benchmark::State& state) {
  wholeCall(state, bench::benchData("plot_plane.inp"));
}
BENCHMARK(BM_SmallPlaneRun)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kelmo
