// User-defined p-y curves (code 5) against hand interpolation between the
// curves of a set, through the dispatcher.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run/abort.h"
#include "run/f32.h"
#include "soil/lateral/py_hand.h"
#include "soil/lateral/userpy.h"

namespace kelmo::test {
namespace {

struct Curve {
  double depth;
  std::vector<double> y, p;
  // Linear between the points, the last p beyond the last point.
  double at(double v) const {
    for (std::size_t m = 1; m < y.size(); ++m)
      if (y[m] >= v) return p[m] - (p[m] - p[m - 1]) * (y[m] - v) / (y[m] - y[m - 1]);
    return p.back();
  }
};

// Set 1: curves at X = 20, 60 and 200 in. Set 2: curves at 20 and 100 only.
const std::vector<Curve> kSet1 = {{20.0, {0.0, 0.5, 1.0}, {0.0, 100.0, 150.0}},
                                  {60.0, {0.0, 0.25, 1.0, 2.0}, {0.0, 120.0, 300.0, 320.0}},
                                  {200.0, {0.0, 1.0}, {0.0, 400.0}}};
const std::vector<Curve> kSet2 = {{20.0, {0.0, 1.0}, {0.0, 100.0}}, {100.0, {0.0, 1.0}, {0.0, 300.0}}};

// Inch/pound: pile of 120 in, 12 increments of 10 in, head at X = headx, one
// layer of code 5; the entry names set `set` (as a negative number: its
// layers of code 5 take the set, the rest of the pile the soil criteria).
struct UserPile : PyHand {
  explicit UserPile(int set = 1, double headx = 0.0, double groundoff = 0.0) {
    build(120.0, 12, 12.0, {{.code = 5, .top = -100.0, .bot = 400.0}}, headx, groundoff);
    c.piles.PILETAB.PYSET[1] = -set;
    PyUserIn& in = c.input.PYUSERIN;
    in.NSETS = 2;
    in.set.resize(2);
    for (int s = 0; s < 2; ++s)
      for (const Curve& cv : s == 0 ? kSet1 : kSet2)
        in.set[static_cast<std::size_t>(s)].curve.push_back({cv.depth, cv.y, cv.p});
    fillUserPy(c);
    mesh(1);
  }
};

// The expected Es and p at depth t for deflection y of set 1 (curves j-1 and
// j bracketing t), with multipliers pm, ym and factors fp, fy.
struct Expect {
  double es, p;
};
Expect expectAt(const std::vector<Curve>& set, int kc, double t, double y, double pm = 1.0, double ym = 1.0,
                double fp = 1.0, double fy = 1.0) {
  const Curve& c = set[static_cast<std::size_t>(kc - 1)];
  const Curve& l = set[static_cast<std::size_t>(kc - 2)];
  const double ys = y * ym;
  const double ec = pm * c.at(ys) / ys * fp / fy;
  const double el = pm * l.at(ys) / ys * fp / fy;
  const double es = c.depth == t ? ec : ec - (ec - el) * (c.depth - t) / (c.depth - l.depth);
  return {std::max(es, 0.0), pm * c.at(ys) * fp};
}

TEST(UserPy, BetweenAboveAndAtTheCurves) {
  struct Case {
    const char* what;
    int node;  // X = 10 (node - 1)
    int kc;
    double y;
  };
  const std::vector<Case> cases = {
      {"above the first curve: extrapolated from the first two", 2, 2, 0.5},
      {"at the first curve's depth", 3, 2, 0.5},
      {"between the first two curves", 5, 2, 0.5},
      {"between, on another segment", 5, 2, 0.8},
      {"at the second curve's depth: that curve alone", 7, 2, 0.5},
      {"between the second and the last curve", 11, 3, 0.5},
      {"beyond the last points: the last p", 5, 2, 5.0},
      {"the tip", 13, 3, 1.7},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    UserPile s;
    s.y[static_cast<std::size_t>(k.node)] = k.y;
    s.run();
    const Expect e = expectAt(kSet1, k.kc, 10.0 * (k.node - 1), k.y);
    const auto i = static_cast<std::size_t>(k.node);
    EXPECT_NEAR(s.Es[i], e.es, 1e-12 * e.es);
    EXPECT_NEAR(s.p[i], -e.p, 1e-12 * e.p);  // the deeper curve's reaction
    EXPECT_EQ(s.c.state.IERRCODE, 0);
  }
  // Hand values at node 5 (X = 40), y = 0.5: curve 1 gives 100, curve 2
  // gives 180; moduli 200 and 360, halfway in depth: 280.
  UserPile s;
  s.y[5] = 0.5;
  s.run();
  EXPECT_DOUBLE_EQ(s.Es[5], 280.0);
  EXPECT_DOUBLE_EQ(s.p[5], -180.0);
}

TEST(UserPy, GroupMultipliersAndReductionFactors) {
  UserPile s;
  s.multipliers(0.8, 1.5, 0.5, 2.0);  // the factors are switched below
  for (int factors : {0, 1}) {
    SCOPED_TRACE(factors);
    s.c.state.REDFACOPT = factors;
    const double fp = factors ? 0.5 : 1.0, fy = factors ? 2.0 : 1.0;
    s.y.fill(0.0);
    s.y[5] = 0.4;   // scaled deflection 0.6: curve 1 gives 110, curve 2 gives 204
    s.y[11] = -0.3;  // a negative deflection: the reaction acts the other way
    s.run();
    const Expect e5 = expectAt(kSet1, 2, 40.0, 0.4, 0.8, 1.5, fp, fy);
    EXPECT_NEAR(s.Es[5], e5.es, 1e-12 * e5.es);
    EXPECT_NEAR(s.p[5], -e5.p, 1e-12 * e5.p);
    EXPECT_NEAR(e5.p, 0.8 * 204.0 * fp, 1e-12);
    EXPECT_NEAR(e5.es, 0.5 * (0.8 * 110.0 / 0.6 + 0.8 * 204.0 / 0.6) * fp / fy, 1e-9);
    const Expect e11 = expectAt(kSet1, 3, 100.0, 0.3, 0.8, 1.5, fp, fy);
    EXPECT_NEAR(s.Es[11], e11.es, 1e-12 * e11.es);
    EXPECT_NEAR(s.p[11], e11.p, 1e-12 * e11.p);
  }
}

TEST(UserPy, ZeroDeflectionTakesTheFirstSegment) {
  UserPile s;
  s.run();  // every deflection 0
  // Node 5: slopes 200 and 480 of the first segments, halfway: 340.
  EXPECT_NEAR(s.Es[5], 340.0, 1e-9);
  EXPECT_GE(s.p[5], 0.0);
  EXPECT_LT(s.p[5], 1e-10);
  for (int i = 2; i <= 13; ++i) EXPECT_TRUE(std::isfinite(s.Es[static_cast<std::size_t>(i)])) << i;
}

TEST(UserPy, ExtrapolationAboveTheFirstCurveNeverGoesNegative) {
  // Set 2 at X = 0 (node 1 embedded 10 in below the ground): 20 in above the
  // first curve, with a modulus of 300 below and 100 above: 100 - 200 x 20/80
  // = 50; a stiffer curve below turns it to 0.
  UserPile s(2, 0.0, -10.0);
  s.y.fill(0.5);
  s.run();
  EXPECT_NEAR(s.Es[1], 300.0 - (300.0 - 100.0) * 100.0 / 80.0, 1e-12);
  EXPECT_EQ(s.Es[1], 50.0);
  // Curve 2 three times as stiff: 900 - 800 x 1.25 < 0.
  s.c.userpy.PYSETP(2, 2, 2) = 900.0;
  s.run();
  EXPECT_EQ(s.Es[1], 0.0);
  EXPECT_GT(s.Es[3], 0.0);
}

TEST(UserPy, SetShorterThanThePileSetsIerrcode5) {
  UserPile s(2);
  s.openLog();
  s.h.c->units[unit::kResults].open(s.h.t.path(7).string(), UnitMode::Write, "results");
  s.Es.fill(-1.0);
  s.y.fill(0.5);
  s.run();
  EXPECT_EQ(s.status, 0);
  EXPECT_EQ(s.c.state.IERRCODE, 5);
  // Nodes to X = 100 have their moduli (node 11 at the last curve's depth:
  // 150 / 0.5); node 12 (X = 110), which the set does not reach, is cleared
  // and the search ends there: node 13 is left as it was.
  EXPECT_NEAR(s.Es[11], 300.0, 1e-9);
  EXPECT_EQ(s.Es[12], 0.0);
  EXPECT_EQ(s.Es[13], -1.0);
  // The integral reaches the last node handled.
  double sum = 0.0;
  for (int i = 2; i <= 11; ++i) {
    const double x = 10.0 * (i - 1);
    sum += 10.0 * (300.0 - 200.0 * (100.0 - x) / 80.0);
  }
  EXPECT_NEAR(s.c.soil.py.PUSUM(1, 1), sum, 1e-9 * sum);
  const std::string line = "\n\n  -  P-Y CURVES DO NOT EXTEND THE LENGTH OF THE PILE, PILE GROUP =     1\n";
  EXPECT_EQ(s.h.text(7), line);
  EXPECT_EQ(s.h.t.read(10), line);
}

TEST(UserPy, IntegratedResistanceOverEveryNode) {
  UserPile s;
  s.y.fill(0.3);
  s.run();
  // Nodes 2 to 13 (node 1 lies at the ground surface): the last p of the two
  // curves interpolated in depth, times the increment of 10 in.
  double sum = 0.0;
  for (int i = 2; i <= 13; ++i) {
    const double x = 10.0 * (i - 1);
    const double pl = x <= 60.0 ? 320.0 - (320.0 - 150.0) * (60.0 - x) / 40.0 : 400.0 - 80.0 * (200.0 - x) / 140.0;
    sum += 10.0 * pl;
  }
  EXPECT_NEAR(s.c.soil.py.PUSUM(1, 1), sum, 1e-12 * sum);
}

TEST(UserPy, CapPassUsesTheHeadDeflectionAndRawResistance) {
  // Head at X = 50, 10 in below the ground surface; the cap curve at
  // 0.99 x 50, from the deflection of the head (node 1): for the equivalent
  // lateral load, option 1 or option 2 with the record's method 0. The
  // lateral spring (method 1) leaves the stored value alone.
  struct Case {
    int cappass;
    int method;
    bool capCurve;
  };
  for (const Case& k : {Case{1, 0, true}, Case{2, 0, true}, Case{2, 1, false}}) {
    SCOPED_TRACE("option " + std::to_string(k.cappass) + ", method " + std::to_string(k.method));
    UserPile s(1, 50.0, -10.0);
    s.c.state.CAPPASSOPT = k.cappass;
    s.c.input.CAPEMBED.CAPEMBMETH = k.method;
    s.c.soil.py.CAPLEVELP[1] = -1.0;
    s.c.input.PMULTTAB.PMULT[0] = 0.8;
    s.y.fill(0.9);
    s.y[1] = 0.5;
    s.run();
    const double t = f32(0.99) * 50.0;
    if (k.capCurve)
      EXPECT_NEAR(s.c.soil.py.CAPLEVELP[1], 180.0 - (180.0 - 100.0) * (60.0 - t) / 40.0, 1e-12);
    else
      EXPECT_EQ(s.c.soil.py.CAPLEVELP[1], -1.0);
    // The pile pass at node 1 (X = 50).
    const Expect e = expectAt(kSet1, 2, 50.0, 0.5, 0.8);
    EXPECT_NEAR(s.Es[1], e.es, 1e-12 * e.es);
    EXPECT_NEAR(s.p[1], -e.p, 1e-12 * e.p);
  }
}

TEST(UserPy, SoilMovementAndReportMode) {
  UserPile s;
  s.c.input.SMOVIN.SMNPT = 2;
  s.c.state.ANALDIM = 2;
  s.y[5] = 0.2;
  s.ys1[5] = 0.7;  // relative deflection 0.5, soil ahead of the pile
  s.run();
  EXPECT_DOUBLE_EQ(s.Es[5], 280.0);
  EXPECT_DOUBLE_EQ(s.p[5], 180.0);
  EXPECT_DOUBLE_EQ(s.Esys[5], 280.0 * 0.7);
  // While curves are printed a layer of user curves gives nothing.
  UserPile r;
  r.c.py.PYPRINTFLAG = 1;
  r.c.state.PYOUTMODE = 2;
  r.Es.fill(7.0);
  r.run();
  EXPECT_EQ(r.Es[5], 7.0);
  EXPECT_EQ(r.h.text(6), "");
}

TEST(UserPy, GroupWithoutCurvesEndsTheRun) {
  UserPile s(3);  // no set 3
  s.y.fill(0.5);
  s.run();
  EXPECT_EQ(s.status, kStatusInputData);
}

}  // namespace
}  // namespace kelmo::test
