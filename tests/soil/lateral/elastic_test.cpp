// Elastic subgrade (code 12) against hand calculation, through the
// dispatcher.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "run/f32.h"
#include "soil/lateral/py_hand.h"

namespace kelmo::test {
namespace {

// 120 in pile, b = 12 in, k = 50 pci: kb = 600 lb/in2; with st = 2 psi the
// spring is capped at pu = 24 lb/in from yu = 0.04 in on.
struct ElasticPile : PyHand {
  explicit ElasticPile(double st, double k = 50.0) {
    onePile(120.0, 12, 12.0, {.code = 12, .top = 0.0, .bot = 240.0, .c = st, .gam = f32(0.04), .k = k});
  }
};

TEST(Elastic, CappedAndUncappedSpring) {
  struct Case {
    double st, y, p;
  };
  for (const Case& k : {Case{2.0, 0.02, 12.0}, Case{2.0, 0.04 * (1.0 - 1e-12), 24.0 * (1.0 - 1e-12)},
                        Case{2.0, 0.04, 24.0}, Case{2.0, 0.5, 24.0}, Case{0.0, 0.5, 300.0}, Case{0.0, 7.0, 4200.0},
                        Case{0.0, 1e-20, 6e-18}}) {
    ElasticPile s(k.st);
    EXPECT_NEAR(s.pAt(7, k.y), -k.p, 1e-12 * k.p) << k.st << " " << k.y;
    EXPECT_NEAR(s.Es[7], k.p / k.y, 1e-12 * k.p / k.y) << k.st << " " << k.y;
  }
  // yu = st / k: exactly pu from there on.
  ElasticPile s(2.0);
  EXPECT_EQ(s.pAt(7, 2.0 / 50.0), -24.0);
}

TEST(Elastic, ZeroDeflectionAndMultipliers) {
  ElasticPile s(2.0);
  EXPECT_EQ(s.pAt(7, 0.0), 0.0);
  EXPECT_EQ(s.Es[7], 600.0);
  s.c.input.PMULTTAB.PMULT[0] = 0.5;
  s.c.input.PMULTTAB.YMULT[0] = 2.0;
  EXPECT_EQ(s.pAt(7, 0.0), 0.0);
  EXPECT_EQ(s.Es[7], 300.0);  // kb / YMULT
  EXPECT_NEAR(s.pAt(7, 0.02), -6.0, 1e-12);
  EXPECT_NEAR(s.Es[7], 6.0 / (0.02 * 2.0), 1e-9);
}

TEST(Elastic, NoCapPassAndNoIntegratedResistance) {
  ElasticPile s(2.0);
  s.c.state.CAPPASSOPT = 1;
  s.c.solv.CAPWIDTH = 100.0;
  s.c.soil.py.CAPLEVELP[1] = -7.0;
  s.pile(1, 10.0, -10.0);  // head below the surface: node 1 is evaluated
  s.mesh(1);
  s.pAt(1, 0.02);
  EXPECT_EQ(s.c.soil.py.CAPLEVELP[1], -7.0);
  EXPECT_NEAR(s.p[1], -12.0, 1e-12);  // the pile's diameter, not the cap width
  EXPECT_EQ(s.c.soil.py.PUSUM(1, 1), 0.0);
}

// Plot mode: the default points step by yu/10 (capped) or b/320.
TEST(Elastic, DefaultPoints) {
  for (double st : {2.0, 0.0}) {
    ElasticPile s(st);
    s.c.state.PYOUTMODE = 1;
    s.c.py.PYPRINTFLAG = 1;
    s.c.py.PYPLOTMODE = 1;
    s.c.piles.LAYNODES.first(1, 1) = s.c.piles.LAYNODES.last(1, 1) = 7;
    s.run();
    const double step = st > 0.0 ? 0.04 / 10.0 : 0.0031250000465661287 * 12.0;
    EXPECT_EQ(s.c.py.PLOTPYCODE, 6);
    for (int k = 1; k <= 17; ++k) {
      EXPECT_DOUBLE_EQ(s.c.py.PYPLOTBUF.y(1, k), (k - 1) * step) << k;
      const double yk = (k - 1) * step;
      EXPECT_NEAR(s.c.py.PYPLOTBUF.p(1, k), st > 0.0 && yk >= 0.04 ? 24.0 : 600.0 * yk, 1e-12) << k;
    }
  }
}

}  // namespace
}  // namespace kelmo::test

namespace kelmo::test {
namespace {

TEST(ElasticReport, HeaderAndRows) {
  ElasticPile s(2.0, 100.0);
  s.reportAt(60.0, 1);
  s.run();
  const auto echo = s.echoLines();
  ASSERT_EQ(echo.size(), 7u + 17u);
  EXPECT_EQ(echo[0], "");
  EXPECT_EQ(echo[1], "          DEPTH BELOW GS     DIAM        ST           ES");
  EXPECT_EQ(echo[2], "                FT            IN      LBS/IN**2     LBS/IN**3");
  EXPECT_EQ(echo[3], "                5.00         12.000   0.20E+01      0.10E+03");
  EXPECT_EQ(echo[4], "");
  EXPECT_EQ(echo[5], "                                      Y                   P");
  EXPECT_EQ(echo[6], "                                      IN               LBS/IN");
  EXPECT_EQ(echo[8], "                              2.00000E-03             2.40000 ");
  EXPECT_EQ(echo[23], "                                0.0320000             24.0000 ");
  const std::string curves = s.h.t.read(9);
  EXPECT_EQ(curves.substr(0, 18), "   6.00000000E+01\n");
  EXPECT_NE(curves.find("\n  2.00000000E-02    24.000000    \n"), std::string::npos) << curves;
}

}  // namespace
}  // namespace kelmo::test

namespace kelmo::test {
namespace {

// A layer given by one point record has 0 in every bottom property, so k and
// st fall linearly to 0 at the layer bottom (the input check leaves that
// bottom alone). At the bottom st / k is 0/0; the spring must still give a
// zero resistance there, and finite default points, not NaN.
TEST(Elastic, OnePointRecordLayerFallsToZeroAtItsBottom) {
  PyHand s;
  s.build(120.0, 12, 12.0, {{.code = 12, .top = 0.0, .bot = 120.0, .c = 2.0, .gam = f32(0.04), .k = 50.0}});
  auto& pr = s.c.soil.prof;
  pr.PROFSTR[2] = pr.PROFGAM[2] = pr.PROFK[2] = 0.0;
  s.mesh(1);
  s.y.fill(0.02);
  s.run();
  EXPECT_EQ(s.status, 0);
  // Node 12 (X = 110): k = 50/12, st = 2/12, yu still 0.04: the line k b y.
  EXPECT_NEAR(s.p[12], -50.0 / 12.0 * 12.0 * 0.02, 1e-12);
  EXPECT_EQ(s.p[13], 0.0);
  EXPECT_EQ(s.Es[13], 0.0);
  // Plot mode at the bottom node: steps of b/320, zero resistance.
  s.c.state.PYOUTMODE = 1;
  s.c.py.PYPRINTFLAG = 1;
  s.c.py.PYPLOTMODE = 1;
  s.c.piles.LAYNODES.first(1, 1) = s.c.piles.LAYNODES.last(1, 1) = 13;
  s.run();
  for (int k = 1; k <= 17; ++k) {
    EXPECT_DOUBLE_EQ(s.c.py.PYPLOTBUF.y(1, k), (k - 1) * 0.0031250000465661287 * 12.0) << k;
    EXPECT_EQ(s.c.py.PYPLOTBUF.p(1, k), 0.0) << k;
  }
}

}  // namespace
}  // namespace kelmo::test

#include "soil/lateral/curve_table.h"
#include "soil/lateral/elastic.h"

namespace kelmo::test {
namespace {

// k = 100, b = 2: the spring 200 y; st = 5: capped at pu = 10 from yu = 0.05.
TEST(ElasticCurve, SpringCappedByTheStrength) {
  ElasticCurve cv;
  cv.k = 100.0;
  cv.st = 5.0;
  cv.set(2.0);
  EXPECT_EQ(cv.kb, 200.0);
  expectCurve(cv, {{0.01, 2.0}, {0.05, 10.0}, {1.0, 10.0}});
  cv.st = 0.0;  // no strength: no cap
  cv.set(2.0);
  expectCurve(cv, {{0.05, 10.0}, {1.0, 200.0}});
}

}  // namespace
}  // namespace kelmo::test
