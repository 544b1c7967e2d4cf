// Passive resistance of the embedded cap: force and moment against a hand
// calculation from stored PILEZOFF/CAPLEVELP, the share between Y and Z and
// its sign, the cases without force, the refresh through the resisting
// vector, and the central-difference tangent against the closed-form
// derivative and its step rule.
#include "cap/cappassive.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "run/f32.h"
#include "run/tables.h"

namespace kelmo {
namespace {

using V6 = std::array<double, 6>;
std::size_t at(int k) { return static_cast<std::size_t>(k); }

// Two piles with mean head offset a and mean cap-level value q, a cap of
// thickness t and head X g of entry 2.
struct Cap {
  std::unique_ptr<RunContext> c = std::make_unique<RunContext>();
  explicit Cap(double t = 30.0, double g = 2.0) {
    c->state.ANALDIM = 3;
    c->state.NPILES = 2;
    c->state.CAPPASSOPT = 1;
    c->solv.CAPTHICK = t;
    c->piles.PILETAB.HEADX[1] = 99.0;  // only the last entry counts
    c->piles.PILETAB.HEADX[2] = g;
    c->piles.PILETAB.HEADX[3] = 77.0;  // the embedded cap entry
    set(-30.0, -50.0, 100.0, 300.0);   // a = -40, q = 200
  }
  void set(double z1, double z2, double q1, double q2) {
    c->soil.py.PILEZOFF[1] = z1;
    c->soil.py.PILEZOFF[2] = z2;
    c->soil.py.CAPLEVELP[1] = q1;
    c->soil.py.CAPLEVELP[2] = q2;
    c->soil.py.PILEZOFF[3] = -1e6;  // the cap entry is not a pile
    c->soil.py.CAPLEVELP[3] = 1e6;
  }
  V6 passive(const V6& u, const CapResistFn& f = {}) {
    V6 P{};
    P.fill(123.0);
    RunStatus st{0};
    CAPPASSIVE(*c, f, P, u, st);
    return P;
  }
};

TEST(CapPassive, ForceAndMomentAgainstHandCalculation) {
  // Trapezoid (t = 30 < e = 40): f = (40 - 30) 200 / 40 = 50, e := 30,
  // F = (200 + 50) 30 / 2 = 3750, M = ((15 - 2) 50 + 150 (10 - 2) / 2) 30.
  // Triangle (t = 50 >= e = 40): F = 200 40 / 2, M = 200 (40/3 - 2) / 2 40.
  const double Ft = 3750.0, Mt = 37500.0;
  const double Fr = 4000.0, Mr = 100.0 * (40.0 / 3.0 - 2.0) * 40.0;
  struct Case {
    double t, uy, uz, F, M;
    double r, sY, sZ;
    const char* what;
  } cases[] = {
      {30.0, 0.5, 0.0, Ft, Mt, 1.0, -1.0, -1.0, "+Y, trapezoid"},
      {30.0, -0.5, 0.0, Ft, Mt, 1.0, 1.0, -1.0, "-Y, trapezoid"},
      {30.0, 0.0, -0.2, Ft, Mt, 0.0, -1.0, 1.0, "-Z, trapezoid"},
      {30.0, 0.0, 0.2, Ft, Mt, 0.0, -1.0, -1.0, "+Z, trapezoid"},
      {30.0, -1.0, 3.0, Ft, Mt, 0.25, 1.0, -1.0, "-Y +Z, trapezoid"},
      {50.0, 2.0, -2.0, Fr, Mr, 0.5, -1.0, 1.0, "+Y -Z, triangle"},
      {40.0, 1.0, 0.0, Fr, Mr, 1.0, -1.0, -1.0, "e = t gives the triangle"},
  };
  for (const Case& k : cases) {
    Cap cap(k.t);
    const V6 u{0.7, k.uy, k.uz, 0.01, 0.02, 0.03};
    const V6 P = cap.passive(u);
    EXPECT_EQ(P[0], 0.0) << k.what;
    EXPECT_EQ(P[3], 0.0) << k.what;
    EXPECT_NEAR(P[1], k.F * k.r * k.sY, 1e-9) << k.what;
    EXPECT_NEAR(P[5], -k.M * k.r * k.sY, 1e-8) << k.what;
    EXPECT_NEAR(P[2], k.F * (1.0 - k.r) * k.sZ, 1e-9) << k.what;
    EXPECT_NEAR(P[4], k.M * (1.0 - k.r) * k.sZ, 1e-8) << k.what;
    // The horizontal force opposes the movement.
    EXPECT_LT(P[1] * k.uy + P[2] * k.uz, 0.0) << k.what;
    EXPECT_DOUBLE_EQ(cap.c->solv.CAPLATDISP, std::sqrt(k.uy * k.uy + k.uz * k.uz)) << k.what;
    EXPECT_DOUBLE_EQ(cap.c->solv.CAPZOFFAVG, -40.0) << k.what;
    EXPECT_DOUBLE_EQ(cap.c->solv.CAPLEVELAVG, 200.0) << k.what;
  }
}

TEST(CapPassive, NoForceWithoutEmbeddedCapGroundOrMovement) {
  const V6 u{0.0, 0.4, -0.3, 0.0, 0.0, 0.0};
  const V6 zero{};
  {
    Cap cap;
    cap.c->state.CAPPASSOPT = 0;
    int calls = 0;
    CapResistFn f = [&](RunContext&, const V6&, V6&, RunStatus&) { ++calls; };
    EXPECT_EQ(cap.passive(u, f), zero) << "CAPPASSOPT 0";
    EXPECT_EQ(calls, 0) << "no pile pass without an embedded cap";
  }
  // Ground line at or below the cap reference level: mean offset not below
  // -1e-6 (single precision).
  for (double z : {-f32(1e-6), 0.0, 5.0}) {
    Cap cap;
    cap.set(z, z, 100.0, 300.0);
    EXPECT_EQ(cap.passive(u), zero) << "offset " << z;
  }
  {
    Cap cap;
    cap.set(-2.0 * f32(1e-6), 0.0, 100.0, 300.0);  // mean -1e-6 exactly
    EXPECT_EQ(cap.passive(u), zero) << "mean offset at the bound";
  }
  {
    Cap cap;
    const V6 still{0.5, 0.0, 0.0, 0.1, 0.1, 0.1};
    EXPECT_EQ(cap.passive(still), zero) << "no horizontal movement";
    EXPECT_EQ(cap.c->solv.CAPLATDISP, 0.0);
    EXPECT_EQ(cap.passive(V6{0.0, 1e-300, 0.0, 0.0, 0.0, 0.0}), zero) << "movement below 1e-14";
  }
  {
    Cap cap;
    cap.c->state.NPILES = 0;  // no pile: no average, no division by zero
    EXPECT_EQ(cap.passive(u), zero);
    EXPECT_EQ(cap.c->solv.CAPZOFFAVG, 0.0);
    EXPECT_EQ(cap.c->solv.CAPLEVELAVG, 0.0);
  }
}

// The pile pass at u refreshes the per-pile values before they are averaged;
// a failing pile solution keeps its status and P is still formed.
TEST(CapPassive, PilePassRefreshesValuesAndKeepsStatus) {
  Cap cap;
  std::vector<V6> seen;
  CapResistFn f = [&](RunContext& c, const V6& u, V6& F, RunStatus& st) {
    seen.push_back(u);
    F.fill(1e9);
    c.soil.py.PILEZOFF[1] = c.soil.py.PILEZOFF[2] = -20.0;  // e = 20 < t: triangle
    c.soil.py.CAPLEVELP[1] = c.soil.py.CAPLEVELP[2] = 60.0;
    st = 1;
  };
  const V6 u{0.1, -0.3, 0.0, 0.0, 0.0, 0.0};
  V6 P{};
  RunStatus st{0};
  CAPPASSIVE(*cap.c, f, P, u, st);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], u);
  EXPECT_EQ(st.get(), 1);
  const double F = 60.0 * 20.0 / 2.0, M = 30.0 * (20.0 / 3.0 - 2.0) * 20.0;
  EXPECT_NEAR(P[1], F, 1e-10);
  EXPECT_NEAR(P[5], -M, 1e-10);
  EXPECT_EQ(P[2], 0.0);
  EXPECT_EQ(P[4], 0.0);
}

// Per-pile values that vary with the displacement: q = q0 + k1 u1 + k4 u4, so
// F and M (linear in q) move with u1 and u4, and the share r with u2 and u3.
struct Varying {
  static constexpr double q0 = 200.0, k1 = 50.0, k4 = 4e6;
  static void refresh(RunContext& c, const V6& u, V6&, RunStatus&) {
    c.soil.py.PILEZOFF[1] = c.soil.py.PILEZOFF[2] = -40.0;
    c.soil.py.CAPLEVELP[1] = c.soil.py.CAPLEVELP[2] = q0 + k1 * u[0] + k4 * u[3];
  }
};

TEST(CapPassive, TangentAgainstClosedFormDerivative) {
  for (int iter : {1, 5}) {
    Cap cap;
    const V6 u{0.2, 0.6, 0.9, 1e-6, -2e-6, 3e-6};
    const V6 du{0.1, 0.1, 0.1, 1e-3, 0.0, 0.0};  // iteration 5 keeps ht = 1e-7
    CapResistFn f = Varying::refresh;
    const V6 P = cap.passive(u, f);
    const double q = Varying::q0 + Varying::k1 * u[0] + Varying::k4 * u[3];
    // With sY = sZ = -1: P2 = -F r, P6 = M r, P3 = -F (1 - r), P5 = -M (1 - r).
    const double F = -P[1] - P[2];
    const double M = P[5] - P[4];
    const double s = u[1] + u[2];
    const double dr2 = u[2] / (s * s), dr3 = -u[1] / (s * s);
    std::array<double, 36> Kx{};  // closed form, column-major
    auto col = [&](int k, double dF, double dM, double dr) {
      Kx[at(k * 6 + 1)] = -dF * (u[1] / s) - F * dr;
      Kx[at(k * 6 + 5)] = dM * (u[1] / s) + M * dr;
      Kx[at(k * 6 + 2)] = -dF * (u[2] / s) + F * dr;
      Kx[at(k * 6 + 4)] = -dM * (u[2] / s) + M * dr;
    };
    col(0, F / q * Varying::k1, M / q * Varying::k1, 0.0);
    col(1, 0.0, 0.0, dr2);
    col(2, 0.0, 0.0, dr3);
    col(3, F / q * Varying::k4, M / q * Varying::k4, 0.0);

    std::array<double, 36> K{};
    K.fill(7.0);
    RunStatus st{0};
    CAPSTIFFFD(*cap.c, f, K, u, du, iter, 0, st);
    for (int k = 0; k < 6; ++k) {
      for (int i = 0; i < 6; ++i) {
        const double x = Kx[at(k * 6 + i)];
        // Rounding of the differences grows as the step shrinks (1e-11 in
        // iteration 1, 1e-7 later).
        const double tol = iter == 1 ? 1e-4 : 1e-6;
        EXPECT_NEAR(K[at(k * 6 + i)], x, tol * (std::fabs(x) + 1.0))
            << "iteration " << iter << " K(" << i + 1 << "," << k + 1 << ")";
      }
    }
    EXPECT_EQ(st.get(), 0);
  }
}

// The step rule, read from the displacements handed to the pile pass: six
// plus steps, then six minus steps, one component at a time.
TEST(CapPassive, TangentStepsOrderAndZeroIncrement) {
  const double kHr = 9.999999864239723e-12, kHrSmall = 9.999999640722308e-14;
  const double ht = f32(1e-7), cut = f32(1e-4);
  const V6 big{1.0, 0.0, 0.0, 1.0, 0.0, 0.0}, zero{};
  struct Case {
    int unitsys, iter, pass;
    V6 du;
    double ht, hr;
    const char* what;
  } cases[] = {
      {1, 1, 1, zero, ht, kHr, "pass flag 1: steps stand"},
      {2, 4, 1, zero, f32(1e-7) * f32(0.0254), kHr, "pass flag 1, metre/kN"},
      {1, 1, 0, big, ht * cut, kHr, "iteration 1 cuts ht"},
      {1, 2, 0, big, ht * cut, kHr, "iteration 2 cuts ht"},
      {1, 3, 0, big, ht, kHr, "large increment"},
      {1, 3, 0, zero, ht * cut, kHrSmall, "zero increment"},
      {2, 6, 0, zero, f32(1e-7) * f32(0.0254) * cut, kHrSmall, "zero increment, metre/kN"},
  };
  for (const Case& k : cases) {
    Cap cap;
    cap.c->state.UNITSYS = k.unitsys;
    std::vector<V6> seen;
    CapResistFn f = [&](RunContext&, const V6& u, V6&, RunStatus&) { seen.push_back(u); };
    const V6 u{};  // zero displacement: the steps are read back exactly
    std::array<double, 36> K{};
    RunStatus st{0};
    CAPSTIFFFD(*cap.c, f, K, u, k.du, k.iter, k.pass, st);
    ASSERT_EQ(seen.size(), 12u) << k.what;
    for (int j = 0; j < 12; ++j) {
      const int comp = j % 6;
      const double h = (comp < 3 ? k.ht : k.hr) * (j < 6 ? 1.0 : -1.0);
      V6 want{};
      want[at(comp)] = h;
      EXPECT_EQ(seen[at(j)], want) << k.what << " evaluation " << j + 1;
    }
    for (double v : K) EXPECT_TRUE(std::isfinite(v)) << k.what;
    // The last evaluation is at u - hr e6: no horizontal movement.
    EXPECT_EQ(cap.c->solv.CAPLATDISP, 0.0) << k.what;
    // At zero displacement the force flips with the direction of the step.
    EXPECT_DOUBLE_EQ(K[at(1 * 6 + 1)], -3750.0 / k.ht) << k.what;
  }
}

}  // namespace
}  // namespace kelmo
