// Axial load transfer of one pile: the head force on the generated
// load-settlement curve, linear springs against the closed form, the search
// beyond the stored curve, and the failures that set IERRCODE.
#include "soil/axial/axsolve.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "run/f32.h"
#include "soil/axial/axial_fixture.h"
#include "soil/axial/axls.h"

namespace kelmo {
namespace {

using test::AxialPile;
using Soil = AxialPile::Soil;
using Rows = std::array<double, lim::kNodeRows + 1>;

// The pile routines' sequence for one head movement.
double headForce(RunContext& c, int entry, double d, RunStatus& st, Rows& mv, Rows& fv) {
  auto w = std::make_unique<AxialWork>();
  const int prop = c.piles.PILETAB.PROPNO[static_cast<std::size_t>(entry)];
  mv.fill(0.0);
  fv.fill(0.0);
  TZPILECURVES(c, entry, prop, st, *w);
  QWTIPCURVE(c, entry, prop, d, st, *w);
  AXSOLVE(c, entry, prop, d, st, *w, mv, fv);
  return fv[4];
}

// A compressible driven pile of 100 ft in clay; its generated curve is curve
// 1 while the property is number 2. At every head movement of the curve the
// solution returns the curve's load; between points the head movement is
// met and the load lies between its neighbours'.
TEST(AxSolve, HeadForceOnTheGeneratedCurve) {
  AxialPile p;
  RunContext& c = p.c;
  p.layer(1, 0.0, 2400.0, Soil{0.04, 5.0, 0.0, 0.01, 0.0, 0.0});
  p.property(2, 1, 1200.0, 40, 12.0, 100.0, 3e6);
  p.entry(1, 2);
  c.piles.PILETAB.LSCURVE[1] = -1;
  c.axial.AXLSTAB.count = 19;
  RunStatus st;
  int n = 0;
  std::array<double, 9> load{}, move{};
  AXLSCURVE(c, 2, 1, 1, 1, st, n, load, move);
  AXLSCURVE(c, 2, 2, 1, 1, st, n, load, move);
  ASSERT_EQ(st, 0);
  const AxlsTab& tab = c.axial.AXLSTAB;
  // The pile shortens: the head moves well beyond the tip.
  EXPECT_GT(tab.topMove(1, 19) - tab.tipMove(1, 19), 0.05);

  Rows mv{}, fv{};
  for (int j = 1; j <= 19; ++j) {
    SCOPED_TRACE(j);
    c.state.IERRCODE = 0;
    const double F = headForce(c, 1, tab.topMove(1, j), st, mv, fv);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(c.state.IERRCODE.get(), 0);
    EXPECT_NEAR(F, tab.topLoad(1, j), 1e-9 * std::max(1.0, std::fabs(tab.topLoad(1, j))));
    EXPECT_NEAR(mv[4 + 40], tab.tipMove(1, j), 1e-12);  // the tip row
  }
  for (int j = 12; j <= 19; ++j) {
    SCOPED_TRACE(j);
    c.state.IERRCODE = 0;
    const double d = (tab.topMove(1, j - 1) + tab.topMove(1, j)) / 2.0;
    const double F = headForce(c, 1, d, st, mv, fv);
    EXPECT_EQ(c.state.IERRCODE.get(), 0);
    EXPECT_NEAR(mv[4], d, 1e-4 * d);
    // The t-z curves of clay soften past their peak, so the head load need
    // not lie between the neighbours' loads; the tip movement does, and the
    // head load is that of the pile at that tip movement.
    const double tip = mv[4 + 40];
    EXPECT_GT(tip, tab.tipMove(1, j - 1));
    EXPECT_LT(tip, tab.tipMove(1, j));
    auto w = std::make_unique<AxialWork>();
    TZPILECURVES(c, 1, 2, st, *w);
    QWTIPCURVE(c, 1, 2, d, st, *w);
    std::array<double, 41> m{}, f{};
    AXPILEEVAL(axialGeometry(c.piles, c.state, 1, 2, *w), *w, tip, tipLoadAt(*w, tip), m, f);
    EXPECT_EQ(F, f[40]);
    EXPECT_EQ(mv[4], m[40]);
  }
}

// A pile on linear springs built by hand: unit side friction kt w, tip load
// Kb w, constant EA; head stiffness against
// K = EA mu (Omega + tanh mu L) / (1 + Omega tanh mu L),
// mu = sqrt(kt pi D / EA), Omega = Kb / (EA mu).
struct LinearPile {
  AxialPile p;
  AxialWork w;
  double EA = 3e8, L = 600.0, D = 12.0, mu = 1.5 / 600.0, kt = 0.0, Kb = 0.0;
  explicit LinearPile(double omega = 0.5) {
    p.property(1, 1, L, 100, D, 100.0, 3e6);
    p.entry(1, 1);
    kt = mu * mu * EA / (f32(3.1416) * D);
    Kb = omega * EA * mu;
    w.npts = 3;
    w.depthList[0] = w.depthList[1] = 0.0;
    w.depthList[2] = 1000.0;
    for (int k = 1; k <= 3; ++k) {
      w.countList[static_cast<std::size_t>(k - 1)] = 10;
      for (int r = 1; r <= 10; ++r) {
        w.z[tzAt(r, k)] = (r - 1) * 1000.0;
        w.t[tzAt(r, k)] = kt * (r - 1) * 1000.0;
      }
    }
    for (int i = 0; i < 10; ++i) {
      w.tipW[static_cast<std::size_t>(i)] = i * 1000.0;
      w.tipQ[static_cast<std::size_t>(i)] = Kb * i * 1000.0;
    }
    w.tipCount = 10;
    w.nsect = 1;
    w.D = D;
    w.secEA[0] = w.secEA[1] = EA;
    w.secBound[1] = L;
    w.curvesReady = w.tipReady = true;
  }
  double closedForm(double omega) const {
    const double th = std::tanh(mu * L);
    return EA * mu * (omega + th) / (1.0 + omega * th);
  }
  double solve(double d, Rows& mv, Rows& fv) {
    RunStatus st;
    AXSOLVE(p.c, 1, 1, d, st, w, mv, fv);
    return fv[4];
  }
};

TEST(AxSolve, LinearSpringsMatchTheClosedForm) {
  for (double omega : {0.0, 0.5, 3.0}) {
    SCOPED_TRACE(omega);
    LinearPile lp(omega);
    Rows mv{}, fv{};
    for (double d : {10.0, -10.0}) {
      const double F = lp.solve(d, mv, fv);
      EXPECT_EQ(lp.p.c.state.IERRCODE.get(), 0);
      EXPECT_NEAR(F / d, lp.closedForm(omega), 2e-4 * lp.closedForm(omega));
      EXPECT_NEAR(mv[4], d, 1e-4 * std::fabs(d));
    }
  }
}

// Head movements beyond the stored curve are not answered with the end
// point's force: the search goes on past it. A stored curve that does not
// belong to this pile (its bracket around 0.5 does not enclose the answer)
// still gives the answer, and one whose head movements coincide gives no
// division by zero.
TEST(AxSolve, BeyondTheStoredCurveAndDegenerateBrackets) {
  LinearPile lp;
  RunContext& c = lp.p.c;
  AxlsTab& tab = c.axial.AXLSTAB;
  c.piles.PILETAB.LSCURVE[1] = -7;
  tab.count = 19;
  for (int j = 1; j <= 19; ++j) {
    tab.topMove(7, j) = 0.1 * (j - 10);
    tab.tipMove(7, j) = 0.05 * (j - 10);
  }
  // Past its last point the tip curve goes on along its last segment.
  EXPECT_DOUBLE_EQ(tipLoadAt(lp.w, 12000.0), lp.Kb * 12000.0);
  Rows mv{}, fv{};
  const double K = lp.closedForm(0.5);
  for (double d : {10.0, -10.0, 0.5}) {
    SCOPED_TRACE(d);
    c.state.IERRCODE = 0;
    EXPECT_NEAR(lp.solve(d, mv, fv) / d, K, 2e-4 * K);
    EXPECT_EQ(c.state.IERRCODE.get(), 0);
  }

  for (int j = 1; j <= 19; ++j) tab.topMove(7, j) = tab.tipMove(7, j) = 0.0;
  for (double d : {0.0, 2.0}) {
    SCOPED_TRACE(d);
    c.state.IERRCODE = 0;
    const double F = lp.solve(d, mv, fv);
    EXPECT_TRUE(std::isfinite(F));
    EXPECT_NEAR(F, K * d, 2e-4 * K * std::max(d, 1.0));
    EXPECT_EQ(c.state.IERRCODE.get(), 0);
  }
  // Zero movement: zero force and movement at every node.
  EXPECT_EQ(lp.solve(0.0, mv, fv), 0.0);
  for (int r = 4; r <= 104; ++r) {
    EXPECT_EQ(mv[static_cast<std::size_t>(r)], 0.0);
    EXPECT_EQ(fv[static_cast<std::size_t>(r)], 0.0);
  }
}

// An increment whose middle movement flips between two values never
// settles: the evaluation reports it and the solution sets IERRCODE 4.
TEST(AxSolve, UnsettledIncrementSetsIerrcode) {
  LinearPile lp;
  // t is T up to 0.01 and 0 from 0.0101 on, T chosen so that the middle of
  // an increment at the tip moves 1 in under it.
  const double T = 8.0 * lp.EA / (f32(3.1416) * lp.D * 6.0 * 6.0);
  for (int k = 1; k <= 3; ++k) {
    for (int r = 1; r <= 10; ++r) {
      lp.w.z[tzAt(r, k)] = r == 1 ? 0.0 : r == 2 ? 0.01 : r == 3 ? 0.0101 : r - 3.0;
      lp.w.t[tzAt(r, k)] = r <= 2 ? T : 0.0;
    }
  }
  lp.w.tipQ.fill(0.0);
  const AxialGeometry g = axialGeometry(lp.p.c.piles, lp.p.c.state, 1, 1, lp.w);
  std::array<double, 101> m{}, f{};
  EXPECT_FALSE(AXPILEEVAL(g, lp.w, 0.005, 0.0, m, f));
  Rows mv{}, fv{};
  lp.solve(0.005, mv, fv);
  EXPECT_EQ(lp.p.c.state.IERRCODE.get(), 4);
}

// Nothing is solved after a failed curve building or with a status set.
TEST(AxSolve, NotRunAfterAFailure) {
  LinearPile lp;
  Rows mv, fv;
  auto run = [&](RunStatus& st, const AxialWork& w) {
    mv.fill(-1.0);
    fv.fill(-1.0);
    AXSOLVE(lp.p.c, 1, 1, 1.0, st, w, mv, fv);
    EXPECT_EQ(mv[4], -1.0);
    EXPECT_EQ(fv[4], -1.0);
  };
  RunStatus failed(25);
  run(failed, lp.w);
  RunStatus ok;
  AxialWork w = lp.w;
  w.tipReady = false;
  run(ok, w);
}

// Piles solved on several threads at once give the results of a serial
// solution.
TEST(AxSolve, ParallelPilesMatchSerial) {
  LinearPile lp;
  const std::array<double, 4> ds{0.5, -2.0, 7.0, 0.01};
  std::array<Rows, 4> serial{}, parallel{};
  Rows tmp{};
  for (std::size_t i = 0; i < ds.size(); ++i) {
    RunStatus st;
    AXSOLVE(lp.p.c, 1, 1, ds[i], st, lp.w, serial[i], tmp);
  }
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < ds.size(); ++i)
    threads.emplace_back([&, i] {
      AxialWork w = lp.w;
      Rows f{};
      RunStatus st;
      for (int rep = 0; rep < 20; ++rep) AXSOLVE(lp.p.c, 1, 1, ds[i], st, w, parallel[i], f);
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(serial, parallel);
}

}  // namespace
}  // namespace kelmo
