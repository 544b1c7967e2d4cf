// Stiff clay criteria (codes 2, 3, 10) and the modified soft clay of code 14
// against hand calculation from their formulas, through the dispatcher.
#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "run/f32.h"
#include "soil/lateral/py_hand.h"

namespace kelmo::test {
namespace {

const double kThird = f32(1.0 / 3.0);

// ZDTABAS and ZDTABAC by hand: straight lines between the table points,
// extrapolated from the last segment.
double asHand(double r) {
  const double v[] = {f32(0.223), f32(0.46), f32(0.55), f32(0.59), f32(0.6), f32(0.6)};
  const int k = std::clamp(static_cast<int>(std::floor(r)), 0, 4);
  return v[k] + (v[k + 1] - v[k]) * (r - k);
}
double acHand(double r) {
  const double v[] = {f32(0.2), f32(0.29), f32(0.3), f32(0.3)};
  const int k = std::clamp(static_cast<int>(std::floor(r)), 0, 2);
  return v[k] + (v[k + 1] - v[k]) * (r - k);
}

// Pile of 120 in in 12 increments (b = 12 in), head at the ground surface;
// one layer of the given code: c, gamma' = 0.03 pci, J, k, e50 = 0 (default).
struct ClayPile : PyHand {
  explicit ClayPile(int code, double c0 = 10.0, double k = 0.0, double J = 0.0, double groundoff = 0.0,
                    int unitsys = 1)
      : PyHand(unitsys) {
    onePile(120.0, 12, 12.0, {.code = code, .top = -50.0, .bot = 240.0, .c = c0, .gam = 0.03, .prm = J, .k = k}, 0.0,
            groundoff);
  }
  double es(int i) const { return Es[static_cast<std::size_t>(i)]; }
};

// ---------------------------------------------------------------------------
// Codes 3 and 10.

// Node 7 (z = 60), c = ca = 10 psi: pu = (0.03 z + 3 ca) b + 0.5 ca z.
const double kPu3 = (0.03 * 60.0 + 30.0) * 12.0 + 0.5 * 10.0 * 60.0;  // 681.6 < 9 c b
const double kY50s = 2.5 * f32(0.007) * 12.0;                          // class 2 default

double dryCurve(double pu, double y50, double yv, bool statik, double N) {
  if (statik) return yv <= 16.0 * y50 ? 0.5 * pu * std::pow(yv / y50, 0.25) : pu;
  const double C = 1.0 + f32(0.6) * std::log10(N);
  return std::min(0.5 * pu * std::pow(yv / (C * y50), 0.25), pu);
}

TEST(StiffClayDry, CurvesOfCodesThreeAndTenAgainstHandValues) {
  EXPECT_NEAR(kPu3, 681.6, 1e-9);
  struct Case {
    int code, statik;
    double N, yOverY50;
  };
  const double C10 = 1.0 + f32(0.6);
  for (const Case& k : {Case{3, 1, 1, 1.0}, Case{3, 1, 1, 5.0}, Case{3, 1, 1, 16.0}, Case{3, 1, 1, 30.0},
                        Case{3, 0, 10, C10}, Case{3, 0, 10, 20.0}, Case{3, 0, 10, 40.0}, Case{3, 0, 1, 5.0},
                        Case{10, 1, 1, 5.0}, Case{10, 0, 10, 20.0}}) {
    SCOPED_TRACE(std::to_string(k.code) + " static " + std::to_string(k.statik) + " y/y50 " +
                 std::to_string(k.yOverY50));
    ClayPile s(k.code);
    s.c.solv.STATICLOAD = k.statik;
    s.c.solv.NCYCLES = k.N;
    const double yv = k.yOverY50 * kY50s;
    const double want = dryCurve(kPu3, kY50s, yv, k.statik == 1, k.N);
    EXPECT_NEAR(s.pAt(7, yv), -want, 1e-12 * kPu3);
    EXPECT_NEAR(s.es(7), want / yv, 1e-9 * want / yv);
    EXPECT_EQ(s.c.solv.NCYCLES, k.N);  // the case setting is only read
  }
  // Edge values: p(16 y50) = pu exactly; with N = 10 the cyclic curve reaches
  // pu at C 16 y50 = 25.6 y50.
  ClayPile s(3);
  EXPECT_EQ(s.pAt(7, 16.0 * kY50s), -kPu3);
  s.c.solv.STATICLOAD = 0;
  s.c.solv.NCYCLES = 10.0;
  EXPECT_NEAR(s.pAt(7, 16.0 * C10 * kY50s), -kPu3, 1e-12 * kPu3);
  EXPECT_LT(-s.pAt(7, 15.9 * C10 * kY50s), kPu3);
}

TEST(StiffClayDry, InitialLineOfCodeTenAndTinyDeflections) {
  // Code 10 with the default k (class 2, static 500 pci): kx = 500 x 60.
  ClayPile s(10);
  const double kx = 500.0 * 60.0;
  EXPECT_NEAR(s.pAt(7, 0.001), -kx * 0.001, 1e-12);  // the line governs near the origin
  EXPECT_NEAR(s.pAt(7, 0.01), -dryCurve(kPu3, kY50s, 0.01, true, 1), 1e-12 * kPu3);
  s.pAt(7, 1e-15);
  EXPECT_EQ(s.es(7), kx);
  EXPECT_NEAR(s.p[7], -kx * 1e-15, 1e-27);
  // c = 3 c2, static, inch/pound: k = 1000 pci.
  const double c3 = 3.0 * f32(6.944445);
  ClayPile t(10, c3);
  const double pu = (0.03 * 60.0 + 3.0 * c3) * 12.0 + 0.5 * c3 * 60.0;
  EXPECT_NEAR(t.pAt(7, 1e-4), -1000.0 * 60.0 * 1e-4, 1e-12);
  EXPECT_LT(1000.0 * 60.0 * 1e-4, dryCurve(pu, 2.5 * f32(0.005) * 12.0, 1e-4, true, 1));

  // Code 3 under cyclic loading at y = 1e-15: Es is the static secant at
  // 1e-14, p the cyclic curve itself.
  ClayPile u(3);
  u.c.solv.STATICLOAD = 0;
  u.c.solv.NCYCLES = 10.0;
  u.pAt(7, 1e-15);
  const double k0 = 0.5 * kPu3 * std::pow(kY50s / 1e-14, 0.75) / kY50s;
  EXPECT_NEAR(u.es(7), k0, 1e-12 * k0);
  const double p15 = 0.5 * kPu3 * std::pow(1e-15 / ((1.0 + f32(0.6)) * kY50s), 0.25);
  EXPECT_NEAR(u.p[7], -p15, 1e-12 * p15);
  EXPECT_EQ(u.pAt(7, 0.0), 0.0);
  EXPECT_NEAR(u.es(7), k0, 1e-12 * k0);
}

TEST(StiffClayDry, RectangleRuleWithTheStartTermAboveAnEmbeddedHead) {
  for (int statik : {1, 0}) {
    ClayPile s(3, 10.0, 0.0, 0.0, -5.0);  // head 5 in below the ground surface
    s.c.solv.STATICLOAD = statik;
    s.c.solv.NCYCLES = 10.0;
    s.pAt(7, 0.1);
    auto pu = [](double z) { return std::min((0.03 * z + 30.0) * 12.0 + 0.5 * 10.0 * z, 1080.0); };
    double S = 0.5 * pu(5.0) * 5.0;
    for (int i = 1; i <= 13; ++i) S += 10.0 * pu(5.0 + 10.0 * (i - 1));
    EXPECT_NEAR(s.c.soil.py.PUSUM(1, 1), S, 1e-12 * S) << statik;  // the same under both loadings
  }
}

// ---------------------------------------------------------------------------
// Code 2. Node 3 (z = 20), c = ca = 10 psi: pc = (0.03 z + 2 ca) b + 2.83 ca z.

struct Wet {
  double pc = (0.03 * 20.0 + 20.0) * 12.0 + f32(2.83) * 10.0 * 20.0;  // 813.2 < 11 c b
  double As = asHand(20.0 / 12.0);
  double Ac = acHand(20.0 / 12.0);
  double y50 = f32(0.007) * 12.0;
  double stat(double yv) const {
    const double ya = As * y50;
    if (yv <= ya) return 0.5 * pc * std::sqrt(yv / y50);
    if (yv <= 6.0 * ya) return 0.5 * pc * std::sqrt(yv / y50) - f32(0.055) * pc * std::pow(yv / ya - 1.0, 1.25);
    const double top = 0.5 * pc * std::sqrt(6.0 * As) - f32(0.411) * pc;
    if (yv <= 18.0 * ya) return top - 0.0625 * pc * (yv - 6.0 * ya) / y50;
    return top - 0.75 * As * pc;
  }
  double yp() const { return f32(4.1) * Ac * y50; }
};

TEST(StiffClayWet, StaticAndCyclicBranchesAgainstHandValues) {
  const Wet w;
  EXPECT_NEAR(w.pc, 813.2, 1e-4);
  EXPECT_NEAR(w.As, 0.52, 1e-6);
  // Static, with a large input k so that the curve itself governs.
  for (double m : {0.5, 1.0, 3.0, 6.0, 10.0, 18.0, 30.0}) {
    ClayPile s(2, 10.0, 5000.0);
    const double yv = m * w.As * w.y50;
    EXPECT_NEAR(s.pAt(3, yv), -w.stat(yv), 1e-12 * w.pc) << m;
  }
  // Continuity: at 6 As y50 the branches differ by less than 0.001 pc; the
  // plateau at 18 As y50 is reached exactly.
  const double y6 = 6.0 * w.As * w.y50;
  EXPECT_LT(std::fabs(w.stat(y6) - w.stat(y6 * (1.0 + 1e-12))), 0.001 * w.pc);
  EXPECT_NEAR(w.stat(18.0 * w.As * w.y50), w.stat(40.0 * w.As * w.y50), 1e-9 * w.pc);

  // Cyclic: the peak Ac pc at 0.45 yp, the falling and the residual branch.
  const double yp = w.yp();
  struct Case {
    double m, pOverPc;
  };
  const double r6 = std::pow((f32(0.6) - f32(0.45)) / f32(0.45), 2.5);
  for (const Case& k : {Case{0.45, w.Ac}, Case{0.2, w.Ac * (1.0 - std::pow((f32(0.45) - 0.2) / f32(0.45), 2.5))},
                        Case{0.6, w.Ac * (1.0 - r6)},
                        Case{1.0, f32(0.936) * w.Ac - f32(0.085) * (1.0 - f32(0.6)) * yp / w.y50},
                        Case{3.0, f32(0.936) * w.Ac - f32(0.102) * yp / w.y50}}) {
    ClayPile s(2, 10.0, 5000.0);
    s.c.solv.STATICLOAD = 0;
    double yv = k.m * yp;
    if (k.m == 0.45) yv = f32(0.45) * yp;
    if (k.m == 0.6) yv = f32(0.6) * yp;
    EXPECT_NEAR(s.pAt(3, yv), -k.pOverPc * w.pc, 1e-9 * w.pc) << k.m;
  }
  ClayPile z(2, 10.0, 5000.0);
  z.c.solv.STATICLOAD = 0;
  EXPECT_EQ(z.pAt(3, 0.0), 0.0);
  EXPECT_EQ(z.es(3), 5000.0 * 20.0);  // below 1e-14: kx
}

TEST(StiffClayWet, InitialLineWithTheDefaultK) {
  const Wet w;
  for (int statik : {1, 0}) {
    ClayPile s(2);
    s.c.solv.STATICLOAD = statik;
    const double kx = (statik ? 500.0 : 200.0) * 20.0;
    EXPECT_NEAR(s.pAt(3, 0.001), -kx * 0.001, 1e-12) << statik;
    s.pAt(3, 5e-15);
    EXPECT_EQ(s.es(3), kx);
    EXPECT_NEAR(s.p[3], -kx * 5e-15, 1e-24);
  }
  ClayPile s(2);
  EXPECT_NEAR(s.pAt(3, 0.02), -w.stat(0.02), 1e-12 * w.pc);  // beyond the crossing the curve governs
}

TEST(StiffClayWet, TrapezoidRuleStartsAfreshInEachPass) {
  // Embedded head (5 in below the ground), cap pass with a wide cap: the
  // cap's resistance at node 1 must not enter the pile pass's first term.
  for (int cappass : {0, 1}) {
    ClayPile s(2, 10.0, 5000.0, 0.0, -5.0);
    s.c.state.CAPPASSOPT = cappass;
    s.c.solv.CAPWIDTH = 48.0;
    s.c.solv.CAPTHICK = 10.0;
    s.pAt(7, 0.1);
    double S = 0.0, prev = 0.0;
    for (int i = 1; i <= 13; ++i) {
      const double z = 5.0 + 10.0 * (i - 1);
      const double As = asHand(z / 12.0);
      const double pc = std::min((0.03 * z + 20.0) * 12.0 + f32(2.83) * 10.0 * z, 1320.0);
      const double F = f32(1.225) * std::sqrt(As) - f32(0.411) - f32(0.75) * As;
      S += 10.0 * 0.5 * (prev + pc) * F;
      prev = pc;
    }
    EXPECT_NEAR(s.c.soil.py.PUSUM(1, 1), S, 1e-12 * std::fabs(S)) << cappass;
  }
}

TEST(StiffClay, GenericUnitsWithoutStrainGiveAZeroCurveNotNaN) {
  // Unit system 3 has no default strain for stiff clay: y50 = 0 leaves the
  // curve undefined. The input check refuses such a layer (soilchecks); the
  // builders themselves still give no resistance rather than NaN.
  for (int code : {2, 3, 10}) {
    for (int statik : {1, 0}) {
      ClayPile s(code, 10.0, 100.0, 0.0, 0.0, 3);
      s.c.solv.STATICLOAD = statik;
      s.c.solv.NCYCLES = 10.0;
      for (double yv : {0.0, 1e-15, 0.5}) {
        const double pv = s.pAt(7, yv);
        EXPECT_TRUE(std::isfinite(pv) && std::isfinite(s.es(7))) << code << " " << yv;
        if (yv == 0.0 || (yv == 0.5 && code != 10)) {
          EXPECT_EQ(pv, 0.0) << code << " " << yv;
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Code 14.

TEST(ModSoftClay, SoftClayCurveCutByTheInitialLine) {
  const double pu = 153.6;  // c = 2 psi, J = 0.5, node 7 (z = 60)
  const double y50 = 2.5 * f32(0.02) * 12.0;
  auto soft = [&](double yv) { return yv < 8.0 * y50 ? 0.5 * pu * std::pow(yv / y50, kThird) : pu; };
  // Small k: the line up to large deflections, then the soft-clay curve.
  ClayPile a(14, 2.0, 1.0, 0.5);
  EXPECT_NEAR(a.pAt(7, 1.0), -60.0, 1e-12);
  EXPECT_NEAR(a.pAt(7, 8.0 * y50), -pu, 1e-12 * pu);
  // Large k: beyond the crossing close to the origin the code 13 curve.
  ClayPile b(14, 2.0, 1e4, 0.5), b13(13, 2.0, 0.0, 0.5);
  for (double yv : {0.01, y50, 3.0 * y50, 20.0 * y50}) {
    EXPECT_NEAR(b.pAt(7, yv), -soft(yv), 1e-12 * pu) << yv;
    EXPECT_EQ(b.p[7], b13.pAt(7, yv)) << yv;
  }
  EXPECT_NEAR(b.pAt(7, 1e-6), -6e5 * 1e-6, 1e-12);
  b.pAt(7, 0.0);
  EXPECT_EQ(b.es(7), 6e5);
  // k = 0 in the input, c = 3 c2, cyclic loading (inch/pound): k = 400 pci.
  ClayPile c(14, 3.0 * f32(6.944445), 0.0, 0.5);
  c.c.solv.STATICLOAD = 0;
  EXPECT_NEAR(c.pAt(7, 1e-4), -400.0 * 60.0 * 1e-4, 1e-12);
  // Unit system 3 with k = 0: no default, the curve is zero.
  ClayPile g(14, 2.0, 0.0, 0.5, 0.0, 3);
  EXPECT_EQ(g.pAt(7, 0.5), 0.0);
  EXPECT_EQ(g.es(7), 0.0);
}

TEST(ModSoftClay, CapPassKeepsThePreviousValueBelowTinyDeflections) {
  ClayPile s(14, 2.0, 1.0, 0.5, -5.0);
  s.c.state.CAPPASSOPT = 1;
  s.c.solv.CAPWIDTH = 48.0;
  s.c.solv.CAPTHICK = 10.0;
  s.c.soil.py.CAPLEVELP[1] = 77.0;
  s.pAt(1, 0.0);
  EXPECT_EQ(s.c.soil.py.CAPLEVELP[1], 77.0);
  s.pAt(1, 0.5);
  EXPECT_NEAR(s.c.soil.py.CAPLEVELP[1], 1.0 * 5.0 * 0.5, 1e-12);  // the line kx y with kx = k z
}

// ---------------------------------------------------------------------------
// Metre/kN: c = 100 kPa (stiff class 3: e50 0.005, k 271447.13 static; soft
// class 4: e50 0.005), gamma' = 9 kN/m3, b = 0.6 m, nodes 0.5 m apart.

TEST(ClayMetreKilonewton, EveryClayCodeAgainstHandValues) {
  auto pile = [](int code) {
    auto s = std::make_unique<ClayPile>(code, 100.0, 0.0, 0.5, 0.0, 2);
    s->onePile(6.0, 12, 0.6, {.code = code, .top = -5.0, .bot = 12.0, .c = 100.0, .gam = 9.0, .prm = 0.5});
    return s;
  };
  const double kS = f32(271447.13);
  {  // code 3, node 7 (z = 3 m): pu = (9 z + 3 ca) b + 0.5 ca z = 346.2 kN/m
    auto s = pile(3);
    const double pu = (27.0 + 300.0) * 0.6 + 150.0, y50 = 2.5 * f32(0.005) * 0.6;
    EXPECT_NEAR(s->pAt(7, y50), -0.5 * pu, 1e-12 * pu);
    EXPECT_NEAR(s->pAt(7, 20.0 * y50), -pu, 1e-12 * pu);
    s->c.solv.STATICLOAD = 0;  // N = 10: C = 1.6
    s->c.solv.NCYCLES = 10.0;
    EXPECT_NEAR(s->pAt(7, (1.0 + f32(0.6)) * y50), -0.5 * pu, 1e-12 * pu);
  }
  {  // code 10: the line k z y near the origin
    auto s = pile(10);
    EXPECT_NEAR(s->pAt(7, 1e-5), -kS * 3.0 * 1e-5, 1e-12);
  }
  {  // code 2, node 3 (z = 1 m): pc = (9 z + 2 ca) b + 2.83 ca z, z/b = 1.667
    auto s = pile(2);
    const double pc = (9.0 + 200.0) * 0.6 + f32(2.83) * 100.0, As = asHand(1.0 / 0.6), y50 = f32(0.005) * 0.6;
    EXPECT_NEAR(s->pAt(3, As * y50), -0.5 * pc * std::sqrt(As), 1e-12 * pc);
    EXPECT_NEAR(s->pAt(3, 1e-6), -kS * 1.0 * 1e-6, 1e-12);
    s->c.solv.STATICLOAD = 0;  // the peak Ac pc at 0.45 yp; cyclic k 108578.84
    const double Ac = acHand(1.0 / 0.6), yp = f32(4.1) * Ac * y50;
    EXPECT_NEAR(s->pAt(3, f32(0.45) * yp), -Ac * pc, 1e-9 * pc);
    EXPECT_NEAR(s->pAt(3, 1e-6), -f32(108578.84) * 1.0 * 1e-6, 1e-12);
  }
  {  // code 14, node 7: pu = c b (3 + gam z / c + 0.5 z / b)
    auto s = pile(14);
    const double pu = 60.0 * (3.0 + 0.27 + 2.5), y50 = 2.5 * f32(0.005) * 0.6;
    EXPECT_NEAR(s->pAt(7, y50), -0.5 * pu, 1e-12 * pu);
    EXPECT_NEAR(s->pAt(7, 1e-6), -kS * 3.0 * 1e-6, 1e-12);
    // Cyclic: zeq = 3 m < xr = 6 c b / (gam b + J c) = 6.1 m: from 0.72 pu
    // at 3 y50 down to 0.72 pu zeq / xr at 15 y50.
    s->c.solv.STATICLOAD = 0;
    const double xr = 6.0 * 100.0 * 0.6 / (9.0 * 0.6 + 50.0);
    EXPECT_NEAR(s->pAt(7, 20.0 * y50), -f32(0.72) * pu * 3.0 / xr, 1e-12 * pu);
    EXPECT_NEAR(s->pAt(7, 1e-6), -f32(108578.84) * 3.0 * 1e-6, 1e-12);
  }
}

// ---------------------------------------------------------------------------
// Layered soil.

TEST(ClayLayers, SoftClayBelowStiffClayAgainstTheDefiningIntegral) {
  PyHand s;
  s.build(120.0, 12, 12.0,
          {{.code = 3, .top = 0.0, .bot = 40.0, .c = 10.0, .gam = 0.03},
           {.code = 1, .top = 40.0, .bot = 240.0, .c = 2.0, .gam = 0.03}});
  s.mesh(1);
  ASSERT_EQ(s.c.piles.LAYNODES.first(2, 1), 5);
  s.run();
  // Layer 1: nodes 2 to 4 (z = 10 .. 30; node 1 lies at the ground surface,
  // node 5 belongs to layer 2); ca = 10 psi from the surface.
  ASSERT_EQ(s.c.piles.LAYNODES.last(1, 1), 4);
  auto pu3 = [](double z) { return std::min((0.03 * z + 30.0) * 12.0 + 5.0 * z, 1080.0); };
  const double S = 10.0 * (pu3(10) + pu3(20) + pu3(30));
  EXPECT_NEAR(s.c.soil.py.PUSUM(1, 1), S, 1e-12 * S);
  // Soft clay c = 2, b = 12: integral 3 c b x + 0.5 (gam b + 0.5 c) x^2 up to
  // xr = 6 c b / (gam b + 0.5 c), 9 c b per unit depth below.
  const double zeq = s.c.py.EQDEP(PyState::kStatic, 2, 1);
  const double xr = 144.0 / 1.36;
  auto I = [&](double x) {
    const double xs = std::min(x, xr);
    return 72.0 * xs + 0.5 * 1.36 * xs * xs + 216.0 * std::max(x - xr, 0.0);
  };
  EXPECT_GT(zeq, 0.0);
  EXPECT_NEAR(I(zeq), S, 1e-9 * S);
}

// Stiff clay without free water (code 3, c = 10 psi) down to X = 40, then a
// layer of the given code whose c grows from 10 psi at its top to 30 psi at
// X = 240; meshed.
void stiffOverGrowing(PyHand& s, int lowerCode) {
  s.build(120.0, 12, 12.0,
          {{.code = 3, .top = 0.0, .bot = 40.0, .c = 10.0, .gam = 0.03},
           {.code = lowerCode, .top = 40.0, .bot = 240.0, .c = 10.0, .gam = 0.03}});
  s.c.soil.prof.PROFSTR[4] = 30.0;
  s.mesh(1);
}

TEST(ClayLayers, AverageCohesionOfALowerLayer) {
  // Both layers code 3 (so the equivalent depth is the true depth); layer 2
  // from c = 10 at X = 40 to c = 30 at X = 240: at node 7 (X = 60) c = 12 and
  // the average over the layer's nodes 40, 50, 60 is 11 (not the 10.33 of
  // the average from the ground surface).
  PyHand s;
  stiffOverGrowing(s, 3);
  s.y[7] = 1.0;
  s.run();
  const double pu = (0.03 * 60.0 + 3.0 * 11.0) * 12.0 + 0.5 * 11.0 * 60.0;  // 747.6 < 9 c b
  const double y50 = 2.5 * f32(0.007) * 12.0;
  EXPECT_NEAR(s.p[7], -dryCurve(pu, y50, 1.0, true, 1), 1e-9 * pu);
}

// ---------------------------------------------------------------------------
// Report headers.

TEST(ClayReport, StiffClayWithFreeWaterHeader) {
  ClayPile s(2);
  s.reportAt(20.0, 2);
  s.run();
  const auto echo = s.echoLines();
  ASSERT_EQ(echo.size(), 7u + 17u);
  EXPECT_EQ(echo[1], "         DEPTH BELOW GS      DIAM        C         CAVG      GAMMA        E50");
  EXPECT_EQ(echo[2], "               FT             IN     LBS/FT**2  LBS/FT**2  LBS/FT**3");
  EXPECT_EQ(echo[3], "               1.67         12.000   0.14E+04   0.14E+04   0.52E+02  0.7000E-02");
  EXPECT_EQ(echo[4], "         AS = 0.52,    AC = 0.30,    EQ. DEPTH =    1.67 FT");
  EXPECT_EQ(echo[6], "                                     Y,IN             P,LBS/IN");
  // Default points: static multiples of As y50, the last 26 As y50.
  const auto curves = s.curveLines();
  ASSERT_EQ(curves.size(), 18u);
  std::istringstream last(curves[17]);
  double yv = 0.0;
  last >> yv;
  EXPECT_NEAR(yv, 26.0 * asHand(20.0 / 12.0) * f32(0.007) * 12.0, 1e-7 * yv);
}

TEST(ClayReport, StiffClayWithoutFreeWaterHeaderWithTheLayerAverage) {
  PyHand s;
  stiffOverGrowing(s, 10);
  s.reportAt(60.0, 2, 0, 2);
  s.c.py.EQDEP(PyState::kStatic, 2, 1) = 35.0;  // left by the analysis
  s.run();
  const auto echo = s.echoLines();
  ASSERT_GE(echo.size(), 8u);
  EXPECT_EQ(echo[1], "          DEPTH BELOW GS     DIAM        C       CAVG      GAMMA       E50");
  EXPECT_EQ(echo[2], "                FT            IN     LBS/FT**2 LBS/FT**2 LBS/FT**3");
  // c = 12 psi, ca = (12 + 10) / 2 psi, zeq = 35 + 20 in.
  EXPECT_EQ(echo[3], "                5.00         12.000  0.17E+04  0.16E+04  0.52E+02  0.7000E-02");
  EXPECT_EQ(echo[4], "             EQ. DEPTH =    4.58 FT");
  EXPECT_EQ(echo[5], "");
  EXPECT_EQ(echo[6], "                                      Y                   P");
  EXPECT_EQ(echo[7], "                                      IN               LBS/IN");
}

TEST(ClayReport, ModifiedSoftClayWarnsWithItsInitialModulus) {
  ClayPile s(14, 2.0, 1.0, 0.25);
  s.reportAt(60.0, 2);
  s.c.py.PYCURNPT = 2;
  s.c.input.PYREQ.req[0].y = {0.5, 0.0};
  s.run();
  const auto echo = s.echoLines();
  // The code 13 header (with J), two rows, the warning with kx = k z = 60.
  EXPECT_EQ(echo[1], "         DEPTH BELOW GS      DIAM         C         GAMMA         E50           J");
  ASSERT_EQ(echo.size(), 7u + 2u + 4u);
  EXPECT_EQ(echo[11], "     DEFLECTION IS LESS THAN 1.0E-14.  THE PROGRAM");
  EXPECT_EQ(echo[12], "     USED A SOIL MODULUS OF   0.6000E+02");
}

// Forces reported in kips: the label over the rows' P is the output label,
// as the rows print p through FORCEOUT (pu = 681.6 lb/in at z = 60 in for
// codes 1 and 3 here; their last default point lies on the plateau).
TEST(ClayReport, KipsLabelOverTheRowsMatchesTheConvertedForces) {
  struct Case {
    int code;
    std::size_t labelLine;
    const char* label;
    double lastP;  // p of the last row in kips, or < 0: not checked
  };
  const std::string yp = "                                     Y,IN             P,KIP/IN";
  const std::string dry = "                                      IN               KIP/IN";
  for (const Case& k : {Case{1, 6, yp.c_str(), 0.6816}, Case{13, 6, yp.c_str(), -1.0}, Case{14, 6, yp.c_str(), -1.0},
                        Case{2, 6, yp.c_str(), -1.0}, Case{3, 7, dry.c_str(), 0.6816},
                        Case{10, 7, dry.c_str(), -1.0}}) {
    SCOPED_TRACE(k.code);
    ClayPile s(k.code, 10.0, 0.0, 0.5);
    s.c.state.KIPSOUT = 1;
    s.c.ustr.outForceS = "KIP";
    s.reportAt(60.0, 2);
    s.run();
    const auto echo = s.echoLines();
    ASSERT_GT(echo.size(), k.labelLine + 17u);
    EXPECT_EQ(echo[k.labelLine], k.label);
    if (k.lastP >= 0.0) {
      std::istringstream last(echo[k.labelLine + 17u]);
      double yv = 0.0, pv = 0.0;
      last >> yv >> pv;
      EXPECT_NEAR(pv, k.lastP, 1e-9);
    }
  }
}

TEST(ClayPlot, CurveTypeCodes) {
  for (const auto& [code, plotCode] : std::vector<std::pair<int, int>>{{2, 2}, {3, 3}, {10, 10}, {14, 1}}) {
    ClayPile s(code, 10.0, 0.0, 0.5);
    s.reportAt(60.0, 1, 1);
    s.run();
    EXPECT_EQ(s.c.py.PLOTPYCODE, plotCode) << code;
    EXPECT_GT(s.c.py.PYPLOTBUF.p(1, 17), 0.0) << code;
    EXPECT_EQ(s.h.text(6), "") << code;
  }
}

}  // namespace
}  // namespace kelmo::test

#include "soil/lateral/curve_table.h"
#include "soil/lateral/stiffclay.h"

namespace kelmo::test {
namespace {

// c = 10, ca = 8, gam = 0.04, e50 = 0.005, b = 20, z = zeq = 50, a steep
// initial line (k = 1e6): y50 = 0.1, pc = min((2 + 16) 20 + 2.83 8 50, 2200)
// = 1492.
TEST(StiffClayCurve, StaticAndCyclicBranchesAgainstHandValues) {
  StiffClayCurve cv;
  cv.coh = 10.0;
  cv.ca = 8.0;
  cv.gam = 0.04;
  cv.e50 = 0.005;
  cv.k = 1e6;
  const double As = 0.6, Ac = 0.3;
  cv.set(20.0, 50.0, 50.0, As, Ac, true);
  const double pc = 360.0 + f32(2.83) * 400.0;
  EXPECT_NEAR(cv.pc, pc, 1e-12 * pc);
  const double ya = As * 0.1;
  const double top = 0.5 * pc * std::sqrt(6.0 * As) - f32(0.411) * pc;
  expectCurve(cv, {{ya, 0.5 * pc * std::sqrt(As)},                                                    // end of the root
                   {3.0 * ya, 0.5 * pc * std::sqrt(3.0 * As) - f32(0.055) * pc * std::pow(2.0, 1.25)},  // softening
                   {12.0 * ya, top - 0.0625 * pc * 6.0 * As},                                        // straight decline
                   {18.0 * ya, top - 0.75 * As * pc},                                                // residual
                   {2.0, top - 0.75 * As * pc}},
              1e-9);
  const double share = f32(1.225) * std::sqrt(As) - f32(0.411) - f32(0.75) * As;
  EXPECT_NEAR(cv.shareFactor(), share, 1e-12);
  cv.set(20.0, 50.0, 50.0, As, Ac, false);
  const double yp = f32(4.1) * Ac * 0.1;
  expectCurve(cv, {{f32(0.45) * yp, Ac * pc},  // the peak of the bell
                   {f32(0.6) * yp, Ac * pc * (1.0 - std::pow(1.0 / 3.0, 2.5))},
                   {f32(1.8) * yp, f32(0.936) * Ac * pc - f32(0.102) * pc * yp / 0.1},
                   {1.0, f32(0.936) * Ac * pc - f32(0.102) * pc * yp / 0.1}},
              1e-6);
  // The initial line k zeq y cuts the curve off near the origin.
  cv.k = 10.0;
  cv.set(20.0, 50.0, 50.0, As, Ac, true);
  expectCurve(cv, {{1e-4, 500.0 * 1e-4}});
  // Above 1e-6 the equivalent depth counts as 0: no initial line.
  cv.set(20.0, 50.0, 1e-7, As, Ac, true);
  EXPECT_EQ(cv.zeq, 0.0);
  EXPECT_EQ(cv.p(0.01), 0.0);
}

// c = 10, ca = 8, gam = 0.04, e50 = 0.004, b = 10, z = zeq = 40: y50 = 0.1,
// pu = min((1.6 + 24) 10 + 0.5 8 40, 900) = 416. Static: 0.5 pu (y/y50)^(1/4)
// up to pu at 16 y50; cyclic with N = 100 cycles: stretched by C = 1 + 0.6 x 2,
// reaching pu at (9.6 x 2 + 16) y50.
TEST(DryStiffClayCurve, FourthRootStretchedByTheCycles) {
  DryStiffClayCurve cv;
  cv.coh = 10.0;
  cv.ca = 8.0;
  cv.gam = 0.04;
  cv.e50 = 0.004;
  cv.set(10.0, 40.0, 40.0, true, 1.0);
  const double pu = 416.0;
  EXPECT_NEAR(cv.pu, pu, 1e-12 * pu);
  EXPECT_NEAR(cv.yu, 1.6, 1e-12);
  expectCurve(cv, {{0.1, 0.5 * pu}, {0.8, 0.5 * pu * std::pow(8.0, 0.25)}, {1.6, pu}, {5.0, pu}});
  EXPECT_NEAR(cv.k0, cv.p(1e-14) / 1e-14, 1e-9 * cv.k0);  // the secant at 1e-14
  cv.set(10.0, 40.0, 40.0, false, 100.0);
  const double C = 1.0 + f32(0.6) * 2.0;
  EXPECT_NEAR(cv.yu, (f32(9.6) * 2.0 + 16.0) * 0.1, 1e-12);
  expectCurve(cv, {{C * 0.1, 0.5 * pu}, {C * 1.6, pu}, {10.0, pu}});
  // Code 10: cut off by k zeq y, which is then the initial modulus.
  cv.initialLine = true;
  cv.k = 0.25;
  cv.set(10.0, 40.0, 40.0, true, 1.0);
  EXPECT_EQ(cv.k0, 10.0);
  expectCurve(cv, {{0.1, 1.0}, {1.6, 16.0}, {100.0, pu}});
}

}  // namespace
}  // namespace kelmo::test
