// Soft clay criteria (codes 1 and 13) against hand calculation from their
// formulas, through the dispatcher.
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run/f32.h"
#include "soil/lateral/py_hand.h"

namespace kelmo::test {
namespace {

const double kThird = f32(1.0 / 3.0);

// Inch/pound: pile of 120 in, 12 increments of 10 in, b = 12 in, head at the
// ground surface; one soft-clay layer c = 2 psi, gamma' = 0.03 pci, e50 = 0.
struct SoftClayPile : PyHand {
  explicit SoftClayPile(int code = 1, double J = 0.0, double c0 = 2.0, double e50 = 0.0) {
    onePile(120.0, 12, 12.0, {.code = code, .top = 0.0, .bot = 240.0, .c = c0, .gam = 0.03, .e50 = e50, .prm = J});
  }
};

struct CurveCase {
  int statik;
  int node;
  double yOverY50;
  double pOverPu;  // expected p / pu (pu of the node)
};

TEST(SoftClay, CurveBranchesAgainstHandValuesInchPound) {
  const double y50 = 2.5 * f32(0.02) * 12.0;             // default eps50 of class 1
  const double xr = 6.0 * 2.0 * 12.0 / (0.03 * 12.0 + 0.5 * 2.0);  // 105.88 in
  const double pu7 = 2.0 * 12.0 * (3.0 + 0.03 * 60.0 / 2.0 + 0.5 * 60.0 / 12.0);  // node 7, z = 60: 153.6
  const double pu12 = 2.0 * 12.0 * 9.0;  // node 12, z = 110: the deep limit 9 c b governs
  const double c72 = f32(0.72);
  const std::vector<CurveCase> cases = {
      {1, 7, 1.0, 0.5},
      {1, 7, 3.0, 0.5 * std::pow(3.0, kThird)},
      {1, 7, 5.0, 0.5 * std::pow(5.0, kThird)},
      {1, 7, 8.0, 1.0},
      {1, 7, 20.0, 1.0},
      {0, 7, 1.0, 0.5},
      {0, 7, 3.0, 0.5 * std::pow(3.0, kThird)},
      {0, 7, 9.0, c72 * (1.0 + (60.0 / xr - 1.0) * 0.5)},
      {0, 7, 15.0, c72 * 60.0 / xr},
      {0, 7, 40.0, c72 * 60.0 / xr},
      {0, 12, 4.0, c72},  // deeper than xr: 0.72 pu above 3 y50
      {0, 12, 25.0, c72},
      {1, 12, 2.0, 0.5 * std::pow(2.0, kThird)},
  };
  EXPECT_NEAR(pu7, 153.6, 1e-12);
  for (const CurveCase& k : cases) {
    SCOPED_TRACE("static " + std::to_string(k.statik) + " node " + std::to_string(k.node) + " y/y50 " +
                 std::to_string(k.yOverY50));
    SoftClayPile s;
    s.c.solv.STATICLOAD = k.statik;
    s.c.solv.NCYCLES = 10.0;
    const double pu = k.node == 7 ? pu7 : pu12;
    const double yv = k.yOverY50 * y50;
    const double pv = s.pAt(k.node, yv);
    EXPECT_NEAR(pv, -k.pOverPu * pu, 1e-12 * pu);  // deflection > 0: the reaction opposes it
    EXPECT_NEAR(s.Es[static_cast<std::size_t>(k.node)], k.pOverPu * pu / yv, 1e-9 * pu / yv);
  }
}

TEST(SoftClay, StaticCurveReachesPuExactlyAtEightY50) {
  SoftClayPile s;
  const double y50 = 2.5 * f32(0.02) * 12.0;
  const double pu = 2.0 * 12.0 * std::min(3.0 + 0.03 * 60.0 / 2.0 + 0.5 * 60.0 / 12.0, 9.0);
  EXPECT_EQ(s.pAt(7, 8.0 * y50), -pu);  // 0.5 x 8^(1/3) = 1: no step at 8 y50
  EXPECT_EQ(s.pAt(7, 8.5 * y50), -pu);
}

TEST(SoftClay, MetreKilonewtonAndStrengthClasses) {
  struct Case {
    double c;
    double e50;  // expected default
  };
  for (const Case& k : {Case{20.0, f32(0.02)}, Case{30.0, f32(0.01)}, Case{60.0, f32(0.005)}, Case{200.0, f32(0.004)}}) {
    SCOPED_TRACE(k.c);
    PyHand s(2);
    s.onePile(6.0, 12, 0.6, {.code = 1, .top = 0.0, .bot = 12.0, .c = k.c, .gam = 9.0});
    const double z = 3.0;  // node 7
    const double pu = k.c * 0.6 * std::min(3.0 + 9.0 * z / k.c + 0.5 * z / 0.6, 9.0);
    const double y50 = 2.5 * k.e50 * 0.6;
    s.y[7] = 2.0 * y50;
    s.run();
    EXPECT_NEAR(s.p[7], -0.5 * pu * std::pow(2.0, kThird), 1e-12 * pu);
  }
  // c = 20 kPa, z = 3 m: pu = 12 (3 + 1.35 + 2.5) = 82.2 kN/m.
  EXPECT_NEAR(20.0 * 0.6 * (3.0 + 9.0 * 3.0 / 20.0 + 0.5 * 3.0 / 0.6), 82.2, 1e-12);
}

TEST(SoftClay, GenericUnitsTakeTheLastClassDefault) {
  PyHand s(3);
  s.onePile(120.0, 12, 12.0, {.code = 1, .top = 0.0, .bot = 240.0, .c = 0.5, .gam = 0.03});
  const double pu = 0.5 * 12.0 * std::min(3.0 + 0.03 * 60.0 / 0.5 + 0.5 * 60.0 / 12.0, 9.0);
  const double y50 = 2.5 * f32(0.001) * 12.0;
  s.y[7] = y50;
  s.run();
  EXPECT_NEAR(s.p[7], -0.5 * pu, 1e-12 * pu);
}

TEST(SoftClay, UserJ) {
  const double J = 0.25;
  const double y50 = 2.5 * f32(0.02) * 12.0;
  const double pu = 24.0 * (3.0 + 0.9 + J * 60.0 / 12.0);
  const double xr = 144.0 / (0.03 * 12.0 + J * 2.0);
  for (int statik : {1, 0}) {
    SoftClayPile s(13, J);
    s.c.solv.STATICLOAD = statik;
    EXPECT_NEAR(s.pAt(7, y50), -0.5 * pu, 1e-12 * pu);
    const double deep = statik ? pu : f32(0.72) * pu * 60.0 / xr;
    EXPECT_NEAR(s.pAt(7, 20.0 * y50), -deep, 1e-12 * pu);
  }
  // Code 13 with J = 0.5 everywhere gives the curves of code 1.
  for (int statik : {1, 0}) {
    SoftClayPile a1(1), a13(13, 0.5);
    a1.c.solv.STATICLOAD = a13.c.solv.STATICLOAD = statik;
    for (int i = 1; i <= 13; ++i) a1.y[static_cast<std::size_t>(i)] = a13.y[static_cast<std::size_t>(i)] = 0.37 * i;
    a1.run();
    a13.run();
    EXPECT_EQ(a1.p, a13.p);
    EXPECT_EQ(a1.Es, a13.Es);
  }
}

TEST(SoftClay, NoStrengthGivesAZeroCurve) {
  SoftClayPile s(1, 0.0, 0.0);
  s.c.solv.STATICLOAD = 0;
  EXPECT_EQ(s.pAt(7, 0.5), 0.0);
  EXPECT_EQ(s.Es[7], 0.0);
  EXPECT_EQ(s.pAt(7, 0.0), 0.0);
  EXPECT_EQ(s.Es[7], 0.0);
}

TEST(SoftClay, InitialModulusBelowTinyDeflection) {
  SoftClayPile s;
  const double y50 = 2.5 * f32(0.02) * 12.0;
  const double pu = 153.6;
  const double k0 = 0.5 * pu * std::pow(y50 / 1e-14, f32(2.0 / 3.0)) / y50;
  EXPECT_EQ(s.pAt(7, 0.0), 0.0);
  EXPECT_NEAR(s.Es[7], k0, 1e-9 * k0);
  s.pAt(7, 5e-15);
  EXPECT_NEAR(s.p[7], -k0 * 5e-15, 1e-9 * k0 * 5e-15);
}

// Report mode: one node of the layer at the requested depth, as the report
// places it.
struct ReportPile : SoftClayPile {
  explicit ReportPile(int code = 1, double J = 0.0) : SoftClayPile(code, J) { reportAt(60.0, 2); }
};

TEST(SoftClayReport, HeaderBlockAndDefaultPoints) {
  ReportPile s;
  s.run();
  const auto echo = s.echoLines();
  const auto curves = s.curveLines();
  ASSERT_EQ(echo.size(), 7u + 17u);
  EXPECT_EQ(echo[0], "");
  EXPECT_EQ(echo[1], "         DEPTH BELOW GS      DIAM         C         GAMMA         E50");
  EXPECT_EQ(echo[2], "               FT             IN       LBS/FT**2    LBS/FT**3");
  EXPECT_EQ(echo[3], "              5.00          12.000    0.2880E+03   0.5184E+02   0.2000E-01");
  EXPECT_EQ(echo[4], "             EQ. DEPTH =    5.00 FT");
  EXPECT_EQ(echo[5], "");
  EXPECT_EQ(echo[6], "                                     Y,IN             P,LBS/IN");
  // Unit 17: the node depth, then the 17 pairs (8 y50 times the fractions).
  ASSERT_EQ(curves.size(), 18u);
  EXPECT_DOUBLE_EQ(std::stod(curves[0]), 60.0);
  const double y50 = 2.5 * f32(0.02) * 12.0;
  const double fr[17] = {0.0,       f32(0.00025), f32(0.0025), f32(0.0075), f32(0.02), f32(0.04),
                         f32(0.06), f32(0.10),    f32(0.15),   f32(0.225),  f32(0.30), f32(0.40),
                         f32(0.50), f32(0.65),    f32(0.80),   1.0,         f32(1.2)};
  for (int k = 0; k < 17; ++k) {
    std::istringstream row(curves[static_cast<std::size_t>(k + 1)]);
    double yv = 0, pv = 0;
    row >> yv >> pv;
    const double yk = 8.0 * y50 * fr[k];
    const double pk = yk < 1e-14 ? 0.0 : (yk < 8.0 * y50 ? 0.5 * 153.6 * std::pow(yk / y50, kThird) : 153.6);
    EXPECT_NEAR(yv, yk, 5e-8 * yk) << k;  // G15.8: eight significant digits
    EXPECT_NEAR(pv, pk, 1e-7 * pk + 1e-30) << k;
  }
}

TEST(SoftClayReport, CodeThirteenPrintsJAndWarnsOnTinyDeflections) {
  ReportPile s(13, 0.25);
  s.c.py.PYCURNPT = 3;
  s.c.input.PYREQ.req[0].y = {0.0, 0.5, 0.0};
  s.run();
  const auto echo = s.echoLines();
  EXPECT_EQ(echo[1], "         DEPTH BELOW GS      DIAM         C         GAMMA         E50           J");
  EXPECT_EQ(echo[3], "              5.00          12.000    0.2880E+03   0.5184E+02   0.2000E-01  0.2500E+00");
  // Rows 1 and 2, then row 3 with the warning (the first point never warns).
  ASSERT_EQ(echo.size(), 7u + 3u + 4u);
  const double pu = 24.0 * (3.0 + 0.9 + 0.25 * 5.0);
  const double y50 = 2.5 * f32(0.02) * 12.0;
  const double k0 = 0.5 * pu * std::pow(y50 / 1e-14, f32(2.0 / 3.0)) / y50;
  EXPECT_EQ(echo[10], "");
  EXPECT_EQ(echo[11], "                             **** WARNING ****");
  EXPECT_EQ(echo[12], "     DEFLECTION IS LESS THAN 1.0E-14.  THE PROGRAM");
  EXPECT_NEAR(k0, 1.5786e11, 1e7);  // E12.4 prints 0.1579E+12
  EXPECT_EQ(echo[13], "     USED A SOIL MODULUS OF   0.1579E+12");
}

TEST(SoftClayPlot, FillsTheCurrentCurveAndThePlotWords) {
  ReportPile s;
  s.c.state.PYOUTMODE = 1;
  s.c.py.PYPLOTMODE = 1;
  s.c.py.PLOTPYCODE = -7;
  s.run();
  EXPECT_EQ(s.c.py.PLOTPYCODE, 1);
  EXPECT_EQ(s.c.py.PLOTPYBELOW, 1);
  EXPECT_EQ(s.c.py.PLOTPYZ, 60.0);
  const double y50 = 2.5 * f32(0.02) * 12.0;
  EXPECT_NEAR(s.c.py.PYPLOTBUF.y(1, 16), 8.0 * y50, 1e-15);
  EXPECT_NEAR(s.c.py.PYPLOTBUF.p(1, 16), 153.6, 1e-9);
  EXPECT_EQ(s.h.text(6), "");
}

}  // namespace
}  // namespace kelmo::test

#include "soil/lateral/curve_table.h"
#include "soil/lateral/softclay.h"

namespace kelmo::test {
namespace {

// c = 2, e50 = 0.01, b = 12, gam = 0.03, z = zeq = 60, J = 0.5: pu = 153.6,
// y50 = 0.3. The modified curve is the soft-clay curve cut off by the initial
// line k zeq y, which is also its initial modulus.
TEST(ModSoftClayCurve, SoftClayCurveCutByTheInitialLine) {
  ModSoftClayCurve cv;
  cv.c = 2.0;
  cv.e50 = 0.01;
  cv.k = 0.5;  // k zeq = 30
  cv.set(12.0, 0.03, 60.0, 60.0, true);
  EXPECT_NEAR(cv.pu, 153.6, 1e-12);
  EXPECT_EQ(cv.k0, 30.0);
  expectCurve(cv, {{0.3, 9.0},  // the line (soft clay: 76.8)
                   {3.0, 90.0},
                   {6.0, 153.6}});
  // Cyclic, deeper than the critical depth xr: 0.72 pu beyond 3 y50.
  cv.k = 1e6;
  cv.set(12.0, 0.03, 60.0, 200.0, false);
  const double pu = 2.0 * 12.0 * 9.0;
  const double third = f32(1.0 / 3.0);
  expectCurve(cv, {{0.3, 0.5 * pu}, {0.6, 0.5 * pu * std::pow(2.0, third)}, {5.0, f32(0.72) * pu}});
}

}  // namespace
}  // namespace kelmo::test
