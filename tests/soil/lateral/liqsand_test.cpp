// Liquefied sand (code 11) against hand calculation from its formulas,
// through the dispatcher.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run/f32.h"
#include "soil/lateral/py_hand.h"

namespace kelmo::test {
namespace {

// The curve of one node from its formulas (z and b in internal units).
struct LiqHand {
  double A, B, C, Pd, F, Y, q150, pu, y15;
  LiqHand(int unitsys, double z, double b) {
    const bool inch = unitsys == 1;
    const double zm = inch ? z * f32(0.0254) : z;
    A = f32(3e-7) * std::pow(1.0 + zm, f32(6.05));
    B = f32(2.80) * std::pow(1.0 + zm, f32(0.11));
    C = f32(2.85) * std::pow(1.0 + zm, -f32(0.41));
    const double bm = inch ? b * f32(0.0254) : b;
    Pd = bm < f32(0.3) ? bm / f32(0.3) : f32(3.81) * std::log(bm) + f32(5.6);
    F = inch ? f32(5.7143) : 1.0;
    Y = inch ? f32(25.4) : 1000.0;
    q150 = A * std::pow(150.0 * B, C);
    pu = F * Pd * std::min({q150, 15.0, q(b / 2.0)});
    y15 = std::min(150.0, std::pow(15.0 / A, 1.0 / C) / B) / 1000.0;
    if (inch) y15 = y15 * 1000.0 / f32(25.4);
  }
  double q(double y) const { return A * std::pow(B * Y * y, C); }
  double p(double y) const { return std::min(pu, F * Pd * std::min({q150, 15.0, q(y)})); }
};

struct LiqPile : PyHand {
  LiqPile(int unitsys, double length, int ninc, double b) : PyHand(unitsys) {
    onePile(length, ninc, b, {.code = 11, .top = 0.0, .bot = 2.0 * length, .gam = unitsys == 1 ? f32(0.04) : 9.0});
  }
};

TEST(LiqSand, MetreKilonewtonCurve) {
  // 6 m pile, b = 0.6 m, node 7 at z = 3 m.
  const LiqHand h(2, 3.0, 0.6);
  LiqPile s(2, 6.0, 12, 0.6);
  for (double yv : {0.001, 0.01, 0.05, 0.1, 0.3, 1.0}) {
    EXPECT_NEAR(s.pAt(7, yv), -h.p(yv), 1e-12 * h.pu) << yv;
    EXPECT_NEAR(s.Es[7], h.p(yv) / yv, 1e-9 * h.p(yv) / yv) << yv;
  }
  EXPECT_EQ(s.pAt(7, 2.0), -h.pu);
  // Worked by hand: A = 1.3170e-3, B = 3.2613, C = 1.6144, Pd = 3.6538;
  // q(150 mm) = 28.93 and q(b/2) = 88.58 lie above 15 kN/m, so pu = 15 Pd.
  EXPECT_NEAR(h.pu, 54.80631460970731, 1e-12 * 54.8);
  EXPECT_NEAR(s.pAt(7, 0.01), -1.3349669107496407, 1e-12);
  // 10 mm is evaluated as 10 mm of the base curve, scaled by the diameter
  // factor 3.81 ln(0.6) + 5.6.
  EXPECT_NEAR(h.p(0.01), (f32(3.81) * std::log(0.6) + f32(5.6)) * h.A * std::pow(10.0 * h.B, h.C), 1e-12);
}

TEST(LiqSand, InchPoundConvertsIntoMillimetresAndBack) {
  // 240 in pile, b = 24 in, node 7 at z = 120 in: one inch of deflection is
  // 25.4 mm of the base curve, the result times 5.7143 in pounds per inch.
  const LiqHand h(1, 120.0, 24.0);
  LiqPile s(1, 240.0, 12, 24.0);
  const double zm = 120.0 * f32(0.0254), bm = 24.0 * f32(0.0254);
  const double A = f32(3e-7) * std::pow(1.0 + zm, f32(6.05));
  const double B = f32(2.80) * std::pow(1.0 + zm, f32(0.11));
  const double C = f32(2.85) * std::pow(1.0 + zm, -f32(0.41));
  const double Pd = f32(3.81) * std::log(bm) + f32(5.6);
  const double base = A * std::pow(B * f32(25.4) * 1.0, C);
  ASSERT_LT(base, 15.0);
  EXPECT_NEAR(s.pAt(7, 1.0), -std::min(h.pu, f32(5.7143) * Pd * base), 1e-12 * h.pu);
  for (double yv : {0.05, 0.5, 3.0, 30.0}) EXPECT_NEAR(s.pAt(7, yv), -h.p(yv), 1e-12 * h.pu) << yv;
}

TEST(LiqSand, HalfDiameterCapsTheCurve) {
  // A slender pile near the surface: q(b/2) lies below 15 kN/m and below
  // q(150 mm), so the curve stops rising at y = b/2.
  const LiqHand h(2, 0.5, 0.1);  // 6 m pile, node 2 at z = 0.5 m
  ASSERT_LT(h.q(0.05), 15.0);
  ASSERT_LT(h.q(0.05), h.q150);
  LiqPile s(2, 6.0, 12, 0.1);
  EXPECT_NEAR(h.pu, h.F * (0.1 / f32(0.3)) * h.q(0.05), 1e-15);
  EXPECT_NEAR(s.pAt(2, 0.03), -h.F * h.Pd * h.q(0.03), 1e-12 * h.pu);
  EXPECT_LT(h.q(0.03) * h.Pd, h.pu);
  EXPECT_EQ(s.pAt(2, 0.05), -h.pu);
  EXPECT_EQ(s.pAt(2, 0.2), -h.pu);
}

TEST(LiqSand, DiameterFactorAtTheSinglePrecisionThreshold) {
  // Node 6 of a 10 m pile (z = 5 m): the cap of 15 kN/m governs at large
  // deflections, so p = 15 Pd.
  LiqPile lin(2, 10.0, 10, 0.3);
  LiqPile lg(2, 10.0, 10, f32(0.3));
  EXPECT_NEAR(-lin.pAt(6, 1.0) / 15.0, 0.3 / f32(0.3), 1e-15);  // 0.3 lies below the threshold
  EXPECT_NEAR(-lg.pAt(6, 1.0) / 15.0, f32(3.81) * std::log(f32(0.3)) + f32(5.6), 1e-14);
  EXPECT_NEAR(-lg.pAt(6, 1.0) / 15.0, 1.013, 5e-4);
}

TEST(LiqSand, ZeroDeflectionUsesAFixedReferenceDeflection) {
  const LiqHand h(2, 3.0, 0.6);
  LiqPile s(2, 6.0, 12, 0.6);
  // A request list left from the report pass must not matter.
  s.c.py.PYCURNO = 1;
  s.c.py.PYCURNPT = 1;
  s.c.input.PYREQ.req.assign(1, PyRequest{1, 3.0, {0.25}});
  const double yr = f32(0.0001) * h.y15;
  EXPECT_EQ(s.pAt(7, 0.0), 0.0);
  EXPECT_TRUE(std::isfinite(s.Es[7]));
  EXPECT_NEAR(s.Es[7], h.p(yr) / yr, 1e-9 * h.p(yr) / yr);
  EXPECT_LT(s.Es[7], 0.5 * h.p(0.25) / 0.25);  // not the secant at the request's first deflection
}

TEST(LiqSand, MultipliersWithAndWithoutSoilMovement) {
  // The curve is read at the relative deflection over the y-multiplier, with
  // or without soil movement, and Es times that deflection is the reaction.
  const LiqHand h(2, 3.0, 0.6);
  for (bool movement : {false, true}) {
    LiqPile s(2, 6.0, 12, 0.6);
    s.c.input.PMULTTAB.PMULT[0] = 0.5;
    s.c.input.PMULTTAB.YMULT[0] = 2.0;
    if (movement) {
      s.c.input.SMOVIN.SMNPT = 1;
      s.ys1.fill(0.01);
    }
    const double pv = s.pAt(7, movement ? 0.03 : 0.02);  // relative deflection 0.02 m
    EXPECT_NEAR(pv, -0.5 * h.p(0.01), 1e-12 * h.pu) << movement;
    EXPECT_NEAR(s.Es[7] * 0.02, 0.5 * h.p(0.01), 1e-12 * h.pu) << movement;
  }
}

TEST(LiqSand, IntegratedResistanceByTheTrapezoidRule) {
  LiqPile s(2, 6.0, 12, 0.6);
  s.pAt(4, 0.01);
  double S = 0.0, prev = 0.0;
  for (int i = 2; i <= 13; ++i) {
    const double pu = LiqHand(2, 0.5 * (i - 1), 0.6).pu;
    S += 0.5 * (prev + pu) * 0.5;
    prev = pu;
  }
  S += (12.0 - 6.0) * prev;
  EXPECT_NEAR(s.c.soil.py.PUSUM(1, 1), S, 1e-12 * S);
}

TEST(LiqSand, NoDiameterGivesNoResistanceNotNaN) {
  LiqPile s(2, 6.0, 12, 0.0);
  for (double yv : {0.0, 0.01, 1.0}) {
    EXPECT_EQ(s.pAt(7, yv), 0.0) << yv;
    EXPECT_FALSE(std::isnan(s.Es[7]));
  }
}

}  // namespace
}  // namespace kelmo::test

namespace kelmo::test {
namespace {

TEST(LiqSandReport, HeaderRowsAndCurvesFile) {
  // 120 in pile, b = 12 in, node placed at 60 in (5 ft).
  LiqPile s(1, 120.0, 12, 12.0);
  s.reportAt(60.0, 1);
  s.run();
  const LiqHand h(1, 60.0, 12.0);
  const auto echo = s.echoLines();
  const auto curves = s.curveLines();
  ASSERT_EQ(echo.size(), 7u + 17u);
  EXPECT_EQ(echo[0], "");
  EXPECT_EQ(echo[1], "         Depth below ground surface       =        5.000 FT");
  EXPECT_EQ(echo[2], "         Diameter                         =       12.000 IN");
  EXPECT_EQ(echo[3], "         Gamma Avg                        =     69.12000 LBS/FT**3");
  char pu[16];
  std::snprintf(pu, sizeof pu, "%12.3f", h.pu);
  EXPECT_EQ(echo[4], std::string("         Pu                               = ") + pu + " LBS/IN");
  EXPECT_EQ(echo[5], "                                   y, IN            p, LBS/IN");
  EXPECT_EQ(echo[6], "                              ------------       -------------");
  EXPECT_EQ(echo[22], "                                  5.90551             79.1574 ");
  // Unit 17: the depth, then (7X,1P,2G20.8); the points are multiples of y15.
  ASSERT_EQ(curves.size(), 18u);
  EXPECT_EQ(curves[0], "   6.00000000E+01");
  EXPECT_EQ(curves[16].substr(0, 27), "              5.9055119    ");
  EXPECT_NEAR(h.y15, 5.9055119, 1e-7);
  std::istringstream row(curves[1]);
  double yv = 0, pv = 0;
  row >> yv >> pv;
  EXPECT_NEAR(yv, f32(0.0001) * h.y15, 5e-8 * yv);
  EXPECT_NEAR(pv, h.p(yv), 5e-8 * pv);
}

}  // namespace
}  // namespace kelmo::test

#include "soil/lateral/curve_table.h"
#include "soil/lateral/liqsand.h"

namespace kelmo::test {
namespace {

// z = 3 m, b = 0.6 m (worked by hand above): pu = 15 Pd; in inches and
// pounds the same pile has the same curve, times 5.7143 lb/in per kN/m; a
// pile without diameter has none.
TEST(LiqSandCurve, HandValuesInBothUnitSystems) {
  LiqSandCurve cv;
  cv.set(3.0, 0.6, false);
  EXPECT_NEAR(cv.pu, 54.80631460970731, 1e-12 * 54.8);
  expectCurve(cv, {{0.01, 1.3349669107496407}, {2.0, cv.pu}});
  EXPECT_NEAR(cv.k0(), cv.p(f32(0.0001) * cv.y15) / (f32(0.0001) * cv.y15), 1e-12 * cv.k0());
  const LiqHand h(1, 3.0 / f32(0.0254), 0.6 / f32(0.0254));
  cv.set(3.0 / f32(0.0254), 0.6 / f32(0.0254), true);
  EXPECT_NEAR(cv.pu, h.pu, 1e-12 * h.pu);
  expectCurve(cv, {{0.5, h.p(0.5)}, {1.0, h.p(1.0)}, {80.0, h.pu}});
  cv.set(3.0, 0.0, false);
  expectCurve(cv, {{0.01, 0.0}, {1.0, 0.0}});
}

}  // namespace
}  // namespace kelmo::test
