// Rock criteria: vuggy limestone (code 6) and weak rock (code 9) against hand
// values from their formulas, through the dispatcher; their report blocks;
// the input check of rock layers.
#include <cmath>
#include <iomanip>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run/abort.h"
#include "run/f32.h"
#include "soil/lateral/py_hand.h"

namespace kelmo::test {
namespace {

// Inch/pound: pile of 120 in, b = 12 in, head at the ground surface, one rock
// layer from 0 to 240 in. qu in psi (never converted), Er in psi, krm, RQD.
struct RockPile : PyHand {
  RockPile(int code, int ninc, double qu, double er = 0.0, double krm = 0.0, double rqd = 0.0) {
    build(120.0, ninc, 12.0, {{.code = code, .top = 0.0, .bot = 240.0, .c = qu, .gam = 0.03, .e50 = krm, .prm = rqd}});
    c.soil.prof.PROFER[1] = c.soil.prof.PROFER[2] = er;
    mesh(1);
  }
  // The report (outmode 2 unless given) of node 1 alone at X = x.
  void report(double x, int outmode = 2, int plot = 0, int layer = 1) {
    reportAt(x, outmode, plot, layer);
    run();
  }
};

// ---------------------------------------------------------------------------
// Vuggy limestone: qu = 1000 psi, su = 500, b = 12 at node 7 (z = 60).
struct Vuggy {
  double su = 500.0, b = 12.0;
  double k0 = 2000.0 * su;
  double y1 = f32(0.0004) * b;
  double p1 = k0 * y1;
  double pu = b * su;
  double y2 = (pu - p1) / (100.0 * su) + y1;
  double p(double y) const { return y < y1 ? k0 * y : (y < y2 ? p1 + 100.0 * su * (y - y1) : pu); }
};

TEST(RockVuggy, BranchesAndTheirBoundaries) {
  const Vuggy v;
  // 0.0004 is a single-precision constant: p1 = 0.8 su b and y2 = 0.0024 b
  // to its precision.
  EXPECT_NEAR(v.p1, 0.8 * v.su * v.b, 1e-7 * v.p1);
  EXPECT_NEAR(v.y2, 0.0024 * v.b, 1e-7 * v.y2);
  struct Case {
    const char* what;
    double y;
    double p;
  };
  const double below1 = std::nextafter(v.y1, 0.0);
  const double below2 = std::nextafter(v.y2, 0.0);
  const std::vector<Case> cases = {
      {"initial line", 0.5 * v.y1, v.k0 * 0.5 * v.y1},
      {"just below y1", below1, v.k0 * below1},
      {"y1: the second line starts at p1", v.y1, v.p1},
      {"second line", 0.5 * (v.y1 + v.y2), v.p1 + 100.0 * v.su * 0.5 * (v.y2 - v.y1)},
      {"just below y2", below2, v.p1 + 100.0 * v.su * (below2 - v.y1)},
      {"y2: pu", v.y2, v.pu},
      {"far beyond", 3.0, v.pu},
  };
  for (int statik : {1, 0}) {
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(k.what) + (statik ? " static" : " cyclic"));
      RockPile s(6, 12, 1000.0);
      s.c.solv.STATICLOAD = statik;
      s.c.solv.NCYCLES = 10.0;
      EXPECT_EQ(s.pAt(7, k.y), -k.p);
      EXPECT_NEAR(s.Es[7], k.p / k.y, 1e-12 * k.p / k.y);
      EXPECT_EQ(s.c.soil.py.PUSUM(1, 1), 0.0);  // no integrated resistance
    }
  }
  // Continuity at both joints.
  EXPECT_NEAR(v.k0 * below1, v.p1, 1e-9 * v.p1);
  EXPECT_NEAR(v.p1 + 100.0 * v.su * (below2 - v.y1), v.pu, 1e-9 * v.pu);
}

TEST(RockVuggy, MultipliersFactorsAndTinyDeflection) {
  const Vuggy v;
  RockPile s(6, 12, 1000.0);
  s.multipliers(0.8, 1.5, 0.5, 2.0);
  const double yv = 0.5 * (v.y1 + v.y2);
  EXPECT_NEAR(s.pAt(7, yv), -v.p(yv) * 0.8 * 0.5, 1e-9);
  EXPECT_NEAR(s.Es[7], v.p(yv) * 0.8 / yv / 1.5 * 0.5 / 2.0, 1e-6);
  EXPECT_NEAR(s.pAt(7, 1.0), -v.pu * 0.8 * 0.5, 1e-9);
  // Below 1e-14: k0 over the y-multiplier, with the factors; no reaction.
  EXPECT_EQ(s.pAt(7, 0.0), 0.0);
  EXPECT_NEAR(s.Es[7], v.k0 / 1.5 * 0.5 / 2.0, 1e-6);
}

TEST(RockVuggy, ReportBlockAndDefaultPoints) {
  RockPile s(6, 12, 1000.0);
  s.report(60.0);
  const auto echo = s.echoLines();
  const auto curves = s.curveLines();
  ASSERT_EQ(echo.size(), 6u + 17u);
  EXPECT_EQ(echo[0], "");
  EXPECT_EQ(echo[1], "          DEPTH BELOW GS     DIAM        C");
  EXPECT_EQ(echo[2], "                FT            IN     LBS/IN**2");
  EXPECT_EQ(echo[3], "                5.00         12.000   0.5E+03");
  EXPECT_EQ(echo[4], "                                      Y                   P");
  EXPECT_EQ(echo[5], "                                      IN               LBS/IN");
  // Unit 17: the depth, then 17 rows (1P,1X,2(G15.8,2X)) at (k-1) y2 / 15.
  const Vuggy v;
  ASSERT_EQ(curves.size(), 18u);
  EXPECT_DOUBLE_EQ(std::stod(curves[0]), 60.0);
  for (int k = 1; k <= 17; ++k) {
    const std::string& row = curves[static_cast<std::size_t>(k)];
    EXPECT_EQ(row.substr(0, 1), " ");
    EXPECT_EQ(row.size(), 33u) << row;
    std::istringstream in(row);
    double yv = 0, pv = 0;
    in >> yv >> pv;
    const double yk = (k - 1) * v.y2 / 15.0;
    EXPECT_NEAR(yv, yk, 1e-8 * yk + 1e-300);
    EXPECT_NEAR(pv, v.p(yk), 1e-7 * v.pu);
  }
  // The echo rows: 21 blanks, y and p by WREAL 20/5.
  EXPECT_EQ(echo[6 + 16].substr(0, 21), std::string(21, ' '));
}

TEST(RockVuggy, PlotCode) {
  RockPile s(6, 12, 1000.0);
  s.report(60.0, 1, 1);
  EXPECT_EQ(s.c.py.PLOTPYCODE, 6);
  const Vuggy v;
  EXPECT_NEAR(s.c.py.PYPLOTBUF.y(1, 17), 16.0 * v.y2 / 15.0, 1e-15);
  EXPECT_EQ(s.c.py.PYPLOTBUF.p(1, 17), v.pu);
  EXPECT_EQ(s.h.text(6), "");
}

// ---------------------------------------------------------------------------
// Weak rock: qu = 1000 psi, Er = 50000 psi, krm = 0.0005, RQD 50, b = 12;
// 10 increments of 12 in, so node 4 lies at z = 36 = 3b.
constexpr double kEr = 50000.0;
constexpr double kKrm = 0.0005;

struct WeakRock {
  double b = 12.0;
  double alpha = 1.0;
  double sr = 0.0;
  double pur = 0.0, kir = 0.0, yrm = 0.0, yA = 0.0;
  WeakRock(double z, double srv, double rqd = 50.0) : alpha(1.0 - rqd * f32(2.0 / 300.0)), sr(srv) {
    const double zr = z + f32(1e-8);
    if (zr > 3.0 * b) {
      pur = f32(10.4) * alpha * sr * b;
      kir = 500.0 * kEr;
    } else {
      pur = 2.0 * alpha * sr * (b + f32(1.4) * zr);
      kir = (100.0 + 400.0 * zr / (3.0 * b)) * kEr;
    }
    yrm = kKrm * b;
    yA = std::pow(0.5 * pur / (std::pow(yrm, 0.25) * kir), 4.0 / 3.0);
  }
  double p(double y) const { return y < yA ? kir * y : std::min(pur, 0.5 * pur * std::pow(y / yrm, 0.25)); }
};

TEST(RockWeak, RqdFactorIsTheSinglePrecisionConstant) {
  EXPECT_EQ(f32(2.0 / 300.0), 0.006666666828095913);
  EXPECT_NEAR(WeakRock(60.0, 500.0, 100.0).alpha, 1.0 / 3.0, 1e-7);
}

TEST(RockWeak, BranchesStaticAndCyclic) {
  struct Case {
    const char* what;
    int node;
    double yOverYA;   // y / yA (used when yOverYrm is 0)
    double yOverYrm;  // y / yrm
  };
  const std::vector<Case> cases = {
      {"deep, initial line", 6, 0.5, 0.0},
      {"deep, at yA", 6, 1.0, 0.0},
      {"deep, quarter-power curve", 6, 0.0, 5.0},
      {"deep, at 16 yrm the curve reaches pur", 6, 0.0, 16.0},
      {"deep, beyond", 6, 0.0, 40.0},
      {"shallow, initial line", 3, 0.5, 0.0},
      {"shallow, quarter-power curve", 3, 0.0, 2.0},
      {"shallow, capped", 3, 0.0, 30.0},
  };
  for (int statik : {1, 0}) {
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(k.what) + (statik ? " static" : " cyclic"));
      RockPile s(9, 10, 1000.0, kEr, kKrm, 50.0);
      s.c.solv.STATICLOAD = statik;
      s.c.solv.NCYCLES = 0.0;
      const WeakRock w(12.0 * (k.node - 1), 500.0);  // layer 1: sr = average strength / 2
      const double yv = k.yOverYrm > 0.0 ? k.yOverYrm * w.yrm : k.yOverYA * w.yA;
      const double pv = w.p(yv);
      EXPECT_NEAR(s.pAt(k.node, yv), -pv, 1e-9 * pv);
      EXPECT_NEAR(s.Es[static_cast<std::size_t>(k.node)], pv / yv, 1e-9 * pv / yv);
    }
  }
  // Just below yA: the initial line; at yA the curve meets it.
  const WeakRock w(60.0, 500.0);
  RockPile s(9, 10, 1000.0, kEr, kKrm, 50.0);
  const double below = std::nextafter(w.yA, 0.0);
  EXPECT_EQ(s.pAt(6, below), -w.kir * below);
  EXPECT_NEAR(s.pAt(6, w.yA), -w.kir * w.yA, 1e-9 * w.kir * w.yA);
  EXPECT_EQ(w.p(16.0 * w.yrm), w.pur);
}

TEST(RockWeak, DeepAndShallowMeetAtThreeDiameters) {
  // Node 4 (z = 36): zr = 36 + 1e-8 lies beyond 3b, the deep formulas.
  RockPile s(9, 10, 1000.0, kEr, kKrm, 50.0);
  const WeakRock deep(36.0, 500.0);
  const double pur = -s.pAt(4, 100.0 * deep.yrm);
  EXPECT_NEAR(pur, f32(10.4) * deep.alpha * 500.0 * 12.0, 1e-9 * pur);
  // The shallow formulas at 3b give the same values.
  const double alpha = deep.alpha;
  const double shallowPur = 2.0 * alpha * 500.0 * (12.0 + f32(1.4) * 36.0);
  EXPECT_NEAR(shallowPur, pur, 1e-6 * pur);
  EXPECT_NEAR((100.0 + 400.0 * 36.0 / 36.0) * kEr, 500.0 * kEr, 1e-9);
  // Node 3 (z = 24) is shallow.
  const WeakRock shallow(24.0, 500.0);
  EXPECT_NEAR(-s.pAt(3, 100.0 * shallow.yrm), 2.0 * alpha * 500.0 * (12.0 + f32(1.4) * (24.0 + f32(1e-8))),
              1e-9 * pur);
  EXPECT_NEAR(-s.pAt(3, 0.5 * shallow.yA), (100.0 + 400.0 * (24.0 + f32(1e-8)) / 36.0) * kEr * 0.5 * shallow.yA,
              1e-6);
}

// A node whose zr = z + 1e-8 is exactly 3b takes the shallow formulas, which
// there give Kir = 500 Er and pur = 10.4 alpha sr b to single precision.
TEST(RockWeak, ExactlyThreeDiametersIsShallow) {
  const double z = 36.0 - f32(1e-8);
  ASSERT_EQ(z + f32(1e-8), 36.0);
  const double alpha = 1.0 - 50.0 * f32(2.0 / 300.0);
  const double shallow = 2.0 * alpha * 500.0 * (12.0 + f32(1.4) * 36.0);
  const double deep = f32(10.4) * alpha * 500.0 * 12.0;
  ASSERT_GT(std::fabs(shallow - deep), 1e-9 * deep);
  RockPile s(9, 10, 1000.0, kEr, kKrm, 50.0);
  s.c.py.PYCURNPT = 2;
  s.c.input.PYREQ.req.resize(1);
  s.c.input.PYREQ.req[0].y = {1e-6, 1.0};  // the initial line, then far beyond 16 yrm
  s.report(z);
  const auto curves = s.curveLines();
  ASSERT_EQ(curves.size(), 3u);
  double yv = 0, pv = 0;
  std::istringstream(curves[1]) >> yv >> pv;
  EXPECT_NEAR(pv, 500.0 * kEr * 1e-6, 1e-7 * pv);
  // The last point stays in p (report mode, unsigned): the shallow pur.
  EXPECT_NEAR(s.p[1], shallow, 1e-12 * shallow) << std::setprecision(17) << s.p[1] << " " << deep;
}

TEST(RockWeak, InitialRangeCarriesMultipliersAndFactors) {
  RockPile s(9, 10, 1000.0, kEr, kKrm, 50.0);
  s.multipliers(0.8, 1.5, 0.5, 2.0);
  const WeakRock w(60.0, 500.0);
  const double yv = 0.25 * w.yA;
  EXPECT_NEAR(s.pAt(6, yv), -w.kir * yv * 0.8 * 0.5, 1e-9);
  EXPECT_NEAR(s.Es[6], w.kir * 0.8 / 1.5 * 0.5 / 2.0, 1e-3);
  // Beyond yA the same rule.
  const double yb = 5.0 * w.yrm;
  EXPECT_NEAR(s.pAt(6, yb), -w.p(yb) * 0.8 * 0.5, 1e-9 * w.pur);
  EXPECT_NEAR(s.Es[6], w.p(yb) * 0.8 / yb / 1.5 * 0.5 / 2.0, 1e-6 * w.kir);
  // Below 1e-14 the frame's rule: Kir alone, no reaction.
  EXPECT_EQ(s.pAt(6, 0.0), 0.0);
  EXPECT_EQ(s.Es[6], w.kir);
}

// Layer 2 with a strength growing from 1000 psi at its top (X = 60) by
// 20 psi per inch: the layer strength is the average of su from the layer top
// (trapezoid rule in analysis, the mean of the two ends in the report; both
// the same for a straight line).
TEST(RockWeak, LayerStrengthBelowTheFirstLayer) {
  auto build = [](RockPile& s) {
    s.layers({{.code = 9, .top = 0.0, .bot = 60.0, .c = 1000.0, .gam = 0.03, .e50 = kKrm, .prm = 50.0},
              {.code = 9, .top = 60.0, .bot = 240.0, .c = 1000.0, .gam = 0.03, .e50 = kKrm, .prm = 50.0}});
    s.c.soil.prof.PROFSTR[4] = 1000.0 + 20.0 * 180.0;
    for (int j = 1; j <= 4; ++j) s.c.soil.prof.PROFER[static_cast<std::size_t>(j)] = kEr;
    s.mesh(1);
  };
  RockPile s(9, 10, 1000.0, kEr, kKrm, 50.0);
  build(s);
  ASSERT_EQ(s.c.piles.LAYNODES.first(2, 1), 6);
  for (int i : {7, 8, 10}) {
    const double x = 12.0 * (i - 1);
    const double su = (1000.0 + 20.0 * (x - 60.0)) / 2.0;
    const WeakRock w(x, (500.0 + su) / 2.0);
    EXPECT_NEAR(s.pAt(i, 100.0 * w.yrm), -w.pur, 1e-9 * w.pur) << i;
  }
  // Report mode at X = 84: the node alone in layer 2.
  RockPile r(9, 10, 1000.0, kEr, kKrm, 50.0);
  build(r);
  const WeakRock w(84.0, (500.0 + (1000.0 + 20.0 * 24.0) / 2.0) / 2.0);
  r.c.py.PYCURNPT = 1;
  r.c.input.PYREQ.req.resize(1);
  r.c.input.PYREQ.req[0].y = {100.0 * w.yrm};
  r.report(84.0, 2, 0, 2);
  EXPECT_NEAR(r.p[1], w.pur, 1e-9 * w.pur);
}

TEST(RockWeak, IntegratedResistanceIsAForceCountedOnce) {
  RockPile s(9, 10, 1000.0, kEr, kKrm, 50.0);
  s.pAt(6, 0.01);
  // Nodes 2 to 11 (z = 12 .. 120; node 1 lies at the surface): the trapezoid
  // between neighbours, then pur of the tip down to the layer bottom.
  double expect = 0.0;
  for (int i = 2; i < 11; ++i) {
    const WeakRock a(12.0 * (i - 1), 500.0), b(12.0 * i, 500.0);
    expect += 0.5 * (a.pur + b.pur) * 12.0;
  }
  expect += WeakRock(120.0, 500.0).pur * (240.0 - 120.0);
  EXPECT_NEAR(s.c.soil.py.PUSUM(1, 1), expect, 1e-9 * expect);
  // Nothing carries over to the next call.
  s.pAt(6, 0.02);
  EXPECT_NEAR(s.c.soil.py.PUSUM(1, 1), expect, 1e-9 * expect);
}

TEST(RockWeak, ZeroStrengthAfterTheFirstNodeEndsWithStatus21) {
  // The profile (set here, past the input check) falls to 0 at X = 120, the tip.
  RockPile s(9, 10, 1000.0, kEr, kKrm, 50.0);
  s.layers({{.code = 9, .top = 0.0, .bot = 120.0, .c = 1000.0, .gam = 0.03, .e50 = kKrm, .prm = 50.0}});
  s.c.soil.prof.PROFSTR[2] = 0.0;
  s.c.soil.prof.PROFER[1] = s.c.soil.prof.PROFER[2] = kEr;
  s.openLog();
  s.mesh(1);
  s.y.fill(0.01);
  s.run();
  EXPECT_EQ(s.status, 21);
  for (int i = 1; i <= 11; ++i) {
    EXPECT_TRUE(std::isfinite(s.p[static_cast<std::size_t>(i)])) << i;
    EXPECT_TRUE(std::isfinite(s.Es[static_cast<std::size_t>(i)])) << i;
  }
  EXPECT_LT(s.p[10], 0.0);  // the nodes before the tip keep their curves
  const std::string block =
      "\n       --------------------WARNING----------------------\n"
      "       THE UNIAXIAL COMPRESION STRENGTH IS 0 FOR WEAK ROCK \n"
      "       ACCORDING TO THE INPUT DATA.\n"
      "       PLEASE ENTER THE CORRECT VALUE AND RUN IT AGAIN.\n";
  EXPECT_EQ(s.h.text(6), block);
  EXPECT_EQ(s.h.t.read(10), block);
}

TEST(RockWeak, ReportBlockAndDefaultPoints) {
  RockPile s(9, 10, 1000.0, kEr, kKrm, 50.0);
  s.report(60.0);
  const auto echo = s.echoLines();
  const auto curves = s.curveLines();
  const WeakRock w(60.0, 500.0);
  ASSERT_EQ(echo.size(), 7u + 17u);
  EXPECT_EQ(echo[0], "");
  EXPECT_EQ(echo[1], "");
  EXPECT_EQ(echo[2], "              DEPTH     DIAM       C         PU    GAMMA AVG      KRM");
  EXPECT_EQ(echo[3], "                FT       IN    LBS/IN**2 LBS/IN    LBS/FT**3");
  EXPECT_EQ(echo[4], "                5.00    12.000  0.50E+03  0.42E+05  0.52E+02   0.500E-03");
  EXPECT_EQ(echo[5], "                                     Y                   P");
  EXPECT_EQ(echo[6], "                                     IN                LBS/IN");
  // First row: 0.0005 yrm on the initial line.
  const double y1 = f32(0.0005) * w.yrm;
  EXPECT_EQ(echo[7], std::string(21, ' ') + "           0.300E-05           0.750E+02");
  EXPECT_NEAR(w.kir * y1, 75.0, 1e-5);
  // Unit 17: the depth first, then (1P,2(2X,G15.8)) rows.
  ASSERT_EQ(curves.size(), 18u);
  EXPECT_DOUBLE_EQ(std::stod(curves[0]), 60.0);
  const double fr[17] = {f32(0.0005), f32(0.001), f32(0.003), f32(0.006), f32(0.009), f32(0.02),
                         f32(0.04),   f32(0.06),  f32(0.08),  f32(0.1),   f32(0.25),  f32(0.5),
                         f32(0.75),   1.0,        4.0,        8.0,        12.0};
  for (int k = 0; k < 17; ++k) {
    const std::string& row = curves[static_cast<std::size_t>(k + 1)];
    EXPECT_EQ(row.substr(0, 2), "  ");
    EXPECT_EQ(row.size(), 34u) << row;
    std::istringstream in(row);
    double yv = 0, pv = 0;
    in >> yv >> pv;
    const double yk = fr[k] * w.yrm;
    EXPECT_NEAR(yv, yk, 1e-8 * yk) << k;
    EXPECT_NEAR(pv, w.p(yk), 1e-7 * w.pur) << k;
  }
}

TEST(RockWeak, PlotCode) {
  RockPile s(9, 10, 1000.0, kEr, kKrm, 50.0);
  s.report(60.0, 1, 1);
  EXPECT_EQ(s.c.py.PLOTPYCODE, 9);
  const WeakRock w(60.0, 500.0);
  EXPECT_NEAR(s.c.py.PYPLOTBUF.y(1, 1), f32(0.0005) * w.yrm, 1e-18);
  EXPECT_EQ(s.h.text(6), "");
}

// ---------------------------------------------------------------------------
// The input check: bad rock values end the run with a message naming the
// line of the point record that holds the value, the layer and the status of
// bad input data.

struct BadRock {
  const char* name;
  const char* code;    // line 154 of the space fixture: the layer's record 1
  const char* top;     // line 157: its top point record
  const char* bottom;  // line 158: its bottom point record
  const char* message;
};

TEST(RockInput, BadValuesEndTheRunWithMessageAndStatus) {
  const std::string good = "140 300 0 0 5000 0.0005 50 2000 40000";
  const std::string goodBot = "145 350 0 0 6000 0.0005 60 2500 45000";
  const std::vector<BadRock> cases = {
      {"vuggy strength", "0 6", "140 0 0 0 0 0 0 2000 40000", goodBot.c_str(),
       "input data file, line 157: soil-layer section, layer 3 (vuggy limestone, criterion code 6): the uniaxial "
       "compressive strength (property 2) at the top of the layer is 0; it must be above 0 (a layer with one point "
       "record has zero values at its bottom)"},
      {"weak rock modulus", "0 9", good.c_str(), "145 350 0 0 0 0.0005 60 2500 45000",
       "input data file, line 158: soil-layer section, layer 3 (weak rock, criterion code 9): the rock modulus Er "
       "(property 5) at the bottom of the layer is 0; it must be above 0 (a layer with one point record has zero "
       "values at its bottom)"},
      // A negative krm is refused as it is read (input/input_negative_run_test.cpp).
      {"weak rock krm", "0 9", "140 300 0 0 5000 0 50 2000 40000", goodBot.c_str(),
       "input data file, line 157: soil-layer section, layer 3 (weak rock, criterion code 9): the krm (property 6) "
       "at the top of the layer is 0; it must be above 0 (a layer with one point record has zero values at its "
       "bottom)"},
      {"weak rock strength", "0 9", "140 0 0 0 5000 0.0005 50 2000 40000", goodBot.c_str(),
       "input data file, line 157: soil-layer section, layer 3 (weak rock, criterion code 9): the uniaxial "
       "compressive strength (property 2) at the top of the layer is 0; it must be above 0 (a layer with one point "
       "record has zero values at its bottom)"},
      {"weak rock RQD", "0 9", good.c_str(), "145 350 0 0 6000 0.0005 160 2500 45000",
       "input data file, line 158: soil-layer section, layer 3 (weak rock, criterion code 9): the RQD (property 7) "
       "at the bottom of the layer is 160 per cent; it must lie between 0 and 100"},
  };
  auto text = splitLines(fixtureText("input_space.inp"));
  ASSERT_EQ(text[153], "0 9");
  ASSERT_EQ(text[156], good);
  ASSERT_EQ(text[157], goodBot);
  for (const BadRock& b : cases) {
    SCOPED_TRACE(b.name);
    auto t = text;
    t[153] = b.code;
    t[156] = b.top;
    t[157] = b.bottom;
    std::string input;
    for (const std::string& l : t) input += l + "\n";
    TempRun run;
    run.writeNames();
    run.writeInput(input);
    EXPECT_EQ(run.run(), kStatusInputData);
    EXPECT_NE(run.read(10).find(b.message), std::string::npos) << run.read(10);
  }
  // The unchanged fixture and a vuggy limestone layer with strength pass.
  for (const char* code : {"0 9", "0 6"}) {
    auto t = text;
    t[153] = code;
    std::string input;
    for (const std::string& l : t) input += l + "\n";
    TempRun run;
    run.writeNames();
    run.writeInput(input);
    EXPECT_EQ(run.run(), fixtureRunStatus("input_space.inp")) << run.read(10);
  }
}

}  // namespace
}  // namespace kelmo::test

namespace kelmo::test {
namespace {

// Forces reported in kips: every force label of both report blocks, the one
// over the rows' P included, is the output label, because every printed
// force (C, PU, the unit weight and the rows' p) goes through FORCEOUT.
TEST(RockReport, KipsLabelsMatchTheConvertedForces) {
  {
    RockPile s(6, 12, 1000.0);
    s.c.state.KIPSOUT = 1;
    s.c.ustr.outForceS = "KIP";
    s.report(60.0);
    const auto echo = s.echoLines();
    ASSERT_EQ(echo.size(), 6u + 17u);
    EXPECT_EQ(echo[2], "                FT            IN     KIP/IN**2");
    EXPECT_EQ(echo[3], "                5.00         12.000   0.5E+00");
    EXPECT_EQ(echo[5], "                                      IN               KIP/IN");
    std::istringstream last(echo[6 + 16]);
    double yv = 0, pv = 0;
    last >> yv >> pv;
    EXPECT_NEAR(pv, Vuggy().pu / 1000.0, 1e-9);
  }
  {
    RockPile s(9, 10, 1000.0, kEr, kKrm, 50.0);
    s.c.state.KIPSOUT = 1;
    s.c.ustr.outForceS = "KIP";
    s.report(60.0);
    const auto echo = s.echoLines();
    ASSERT_EQ(echo.size(), 7u + 17u);
    EXPECT_EQ(echo[3], "                FT       IN    KIP/IN**2 KIP/IN    KIP/FT**3");
    EXPECT_EQ(echo[4], "                5.00    12.000  0.50E+00  0.42E+02  0.52E-01   0.500E-03");
    EXPECT_EQ(echo[6], "                                     IN                KIP/IN");
    EXPECT_EQ(echo[7], std::string(21, ' ') + "           0.300E-05           0.750E-01");
  }
}

}  // namespace
}  // namespace kelmo::test

#include "soil/lateral/curve_table.h"
#include "soil/lateral/rock.h"

namespace kelmo::test {
namespace {

// su = 50, b = 10: k0 = 2000 su = 1e5 up to y1 = 0.0004 b (p1 = 400), then
// 100 su = 5000 per unit deflection up to pu = b su = 500 at y2 = 0.024
// (with y1 the single-precision 0.0004).
TEST(VuggyLimestoneCurve, TwoLinesAndTheUltimateResistance) {
  VuggyLimestoneCurve cv;
  cv.su = 50.0;
  cv.set(10.0);
  const double y1 = f32(0.0004) * 10.0;
  const double y2 = (500.0 - 1e5 * y1) / 5000.0 + y1;
  EXPECT_NEAR(cv.y2, y2, 1e-15);
  expectCurve(cv, {{y1 / 2.0, 1e5 * y1 / 2.0}, {y1, 1e5 * y1}, {y1 + 0.01, 1e5 * y1 + 50.0}, {y2, 500.0}, {1.0, 500.0}},
              1e-9);
  cv.su = 0.0;  // no strength: no resistance
  cv.set(10.0);
  expectCurve(cv, {{1e-4, 0.0}, {1.0, 0.0}});
}

// alpha = 0.8, sr = 50, krm = 0.001, Eir = 1000, b = 10: yrm = 0.01. Deep
// (z > 3b): pur = 10.4 alpha sr b, Kir = 500 Eir; shallow: pur = 2 alpha sr
// (b + 1.4 z), Kir = (100 + 400 z / 3b) Eir. The line Kir y meets
// 0.5 pur (y / yrm)^(1/4) at yA; pur is reached at 16 yrm.
TEST(WeakRockCurve, InitialLineQuarterPowerAndCap) {
  struct Case {
    double z, pur, kir;
  };
  const double a = 0.8, sr = 50.0;
  const double zs = 15.0 + f32(1e-8);
  for (const Case& k : {Case{40.0, f32(10.4) * a * sr * 10.0, 500.0 * 1000.0},
                        Case{15.0, 2.0 * a * sr * (10.0 + f32(1.4) * zs), (100.0 + 400.0 * zs / 30.0) * 1000.0}}) {
    SCOPED_TRACE("z " + std::to_string(k.z));
    WeakRockCurve cv;
    cv.alpha = a;
    cv.sr = sr;
    cv.krm = 0.001;
    cv.eir = 1000.0;
    cv.set(10.0, k.z);
    EXPECT_NEAR(cv.pur, k.pur, 1e-12 * k.pur);
    EXPECT_NEAR(cv.kir, k.kir, 1e-12 * k.kir);
    const double yA = std::pow(0.5 * k.pur / (std::pow(0.01, 0.25) * k.kir), 4.0 / 3.0);
    EXPECT_NEAR(cv.yA, yA, 1e-12 * yA);
    expectCurve(cv, {{yA / 2.0, k.kir * yA / 2.0},
                     {yA, 0.5 * k.pur * std::pow(yA / 0.01, 0.25)},
                     {0.05, 0.5 * k.pur * std::pow(5.0, 0.25)},
                     {0.16, k.pur},
                     {1.0, k.pur}},
                1e-9);
    EXPECT_NEAR(k.kir * yA, cv.p(yA), 1e-9 * cv.p(yA));  // the pieces meet at yA
  }
  WeakRockCurve none;  // no strength: no resistance, initial modulus 0
  none.set(10.0, 40.0);
  expectCurve(none, {{1e-3, 0.0}});
  EXPECT_EQ(none.k0(), 0.0);
}

}  // namespace
}  // namespace kelmo::test
