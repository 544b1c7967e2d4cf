// Sand (code 4) and API sand (code 8) against hand calculation from their
// formulas, through the dispatcher.
#include <cmath>
#include <limits>
#include <numbers>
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

// The wedge and flow-around resistances written out from their formulas.
struct Wedge {
  double pst = 0.0, psd = 0.0;
};
Wedge wedge(double phi, double gam, double z, double zeq, double b) {
  const double K0 = f32(0.4);
  const double al = phi / 2.0, be = kPiD / 4.0 + phi / 2.0;
  const double Ka = std::pow(std::tan(kPiD / 4.0 - phi / 2.0), 2.0);
  const double gz = gam * z;
  Wedge w;
  w.pst = gz * (K0 * zeq * std::tan(phi) * std::sin(be) / (std::tan(be - phi) * std::cos(al)) +
                std::tan(be) / std::tan(be - phi) * (b + zeq * std::tan(be) * std::tan(al)) +
                K0 * zeq * std::tan(be) * (std::tan(phi) * std::sin(be) - std::tan(al)) - Ka * b);
  w.psd = Ka * b * gz * (std::pow(std::tan(be), 8.0) - 1.0) + K0 * b * gz * std::tan(phi) * std::pow(std::tan(be), 4.0);
  return w;
}

// The code-4 curve of one node from its formulas.
struct SandHand {
  double pu, pm, yu, ym, m, n, C, yk, kz;
  SandHand(double ps, double A, double B, double b, double k, double zeq) {
    pu = A * ps;
    pm = B * ps;
    yu = 3.0 * b / 80.0;
    ym = b / 60.0;
    kz = k * zeq;
    m = (pu - pm) / (yu - ym);
    n = pm / (m * ym);
    C = pm / std::pow(ym, 1.0 / n);
    yk = std::pow(C / kz, n / (n - 1.0));
  }
  double p(double y) const {
    double v;
    if (y >= ym)
      v = y >= yu ? pu : pm + m * (y - ym);
    else if (y > yk)
      v = C * std::pow(y, 1.0 / n);
    else
      v = kz * y;
    return std::min(v, kz * y);
  }
};

struct SandPile : PyHand {
  SandPile(int code, double b, double phiDeg, double gam, double k, int unitsys = 1, double length = 120.0)
      : PyHand(unitsys) {
    onePile(length, 12, b, {.code = code, .top = 0.0, .bot = 2.0 * length, .gam = gam, .k = k, .phi = rad(phiDeg)});
  }
};

TEST(Sand, StaticCurveOnEveryBranch) {
  // b = 12 in, node 7 at z = 60 in: z/b = 5, static A = 0.88, B = 0.50.
  const double phi = rad(35.0), b = 12.0, z = 60.0, gam = f32(0.04);
  const Wedge w = wedge(phi, gam, z, z, b);
  ASSERT_LT(w.pst, w.psd);  // the wedge governs at this depth
  // Worked by hand: pst = 526.22 lb/in, psd = 1549.3 lb/in, pu = 0.88 pst.
  EXPECT_NEAR(w.pst, 526.2168819993263, 1e-12 * 526.0);
  EXPECT_NEAR(w.psd, 1549.2514224847391, 1e-12 * 1549.0);
  const SandHand h(w.pst, f32(0.88), f32(0.50), b, 100.0, z);
  ASSERT_LT(h.yk, h.ym);
  const std::vector<double> ys = {h.yk / 2.0, h.yk, h.yk * 1.01, (h.yk + h.ym) / 2.0, h.ym * (1.0 - 1e-9),
                                  h.ym,       (h.ym + h.yu) / 2.0, h.yu * (1.0 - 1e-9), h.yu, 2.0 * h.yu};
  SandPile s(4, b, 35.0, gam, 100.0);
  EXPECT_NEAR(s.pAt(7, 1.0), -463.0708536502096, 1e-12 * 463.0);
  for (double yv : ys) {
    SCOPED_TRACE(yv);
    EXPECT_NEAR(s.pAt(7, yv), -h.p(yv), 1e-11 * h.pu);
    EXPECT_NEAR(s.Es[7], h.p(yv) / yv, 1e-9 * h.p(yv) / yv);
  }
  // The pieces by name, at the boundaries: exactly pm at ym, exactly pu at yu.
  EXPECT_NEAR(s.pAt(7, h.ym), -h.pm, 1e-12 * h.pu);
  EXPECT_EQ(s.pAt(7, h.yu), -h.pu);
  EXPECT_NEAR(s.pAt(7, h.yk / 2.0), -h.kz * h.yk / 2.0, 1e-12 * h.pu);
  // Continuity where the parabola meets the line at yk and the second line at ym.
  EXPECT_NEAR(h.C * std::pow(h.yk, 1.0 / h.n), h.kz * h.yk, 1e-9 * h.pu);
  EXPECT_NEAR(h.C * std::pow(h.ym, 1.0 / h.n), h.pm, 1e-9 * h.pu);
  // Below 1e-14 the modulus is k zeq, and p is zero at zero deflection.
  EXPECT_EQ(s.pAt(7, 0.0), 0.0);
  EXPECT_DOUBLE_EQ(s.Es[7], 100.0 * z);
}

TEST(Sand, CyclicCoefficientsAndInterpolatedTableValues) {
  const double phi = rad(35.0), gam = f32(0.04);
  {
    // Node 7 at z/b = 5: cyclic A = 0.88, B = 0.55.
    const Wedge w = wedge(phi, gam, 60.0, 60.0, 12.0);
    const SandHand h(std::min(w.pst, w.psd), f32(0.88), f32(0.55), 12.0, 100.0, 60.0);
    SandPile s(4, 12.0, 35.0, gam, 100.0);
    s.c.solv.STATICLOAD = 0;
    for (double yv : {h.ym * 1.5, h.yu, 3.0 * h.yu}) EXPECT_NEAR(s.pAt(7, yv), -h.p(yv), 1e-11 * h.pu) << yv;
  }
  // b = 40 in, node 4 at z = 30 in: z/b = 0.75, between the table points 0.5
  // and 1.0: static A = 2.295, B = 1.685; cyclic A = 1.00, B = 0.775.
  for (int statik : {1, 0}) {
    const double A = statik ? f32(2.48) + (f32(2.11) - f32(2.48)) / 0.5 * 0.25
                            : f32(0.93) + (f32(1.07) - f32(0.93)) / 0.5 * 0.25;
    const double B = statik ? f32(1.83) + (f32(1.54) - f32(1.83)) / 0.5 * 0.25
                            : f32(0.72) + (f32(0.83) - f32(0.72)) / 0.5 * 0.25;
    EXPECT_NEAR(A, statik ? 2.295 : 1.0, 1e-6);
    const Wedge w = wedge(phi, gam, 30.0, 30.0, 40.0);
    const SandHand h(std::min(w.pst, w.psd), A, B, 40.0, 100.0, 30.0);
    SandPile s(4, 40.0, 35.0, gam, 100.0);
    s.c.solv.STATICLOAD = statik;
    EXPECT_EQ(s.pAt(4, 2.0 * h.yu), -h.pu) << statik;
    EXPECT_NEAR(s.pAt(4, (h.ym + h.yu) / 2.0), -h.p((h.ym + h.yu) / 2.0), 1e-11 * h.pu) << statik;
  }
}

TEST(Sand, SoftInitialLineSkipsTheParabola) {
  // A small k: yk lies above ym, so the curve is k zeq y up to ym and the
  // second line from there, each capped by k zeq y.
  const double phi = rad(35.0), gam = f32(0.04);
  const Wedge w = wedge(phi, gam, 60.0, 60.0, 12.0);
  const SandHand h(w.pst, f32(0.88), f32(0.50), 12.0, 5.0, 60.0);
  ASSERT_GT(h.yk, h.ym);
  SandPile s(4, 12.0, 35.0, gam, 5.0);
  EXPECT_NEAR(s.pAt(7, 0.9 * h.ym), -h.kz * 0.9 * h.ym, 1e-12 * h.pu);
  const double y2 = (h.ym + h.yu) / 2.0;
  EXPECT_NEAR(s.pAt(7, y2), -std::min(h.pm + h.m * (y2 - h.ym), h.kz * y2), 1e-12 * h.pu);
  EXPECT_NEAR(s.pAt(7, 3.0 * h.yu), -std::min(h.pu, h.kz * 3.0 * h.yu), 1e-12 * h.pu);
}

// k of API sand from the friction angle (degrees), submerged branch.
double kSubmerged(double a) {
  return ((f32(0.0166) * a - f32(1.55262)) * a + f32(58.42955)) * a - f32(769.18353);
}

TEST(Sand, DefaultModulusInBothUnitSystems) {
  // k = 0 in the input: the API sand rule with the average unit weight
  // (submerged below 0.045 pci / 12.225 kN/m3).
  const double a = rad(35.0) * 180.0 / kPiD;
  {
    SandPile s(4, 12.0, 35.0, f32(0.04), 0.0);
    s.pAt(7, 0.0);
    EXPECT_NEAR(s.Es[7], kSubmerged(a) * 60.0, 1e-9 * s.Es[7]);
  }
  {
    SandPile s(4, 0.6, 35.0, 9.0, 0.0, 2, 6.0);  // node 7 at z = 3 m
    s.pAt(7, 0.0);
    EXPECT_NEAR(s.Es[7], kSubmerged(a) * 271.4471435546875 * 3.0, 1e-9 * s.Es[7]);
    const Wedge w = wedge(rad(35.0), 9.0, 3.0, 3.0, 0.6);
    const SandHand h(std::min(w.pst, w.psd), f32(0.88), f32(0.50), 0.6, kSubmerged(a) * 271.4471435546875, 3.0);
    EXPECT_NEAR(s.pAt(7, h.yu), -h.pu, 1e-12 * h.pu);
    EXPECT_NEAR(s.pAt(7, h.ym), -std::min(h.pm, h.kz * h.ym), 1e-11 * h.pu);
  }
}

TEST(Sand, IntegratedResistanceReachesTheLayerBottom) {
  // Rectangle rule over the nodes below the surface, plus the rest of the
  // layer below the last node (layer bottom 240 in, pile tip at 120 in).
  const double phi = rad(35.0), gam = f32(0.04), b = 12.0;
  SandPile s(4, b, 35.0, gam, 100.0);
  s.pAt(7, 0.1);
  double S = 0.0, pu = 0.0;
  for (int i = 2; i <= 13; ++i) {
    const double z = 10.0 * (i - 1);
    const Wedge w = wedge(phi, gam, z, z, b);
    const double r = z / b;
    // Static A by straight lines between the table points.
    const std::vector<double> zd = {0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0};
    const std::vector<double> As = {f32(2.83), f32(2.48), f32(2.11), f32(1.76), f32(1.48),
                                    f32(1.23), f32(1.06), f32(0.90), f32(0.88), f32(0.88)};
    std::size_t k = 0;
    while (k < 8 && !(zd[k + 1] > r)) ++k;
    const double A = As[k] + (As[k + 1] - As[k]) / (zd[k + 1] - zd[k]) * (r - zd[k]);
    pu = A * std::min(w.pst, w.psd);
    S += 10.0 * pu;
  }
  S += (240.0 - 120.0) * pu;
  EXPECT_NEAR(s.c.soil.py.PUSUM(1, 1), S, 1e-11 * S);
}

// ---------------------------------------------------------------------------
// API sand.

struct ApiHand {
  double C1, C2, C3;
  explicit ApiHand(double phi) {
    const double K0 = f32(0.4), al = phi / 2.0, be = kPiD / 4.0 + phi / 2.0;
    const double Ka = std::pow(std::tan(kPiD / 4.0 - phi / 2.0), 2.0);
    const double tb = std::tan(be);
    C1 = tb * (K0 * (std::tan(phi) * std::sin(be) * (1.0 / std::cos(al) + 1.0) - std::tan(al)) + tb * tb * std::tan(al));
    C2 = tb * tb - Ka;
    C3 = std::pow(tb, 6.0) - Ka + K0 * std::tan(phi) * std::pow(tb, 4.0);
  }
  double ps(double gam, double z, double b) const {
    const double zt = (C3 - C2) * b / C1;
    return z <= zt ? (C1 * z + C2 * b) * gam * z : C3 * b * gam * z;
  }
};

TEST(ApiSand, StaticAndCyclicCurves) {
  // b = 10 in: node 3 at zeq/b = 2 (static A = 3 - 1.6 = 1.4), node 4 at
  // zeq/b = 3 (A = 0.9); cyclic A = 0.9 everywhere.
  const double gam = f32(0.04), b = 10.0, k = 100.0;
  const ApiHand h(rad(35.0));
  for (int statik : {1, 0}) {
    for (int node : {3, 4}) {
      SCOPED_TRACE(std::to_string(statik) + " node " + std::to_string(node));
      const double z = 10.0 * (node - 1);
      const double A = statik == 0 ? f32(0.9) : std::max(3.0 - f32(0.8) * z / b, f32(0.9));
      if (statik == 1) {
        EXPECT_NEAR(A, node == 3 ? 1.4 : 0.9, 1e-6);
      }
      const double pu = A * h.ps(gam, z, b);
      const double yr = pu / (k * z);
      SandPile s(8, b, 35.0, gam, k);
      s.c.solv.STATICLOAD = statik;
      for (double yv : {0.1 * yr, yr, 3.0 * yr}) {
        EXPECT_NEAR(s.pAt(node, yv), -pu * std::tanh(yv / yr), 1e-12 * pu);
        EXPECT_NEAR(s.Es[static_cast<std::size_t>(node)], pu * std::tanh(yv / yr) / yv, 1e-9 * k * z);
      }
      s.pAt(node, 0.0);
      EXPECT_DOUBLE_EQ(s.Es[static_cast<std::size_t>(node)], k * z);
      // Worked by hand at node 3, static: C1 = 2.9704, C2 = 3.4192,
      // C3 = 53.793; ps = (20 C1 + 10 C2) 0.04 x 20 = 74.881 lb/in,
      // pu = 1.4 ps = 104.83 lb/in; p(yr) = pu tanh 1 = 79.840 lb/in.
      if (statik == 1 && node == 3) {
        EXPECT_NEAR(pu, 104.83286203156192, 1e-12 * pu);
        EXPECT_NEAR(s.pAt(node, yr), -79.84009507535454, 1e-12 * pu);
      }
    }
  }
}

TEST(ApiSand, ShallowAndDeepResistance) {
  // b = 1 in: the transition depth zt is about 17 in, so node 2 (z = 10)
  // takes the shallow formula and node 3 (z = 20) the deep one.
  const double gam = f32(0.04), b = 1.0, k = 100.0;
  const ApiHand h(rad(35.0));
  const double zt = (h.C3 - h.C2) * b / h.C1;
  ASSERT_GT(zt, 10.0);
  ASSERT_LT(zt, 20.0);
  SandPile s(8, b, 35.0, gam, k);
  const double pu2 = std::max(3.0 - f32(0.8) * 10.0, f32(0.9)) * (h.C1 * 10.0 + h.C2 * b) * gam * 10.0;
  const double pu3 = f32(0.9) * h.C3 * b * gam * 20.0;
  EXPECT_NEAR(s.pAt(2, 50.0), -pu2 * std::tanh(50.0 * k * 10.0 / pu2), 1e-12 * pu2);
  EXPECT_NEAR(s.pAt(3, 50.0), -pu3 * std::tanh(50.0 * k * 20.0 / pu3), 1e-12 * pu3);
}

TEST(ApiSand, IntegratedResistanceAndEmbeddedHead) {
  const double gam = f32(0.04), b = 10.0, k = 100.0;
  const ApiHand h(rad(35.0));
  auto pu = [&](double z) { return std::max(3.0 - f32(0.8) * z / b, f32(0.9)) * h.ps(gam, z, b); };
  {
    SandPile s(8, b, 35.0, gam, k);
    s.pAt(5, 0.1);
    double S = 0.0;
    for (int i = 2; i <= 13; ++i) S += 10.0 * pu(10.0 * (i - 1));
    S += 120.0 * pu(120.0);
    EXPECT_NEAR(s.c.soil.py.PUSUM(1, 1), S, 1e-11 * S);
  }
  {
    // Head 20 in below the ground surface: the layer-1 integral is replaced
    // by half the last node's pu over the layer's thickness.
    PyHand s;
    s.onePile(120.0, 12, b, {.code = 8, .top = 0.0, .bot = 240.0, .gam = gam, .k = k, .phi = rad(35.0)}, 20.0, -20.0);
    s.run();
    EXPECT_NEAR(s.c.soil.py.PUSUM(1, 1), 0.5 * pu(140.0) * 240.0, 1e-11 * pu(140.0) * 240.0);
  }
}

TEST(ApiSand, ZeroFrictionAngleStopsWithStatusThirtyWithoutNaN) {
  // No friction anywhere: the layer's first node below the surface already
  // stops the builder (the coefficients would be 0/0 there).
  SandPile s(8, 10.0, 0.0, f32(0.04), 0.0);
  s.openLog();
  s.p.fill(0.0);
  s.y.fill(0.5);
  s.run();
  EXPECT_EQ(s.status, 30);
  for (double v : s.p) EXPECT_FALSE(std::isnan(v));
  for (double v : s.Es) EXPECT_FALSE(std::isnan(v));
  const std::string log = s.h.text(10);
  EXPECT_NE(log.find("       THE FRICTION ANGLE IS 0 FOR SAND ACCORING TO THE INPUT\n"), std::string::npos) << log;
  EXPECT_NE(s.h.t.read(6).find("       DATA. PLEASE ENTER THE CORRECT VALUE AND RUN IT AGAIN."), std::string::npos);
}

TEST(Sand, ZeroFrictionAngleGivesAZeroCurveNotNaN) {
  // Code 4 has no status of its own: without friction and with the default
  // modulus (0 at 0 degrees) the curve is zero up to the rounding of
  // tan^2(pi/4) (about 1e-16 of the resistances).
  SandPile s(4, 12.0, 0.0, f32(0.04), 0.0);
  for (double yv : {0.0, 0.01, 0.2, 5.0}) {
    const double pv = s.pAt(7, yv);
    EXPECT_TRUE(std::isfinite(pv) && std::isfinite(s.Es[7])) << yv;
    EXPECT_NEAR(pv, 0.0, 1e-9) << yv;
  }
  EXPECT_EQ(s.status, 0);
}

}  // namespace
}  // namespace kelmo::test

namespace kelmo::test {
namespace {

// Report mode: node 1 placed at 60 in (5 ft), the only node of the layer, as
// the report places it; 120 in pile, b = 12 in, phi = 35 degrees,
// gamma = 0.04 pci, k = 100 pci.
struct SandReport : PyHand {
  explicit SandReport(int code, int outmode = 1) {
    onePile(120.0, 12, 12.0, {.code = code, .top = 0.0, .bot = 240.0, .gam = f32(0.04), .k = 100.0, .phi = rad(35.0)});
    reportAt(60.0, outmode);
  }
};

TEST(SandReport, HeaderBlockAndDefaultPoints) {
  SandReport s(4);
  s.run();
  const auto echo = s.echoLines();
  const auto curves = s.curveLines();
  ASSERT_EQ(echo.size(), 8u + 17u);
  EXPECT_EQ(echo[0], "");
  EXPECT_EQ(echo[1], "           DEPTH BELOW GS      DIAM      PHI     GAMMA          A         B               PCT       PCD");
  EXPECT_EQ(echo[2], "                 FT             IN             LBS/FT**3");
  EXPECT_EQ(echo[3], "                5.00          12.00     35.00  0.69E+02      0.88      0.50            0.53E+03  0.15E+04");
  EXPECT_EQ(echo[4], "             EQ. DEPTH =    5.00 FT");
  EXPECT_EQ(echo[5], "");
  EXPECT_EQ(echo[6], "                                      Y                   P");
  EXPECT_EQ(echo[7], "                                      IN               LBS/IN");
  EXPECT_EQ(echo[8], "                                  0.00000             0.00000 ");
  EXPECT_EQ(echo[24], "                                  0.54000             463.071 ");
  // Unit 17: the node depth, then the pairs in (1P,2(1X,G15.8)). With
  // yk = 2.0833e-3 below ym = 0.2: 0, yk/2, yk, yk + j (ym - yk)/10, ym,
  // (yu + 2 ym)/3, (2 yu + ym)/3, yu, 1.2 yu.
  ASSERT_EQ(curves.size(), 18u);
  EXPECT_EQ(curves[0], "   6.00000000E+01");
  EXPECT_EQ(curves[1], "   0.0000000       0.0000000    ");
  const Wedge w = wedge(rad(35.0), f32(0.04), 60.0, 60.0, 12.0);
  const SandHand h(w.pst, f32(0.88), f32(0.50), 12.0, 100.0, 60.0);
  const double want[17] = {0.0,
                           h.yk / 2.0,
                           h.yk,
                           h.yk + 1 * (h.ym - h.yk) / 10.0,
                           h.yk + 2 * (h.ym - h.yk) / 10.0,
                           h.yk + 3 * (h.ym - h.yk) / 10.0,
                           h.yk + 4 * (h.ym - h.yk) / 10.0,
                           h.yk + 5 * (h.ym - h.yk) / 10.0,
                           h.yk + 6 * (h.ym - h.yk) / 10.0,
                           h.yk + 7 * (h.ym - h.yk) / 10.0,
                           h.yk + 8 * (h.ym - h.yk) / 10.0,
                           h.yk + 9 * (h.ym - h.yk) / 10.0,
                           h.ym,
                           (h.yu + 2.0 * h.ym) / 3.0,
                           (2.0 * h.yu + h.ym) / 3.0,
                           h.yu,
                           f32(1.2) * h.yu};
  for (int k = 0; k < 17; ++k) {
    std::istringstream row(curves[static_cast<std::size_t>(k + 1)]);
    double yv = 0, pv = 0;
    row >> yv >> pv;
    EXPECT_NEAR(yv, want[k], 5e-8 * want[k]) << k;  // 8 printed digits
    EXPECT_NEAR(pv, h.p(want[k]), 1e-7 * h.pu) << k;
  }
}

TEST(SandReport, ApiHeaderRowsAndDepthRecord) {
  SandReport s(8);
  s.run();
  const auto echo = s.echoLines();
  const auto curves = s.curveLines();
  ASSERT_EQ(echo.size(), 9u + 17u);
  EXPECT_EQ(echo[0], "");
  EXPECT_EQ(echo[1], "");
  EXPECT_EQ(echo[2], "     DEPTH      DIAM      PHI  GAMMA AVG        A         B     PCT       PCD");
  EXPECT_EQ(echo[3], "       FT        IN            LBS/FT**3");
  EXPECT_EQ(echo[4], "      5.00     12.00      35.0 0.691E+02      0.90      0.00 0.526E+03 0.155E+04");
  EXPECT_EQ(echo[5], "             EQ. DEPTH =    5.00 FT");
  EXPECT_EQ(echo[7], "                                     Y                   P");
  EXPECT_EQ(echo[8], "                                     IN                LBS/IN");
  // Unit 17: two blanks before each value; default points at multiples of
  // yr: the tenth of y95 first.
  ASSERT_EQ(curves.size(), 18u);
  EXPECT_EQ(curves[1], "    0.0000000        0.0000000    ");
  const ApiHand a(rad(35.0));
  const double pu = f32(0.9) * a.ps(f32(0.04), 60.0, 12.0);
  const double yr = pu / (100.0 * 60.0);
  std::istringstream row(curves[2]);
  double yv = 0, pv = 0;
  row >> yv >> pv;
  EXPECT_NEAR(yv, 1.8317806720733643 * yr / 10.0, 1e-9 * yr);
  EXPECT_NEAR(pv, pu * std::tanh(yv / yr), 1e-7 * pu);
  std::istringstream last(curves[17]);
  last >> yv >> pv;
  EXPECT_NEAR(yv, f32(1.2) * 4.951635837554932 * yr, 5e-8 * yv);
  // With the report's other output modes the depth record is left out.
  SandReport s2(8, 2);
  s2.run();
  EXPECT_EQ(s2.curveLines().size(), 17u);
}

TEST(SandReport, ApiPlotBufferHoldsTheUnmultipliedPair) {
  SandReport s(8);
  s.c.py.PYPLOTMODE = 1;
  s.c.input.PMULTTAB.PMULT[0] = 0.5;
  s.c.input.PMULTTAB.YMULT[0] = 2.0;
  s.run();
  EXPECT_EQ(s.c.py.PLOTPYCODE, 8);
  const ApiHand a(rad(35.0));
  const double pu = f32(0.9) * a.ps(f32(0.04), 60.0, 12.0);
  const double yr = pu / (100.0 * 60.0);
  EXPECT_NEAR(s.c.py.PYPLOTBUF.y(1, 11), 1.8317806720733643 * yr, 1e-15);
  EXPECT_NEAR(s.c.py.PYPLOTBUF.p(1, 11), pu * std::tanh(1.8317806720733643), 1e-9 * pu);
  EXPECT_EQ(s.h.text(6), "");
}

}  // namespace
}  // namespace kelmo::test

namespace kelmo::test {
namespace {

// A layer below a layer of the same criterion takes the true depth of its top
// as its equivalent depth: the curves equal those of one thick layer. Below a
// layer of another criterion the equivalent depth comes from the resistance
// of the layers above.
TEST(SandLayers, EquivalentDepthOfTheSecondLayer) {
  for (int code : {4, 7, 8}) {
    SCOPED_TRACE(code);
    const PyLayer base{.code = code, .c = 1.0, .gam = f32(0.04), .k = 100.0, .phi = rad(33.0)};
    PyLayer top = base, bot = base, whole = base;
    top.top = 0.0;
    top.bot = 60.0;
    bot.top = 60.0;
    bot.bot = 240.0;
    whole.top = 0.0;
    whole.bot = 240.0;
    PyHand two, one;
    two.build(120.0, 12, 12.0, {top, bot});
    one.build(120.0, 12, 12.0, {whole});
    two.mesh(1);
    one.mesh(1);
    for (PyHand* s : {&two, &one}) {
      for (int i = 1; i <= 13; ++i) s->y[static_cast<std::size_t>(i)] = 0.02 * i;
      s->run();
    }
    for (int i = 7; i <= 13; ++i) EXPECT_NEAR(two.p[static_cast<std::size_t>(i)], one.p[static_cast<std::size_t>(i)], 1e-9 * std::fabs(one.p[static_cast<std::size_t>(i)])) << i;
    EXPECT_EQ(two.c.soil.py.EQDEPVAL(2, 1), 60.0);

    // Soft clay above: the equivalent depth of the top is computed, stays
    // below the true depth of a stronger layer's top, and the curve is finite.
    PyHand mixed;
    PyLayer clay{.code = 1, .top = 0.0, .bot = 60.0, .c = 1.0, .gam = f32(0.04)};
    mixed.build(120.0, 12, 12.0, {clay, bot});
    mixed.mesh(1);
    for (int i = 1; i <= 13; ++i) mixed.y[static_cast<std::size_t>(i)] = 0.02 * i;
    mixed.run();
    const double zeq = mixed.c.soil.py.EQDEPVAL(2, 1);
    EXPECT_GT(zeq, 0.0);
    EXPECT_LT(zeq, 60.0);
    for (int i = 7; i <= 13; ++i) EXPECT_TRUE(std::isfinite(mixed.p[static_cast<std::size_t>(i)]) && mixed.p[static_cast<std::size_t>(i)] < 0.0) << i;
  }
}

}  // namespace
}  // namespace kelmo::test

namespace kelmo::test {
namespace {

// A layer given by one point record has 0 in every bottom property (the
// reader does not copy the top values down), so its soil values fall
// linearly to 0 at the layer bottom and the input checks leave that bottom
// alone. The curves must stay finite down to it: sand (code 4) resists
// nothing at the bottom; API sand (code 8) stops with its own status 30 at a
// node on the bottom; the nodes above keep finite curves.
TEST(SandLayers, OnePointRecordLayerFallsToZeroAtItsBottom) {
  for (int code : {4, 8}) {
    SCOPED_TRACE(code);
    PyHand s;
    s.build(120.0, 12, 12.0, {{.code = code, .top = 0.0, .bot = 120.0, .gam = f32(0.04), .k = 100.0, .phi = rad(35.0)}});
    auto& pr = s.c.soil.prof;
    pr.PROFGAM[2] = pr.PROFK[2] = pr.PROFPHI[2] = 0.0;
    s.mesh(1);
    s.openLog();
    s.y.fill(0.1);
    s.run();
    for (int i = 1; i <= 13; ++i) {
      EXPECT_TRUE(std::isfinite(s.p[static_cast<std::size_t>(i)])) << i;
      EXPECT_TRUE(std::isfinite(s.Es[static_cast<std::size_t>(i)])) << i;
    }
    EXPECT_LT(s.p[12], 0.0);  // 10 in above the bottom the soil still resists
    if (code == 4) {
      EXPECT_EQ(s.status, 0);
      EXPECT_NEAR(s.p[13], 0.0, 1e-9);
      EXPECT_NEAR(s.Es[13], 0.0, 1e-8);
    } else {
      EXPECT_EQ(s.status, 30);
      EXPECT_NE(s.h.text(10).find("THE FRICTION ANGLE IS 0 FOR SAND ACCORING TO THE INPUT"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace kelmo::test

#include "soil/lateral/curve_table.h"
#include "soil/lateral/sand.h"

namespace kelmo::test {
namespace {

// b = 12, zeq = 24, k = 100: initial line 2400 y; ps = 100, A = 2, B = 1.5:
// pu = 200 at yu = 0.45, pm = 150 at ym = 0.2; the line between them of slope
// m = 200; the parabola C y^(1/n) with n = pm / (m ym) = 3.75 through (ym, pm)
// meets the initial line at yk = (C / 2400)^(n / (n - 1)).
TEST(SandCurve, LineParabolaLineAndUltimate) {
  SandCurve cv;
  cv.k = 100.0;
  cv.set(100.0, 2.0, 1.5, 12.0, 24.0);
  const double n = 3.75;
  const double C = 150.0 / std::pow(0.2, 1.0 / n);
  const double yk = std::pow(C / 2400.0, n / (n - 1.0));
  EXPECT_NEAR(cv.kz, 2400.0, 1e-12);
  EXPECT_NEAR(cv.nexp, n, 1e-12);
  EXPECT_NEAR(cv.yk, yk, 1e-12);
  expectCurve(cv, {{1e-4, 0.24},
                   {yk, 2400.0 * yk},
                   {0.1, C * std::pow(0.1, 1.0 / n)},
                   {0.2, 150.0},
                   {0.3, 170.0},
                   {0.45, 200.0},
                   {2.0, 200.0}});
  EXPECT_NEAR(C * std::pow(yk, 1.0 / n), 2400.0 * yk, 1e-9);  // the parabola meets the line at yk
  // At the ground surface (zeq 0) there is no initial line: no resistance.
  cv.set(100.0, 2.0, 1.5, 12.0, 0.0);
  expectCurve(cv, {{0.01, 0.0}, {0.3, 0.0}, {1.0, 0.0}});
}

// phi = 35 degrees, b = 20, gam = 0.04, k = 50, static loading: the
// resistance is A ps with ps the smaller of the shallow and deep values and
// A = max(3 - 0.8 zeq / b, 0.9); the curve pu tanh(k zeq y / pu).
TEST(ApiSandCurve, TanhOfTheInitialLineOverTheUltimateResistance) {
  SandAngles ang;
  ang.set(rad(35.0));
  ApiSandCurve cv;
  cv.k = 50.0;
  cv.setFriction(ang);
  struct Case {
    double zeq;
    bool statik;
    double A;
  };
  for (const Case& k : {Case{20.0, true, 3.0 - f32(0.8)}, Case{40.0, true, 3.0 - 2.0 * f32(0.8)},
                        Case{200.0, true, f32(0.9)}, Case{20.0, false, f32(0.9)}}) {
    SCOPED_TRACE("zeq " + std::to_string(k.zeq) + " static " + std::to_string(k.statik));
    cv.set(20.0, 0.04, k.zeq, k.zeq, k.statik);
    const double gz = 0.04 * k.zeq;
    const double pct = (cv.C1 * k.zeq + cv.C2 * 20.0) * gz;
    const double pcd = cv.C3 * 20.0 * gz;
    const double pu = k.A * std::min(pct, pcd);
    EXPECT_NEAR(cv.pu, pu, 1e-12 * pu);
    const double kz = 50.0 * k.zeq;
    expectCurve(cv, {{1e-9 * pu / kz, 1e-9 * pu},  // initial slope k zeq
                     {pu / kz, pu * std::tanh(1.0)},
                     {3.0 * pu / kz, pu * std::tanh(3.0)},
                     {100.0 * pu / kz, pu}},
                1e-9);
    EXPECT_EQ(cv.deeperThanCritical(20.0, 0.04, k.zeq), pct > pcd);
  }
  cv.set(20.0, 0.04, 0.0, 0.0, true);  // no depth: no curve
  expectCurve(cv, {{0.5, 0.0}});
}

}  // namespace
}  // namespace kelmo::test
