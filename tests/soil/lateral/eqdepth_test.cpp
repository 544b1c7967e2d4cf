// Equivalent depth of a layer top against its defining integral: the depth at
// which the layer's own ultimate resistance, integrated from the ground
// surface, equals the resistance the layers above give on the pile.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "run/f32.h"
#include "soil/lateral/eqdepth.h"
#include "soil/lateral/py_hand.h"

namespace kelmo::test {
namespace {

// The soft-clay resistance of the loading, integrated from 0 to x by
// Simpson's rule (its kink at xr falls on a panel edge).
double softClayIntegral(double x, double c, double b, double gam, double J, bool cyclic) {
  auto pu = [&](double t) { return c * b * std::min(3.0 + gam * t / c + J * t / b, 9.0); };
  const double xr = 6.0 * c * b / (gam * b + J * c);
  auto simpson = [&](double a, double e) {
    if (e <= a) return 0.0;
    const int n = 2000;
    const double h = (e - a) / n;
    double s = pu(a) + pu(e);
    for (int k = 1; k < n; ++k) s += (k % 2 ? 4.0 : 2.0) * pu(a + k * h);
    return s * h / 3.0;
  };
  const double I = simpson(0.0, std::min(x, xr)) + simpson(xr, x);
  return cyclic ? f32(0.72) * I : I;
}

TEST(EqDepthSoftClay, ClosedFormsAgainstTheDefiningIntegral) {
  const double c = 2.0, b = 12.0, gam = 0.03;
  const double xr = 6.0 * c * b / (0.5 * c + gam * b);
  const double Ixr = softClayIntegral(xr, c, b, gam, 0.5, false);
  const double c72 = f32(0.72);
  EXPECT_EQ(eqDepthSoftClay(0.0, c, b, gam, 0.5, false), 0.0);
  EXPECT_EQ(eqDepthSoftClay(0.0, c, b, gam, 0.5, true), 0.0);
  EXPECT_NEAR(eqDepthSoftClay(Ixr, c, b, gam, 0.5, false), xr, 1e-9 * xr);
  EXPECT_NEAR(eqDepthSoftClay(Ixr + 2.0 * 9.0 * c * b, c, b, gam, 0.5, false), xr + 2.0, 1e-9 * xr);
  EXPECT_NEAR(eqDepthSoftClay(c72 * Ixr + 2.0 * c72 * 9.0 * c * b, c, b, gam, 0.5, true), xr + 2.0, 1e-9 * xr);
  // Continuous at xr under cyclic loading: the cyclic integral of 0.72 pu.
  EXPECT_NEAR(eqDepthSoftClay(c72 * Ixr, c, b, gam, 0.5, true), xr, 1e-9 * xr);
  struct Case {
    double x0, J;
    bool cyclic;
  };
  for (const Case& k : {Case{17.0, 0.5, false}, Case{17.0, 0.5, true}, Case{40.0, 0.3, false},
                        Case{40.0, 0.3, true}, Case{300.0, 0.3, false}, Case{300.0, 1.5, true}}) {
    SCOPED_TRACE(k.x0);
    const double S = softClayIntegral(k.x0, c, b, gam, k.J, k.cyclic);
    EXPECT_NEAR(eqDepthSoftClay(S, c, b, gam, k.J, k.cyclic), k.x0, 1e-7 * k.x0);
  }
  // No strength: no resistance of its own (the frame then takes the true depth).
  EXPECT_LT(eqDepthSoftClay(10.0, 0.0, b, gam, 0.5, false), 0.0);
}

TEST(EqDepthStiffClay, ClosedFormReachesTheCriticalDepth) {
  const double c = 10.0, ca = 8.0, b = 12.0, gam = 0.04;
  const double xr = (9.0 * c - 3.0 * ca) * b / (0.5 * c + gam * b);
  const double a = 0.25 * c + 0.5 * gam * b;
  const double Ixr = (a * xr + 3.0 * c * b) * xr;
  EXPECT_NEAR(eqDepthStiffNW(Ixr, c, ca, b, gam), xr, 1e-9 * xr);
  EXPECT_NEAR(eqDepthStiffNW(Ixr + 9.0 * c * b * 3.0, c, ca, b, gam), xr + 3.0, 1e-9 * xr);
  EXPECT_EQ(eqDepthStiffNW(0.0, c, ca, b, gam), 0.0);
}

// Stiff clay with free water (code 2): 40 steps of h = xr / 40 down from the
// surface with As and Ac at each step's depth; inside the step where the
// running integral first exceeds S the depth is linear; beyond the 40 steps
// the excess over the last step goes at 11 c F b per unit depth.
TEST(EqDepthStiffClay, FreeWaterStepsAndBeyondTheCriticalDepth) {
  auto asHand = [](double r) {
    const double v[] = {f32(0.223), f32(0.46), f32(0.55), f32(0.59), f32(0.6), f32(0.6)};
    const int k = std::clamp(static_cast<int>(std::floor(r)), 0, 4);
    return v[k] + (v[k + 1] - v[k]) * (r - k);
  };
  auto acHand = [](double r) {
    const double v[] = {f32(0.2), f32(0.29), f32(0.3), f32(0.3)};
    const int k = std::clamp(static_cast<int>(std::floor(r)), 0, 2);
    return v[k] + (v[k + 1] - v[k]) * (r - k);
  };
  const double c = 10.0, ca = 8.0, b = 12.0, gam = 0.03;
  const double g = gam * b + f32(2.83) * ca;
  const double xr = (11.0 * c - 2.0 * ca) * b / g;
  const double h = xr / 40.0;
  for (int statik : {1, 0}) {
    SCOPED_TRACE(statik);
    std::vector<double> I(41, 0.0);
    double F = 0.0;
    for (int k = 1; k <= 40; ++k) {
      const double x = k * h, As = asHand(x / b), Ac = acHand(x / b);
      F = statik ? f32(1.225) * std::sqrt(As) - f32(0.411) - f32(0.75) * As : f32(0.936) * Ac - f32(0.418) * As;
      I[static_cast<std::size_t>(k)] = I[static_cast<std::size_t>(k - 1)] + h * F * (g * x + 2.0 * ca * b);
    }
    PyHand s;
    s.property(120.0, 12, b);
    s.pile(1, 0.0, 0.0);
    s.layers({{.code = 1, .top = 0.0, .bot = 40.0, .c = c, .gam = gam},
              {.code = 2, .top = 40.0, .bot = 240.0, .c = c, .gam = gam}});
    s.mesh(1);
    s.c.solv.STATICLOAD = statik;
    s.c.soil.py.PILEZOFF[1] = 0.0;
    EqDepthIn in;
    in.b = b;
    in.c = c;
    in.ca = ca;
    in.gam = gam;
    // Halfway through step 20.
    s.c.soil.py.PUSUM(1, 1) = 0.5 * (I[19] + I[20]);
    EXPECT_NEAR(EQDEPTH(s.c, 1, 1, 2, in), 19.5 * h, 1e-9 * xr);
    // Three units of depth beyond xr.
    s.c.soil.py.PUSUM(1, 1) = I[40] + 3.0 * 11.0 * c * F * b;
    EXPECT_NEAR(EQDEPTH(s.c, 1, 1, 2, in), xr + 3.0, 1e-9 * xr);
  }
}

// A stand-in criterion for the layer above: constant ultimate resistance pu0
// per unit length, rectangle rule.
struct ConstantCriterion : PyCriterionBase {
  static constexpr int kPlotCode = 0;
  double pu0 = 50.0;
  bool soil(PyNode&) { return true; }
  void ultimate(const PyNode&) {}
  double curve(const PyNode&, double) const { return pu0; }
  double k0(const PyNode&) const { return 0.0; }
  void addShare(const PyNode& n, PySum& s) const {
    if (n.share) s.S += n.dz * pu0;
  }
  double defaultY(const PyNode&, int) const { return 0.0; }
};

// Layer 1 (code 4, the stand-in) from 0 to 40 in, soft clay below; pile of
// 12 increments of 10 in, b = 12 in.
struct Layered : PyHand {
  explicit Layered(int code2, double J = 0.0, int code1 = 4) {
    property(120.0, 12, 12.0);
    pile(1, 0.0, 0.0);
    layers({{.code = code1, .top = 0.0, .bot = 40.0, .c = 2.0, .gam = 0.03},
            {.code = code2, .top = 40.0, .bot = 240.0, .c = 2.0, .gam = 0.03, .prm = J}});
    mesh(1);
  }
  void run() {
    PyArgs a = args(1);
    ConstantCriterion above;
    a.layer = 1;
    pyFrame(c, a, above);
    a.layer = 2;
    pyBuilderOf(c.soil.layers.LAYCODE[2])(c, a);
  }
};

TEST(EqDepthFrame, SoftClayBelowAnotherLayerPerLoading) {
  struct Case {
    int code;
    double J;
  };
  for (const Case& k : {Case{1, 0.5}, Case{13, 0.3}, Case{13, 1.2}}) {
    SCOPED_TRACE(k.code);
    Layered s(k.code, k.J);
    ASSERT_EQ(s.c.piles.LAYNODES.first(2, 1), 5);
    s.c.solv.STATICLOAD = 1;
    s.run();
    const double S = s.c.soil.py.PUSUM(1, 1);
    EXPECT_EQ(S, 3 * 10.0 * 50.0);  // nodes 2 to 4 (node 1 lies at the ground surface)
    const double zs = s.c.py.EQDEP(PyState::kStatic, 2, 1);
    EXPECT_GT(zs, 1.0);
    EXPECT_NEAR(softClayIntegral(zs, 2.0, 12.0, 0.03, k.J, false), S, 1e-8 * S);
    EXPECT_EQ(s.c.py.EQDEP(PyState::kCyclic, 2, 1), 0.0);

    // Node 6 (z = 50) uses zeq = value + 10 in its J term: the static curve
    // at a large deflection is pu.
    s.y[6] = 50.0;
    s.run();
    const double pu = 2.0 * 12.0 * std::min(3.0 + 0.03 * 50.0 / 2.0 + k.J * (zs + 10.0) / 12.0, 9.0);
    EXPECT_NEAR(s.p[6], -pu, 1e-12 * pu);

    // A cyclic case of the same run gets its own value; the static one stays.
    s.c.solv.STATICLOAD = 0;
    s.run();
    const double zc = s.c.py.EQDEP(PyState::kCyclic, 2, 1);
    EXPECT_NEAR(softClayIntegral(zc, 2.0, 12.0, 0.03, k.J, true), S, 1e-8 * S);
    EXPECT_GT(zc, zs);
    EXPECT_EQ(s.c.py.EQDEP(PyState::kStatic, 2, 1), zs);
  }
}

TEST(EqDepthFrame, SameCriterionAboveTakesTheTrueDepthOfTheTop) {
  Layered s(1, 0.0, 1);
  PyArgs a = s.args(1);
  PYSOIL(s.c, a);
  EXPECT_EQ(s.c.py.EQDEP(PyState::kStatic, 2, 1), 40.0);
}

TEST(EqDepthFrame, KnownValueIsKept) {
  Layered s(1);
  s.run();
  const double zs = s.c.py.EQDEP(PyState::kStatic, 2, 1);
  // More resistance above in a later call does not change the stored value.
  s.c.soil.py.PUSUM(1, 1) = 1e6;
  PyArgs a = s.args(1);
  a.layer = 2;
  PYSOFTCLAY(s.c, a);
  EXPECT_EQ(s.c.py.EQDEP(PyState::kStatic, 2, 1), zs);
}

}  // namespace
}  // namespace kelmo::test
