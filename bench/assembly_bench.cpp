// One evaluation of the cap resisting force (FVEC) and of the cap tangent
// (STIFF) for a 10x10 group of vertical pipe piles in soft clay over sand,
// with generated axial head curves and direction-dependent group factors:
// the two parallel pile loops of every iteration of the space cap solver.
// The benchmark argument is the thread count of the loop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

#include "cap/assembly.h"
#include "cap/groupdir.h"
#include "tables/headcurve_tables.h"
#include "tables/soil_tables.h"
#include "run/tables.h"
#include "soil/axial/torque.h"

namespace kelmo {
namespace {

using Vec6 = std::array<double, 6>;

// Inch/pound. 100 piles on a 4-diameter grid; pipe 24 in x 0.5 in, 600 in
// long in 100 increments, heads at the ground surface, fixed to the cap.
// Soil: soft clay to 120 in (code 1), sand below (code 4). Every pile takes
// the axial head curve generated for entry 1 from the soil, a linear torque
// curve, and the group factors of method 1 for the cap displacement.
struct BenchGroup {
  static constexpr int kSide = 10;
  static constexpr double kB = 24.0, kL = 600.0, kSpacing = 4.0 * kB;
  static constexpr double kEI = 29.0e6 * 2230.0, kArea = 36.9, kE = 29.0e6;

  std::unique_ptr<RunContext> ctx = std::make_unique<RunContext>();
  RunStatus status{0};
  // Cap displacement at the origin: mostly lateral, in the nonlinear range
  // of both soils, with some settlement and twist.
  const Vec6 u{0.05, 0.5, 0.2, 1e-4, 2e-5, -3e-5};

  explicit BenchGroup(int threads) {
    RunContext& c = *ctx;
    c.state.UNITSYS = 1;
    c.state.ANALDIM = 3;
    c.state.NPILES = kSide * kSide;
    c.state.GRPREDMETH = 1;
    c.solv.STATICLOAD = 1;
    c.solv.NCYCLES = 1.0;
    c.solv.LLPTOL = 1e-5;
    c.solv.LLPITER = 100;
    c.solv.THREADREQ = threads;
    c.solv.timing.maxThreads = threads;

    // Soil.
    auto layer = [&c](int code, double top, double bot, double gam, double coh, double phiDeg, double e50) {
      SoilLayerIn L;
      L.LAYCODE = code;
      L.xTop = top;
      L.xBot = bot;
      for (SoilValues* v : {&L.top, &L.bot}) {
        (*v)[sp::kGamma] = gam;
        (*v)[sp::kStrength] = coh;
        (*v)[sp::kPhi] = phiDeg;
        (*v)[sp::kE50] = e50;
      }
      c.input.SOILIN.layer.push_back(L);
    };
    layer(1, 0.0, 120.0, 0.02, 3.0, 0.0, 0.02);
    layer(4, 120.0, 2400.0, 0.036, 0.0, 35.0, 0.0);
    c.input.SOILIN.NLAYERS = static_cast<int>(c.input.SOILIN.layer.size());
    buildSoilTables(c.soil, c.input.SOILIN, c.num.pi);

    // Pile property 1.
    PileProps& pp = c.piles.PILEPROPS;
    pp.PLENGTH[1] = kL;
    pp.NINC[1] = 100;
    pp.INCLEN[1] = kL / 100.0;
    pp.NSECT[1] = 1;
    pp.PTYPE[1] = 1;
    Section& s = c.piles.SECTTAB(1, 1);
    s.SFROM = 0.0;
    s.STO = kL;
    s.SDIAM = {kB, kB};
    s.SAREA = {kArea, kArea};
    s.SEMOD = {kE, kE};
    s.SEIZ = {kEI, kEI};
    s.SEIY = {kEI, kEI};

    // Pile entries.
    PileTab& t = c.piles.PILETAB;
    const double mid = (kSide - 1) * kSpacing / 2.0;
    for (int e = 1; e <= kSide * kSide; ++e) {
      const auto i = static_cast<std::size_t>(e);
      t.PROPNO[i] = 1;
      t.CORX[i] = t.HEADX[i] = 0.0;
      t.GROUNDOFF[i] = 0.0;
      t.CORY[i] = ((e - 1) / kSide) * kSpacing - mid;
      t.CORZ[i] = ((e - 1) % kSide) * kSpacing - mid;
      t.BETA[i] = 1.5707963267948966;
      t.NPROW[i] = 1.0;
      t.AXFACT[i] = 1.0;
      t.CONNZ[i] = t.CONNY[i] = 2;
      t.LSCURVE[i] = 0;
      t.GENLS[i] = 1;
      t.TRCURVE[i] = 1;
    }
    c.input.GENLIST.axial = {1};
    if (!generateAxialCurves(c, status) || status != 0) std::abort();
    TorqueTables& tq = c.torque;
    tq.NUSER = 1;
    tq.user[1].npt = 2;
    tq.user[1].rot[1] = -1.0;
    tq.user[1].torque[1] = -1e8;
    tq.user[1].rot[2] = 1.0;
    tq.user[1].torque[2] = 1e8;

    // Group factors for the direction of u, as the cap solver sets them
    // between its pile loops.
    PMULTMOVE(c, u, Vec6{}, 1, 0);
  }
};

// The least time of the repetitions: on a shared machine the other loads
// only ever add time, so the minimum is the figure to compare.
double leastOf(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); }

void BM_FvecGroup10x10(benchmark::State& state) {
  BenchGroup g(static_cast<int>(state.range(0)));
  Vec6 F{};
  FVEC(*g.ctx, g.u, F, g.status);  // the first call fixes the equivalent depths
  for (auto _ : state) {
    FVEC(*g.ctx, g.u, F, g.status);
    benchmark::DoNotOptimize(F.data());
    benchmark::ClobberMemory();
  }
  if (g.status != 0 || g.ctx->state.IERRCODE.get() != 0) state.SkipWithError("a pile solution failed");
  state.SetItemsProcessed(state.iterations() * BenchGroup::kSide * BenchGroup::kSide);
}
BENCHMARK(BM_FvecGroup10x10)->Arg(1)->Arg(2)->Arg(4)->Arg(6)->ArgName("threads")->UseRealTime()->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", leastOf);

void BM_StiffGroup10x10(benchmark::State& state) {
  BenchGroup g(static_cast<int>(state.range(0)));
  Vec6 F{};
  FVEC(*g.ctx, g.u, F, g.status);
  std::array<double, 36> K{};
  const Vec6 dPrev{1e-3, 1e-2, 1e-2, 1e-6, 1e-6, 1e-6};
  for (auto _ : state) {
    STIFF(*g.ctx, K, g.u, dPrev, 3, 0, g.status);
    benchmark::DoNotOptimize(K.data());
    benchmark::ClobberMemory();
  }
  if (g.status != 0 || g.ctx->state.IERRCODE.get() != 0) state.SkipWithError("a pile solution failed");
  state.SetItemsProcessed(state.iterations() * BenchGroup::kSide * BenchGroup::kSide);
}
BENCHMARK(BM_StiffGroup10x10)->Arg(1)->Arg(2)->Arg(4)->Arg(6)->ArgName("threads")->UseRealTime()->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", leastOf);

}  // namespace
}  // namespace kelmo
