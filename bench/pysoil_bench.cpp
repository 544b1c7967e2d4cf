// One p-y dispatcher call (PYSOIL) in analysis mode for a pile of 100 nodes
// in layered soil of the clay criteria: the innermost call of every lateral
// pile solution. Without a node cache (cache:0) every call evaluates the soil
// at every node; with the cache of the lateral solution's scratch (cache:1),
// as LLP3D calls it, every call after the first replays it; cache:2 empties
// the cache before every call, so each call evaluates the soil and records it
// (the first call for a pile in a pile loop).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "pile/mesh.h"
#include "run/tables.h"
#include "soil/lateral/builders.h"
#include "soil/lateral/py_cache.h"

// Every allocation of the process is counted, so that the benchmark can show
// that the dispatcher allocates nothing in analysis.
namespace {
std::atomic<long> gAllocs{0};
}  // namespace

// GCC takes the replaced pair for a mismatch of new and free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
  gAllocs.fetch_add(1, std::memory_order_relaxed);
  if (void* q = std::malloc(n ? n : 1)) return q;
  throw std::bad_alloc();
}
void operator delete(void* q) noexcept { std::free(q); }
void operator delete(void* q, std::size_t) noexcept { std::free(q); }

namespace kelmo {
namespace {

struct Layer {
  int code;
  double c, gam, prm, k;
};

// Pile of 1200 in in 99 increments (100 nodes), b = 24 in, head at the
// ground surface; six layers of 200 in, one per clay code, plus a deep one.
struct BenchPile {
  std::unique_ptr<RunContext> ctx = std::make_unique<RunContext>();
  RunStatus status{0};
  std::array<double, 108> y{}, Es{}, ys1{}, ys2{}, Esys{}, p{};
  // The node cache of the lateral solution's scratch (LlpScratch::py), used
  // when the benchmark's second argument is 1 or 2 (2: `cold`, emptied
  // before every call).
  std::unique_ptr<PyNodeCache> cache = std::make_unique<PyNodeCache>();
  bool cached = false;
  bool cold = false;

  explicit BenchPile(int staticLoad) {
    RunContext& c = *ctx;
    c.state.UNITSYS = 1;
    c.state.ANALDIM = 3;
    c.state.NPILES = 1;
    c.solv.STATICLOAD = staticLoad;
    c.solv.NCYCLES = 100.0;
    auto& pp = c.piles.PILEPROPS;
    pp.PLENGTH[1] = 1200.0;
    pp.NINC[1] = 99;
    pp.INCLEN[1] = 1200.0 / 99.0;
    pp.NSECT[1] = 1;
    Section& s = c.piles.SECTTAB(1, 1);
    s.SFROM = 0.0;
    s.STO = 1200.0;
    s.SDIAM = {24.0, 24.0};
    auto& t = c.piles.PILETAB;
    t.PROPNO[1] = 1;
    t.BETA[1] = 1.5707963267948966;
    const std::vector<Layer> ls = {{1, 3.0, 0.03, 0.0, 0.0},   {2, 12.0, 0.035, 0.0, 0.0},
                                   {3, 15.0, 0.04, 0.0, 0.0},  {13, 5.0, 0.03, 0.3, 0.0},
                                   {14, 6.0, 0.03, 0.4, 0.0},  {10, 20.0, 0.04, 0.0, 800.0},
                                   {1, 8.0, 0.035, 0.0, 0.0}};
    auto& L = c.soil.layers;
    auto& pr = c.soil.prof;
    L.LAYCOUNT = static_cast<int>(ls.size());
    int j = 0;
    for (std::size_t i = 0; i < ls.size(); ++i) {
      const double top = 200.0 * static_cast<double>(i);
      const double bot = i + 1 == ls.size() ? 2400.0 : top + 200.0;
      L.LAYCODE[i + 1] = ls[i].code;
      L.LAYTOP[i + 1] = top;
      L.LAYBOT[i + 1] = bot;
      for (double x : {top, bot}) {
        const auto jj = static_cast<std::size_t>(++j);
        pr.PROFX[jj] = pr.PROFGAMX[jj] = x;
        pr.PROFSTR[jj] = ls[i].c;
        pr.PROFGAM[jj] = ls[i].gam;
        pr.PROFPRM[jj] = ls[i].prm;
        pr.PROFK[jj] = ls[i].k;
      }
    }
    pr.PROFNPT = pr.PROFNPTG = j;
    if (!PILEMESH(c, 1, status)) std::abort();
    for (int i = 1; i <= 100; ++i) y[static_cast<std::size_t>(i)] = 0.5 * std::exp(-0.05 * i) * std::cos(0.07 * i);
  }

  void call() {
    if (cold) cache->clear();
    PyArgs a{.prop = 1, .layer = 0, .status = status, .pile = 1, .mult = 1, .y = y, .Es = Es,
             .ys1 = ys1, .ys2 = ys2, .Esys = Esys, .p = p, .cache = cached ? cache.get() : nullptr};
    PYSOIL(*ctx, a);
  }
};

// The least time of the repetitions: on a shared machine the other loads
// only ever add time, so the minimum is the figure to compare.
double leastOf(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); }

void BM_PySoil100NodesLayeredClay(benchmark::State& state) {
  BenchPile b(static_cast<int>(state.range(0)));
  b.cached = state.range(1) >= 1;
  b.cold = state.range(1) == 2;
  b.call();  // the first call of a run fixes the equivalent depths
  const double y50 = b.y[50];
  double scale = 1.0;
  const long allocsBefore = gAllocs.load();
  for (auto _ : state) {
    // A slightly different deflection each iteration, as in a Newton loop.
    scale = scale > 1.5 ? 1.0 : scale * 1.001;
    b.y[50] = y50 * scale;
    b.call();
    benchmark::DoNotOptimize(b.p.data());
    benchmark::ClobberMemory();
  }
  const long allocs = gAllocs.load() - allocsBefore;
  state.counters["allocs"] = static_cast<double>(allocs);
  if (b.status != 0) state.SkipWithError("a soil lookup failed");
  if (allocs != 0) state.SkipWithError("the dispatcher allocated in analysis");
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_PySoil100NodesLayeredClay)
    ->ArgsProduct({{1, 0}, {0, 1, 2}})
    ->ArgNames({"static", "cache"})->ComputeStatistics("min", leastOf);

}  // namespace
}  // namespace kelmo
