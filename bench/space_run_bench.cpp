// One whole space run of a 10x10 group through the entry point (input read,
// echo, the three load cases and the combination solved on the rigid cap,
// reports written): tests/data/group100_space.inp, vertical pipe piles in
// clay over sand over stiff clay with generated axial and torsion curves and
// group factors. The benchmark argument is the thread count: the thread
// request of every case and the OpenMP default.
#include <benchmark/benchmark.h>
#include <omp.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "run/driver.h"

namespace kelmo {
namespace {

namespace fs = std::filesystem;

constexpr const char* kExt[23] = {"inp",  "echo", "res",  "sum",   "curve", "log",   "stat", "graph",
                                  "prog", "axial", "est1", "est2",  "extr",  "cancl", "eqk",  "stiff",
                                  "warn", "trace", "xfer", "plot",  "lin",   "sumsc", "mphi"};

std::string inputWithThreads(int threads) {
  std::ifstream in(std::string(KELMO_BENCH_DATA) + "/group100_space.inp", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  const std::string from = "\n0 0 0 1 1 100 100\n", to = "\n0 0 " + std::to_string(threads) + " 1 1 100 100\n";
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

void BM_SpaceRun10x10(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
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
    std::ofstream(dir / "run.inp", std::ios::binary) << inputWithThreads(threads);
  }
  const fs::path old = fs::current_path();
  fs::current_path(dir);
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
  fs::current_path(old);
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_SpaceRun10x10)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kelmo
