// The fixed cost of a run: creating the run context of a run and sizing its
// tables for four piles (beside a context at every limit, as hand-built
// contexts of the tests have), and one whole call of
// the entry point on an empty input file (Names.dat and the files opened,
// the input refused at its first line, the end-of-run step) and on the
// small plane fixture (read, echo, reports). A small run should pay
// milliseconds, not the tables' limits.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "run/driver.h"
#include "run/tables.h"

namespace kelmo {
namespace {

namespace fs = std::filesystem;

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

constexpr const char* kExt[23] = {"inp",  "echo", "res",  "sum",   "curve", "log",   "stat", "graph",
                                  "prog", "axial", "est1", "est2",  "extr",  "cancl", "eqk",  "stiff",
                                  "warn", "trace", "xfer", "plot",  "lin",   "sumsc", "mphi"};

// One call per iteration in a temporary folder holding `input` as the input
// data file; the status is not judged (the empty input ends at the reader).
void wholeCall(benchmark::State& state, const std::string& input) {
  std::string tmpl = (fs::temp_directory_path() / "kelmo-bench-XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const fs::path dir = tmpl;
  {
    std::ofstream names(dir / "Names.dat");
    names << "1.0.0\nbench\nrecord three\nrecord four\n";
    for (const char* e : kExt) names << "run." << e << "\n";
    std::ofstream(dir / "run.inp", std::ios::binary) << input;
  }
  const fs::path old = fs::current_path();
  fs::current_path(dir);
  for (auto _ : state) benchmark::DoNotOptimize(ikelmo(10));
  fs::current_path(old);
  std::error_code ec;
  fs::remove_all(dir, ec);
}

void BM_EmptyRun(benchmark::State& state) { wholeCall(state, ""); }
BENCHMARK(BM_EmptyRun)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SmallPlaneRun(benchmark::State& state) {
  std::ifstream in(std::string(KELMO_BENCH_DATA) + "/plot_plane.inp", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  wholeCall(state, ss.str());
}
BENCHMARK(BM_SmallPlaneRun)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kelmo
