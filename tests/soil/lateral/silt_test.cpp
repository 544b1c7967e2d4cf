// Silt (code 7) against hand calculation from its formulas, through the
// dispatcher.
#include <cmath>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run/f32.h"
#include "soil/lateral/py_hand.h"

namespace kelmo::test {
namespace {

constexpr double kPiD = std::numbers::pi;
double rad(double deg) { return deg * kPiD / 180.0; }

double frictional(double phi, double gam, double z, double zeq, double b) {
  const double K0 = f32(0.4);
  const double al = phi / 2.0, be = kPiD / 4.0 + phi / 2.0;
  const double Ka = std::pow(std::tan(kPiD / 4.0 - phi / 2.0), 2.0);
  const double gz = gam * z;
  const double pst = gz * (K0 * zeq * std::tan(phi) * std::sin(be) / (std::tan(be - phi) * std::cos(al)) +
                           std::tan(be) / std::tan(be - phi) * (b + zeq * std::tan(be) * std::tan(al)) +
                           K0 * zeq * std::tan(be) * (std::tan(phi) * std::sin(be) - std::tan(al)) - Ka * b);
  const double psd =
      Ka * b * gz * (std::pow(std::tan(be), 8.0) - 1.0) + K0 * b * gz * std::tan(phi) * std::pow(std::tan(be), 4.0);
  return std::min(pst, psd);
}

double cohesive(double c, double gam, double z, double zeq, double b) {
  if (c <= 0.0) return 0.0;
  const double f = 3.0 + gam * z / c + 0.5 * zeq / b;
  return f < 9.0 ? f * c * b : 9.0 * c * b;
}

// The silt curve of one node from its formulas, with its shape.
struct SiltHand {
  double ps, pc, pu, pm, yu, ym, k0, m, n, C, yk, yi = 0, ye = 0;
  int shape;
  SiltHand(double phi, double c, double gam, double z, double b, double k, double A) {
    ps = frictional(phi, gam, z, z, b);
    pc = cohesive(c, gam, z, z, b);
    pu = A * ps;
    pm = 1.5 * ps + pc;
    yu = 3.0 * b / 80.0;
    ym = b / 60.0;
    k0 = k * z;
    m = (pu - pm) / (yu - ym);
    n = pm / (std::fabs(m) * ym);
    C = pm / std::pow(ym, 1.0 / n);
    yk = std::pow(C / k0, n / (n - 1.0));
    if (yk >= 0.0 && yk < ym) {
      shape = 1;
      return;
    }
    yi = (pm - m * ym) / (k0 - m);
    if (yi >= ym && yi < yu) {
      shape = 2;
      return;
    }
    ye = pu / k0;
    shape = ye >= yu ? 3 : 1;
  }
  double p(double y) const {
    const double l = k0 * y;
    if (shape == 1) {
      if (y <= yk) return l;
      if (y <= ym) return std::min(C * std::pow(y, 1.0 / n), l);
      if (y <= yu) return std::min(pm + m * (y - ym), l);
      return std::min(pu, l);
    }
    if (shape == 2) {
      if (y <= yi) return l;
      if (y <= yu) return std::min(k0 * yi + m * (y - yi), l);
      return std::min(pu, l);
    }
    return std::min(l, pu);
  }
  std::vector<double> probes() const {
    std::vector<double> v = {ym * 0.5, ym, ym * (1.0 + 1e-9), (ym + yu) / 2.0, yu, yu * (1.0 + 1e-9), 2.0 * yu};
    if (shape == 1) v.insert(v.end(), {yk / 2.0, yk, (yk + ym) / 2.0});
    if (shape == 2) v.insert(v.end(), {yi * 0.99, yi, yi * 1.01});
    if (shape == 3) v.insert(v.end(), {ye * 0.99, ye, ye * 1.01});
    return v;
  }
};

struct SiltPile : PyHand {
  SiltPile(double b, double phiDeg, double c0, double gam, double k, double headx = 0.0, double groundoff = 0.0) {
    onePile(120.0, 12, b, {.code = 7, .top = 0.0, .bot = 240.0, .c = c0, .gam = gam, .k = k, .phi = rad(phiDeg)}, headx,
            groundoff);
  }
};

TEST(Silt, EveryShapeOnEveryBranch) {
  // Node 7 at z = 60 in, b = 12 in (z/b = 5: static A = 0.88, cyclic 0.88);
  // the initial modulus k decides the shape.
  const double phi = rad(30.0), c0 = 1.0, gam = f32(0.04), b = 12.0, z = 60.0;
  std::set<int> shapes;
  for (double k : {2000.0, 200.0, 60.0, 20.0, 2.0, 0.5}) {
    const SiltHand h(phi, c0, gam, z, b, k, f32(0.88));
    shapes.insert(h.shape);
    for (int statik : {1, 0}) {
      SiltPile s(b, 30.0, c0, gam, k);
      s.c.solv.STATICLOAD = statik;
      for (double yv : h.probes()) {
        SCOPED_TRACE("k " + std::to_string(k) + " shape " + std::to_string(h.shape) + " y " + std::to_string(yv));
        EXPECT_NEAR(s.pAt(7, yv), -h.p(yv), 1e-11 * h.pm);
      }
    }
  }
  EXPECT_EQ(shapes, (std::set<int>{1, 2, 3}));
  // Worked by hand: ps = 352.09 lb/in, pm = 1.5 ps + pc = 622.93 lb/in,
  // pu = 0.88 ps = 309.84 lb/in (pu below pm: the curve softens after ym).
  const SiltHand w(phi, c0, gam, z, b, 2.0, f32(0.88));
  EXPECT_NEAR(w.ps, 352.08544840722635, 1e-12 * 352.0);
  EXPECT_NEAR(w.pm, 622.9281719671094, 1e-12 * 623.0);
  SiltPile s(b, 30.0, c0, gam, 20.0);
  EXPECT_NEAR(s.pAt(7, 5.0), -309.83519291948494, 1e-12 * 310.0);
  // pc = (3 + 2.4 + 2.5) c b = 94.8 lb/in at this node (gamma a single-precision 0.04).
  EXPECT_NEAR(cohesive(c0, gam, z, z, b), 94.8, 1e-5);
}

TEST(Silt, CohesiveResistanceLimits) {
  const double phi = rad(30.0), gam = f32(0.04), b = 12.0, z = 60.0;
  // No cohesion: pc = 0, pm = 1.5 ps.
  const SiltHand h0(phi, 0.0, gam, z, b, 3.0, f32(0.88));
  EXPECT_EQ(h0.pc, 0.0);
  // Small cohesion at depth: the factor exceeds 9 and pc = 9 c b exactly.
  const SiltHand h9(phi, 0.2, gam, z, b, 3.0, f32(0.88));
  EXPECT_EQ(h9.pc, 9.0 * 0.2 * 12.0);
  for (const SiltHand* h : {&h0, &h9}) {
    SiltPile s(b, 30.0, h == &h0 ? 0.0 : 0.2, gam, 3.0);
    for (double yv : h->probes()) EXPECT_NEAR(s.pAt(7, yv), -h->p(yv), 1e-11 * h->pm) << yv;
  }
}

TEST(Silt, DefaultModulusAddsTheFrictionIncrement) {
  // k = 0: the stiff-clay class value of c plus the increment by friction
  // angle (30 < 33 <= 36 degrees, submerged: + 60 pci); c = 10 psi is class 2
  // of stiff clay (500 static, 200 cyclic).
  for (int statik : {1, 0}) {
    SiltPile s(12.0, 33.0, 10.0, f32(0.04), 0.0);
    s.c.solv.STATICLOAD = statik;
    s.pAt(7, 0.0);
    EXPECT_DOUBLE_EQ(s.Es[7], ((statik ? 500.0 : 200.0) + 60.0) * 60.0) << statik;
  }
}

TEST(Silt, IntegratedResistanceIsAForceByTheTrapezoidRule) {
  const double phi = rad(30.0), c0 = 1.0, gam = f32(0.04), b = 12.0;
  SiltPile s(b, 30.0, c0, gam, 100.0);
  s.pAt(7, 0.1);
  const std::vector<double> zd = {0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0};
  const std::vector<double> As = {f32(2.83), f32(2.48), f32(2.11), f32(1.76), f32(1.48),
                                  f32(1.23), f32(1.06), f32(0.90), f32(0.88), f32(0.88)};
  auto pu = [&](double z) {
    const double r = z / b;
    std::size_t k = 0;
    while (k < 8 && !(zd[k + 1] > r)) ++k;
    return (As[k] + (As[k + 1] - As[k]) / (zd[k + 1] - zd[k]) * (r - zd[k])) * frictional(phi, gam, z, z, b);
  };
  // Node 1 lies at the ground surface and is not evaluated; node 2 adds the
  // trapezoid from a zero resistance above it.
  double S = 0.0, prev = 0.0;
  for (int i = 2; i <= 13; ++i) {
    const double p = pu(10.0 * (i - 1));
    S += 0.5 * (prev + p) * 10.0;
    prev = p;
  }
  S += (240.0 - 120.0) * prev;
  EXPECT_NEAR(s.c.soil.py.PUSUM(1, 1), S, 1e-11 * S);
  // A force: lb, of the order of pu times the depth it covers (not pu / dz).
  EXPECT_GT(S, 100.0 * pu(120.0));
  EXPECT_LT(S, 240.0 * pu(120.0));
}

TEST(Silt, ZeroFrictionAngleStatuses) {
  // At the layer's first node below the surface: status 29 and the
  // slope-angle block; at a later node: status 28 and the friction block.
  {
    SiltPile s(12.0, 0.0, 1.0, f32(0.04), 100.0, 10.0, -10.0);  // head 10 in below the surface
    s.openLog();
    s.y.fill(0.1);
    s.run();
    EXPECT_EQ(s.status, 29);
    EXPECT_NE(s.h.text(10).find("       WARNING-------The Angle of the slope can not\n"), std::string::npos);
  }
  {
    SiltPile s(12.0, 0.0, 1.0, f32(0.04), 100.0);  // node 1 at the surface, node 2 the first evaluated
    s.openLog();
    s.y.fill(0.1);
    s.run();
    EXPECT_EQ(s.status, 28);
    for (double v : s.p) EXPECT_FALSE(std::isnan(v));
    EXPECT_NE(s.h.text(10).find("       THE FRICTION ANGLE IS 0 FOR SILT ACCORING TO THE INPUT\n"), std::string::npos);
  }
}

}  // namespace
}  // namespace kelmo::test

namespace kelmo::test {
namespace {

TEST(SiltReport, HeaderAndTheDoubledPointOfShapeTwo) {
  // k = 20 pci: the initial line meets the falling line between ym and yu.
  const SiltHand h(rad(35.0), 1.0, f32(0.04), 60.0, 12.0, 20.0, f32(0.88));
  ASSERT_EQ(h.shape, 2);
  SiltPile s(12.0, 35.0, 1.0, f32(0.04), 20.0);
  s.reportAt(60.0, 1);  // 5 ft
  s.run();
  const auto echo = s.echoLines();
  const auto curves = s.curveLines();
  ASSERT_EQ(echo.size(), 9u + 17u);
  EXPECT_EQ(echo[2], "     DEPTH      DIAM      PHI  GAMMA AVG        A         B     Puc       Puf");
  EXPECT_EQ(echo[3], "       FT        IN            LBS/FT**3                      LBS/IN    LBS/IN");
  EXPECT_EQ(echo[4], "      5.00     12.00      35.0 0.691E+02      0.88      0.50 0.948E+02 0.526E+03");
  EXPECT_EQ(echo[5], "             EQ. DEPTH =    5.00 FT");
  EXPECT_EQ(echo[7], "                                     Y                   P");
  EXPECT_EQ(echo[8], "                                     IN                LBS/IN");
  ASSERT_EQ(curves.size(), 18u);
  EXPECT_EQ(curves[0], "   6.00000000E+01");
  EXPECT_EQ(curves[8], curves[9]);  // yi twice
  std::istringstream row(curves[8]);
  double yv = 0, pv = 0;
  row >> yv >> pv;
  EXPECT_NEAR(yv, h.yi, 5e-8 * h.yi);
  EXPECT_NEAR(pv, h.k0 * h.yi, 5e-8 * h.pm);
  std::istringstream row7(curves[7]);
  row7 >> yv >> pv;
  EXPECT_NEAR(yv, 7.0 * h.yi / 8.0, 5e-8 * h.yi);
  std::istringstream row17(curves[17]);
  row17 >> yv >> pv;
  EXPECT_NEAR(yv, f32(1.2) * h.yu, 5e-8 * h.yu);
  EXPECT_NEAR(pv, h.pu, 5e-8 * h.pu);
  // In report mode the builder leaves Es and p alone.
  EXPECT_EQ(s.p[1], 0.0);
}

}  // namespace
}  // namespace kelmo::test

namespace kelmo::test {
namespace {

// Plot mode: the default points of each shape, with the unmultiplied pairs.
TEST(SiltPlot, DefaultPointsOfEveryShape) {
  const double phi = rad(30.0);
  for (double k : {2000.0, 60.0, 2.0}) {
    const SiltHand h(phi, 1.0, f32(0.04), 60.0, 12.0, k, f32(0.88));
    std::vector<double> want;
    if (h.shape == 1 && h.yk > 0.75 * h.ym) {
      want = {0.0};
      for (int j = 1; j <= 5; ++j) want.push_back(j * h.yk / 6.0);
      want.push_back(h.yk);
      for (int j = 1; j <= 5; ++j) want.push_back(h.yk + j * (h.ym - h.yk) / 6.0);
    } else if (h.shape == 1) {
      want = {0.0, h.yk / 2.0, h.yk};
      for (int j = 1; j <= 9; ++j) want.push_back(h.yk + j * (h.ym - h.yk) / 10.0);
    }
    if (h.shape == 1) want.insert(want.end(), {h.ym, (h.yu + 2.0 * h.ym) / 3.0, (2.0 * h.yu + h.ym) / 3.0, h.yu, f32(1.2) * h.yu});
    if (h.shape == 3) {
      for (int j = 0; j <= 11; ++j) want.push_back(j * h.ye / 12.0);
      for (double f : {1.0, f32(1.05), f32(1.1), f32(1.15), f32(1.2)}) want.push_back(f * h.ye);
    }
    ASSERT_EQ(want.size(), 17u) << k;
    SiltPile s(12.0, 30.0, 1.0, f32(0.04), k);
    s.reportAt(60.0, 1, 1);
    s.c.input.PMULTTAB.PMULT[0] = 0.5;
    s.run();
    EXPECT_EQ(s.c.py.PLOTPYCODE, 7);
    for (int j = 1; j <= 17; ++j) {
      const double yw = want[static_cast<std::size_t>(j - 1)];
      EXPECT_NEAR(s.c.py.PYPLOTBUF.y(1, j), yw, 1e-12 * h.yu) << k << " " << j;
      EXPECT_NEAR(s.c.py.PYPLOTBUF.p(1, j), h.p(yw), 1e-11 * h.pm) << k << " " << j;
    }
  }
  // The three loads above cover both rules of shape 1 and shape 3.
  EXPECT_GT(SiltHand(phi, 1.0, f32(0.04), 60.0, 12.0, 60.0, f32(0.88)).yk,
            0.75 * SiltHand(phi, 1.0, f32(0.04), 60.0, 12.0, 60.0, f32(0.88)).ym);
  EXPECT_EQ(SiltHand(phi, 1.0, f32(0.04), 60.0, 12.0, 2.0, f32(0.88)).shape, 3);
}

}  // namespace
}  // namespace kelmo::test

#include "soil/lateral/curve_table.h"
#include "soil/lateral/silt.h"

namespace kelmo::test {
namespace {

// b = 12: ym = 0.2, yu = 0.45; ps = 100 with A = 2: pu = 200, and without
// cohesion pm = 1.5 ps = 150, the middle line of slope m = 200. The initial
// modulus k zeq picks the shape: steep, the line meets the parabola before ym;
// middling, it meets the middle line at yi = 110 / (k zeq - 200); flat, it
// reaches pu at ye = pu / (k zeq) beyond yu.
TEST(SiltCurve, TheInitialModulusPicksTheShape) {
  SiltCurve cv;
  cv.gam = 0.04;
  const double n = 3.75;
  const double C = 150.0 / std::pow(0.2, 1.0 / n);
  cv.k = 100.0;  // k zeq = 2400
  cv.set(12.0, 24.0, 24.0, 100.0, 2.0);
  EXPECT_EQ(cv.shape, SiltCurve::kParabola);
  const double yk = std::pow(C / 2400.0, n / (n - 1.0));
  EXPECT_NEAR(cv.yk, yk, 1e-12);
  expectCurve(cv, {{yk / 2.0, 1200.0 * yk}, {0.1, C * std::pow(0.1, 1.0 / n)}, {0.2, 150.0}, {0.3, 170.0}, {1.0, 200.0}});
  cv.k = 25.0;  // k zeq = 600: yi = 0.275
  cv.set(12.0, 24.0, 24.0, 100.0, 2.0);
  EXPECT_EQ(cv.shape, SiltCurve::kTwoLines);
  expectCurve(cv, {{0.1, 60.0}, {0.275, 165.0}, {0.4, 190.0}, {0.45, 200.0}, {1.0, 200.0}});
  cv.k = 100.0 / 24.0;  // k zeq = 100: ye = 2
  cv.set(12.0, 24.0, 24.0, 100.0, 2.0);
  EXPECT_EQ(cv.shape, SiltCurve::kLine);
  expectCurve(cv, {{0.5, 50.0}, {2.0, 200.0}, {3.0, 200.0}});
  // No initial modulus at zeq 0: no curve.
  cv.set(12.0, 0.0, 0.0, 100.0, 2.0);
  EXPECT_EQ(cv.shape, SiltCurve::kNone);
  EXPECT_EQ(cv.initialModulus(), 0.0);
  EXPECT_EQ(cv.p(0.3), 0.0);
}

// The cohesive resistance: c b min(3 + gam z / c + 0.5 zeq / b, 9).
TEST(SiltCurve, CohesiveResistance) {
  struct Case {
    double z, pc;
  };
  SiltCurve cv;
  cv.coh = 2.0;
  cv.gam = 0.05;
  cv.k = 10.0;
  for (const Case& k : {Case{12.0, 2.0 * 12.0 * (3.0 + 0.3 + 0.5)}, Case{400.0, 9.0 * 2.0 * 12.0}}) {
    cv.set(12.0, k.z, k.z, 100.0, 2.0);
    EXPECT_NEAR(cv.pc, k.pc, 1e-12 * k.pc);
    EXPECT_NEAR(cv.pm, 150.0 + k.pc, 1e-12 * k.pc);
  }
}

}  // namespace
}  // namespace kelmo::test
