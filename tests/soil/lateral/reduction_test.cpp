// Reduction factors along depth and the soil movement at the nodes of a pile
// (REDFACAT, PYREDFAC, SOILMOVPILE, SOILMOV1/2, CLRNODE*).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "tables/soilmove.h"
#include "run/tables.h"
#include "soil/lateral/reduction.h"

namespace kelmo {
namespace {

void addSet(RunContext& c, std::vector<std::array<double, 3>> pts) {
  RedFacSet s;
  s.RFNPT = static_cast<int>(pts.size());
  for (const auto& p : pts) {
    s.RFDEPTH.push_back(p[0]);
    s.RFPFAC.push_back(p[1]);
    s.RFYFAC.push_back(p[2]);
  }
  c.input.REDFACSET.set.push_back(s);
  c.input.REDFACSET.RFNSET = static_cast<int>(c.input.REDFACSET.set.size());
}

TEST(ReductionFactors, BetweenAtAndBeyondTheSetPoints) {
  auto cp = std::make_unique<RunContext>();
  RunContext& c = *cp;
  addSet(c, {{0, 1.0, 1.0}, {120, 0.5, 0.8}});
  addSet(c, {{10, 0.9, 0.95}, {20, 0.6, 0.7}, {40, 0.2, 0.3}});
  addSet(c, {});                // no points
  addSet(c, {{5, 0.5, 0.6}});  // one point
  struct Case {
    int set;
    double x, fp, fy;
  } cases[] = {
      {1, 60, 0.75, 0.9},   {1, 120, 0.5, 0.8},  {1, 120.5, 1, 1},   {1, -1, 1, 1},      {2, 10, 0.9, 0.95},
      {2, 15, 0.75, 0.825}, {2, 20, 0.6, 0.7},   {2, 30, 0.4, 0.5},  {2, 40, 0.2, 0.3},  {2, 5, 1, 1},
      {2, 50, 1, 1},        {3, 10, 1, 1},       {4, 5, 0.5, 0.6},   {4, 6, 1, 1},       {0, 60, 1, 1},
      {5, 60, 1, 1},        {-1, 60, 1, 1},
  };
  for (const Case& k : cases) {
    double fp = -9, fy = -9;
    REDFACAT(c.input.REDFACSET, k.set, k.x, fp, fy);
    EXPECT_NEAR(fp, k.fp, 1e-12) << "set " << k.set << " x " << k.x;
    EXPECT_NEAR(fy, k.fy, 1e-12) << "set " << k.set << " x " << k.x;
  }
  double fp = 0, fy = 0;
  REDFACAT(c.input.REDFACSET, 2, std::nan(""), fp, fy);
  EXPECT_EQ(fp, 1.0);
  EXPECT_EQ(fy, 1.0);

  // Through the set of a pile entry.
  c.piles.PILETAB.RFLSET[1] = 2;
  int set = -1;
  PYREDFAC(c.piles.PILETAB, c.input.REDFACSET, 1, set, 30, fp, fy);
  EXPECT_EQ(set, 2);
  EXPECT_NEAR(fp, 0.4, 1e-12);
  PYREDFAC(c.piles.PILETAB, c.input.REDFACSET, 2, set, 30, fp, fy);
  EXPECT_EQ(set, 0);
  EXPECT_EQ(fp, 1.0);
  EXPECT_EQ(fy, 1.0);
}

// One vertical pile entry with nodes at X = head + 0, 60, 120, ... (n
// increments of 60) and soil movement points (X, along Y, along Z).
struct MovePile {
  std::unique_ptr<RunContext> cp = std::make_unique<RunContext>();
  RunContext& c = *cp;
  SoilMoveTab sm;
  std::array<double, 12> m{};

  MovePile(int dim, double headX, int n, double ground, std::vector<std::array<double, 3>> pts) {
    c.state.ANALDIM = dim;
    c.state.NPILES = 1;
    PileTab& t = c.piles.PILETAB;
    t.CORX[1] = t.HEADX[1] = headX;
    t.GROUNDOFF[1] = ground - headX;
    t.PROPNO[1] = 1;
    t.BETA[1] = std::numbers::pi / 2.0;  // vertical space pile
    c.piles.PILEPROPS.NINC[1] = n;
    for (int i = 1; i <= n + 1; ++i) c.piles.NODEDEPTH(1, i) = headX + 60.0 * (i - 1);
    SoilMoveIn& s = c.input.SMOVIN;
    s.SMNPT = static_cast<int>(pts.size());
    for (std::size_t k = 0; k < pts.size(); ++k) {
      s.SMDEPTH[k] = pts[k][0];
      s.SMOVY[k] = pts[k][1];
      s.SMOVZ[k] = pts[k][2];
    }
    m.fill(-7.0);
  }
  void run(int comp) {
    SOILMOVPILE(c.state, c.input.SMOVIN, c.piles.PILETAB, 1, sm);
    m.fill(-7.0);
    if (comp == 1) SOILMOV1(c.piles, sm, 1, m);
    if (comp == 2) SOILMOV2(c.piles, sm, 1, m);
  }
};

TEST(SoilMovement, NodesBetweenAtAndBeyondTheProfilePoints) {
  // Depths 0, 0, 240 with movements 2, 4, 0; ground at X = 60; nodes at
  // X = 0 .. 300 (node 1 above the ground).
  MovePile p(3, 0.0, 5, 60.0, {{0, 2, -2}, {0, 4, -4}, {240, 0, 0}});
  p.run(1);
  EXPECT_EQ(p.m[1], 0.0);                  // above the ground surface
  EXPECT_NEAR(p.m[2], 4.0 - 1.0, 1e-12);   // at the ground: 4 + 60 (0 - 4) / 240
  EXPECT_NEAR(p.m[3], 2.0, 1e-12);         // X = 120
  EXPECT_NEAR(p.m[5], 0.0, 1e-12);         // the last point itself
  EXPECT_EQ(p.m[6], 0.0);                  // below the last point
  EXPECT_EQ(p.m[7], -7.0);                 // beyond the pile's nodes: untouched
  // The zero-length first interval gives the mean at its depth.
  p.c.piles.PILETAB.GROUNDOFF[1] = 0.0;
  p.run(1);
  EXPECT_NEAR(p.m[1], 3.0, 1e-12);
  // Component 2 and the fraction of the movement.
  p.sm.SOILMOVFRAC = 0.5;
  SOILMOV2(p.c.piles, p.sm, 1, p.m);
  EXPECT_NEAR(p.m[1], -1.5, 1e-12);
  EXPECT_NEAR(p.m[3], -1.0, 1e-12);
}

TEST(SoilMovement, ReversedMovementKeepsItsDirection) {
  for (double sgn : {1.0, -1.0}) {
    MovePile p(3, 0.0, 2, 0.0, {{0, 3 * sgn, -1 * sgn}, {120, 1 * sgn, 1 * sgn}});
    p.run(1);
    EXPECT_NEAR(p.m[2], 2.0 * sgn, 1e-12);
    p.run(2);
    EXPECT_NEAR(p.m[2], 0.0, 1e-12);
    EXPECT_NEAR(p.m[1], -1.0 * sgn, 1e-12);
    // A section turned by 90 degrees about the axis: pile y is global Z,
    // pile z is minus global Y.
    p.c.piles.PILETAB.THETA[1] = std::numbers::pi / 2.0;
    p.run(1);
    EXPECT_NEAR(p.m[1], -1.0 * sgn, 1e-12);
    p.run(2);
    EXPECT_NEAR(p.m[1], -3.0 * sgn, 1e-12);
  }
  // Plane: a vertical row takes the movement along Y whole, a battered one
  // its part across the pile; component 2 is 0.
  MovePile q(2, 0.0, 2, 0.0, {{0, -2, 5}, {120, -2, 5}});
  q.run(1);
  EXPECT_NEAR(q.m[1], -2.0, 1e-12);
  q.run(2);
  EXPECT_EQ(q.m[1], 0.0);
  q.c.piles.PILETAB.ALPHA[1] = std::numbers::pi / 3.0;
  q.run(1);
  EXPECT_NEAR(q.m[2], -1.0, 1e-12);
}

TEST(SoilMovement, ProfileOfAPileBelowTheOriginFollowsItsHead) {
  // Head at X = 100; the movement is given at X = 100 and 220, i.e. at the
  // head and 120 below it. Nodes at X = 100, 160, 220, 280.
  MovePile p(3, 100.0, 3, 100.0, {{100, 6, 0}, {220, 0, 0}});
  p.run(1);
  EXPECT_EQ(p.sm.pile[1].depth[1], 0.0);
  EXPECT_EQ(p.sm.pile[1].depth[2], 120.0);
  EXPECT_NEAR(p.m[1], 6.0, 1e-12);
  EXPECT_NEAR(p.m[2], 3.0, 1e-12);
  EXPECT_NEAR(p.m[3], 0.0, 1e-12);
  EXPECT_EQ(p.m[4], 0.0);
}

TEST(SoilMovement, SinglePointAndEmptyProfile) {
  MovePile p(3, 0.0, 2, 0.0, {{60, 2, 0}});
  p.run(1);
  EXPECT_EQ(p.m[1], 0.0);
  EXPECT_NEAR(p.m[2], 2.0, 1e-12);
  EXPECT_EQ(p.m[3], 0.0);
  p.c.input.SMOVIN.SMNPT = 0;
  p.run(1);
  EXPECT_EQ(p.sm.pile[1].n, 0);
  EXPECT_EQ(p.m[2], 0.0);
}

// Node depths are summed from the increments: a node a rounding error above
// the first or below the last profile depth takes the value given there; a
// node beyond the allowance (a billionth of the pile length) keeps none.
TEST(SoilMovement, NodesWithinRoundingOfTheProfileEndsTakeTheirValues) {
  MovePile p(3, 0.0, 4, -1.0, {{0, 1, 0}, {240, 3, 0}});
  p.c.piles.PILEPROPS.PLENGTH[1] = 240.0;  // an allowance of 2.4e-7
  auto& x = p.c.piles;
  x.NODEDEPTH(1, 1) = -1e-13;
  x.NODEDEPTH(1, 5) = 240.0 + 3e-14;
  p.run(1);
  EXPECT_EQ(p.m[1], 1.0);
  EXPECT_NEAR(p.m[3], 2.0, 1e-12);
  EXPECT_EQ(p.m[5], 3.0);
  x.NODEDEPTH(1, 1) = -1e-6;
  x.NODEDEPTH(1, 5) = 240.0 + 1e-6;
  p.run(1);
  EXPECT_EQ(p.m[1], 0.0);
  EXPECT_EQ(p.m[5], 0.0);
  // A one-point profile reaches a node within the allowance on either side.
  MovePile q(3, 0.0, 2, 0.0, {{60, 2, 0}});
  q.c.piles.PILEPROPS.PLENGTH[1] = 120.0;
  for (double d : {60.0 - 1e-12, 60.0 + 1e-12}) {
    q.c.piles.NODEDEPTH(1, 2) = d;
    q.run(1);
    EXPECT_EQ(q.m[2], 2.0) << d;
  }
}

TEST(SoilMovement, ClearNodesStaysWithinThePileAndTheArray) {
  MovePile p(3, 0.0, 3, 0.0, {});
  std::array<double, 8> a;
  for (auto clr : {CLRNODE1, CLRNODE2, CLRNODE3}) {
    a.fill(5.0);
    clr(p.c.piles, 1, a);
    EXPECT_EQ(a[0], 5.0);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(a[static_cast<std::size_t>(i)], 0.0) << i;
    EXPECT_EQ(a[5], 5.0);
  }
  // An array shorter than the pile is cleared as far as it goes.
  std::array<double, 3> s{5, 5, 5};
  CLRNODE1(p.c.piles, 1, s);
  EXPECT_EQ(s[2], 0.0);
  // The same for the soil movement.
  SOILMOV1(p.c.piles, p.sm, 1, s);
  CLRNODE2(p.c.piles, 0, s);  // no such entry: nothing
}

}  // namespace
}  // namespace kelmo
