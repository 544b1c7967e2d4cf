// Loads at the cap origin: resultants of load cases and combinations and the
// specified point, against hand calculations.
#include "numerics/eqload.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "run/tables.h"

namespace kelmo {
namespace {

using Vec6 = std::array<double, 6>;

// V, HY, MZ, HZ, MY, MX at (x, y, z).
ConcLoad load(double v, double hy, double mz, double hz, double my, double mx, double x, double y, double z) {
  return {v, hy, mz, hz, my, mx, x, y, z};
}

LoadCase makeCase(double scale, std::vector<ConcLoad> conc, int specFlag = 0) {
  LoadCase lc;
  lc.scale = scale;
  lc.conc = std::move(conc);
  lc.SPECPTFLAG = specFlag;
  return lc;
}

std::unique_ptr<RunContext> context(int dim, std::vector<LoadCase> cases) {
  auto c = std::make_unique<RunContext>();
  c->state.ANALDIM = dim;
  c->input.LOADTAB.NLOADCASE = static_cast<int>(cases.size());
  c->input.LOADTAB.cases = std::move(cases);
  return c;
}

void expectVec(const Vec6& got, const Vec6& want) {
  for (std::size_t k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(got[k], want[k]) << "slot " << k + 1;
}

TEST(EqLoadCase, ResultantAtOriginByHand) {
  struct Row {
    const char* what;
    int dim;
    LoadCase lc;
    Vec6 want;
  };
  const std::vector<Row> rows = {
      // Two loads, scale 1.5. Load 1 at (12, 24, 36):
      //   MX 50 + 24*30 - 36*10 = 410, MY 40 + 36*(-100) - 12*30 = -3920, MZ 20 + 12*10 - 24*(-100) = 2540;
      // load 2, V -200 at (6, -6, 0): MZ -(-6)(-200) = -1200.
      {"space, two loads, scale",
       3,
       makeCase(1.5, {load(-100, 10, 20, 30, 40, 50, 12, 24, 36), load(-200, 0, 0, 0, 0, 0, 6, -6, 0)}),
       {-450, 15, 45, 615, -5880, 2010}},
      {"space, vertical load off the origin", 3, makeCase(1.0, {load(100, 0, 0, 0, 0, 0, 0, 3, 4)}),
       {100, 0, 0, 0, 400, -300}},
      {"space, vertical load at Y = 2", 3, makeCase(1.0, {load(1, 0, 0, 0, 0, 0, 0, 2, 0)}), {1, 0, 0, 0, 0, -2}},
      // Plane: Z components and the Z coordinate are not used.
      {"plane, horizontal load, scale", 2, makeCase(1.5, {load(0, 10, 0, 99, 99, 99, 2, 0, 99)}),
       {0, 15, 0, 0, 0, 30}},
      {"plane, two loads", 2, makeCase(2.0, {load(-500, 40, 60, 0, 0, 0, 6, 12, 0), load(10, 0, 5, 0, 0, 0, 1, -1, 0)}),
       // (60 + 6*40 + 12*500) + (5 + 0 + 1*10) = 6315
       {-980, 80, 0, 0, 0, 12630}},
      {"specified point: no resultant", 3, makeCase(2.0, {load(100, 1, 2, 3, 4, 5, 6, 7, 8)}, 1), {0, 0, 0, 0, 0, 0}},
      {"no loads", 3, makeCase(2.0, {}), {0, 0, 0, 0, 0, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    auto c = context(r.dim, {r.lc});
    Vec6 eq;
    eq.fill(7.0);  // content at entry does not matter
    EQLOADCASE(c->input.LOADTAB, c->state, 1, eq);
    expectVec(eq, r.want);
  }
}

TEST(EqLoadCase, CaseNumberOutsideTheTableGivesZero) {
  auto c = context(3, {makeCase(1.0, {load(100, 0, 0, 0, 0, 0, 0, 0, 0)})});
  for (int n : {0, 2, -1}) {
    Vec6 eq;
    eq.fill(7.0);
    EQLOADCASE(c->input.LOADTAB, c->state, n, eq);
    expectVec(eq, {0, 0, 0, 0, 0, 0});
  }
}

TEST(EqLoadComb, FactoredSumOfMembers) {
  auto c = context(3, {makeCase(1.5, {load(-100, 10, 20, 30, 40, 50, 12, 24, 36), load(-200, 0, 0, 0, 0, 0, 6, -6, 0)}),
                       makeCase(1.0, {load(1000, 1000, 1000, 1000, 1000, 1000, 1, 1, 1)}, 1),
                       makeCase(2.0, {load(0, 0, 0, 10, 0, 0, 12, 0, 0)})});
  LoadComb cb;
  // Case 1 twice (1.2 + 0.5 = 1.7), the specified-point case adds nothing,
  // case 3: HZ 20 at X = 12 gives MY = -240.
  cb.members = {{1, 1.2}, {2, 1.6}, {1, 0.5}, {3, -1.0}};
  LoadComb empty;
  c->input.LOADTAB.combs = {cb, empty};
  c->input.LOADTAB.NLOADCOMB = 2;

  Vec6 eq;
  eq.fill(7.0);
  EQLOADCOMB(c->input.LOADTAB, c->state, 1, eq);
  const Vec6 case1{-450, 15, 45, 615, -5880, 2010};
  const Vec6 case3{0, 0, 20, 0, -240, 0};
  for (std::size_t k = 0; k < 6; ++k) {
    EXPECT_NEAR(eq[k], 1.2 * case1[k] + 0.5 * case1[k] - case3[k], 1e-9 * (1 + std::abs(eq[k]))) << k;
  }
  eq.fill(7.0);
  EQLOADCOMB(c->input.LOADTAB, c->state, 2, eq);
  expectVec(eq, {0, 0, 0, 0, 0, 0});
}

LoadCase specCase(double scale, std::array<int, 6> flag, std::array<double, 6> disp, std::array<double, 6> ld,
                  std::array<double, 3> coord) {
  LoadCase lc = makeCase(scale, {load(1e6, 0, 0, 0, 0, 0, 0, 0, 0)}, 1);
  lc.specPt.flag = flag;
  lc.specPt.disp = disp;
  lc.specPt.load = ld;
  lc.specPt.coord = coord;
  return lc;
}

TEST(SpecPoint, SpaceGlobalOrderScaledAndMovedToOrigin) {
  // Input slots: 1 X, 2 Y, 3 about Z, 4 Z, 5 about Y, 6 about X.
  auto c = context(3, {specCase(2.0, {0, 1, 1, 0, 2, 1}, {0.01, 0.5, 0.6, 0.02, 0.7, 0.8},
                                {5, 500, 600, 9, 700, 800}, {12, 24, 36})});
  Vec6 eq;
  SpecPt sp;
  SPECPOINT(c->input.LOADTAB, c->state, 1, eq, sp);
  // Global order X, Y, Z, about X, about Y, about Z.
  EXPECT_EQ(sp.flag, (std::array<int, 6>{0, 1, 0, 1, 2, 1}));
  // Flag 0 drops the load, flag 1 the displacement, flag 2 keeps both.
  expectVec(sp.load, {0, 1000, 0, 1600, 1400, 1200});
  expectVec(sp.disp, {0.02, 0, 0.04, 0, 1.4, 0});
  EXPECT_EQ(sp.coord, (std::array<double, 3>{12, 24, 36}));
  // Point loads FY 500, MX 800, MY 700, MZ 600 at (12, 24, 36), then x2:
  // MX 800 - 36*500 = -17200, MY 700, MZ 600 + 12*500 = 6600.
  expectVec(eq, {0, 1000, 0, -34400, 1400, 13200});
}

TEST(SpecPoint, PlaneSlots) {
  auto c = context(2, {specCase(1.5, {1, 0, 1, 7, 7, 7}, {0.1, 0.2, 0.3, 9, 9, 9}, {-100, 40, 60, 9, 9, 9},
                                {2, 4, 99})});
  Vec6 eq;
  SpecPt sp;
  sp.flag = {5, 5, 5, 5, 5, 5};
  SPECPOINT(c->input.LOADTAB, c->state, 1, eq, sp);
  EXPECT_EQ(sp.flag, (std::array<int, 6>{1, 0, 5, 5, 5, 1}));  // slots 3 to 5 not written
  expectVec(sp.load, {-150, 0, 90, 0, 0, 0});
  expectVec(sp.disp, {0, 0.30000000000000004, 0, 0, 0, 0});
  EXPECT_EQ(sp.coord, (std::array<double, 3>{2, 4, 0}));
  // Moment 60 + 2*0 - 4*(-100) = 460, x1.5.
  expectVec(eq, {-150, 0, 0, 0, 0, 690});
}

TEST(SpecPoint, CaseWithoutSpecifiedPointClearsValuesAndKeepsFlags) {
  for (int flag : {0, 2}) {
    LoadCase lc = specCase(2.0, {1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1}, {1, 1, 1});
    lc.SPECPTFLAG = flag;
    auto c = context(3, {lc});
    Vec6 eq;
    eq.fill(7.0);
    SpecPt sp;
    sp.flag = {3, 3, 3, 3, 3, 3};
    sp.load.fill(7.0);
    sp.disp.fill(7.0);
    sp.coord.fill(7.0);
    SPECPOINT(c->input.LOADTAB, c->state, 1, eq, sp);
    expectVec(eq, {0, 0, 0, 0, 0, 0});
    expectVec(sp.load, {0, 0, 0, 0, 0, 0});
    expectVec(sp.disp, {0, 0, 0, 0, 0, 0});
    EXPECT_EQ(sp.coord, (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(sp.flag, (std::array<int, 6>{3, 3, 3, 3, 3, 3}));
  }
}

}  // namespace
}  // namespace kelmo
