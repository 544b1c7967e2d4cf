// Distributed-load profiles of a load case or combination (CASELOADS,
// COMBLOADS, CLRLOADS, DISTLOADS) and their axial head parts at the cap
// origin (DISTAXIALEQ), against hand values and the rotation of PILETRANS.
#include "tables/profiles.h"
#include "context/caseloads.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "numerics/piletrans.h"
#include "run/abort.h"
#include "run/tables.h"

namespace kelmo {
namespace {

using Vec6 = std::array<double, 6>;
constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180.0;

// A run of `np` pile entries, all of property 1 (length 40, 4 increments:
// points every 10), vertical heads at (0, 0, 0), no load case yet.
struct PileRun {
  std::unique_ptr<RunContext> cp = std::make_unique<RunContext>();
  RunContext& c = *cp;

  PileRun(int dim, int np) {
    c.state.ANALDIM = dim;
    c.state.NPILES = np;
    prop(1, 40.0, 4);
    for (int p = 1; p <= np; ++p) {
      c.piles.PILETAB.PROPNO[static_cast<std::size_t>(p)] = 1;
      c.piles.PILETAB.BETA[static_cast<std::size_t>(p)] = dim == 3 ? kPi / 2.0 : 0.0;
    }
  }
  void prop(int P, double length, int n) {
    c.piles.PILEPROPS.PLENGTH[static_cast<std::size_t>(P)] = length;
    c.piles.PILEPROPS.NINC[static_cast<std::size_t>(P)] = n;
  }
  // Distributed-load set of (depth, load) points; returns its number.
  int set(std::vector<std::array<double, 2>> pts) {
    DistSet s;
    for (const auto& p : pts) {
      s.depth.push_back(p[0]);
      s.load.push_back(p[1]);
    }
    c.input.DISTSETS.set.push_back(s);
    return c.input.DISTSETS.NSETS = static_cast<int>(c.input.DISTSETS.set.size());
  }
  // Load case with the given scale, axial option and distributed loads.
  int loadCase(double scale, int axialOpt, std::vector<DistLoad> dist) {
    LoadCase lc;
    lc.scale = scale;
    lc.distAxialOpt = axialOpt;
    lc.dist = std::move(dist);
    c.input.LOADTAB.cases.push_back(lc);
    return c.input.LOADTAB.NLOADCASE = static_cast<int>(c.input.LOADTAB.cases.size());
  }
  const DistLoadProfile& pr(int p) const { return c.prof.DISTLOADNODE.pile[static_cast<std::size_t>(p)]; }
  void angles(int p, double alpha, double beta, double theta) {
    PileTab& t = c.piles.PILETAB;
    t.ALPHA[static_cast<std::size_t>(p)] = alpha;
    t.BETA[static_cast<std::size_t>(p)] = beta;
    t.THETA[static_cast<std::size_t>(p)] = theta;
  }
};

DistLoad dl(int axis, int ini, int end, int inc, int setY, double fY, int setZ = 0, double fZ = 0.0) {
  DistLoad d;
  d.AXIS = axis;
  d.INI_PILE = ini;
  d.END_PILE = end;
  d.INC_PILE = inc;
  d.SET_Y = setY;
  d.FACTOR_Y = fY;
  d.SET_Z = setZ;
  d.FACTOR_Z = fZ;
  return d;
}

TEST(DistLoadProfile, PileRangesAndSteps) {
  struct Range {
    int ini, end, inc;
    std::set<int> entries;
  } ranges[] = {
      {3, 7, 0, {3, 7}},     // a step of 0: the first and the last entry
      {3, 0, 0, {3}},        // END_PILE 0 stands for INI_PILE
      {3, 0, 2, {3}},
      {7, 3, 2, {3, 5, 7}},  // ends in either order
      {2, 8, 3, {2, 5, 8}},
      {2, 7, 2, {2, 4, 6}},  // the last entry only when the step reaches it
      {5, 5, 0, {5}},
      {1, 8, 1, {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const Range& r : ranges) {
    PileRun run(3, 8);
    const int s = run.set({{0.0, 2.0}, {40.0, 2.0}});
    const int lc = run.loadCase(1.0, 0, {dl(0, r.ini, r.end, r.inc, s, 1.0)});
    CASELOADS(run.c, lc);
    for (int p = 1; p <= 8; ++p) {
      const bool on = r.entries.count(p) == 1;
      const std::string what = std::to_string(r.ini) + "/" + std::to_string(r.end) + "/" +
                               std::to_string(r.inc) + " entry " + std::to_string(p);
      EXPECT_EQ(run.pr(p).n, on ? 5 : 0) << what;
      EXPECT_EQ(run.pr(p).q1[3], on ? 2.0 : 0.0) << what;
    }
    EXPECT_EQ(run.pr(9).n, 0);
  }
}

TEST(DistLoadProfile, SetValuesScaleFactorsAndSums) {
  PileRun run(3, 2);
  // First depth 5 (half an increment): the head point gets 0; a set ending
  // at 25 gives 0 below it.
  const int s1 = run.set({{5.0, 10.0}, {25.0, 30.0}});
  const int s2 = run.set({{0.0, 1.0}, {20.0, 3.0}, {40.0, -1.0}});
  const int s3 = run.set({{0.0, 7.0}});  // one point: no load
  // Local axes: component 1 from SET_Y, component 2 from SET_Z; two loads on
  // entry 1 add point by point; scale 1.5.
  const int lc = run.loadCase(1.5, 1, {dl(0, 1, 0, 0, s1, 2.0, s2, -1.0), dl(0, 1, 2, 1, s2, 1.0, s3, 1.0)});
  CASELOADS(run.c, lc);
  const DistLoadProfile& a = run.pr(1);
  ASSERT_EQ(a.n, 5);
  const double q1[6] = {0, 0 + 1.5 * 1.0, 1.5 * 2 * 15.0 + 1.5 * 2.0, 1.5 * 2 * 25.0 + 1.5 * 3.0,
                        0 + 1.5 * 1.0, 1.5 * -1.0};
  const double q2[6] = {0, 1.5 * -1.0, 1.5 * -2.0, 1.5 * -3.0, 1.5 * -1.0, 1.5 * 1.0};
  for (int l = 1; l <= 5; ++l) {
    EXPECT_NEAR(a.pos[static_cast<std::size_t>(l)], 10.0 * (l - 1), 1e-12) << l;
    EXPECT_NEAR(a.q1[static_cast<std::size_t>(l)], q1[l], 1e-12) << l;
    EXPECT_NEAR(a.q2[static_cast<std::size_t>(l)], q2[l], 1e-12) << l;
  }
  // Local loads have no axial part, whatever the case's axial option.
  EXPECT_EQ(a.axial, 0.0);
  EXPECT_EQ(run.c.prof.DLOADAXIAL, 0);
  // Entry 2: only the second load, component 2 from the one-point set.
  EXPECT_NEAR(run.pr(2).q1[3], 1.5 * 3.0, 1e-12);
  EXPECT_EQ(run.pr(2).q2[3], 0.0);
  // Set lookups at the ends, within the single-precision 1e-8, and outside.
  EXPECT_EQ(DISTSETLOAD(run.c.input.DISTSETS, s2, 40.0 + 5e-9), -1.0);
  EXPECT_EQ(DISTSETLOAD(run.c.input.DISTSETS, s2, -5e-9), 1.0);
  EXPECT_EQ(DISTSETLOAD(run.c.input.DISTSETS, s2, 40.1), 0.0);
  EXPECT_EQ(DISTSETLOAD(run.c.input.DISTSETS, 0, 10.0), 0.0);
  EXPECT_EQ(DISTSETLOAD(run.c.input.DISTSETS, 9, 10.0), 0.0);
}

// Global loads on a battered space pile: the lateral components are the
// pile-axis y and z rows of PILETRANS applied to (0, qY, qZ); the part along
// the pile axis, summed over the increments, acts at the head.
TEST(DistLoadProfile, GlobalLoadsRotatedIntoABatteredPile) {
  // Hand values: ALPHA 0, BETA 60 deg (30 deg from the vertical, leaning
  // toward +Y), THETA 0: y-component sin 60 qY, z-component qZ, axial
  // cos 60 qY per unit length. With THETA 90 deg: y = qZ, z = -sin 60 qY.
  struct Pile {
    double alpha, beta, theta;
    double q1, q2;  // for qY = 2, qZ = 3 (hand values; NaN: check against PILETRANS only)
  } piles[] = {
      {0.0, 60 * kDeg, 0.0, std::sqrt(3.0), 3.0},
      {0.0, 60 * kDeg, 90 * kDeg, 3.0, -std::sqrt(3.0)},
      {0.0, 90 * kDeg, 0.0, 2.0, 3.0},
      {90 * kDeg, 90 * kDeg, 0.0, 3.0, -2.0},
      {30 * kDeg, 70 * kDeg, 20 * kDeg, NAN, NAN},
  };
  for (int axialOpt : {1, 0}) {
    PileRun run(3, 5);
    const int sy = run.set({{0.0, 4.0}, {40.0, 4.0}});
    const int sz = run.set({{0.0, 1.5}, {40.0, 1.5}});
    for (int p = 1; p <= 5; ++p) {
      const Pile& k = piles[p - 1];
      run.angles(p, k.alpha, k.beta, k.theta);
    }
    // Two equal halves, AXIS 1 and AXIS 2 (any value but 0 is global), each
    // qY = 4 x 0.5 x 0.5 = 1 and qZ = 1.5 x 2 x 0.5 = 1.5: together qY = 2, qZ = 3.
    run.loadCase(0.5, axialOpt, {dl(1, 1, 5, 1, sy, 0.5, sz, 2.0), dl(2, 1, 5, 1, sy, 0.5, sz, 2.0)});
    run.c.prof.DLOADAXIAL = 7;  // left from an earlier case
    CASELOADS(run.c, 1);
    for (int p = 1; p <= 5; ++p) {
      const Pile& k = piles[p - 1];
      PTRANS t;
      pileTransform(0, 0, 0, k.alpha, k.beta, k.theta, t);
      // RP is diag(R, R), column-major: R(i, j) at [(j-1)*6 + (i-1)].
      auto R = [&](int i, int j) { return t.RP[static_cast<std::size_t>((j - 1) * 6 + (i - 1))]; };
      const double want1 = R(2, 2) * 2.0 + R(2, 3) * 3.0;
      const double want2 = R(3, 2) * 2.0 + R(3, 3) * 3.0;
      const double wantAx = (R(1, 2) * 2.0 + R(1, 3) * 3.0) * 40.0;
      const DistLoadProfile& a = run.pr(p);
      ASSERT_EQ(a.n, 5);
      for (int l = 1; l <= 5; ++l) {
        EXPECT_NEAR(a.q1[static_cast<std::size_t>(l)], want1, 1e-12) << p;
        EXPECT_NEAR(a.q2[static_cast<std::size_t>(l)], want2, 1e-12) << p;
      }
      if (!std::isnan(k.q1)) {
        EXPECT_NEAR(a.q1[1], k.q1, 1e-12) << p;
        EXPECT_NEAR(a.q2[1], k.q2, 1e-12) << p;
      }
      EXPECT_NEAR(a.axial, axialOpt == 1 ? wantAx : 0.0, 1e-12) << p;
    }
    EXPECT_NEAR(run.pr(1).axial, axialOpt == 1 ? 0.5 * 2.0 * 40.0 : 0.0, 1e-12);
    EXPECT_EQ(run.c.prof.DLOADAXIAL, axialOpt);

    // The axial head parts at the cap origin: entry 1's 40 along its axis
    // (sin 60, cos 60, 0) at the head (1, 2, 3), the others at the origin.
    PileTab& pt = run.c.piles.PILETAB;
    pt.CORX[1] = 1.0, pt.CORY[1] = 2.0, pt.CORZ[1] = 3.0;
    for (int p = 2; p <= 5; ++p) run.c.prof.DISTLOADNODE.pile[static_cast<std::size_t>(p)].axial = 0.0;
    Vec6 eq{1, 1, 1, 1, 1, 1};
    DISTAXIALEQ(run.c, eq);
    if (axialOpt == 1) {
      const double fx = 40.0 * std::sin(60 * kDeg), fy = 40.0 * std::cos(60 * kDeg);
      const Vec6 want{1 + fx, 1 + fy, 1.0, 1 + (2.0 * 0.0 - 3.0 * fy), 1 + (3.0 * fx - 1.0 * 0.0),
                      1 + (1.0 * fy - 2.0 * fx)};
      for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(eq[i], want[i], 1e-12) << i;
    } else {
      EXPECT_EQ(eq, (Vec6{1, 1, 1, 1, 1, 1}));  // DLOADAXIAL 0: nothing added
    }
    EXPECT_EQ(run.c.num.pi, kPi);
  }
}

TEST(DistLoadProfile, PlaneRowsUnderGlobalAndLocalLoads) {
  // Row 1 battered 30 deg from the vertical, row 2 vertical; a linear set
  // from 1 at the head to 3 at the tip, factor 2: qY = 2 .. 6, the integral
  // over the 40 of length 160.
  PileRun run(2, 2);
  run.c.piles.PILETAB.ALPHA[1] = 30 * kDeg;
  const int s = run.set({{0.0, 1.0}, {40.0, 3.0}});
  run.loadCase(1.0, 1, {dl(1, 1, 2, 1, s, 2.0, s, 5.0)});
  CASELOADS(run.c, 1);
  const double c30 = std::cos(30 * kDeg), s30 = std::sin(30 * kDeg);
  EXPECT_NEAR(run.pr(1).q1[1], 2.0 * c30, 1e-12);
  EXPECT_NEAR(run.pr(1).q1[5], 6.0 * c30, 1e-12);
  EXPECT_EQ(run.pr(1).q2[5], 0.0);  // plane: component 1 only, SET_Z ignored
  EXPECT_NEAR(run.pr(1).axial, 160.0 * s30, 1e-12);
  // The vertical row takes the whole intensity and no axial part.
  EXPECT_NEAR(run.pr(2).q1[3], 4.0, 1e-12);
  EXPECT_NEAR(run.pr(2).axial, 0.0, 1e-12);
  EXPECT_EQ(run.c.prof.DLOADAXIAL, 1);
  // At the origin: along the row's axis (cos 30 down, sin 30 along Y) from
  // its head at (2, 1); slots 3 to 5 untouched.
  run.c.piles.PILETAB.CORX[1] = 2.0;
  run.c.piles.PILETAB.CORY[1] = 1.0;
  run.c.prof.DISTLOADNODE.pile[2].axial = 0.0;
  Vec6 eq{};
  DISTAXIALEQ(run.c, eq);
  const double fx = 160.0 * s30 * c30, fy = 160.0 * s30 * s30;
  EXPECT_NEAR(eq[0], fx, 1e-11);
  EXPECT_NEAR(eq[1], fy, 1e-11);
  EXPECT_EQ(eq[2], 0.0);
  EXPECT_EQ(eq[3], 0.0);
  EXPECT_EQ(eq[4], 0.0);
  EXPECT_NEAR(eq[5], 2.0 * fy - 1.0 * fx, 1e-11);
  // Local axes in a plane run: qY as given, whatever the batter.
  run.c.input.LOADTAB.cases[0].dist = {dl(0, 1, 0, 0, s, 2.0)};
  CASELOADS(run.c, 1);
  EXPECT_NEAR(run.pr(1).q1[5], 6.0, 1e-12);
  EXPECT_EQ(run.pr(1).axial, 0.0);
  EXPECT_EQ(run.pr(2).n, 0);  // cleared from the earlier case
  EXPECT_EQ(run.c.prof.DLOADAXIAL, 0);
}

TEST(DistLoadProfile, CombinationsClearAndAccumulate) {
  PileRun run(3, 3);
  const int s = run.set({{0.0, 1.0}, {40.0, 1.0}});
  run.loadCase(2.0, 1, {dl(1, 1, 0, 0, s, 1.0)});    // global on entry 1
  run.loadCase(3.0, 0, {dl(0, 1, 2, 1, s, 1.0)});    // local on 1 and 2
  run.loadCase(5.0, 0, {dl(0, 3, 0, 0, s, 1.0)});    // entry 3, not a member
  run.angles(1, 0.0, 60 * kDeg, 0.0);
  LoadComb cb;
  cb.members = {{1, 0.5}, {2, 2.0}, {1, 1.0}};
  run.c.input.LOADTAB.combs.push_back(cb);
  run.c.input.LOADTAB.NLOADCOMB = 1;
  CASELOADS(run.c, 3);  // leaves entry 3 loaded
  COMBLOADS(run.c, 1);
  const double sb = std::sin(60 * kDeg);
  // Entry 1: case 1 twice (factors 0.5 and 1, scale 2: 3 x qY = 1), case 2 (3 x 2).
  EXPECT_NEAR(run.pr(1).q1[2], 3.0 * sb + 6.0, 1e-12);
  EXPECT_NEAR(run.pr(1).axial, 3.0 * 0.5 * 40.0, 1e-12);
  EXPECT_NEAR(run.pr(2).q1[2], 6.0, 1e-12);
  EXPECT_EQ(run.pr(3).n, 0);
  EXPECT_EQ(run.pr(3).q1[2], 0.0);
  EXPECT_EQ(run.c.prof.DLOADAXIAL, 1);
  // CLRLOADS keeps positions and DLOADAXIAL, drops loads and counts.
  CLRLOADS(run.c.prof.DISTLOADNODE, run.c.state.NPILES);
  EXPECT_EQ(run.pr(1).n, 0);
  EXPECT_EQ(run.pr(1).q1[2], 0.0);
  EXPECT_EQ(run.pr(1).axial, 0.0);
  EXPECT_EQ(run.pr(1).pos[2], 10.0);
  EXPECT_EQ(run.c.prof.DLOADAXIAL, 1);
}

TEST(DistLoadProfile, HundredOneLimitAndBadEntries) {
  // 100 increments fill the 101 points, the last one at the tip.
  PileRun run(3, 3);
  run.prop(2, 50.0, 100);
  run.c.piles.PILETAB.PROPNO[2] = 2;
  const int s = run.set({{0.0, 0.0}, {50.0, 5.0}});
  run.loadCase(1.0, 0, {dl(0, 2, 0, 0, s, 1.0)});
  CASELOADS(run.c, 1);
  const DistLoadProfile& a = run.pr(2);
  ASSERT_EQ(a.n, 101);
  EXPECT_NEAR(a.pos[101], 50.0, 1e-12);
  EXPECT_NEAR(a.q1[101], 5.0, 1e-12);
  EXPECT_NEAR(a.q1[51], 2.5, 1e-12);

  // A property the profile cannot hold, an entry without property and an
  // entry beyond NPILES end the run with a message, writing nothing past
  // the profile.
  struct Bad {
    int ninc, ini;
    const char* text;
  } bad[] = {
      {101, 2, "pile group 2: pile property 2 has 101 increments"},
      {0, 2, "pile group 2: pile property 2 has 0 increments"},
      {100, 4, "pile group 4: there are only 3 pile groups"},
  };
  for (const Bad& b : bad) {
    run.prop(2, 50.0, b.ninc);
    run.c.input.LOADTAB.cases[0].dist = {dl(0, b.ini, 0, 0, s, 1.0)};
    try {
      CASELOADS(run.c, 1);
      ADD_FAILURE() << b.text;
    } catch (const RunAbort& e) {
      EXPECT_EQ(e.status(), kStatusInputData);
      EXPECT_NE(std::string(e.what()).find(b.text), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("load case 1, distributed load 1"), std::string::npos) << e.what();
    }
    EXPECT_LE(run.pr(2).n, 101);
  }
}

// The load a check computes before the analysis (DISTAXIALLOAD, on scratch
// profiles from the tables it is given) is the one the analysis adds
// (CASELOADS or COMBLOADS, then DISTAXIALEQ), bit for bit, for battered
// piles off the origin under global and local loads with and without the
// axial option, and it leaves the run's own profiles alone.
TEST(DistLoadProfile, ScratchLoadIsTheAnalysisLoad) {
  PileRun run(3, 4);
  const double angles[4][3] = {{0.0, 80 * kDeg, 0.0}, {30 * kDeg, 70 * kDeg, 20 * kDeg}, {0.0, 90 * kDeg, 0.0},
                               {200 * kDeg, 75 * kDeg, 0.0}};
  PileTab& pt = run.c.piles.PILETAB;
  for (int p = 1; p <= 4; ++p) {
    run.angles(p, angles[p - 1][0], angles[p - 1][1], angles[p - 1][2]);
    const auto e = static_cast<std::size_t>(p);
    pt.CORX[e] = 0.5 * p, pt.CORY[e] = -3.0 + 2.0 * p, pt.CORZ[e] = p % 2 == 0 ? 1.25 : -0.75;
  }
  run.prop(2, 30.0, 7);
  pt.PROPNO[2] = 2;
  const int sy = run.set({{0.0, 20.0}, {17.0, 0.0}});
  const int sz = run.set({{3.0, 4.0}, {40.0, -6.0}});
  run.loadCase(1.3, 1, {dl(1, 1, 4, 1, sy, 1.0, sz, 0.5)});
  run.loadCase(0.7, 0, {dl(1, 1, 4, 1, sy, 2.0, sz, 1.0)});  // axial option off: nothing at the heads
  run.loadCase(2.0, 1, {dl(0, 2, 4, 2, sy, 1.0), dl(1, 4, 0, 0, sz, -3.0)});
  LoadComb cb;
  cb.members = {{1, 0.9}, {3, 1.6}, {2, 1.0}};
  run.c.input.LOADTAB.combs.push_back(cb);
  run.c.input.LOADTAB.NLOADCOMB = 1;
  const DistLoadPiles piles{pt, run.c.piles.PILEPROPS, 4, true};
  auto check = [&](DistLoadSource source, int n) {
    const std::string what = (source == DistLoadSource::kCase ? "case " : "combination ") + std::to_string(n);
    const Vec6 start{1.0, -2.0, 3.0, 0.25, -0.5, 7.0};
    Vec6 want = start;
    if (source == DistLoadSource::kCase)
      CASELOADS(run.c, n);
    else
      COMBLOADS(run.c, n);
    DISTAXIALEQ(run.c, want);
    const DistLoadNode before = run.c.prof.DISTLOADNODE;
    const int flag = run.c.prof.DLOADAXIAL;
    Vec6 got = start;
    DISTAXIALLOAD(run.c.input.LOADTAB, run.c.input.DISTSETS, piles, source, n, got);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(got[i], want[i]) << what << " slot " << i;
    for (int p = 1; p <= 4; ++p) {
      const auto e = static_cast<std::size_t>(p);
      EXPECT_EQ(run.c.prof.DISTLOADNODE.pile[e].axial, before.pile[e].axial) << what;
      EXPECT_EQ(run.c.prof.DISTLOADNODE.pile[e].q1, before.pile[e].q1) << what;
    }
    EXPECT_EQ(run.c.prof.DLOADAXIAL, flag) << what;
    return got != start;
  };
  EXPECT_TRUE(check(DistLoadSource::kCase, 1));
  EXPECT_FALSE(check(DistLoadSource::kCase, 2));
  EXPECT_TRUE(check(DistLoadSource::kCase, 3));
  EXPECT_TRUE(check(DistLoadSource::kCombination, 1));
  // A load of the scratch profiles ends the run as the analysis would.
  run.c.input.LOADTAB.cases[2].dist = {dl(1, 5, 0, 0, sy, 1.0)};
  Vec6 eq{};
  EXPECT_THROW(DISTAXIALLOAD(run.c.input.LOADTAB, run.c.input.DISTSETS, piles, DistLoadSource::kCase, 3, eq),
               RunAbort);
}

}  // namespace
}  // namespace kelmo
