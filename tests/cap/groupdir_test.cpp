// Direction-dependent group factors: the combination of the Y and Z pairs for
// the direction of the cap movement (hand pairs and a 2x2 group against the
// spacing rule by hand), the fallbacks without movement, the signs passed to
// the spacing rule, and the stiffness term against the analytic derivative.
#include "cap/groupdir.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "run/f32.h"
#include "run/tables.h"
#include "soil/lateral/groupfactors.h"

namespace kelmo {
namespace {

using V6 = std::array<double, 6>;
std::size_t at(int k) { return static_cast<std::size_t>(k); }
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kR = std::sqrt(0.5);

// ---------------------------------------------------------------------------
// Hand pairs (method 2 and 4): two piles, the embedded cap as entry 3.

struct HandPairs {
  std::unique_ptr<RunContext> c = std::make_unique<RunContext>();
  // Y pair (PMULTSAVE) and Z pair of piles 1 and 2.
  const double ps[2] = {0.8, 0.5}, ys[2] = {1.2, 0.9};
  const double pz[2] = {0.6, 0.7}, yz[2] = {0.75, 1.1};
  explicit HandPairs(int meth) {
    c->state.ANALDIM = 3;
    c->state.NPILES = 2;
    c->state.GRPREDMETH = meth;
    PMultTab& t = c->input.PMULTTAB;
    for (int j = 0; j < 2; ++j) {
      c->input.PMULTSAVE.PMULT[at(j)] = ps[j];
      c->input.PMULTSAVE.YMULT[at(j)] = ys[j];
      t.PMULTZ[at(j)] = pz[j];
      t.YMULTZ[at(j)] = yz[j];
      t.PMULT[at(j)] = 9.0;  // stale combination, must be replaced
      t.YMULT[at(j)] = 9.0;
    }
    t.PMULT[2] = 0.55;  // the cap entry
    t.YMULT[2] = 0.45;
  }
  // Checks the combination for the direction (cy, cz).
  void expectDirection(double cy, double cz, const char* what) const {
    const PMultTab& t = c->input.PMULTTAB;
    for (int j = 0; j < 2; ++j) {
      EXPECT_NEAR(t.PMULT[at(j)], std::hypot(ps[j] * cy, pz[j] * cz), 1e-14) << what << " pile " << j + 1;
      EXPECT_NEAR(t.YMULT[at(j)], std::hypot(ys[j] * cy, yz[j] * cz), 1e-14) << what << " pile " << j + 1;
    }
    EXPECT_EQ(t.PMULT[2], 0.55) << what << ": the cap keeps its factors";
    EXPECT_EQ(t.YMULT[2], 0.45) << what;
    EXPECT_EQ(c->input.PMULTSAVE.PMULT[0], ps[0]) << what << ": the saved Y pair stays";
  }
};

TEST(GroupDir, CombinationByDirectionOfMovementOrLoad) {
  struct Case {
    const char* what;
    V6 u, P;
    int iter, tors;
    double cy, cz;
  } cases[] = {
      {"+Y gives the Y pair", {0, 2, 0, 0.1, 0, 0}, {0, 0, 5, 0, 0, 0}, 3, 0, 1, 0},
      {"-Z gives the Z pair", {1, 0, -5, 0, 0, 0}, {0, 9, 0, 0, 0, 0}, 3, 0, 0, 1},
      {"(3,-4): 0.6 and 0.8", {0, 3, -4, 0, 0, 0}, {}, 3, 0, 0.6, 0.8},
      {"45 degrees: root mean square", {0, -1, 1, 0, 0, 0}, {}, 3, 0, kR, kR},
      {"no movement: load along Z", {0.5, 0, 0, 0.01, 0, 0}, {0, 0, 7, 0, 0, 0}, 1, 0, 0, 1},
      {"no movement, vertical load: Y", {}, {100, 0, 0, 3, 4, 5}, 1, 0, 1, 0},
      {"no movement, no load: Y", {}, {}, 1, 0, 1, 0},
      {"NaN movement: load direction", {0, 1, kNaN, 0, 0, 0}, {0, 0, 2, 0, 0, 0}, 4, 0, 0, 1},
      {"tiny movement at 45 degrees", {0, 1e-200, -1e-200, 0, 0, 0}, {}, 4, 0, kR, kR},
      {"huge movement at 45 degrees", {0, 1e300, 1e300, 0, 0, 0}, {}, 4, 0, kR, kR},
      {"huge movement along Y", {0, -1e300, 0, 0, 0, 0}, {}, 4, 0, 1, 0},
      {"torsion-only from iteration 21", {0, 1, 0, 0, 0, 0}, {}, 21, 1, kR, kR},
      {"torsion-only at iteration 20", {0, 1, 0, 0, 0, 0}, {}, 20, 1, 1, 0},
      {"iteration 21 not torsion-only", {0, 1, 0, 0, 0, 0}, {}, 21, 0, 1, 0},
  };
  for (const Case& k : cases) {
    HandPairs h(2);
    PMULTMOVE(*h.c, k.u, k.P, k.iter, k.tors);
    h.expectDirection(k.cy, k.cz, k.what);
  }
}

TEST(GroupDir, InputDirectionOfMethod4) {
  struct Case {
    double dy, dz, cy, cz;
  } cases[] = {{3, -4, 0.6, 0.8}, {0, 0, kR, kR}, {-2, 0, 1, 0}};
  for (const Case& k : cases) {
    HandPairs h(4);
    h.c->solv.GRPREDMOVE = {k.dy, k.dz};
    // The cap movement (along Y) and the late torsion rule do not apply.
    PMULTMOVE(*h.c, {0, 1, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0}, 25, 1);
    h.expectDirection(k.cy, k.cz, "method 4");
  }
}

TEST(GroupDir, NoCombinationWithoutMethodOrInPlane) {
  for (int meth : {0, 5}) {
    HandPairs h(meth);
    PMULTMOVE(*h.c, {0, 1, 1, 0, 0, 0}, {}, 3, 0);
    EXPECT_EQ(h.c->input.PMULTTAB.PMULT[0], 9.0) << meth;
  }
  HandPairs h(2);
  h.c->state.ANALDIM = 2;
  PMULTMOVE(*h.c, {0, 1, 1, 0, 0, 0}, {}, 3, 0);
  EXPECT_EQ(h.c->input.PMULTTAB.PMULT[0], 9.0);
}

// ---------------------------------------------------------------------------
// A 2x2 group 3 diameters apart (methods 1 and 3): piles by (Y, Z) in
// diameters 1 (0,0), 2 (3,0), 3 (0,3), 4 (3,3).

constexpr double kB = 24.0;
const double kSide3 = 0.64 * std::pow(3.0, 0.34);   // 0.9298
const double kLead3 = 0.70 * std::pow(3.0, 0.26);   // 0.9314
const double kTrail3 = 0.48 * std::pow(3.0, 0.38);  // 0.7287
// Diagonal neighbour, r = 3 sqrt(2) at 45 degrees: leading 1; trailing
// sqrt((1 sin 45)^2 + (0.48 r^0.38 cos 45)^2) = 0.9195.
const double kDiagTrail = std::sqrt(0.5 + 0.5 * std::pow(0.48 * std::pow(3.0 * std::sqrt(2.0), 0.38), 2));
const double kL = kLead3 * kSide3;                // leading pile: 0.8660
const double kT = kTrail3 * kSide3 * kDiagTrail;  // trailing pile: 0.6230

struct Group2x2 {
  std::unique_ptr<RunContext> c = std::make_unique<RunContext>();
  explicit Group2x2(int meth) {
    c->state.ANALDIM = 3;
    c->state.GRPREDMETH = meth;
    c->piles.PILEPROPS.NSECT[1] = 1;
    c->piles.SECTTAB(1, 1).SDIAM = {kB, kB};
    const double yz[4][2] = {{0, 0}, {3, 0}, {0, 3}, {3, 3}};
    for (const auto& p : yz) {
      const int e = ++c->state.NPILES;
      PileTab& t = c->piles.PILETAB;
      t.NPROW[at(e)] = 1.0;
      t.CORY[at(e)] = p[0] * kB;
      t.CORZ[at(e)] = p[1] * kB;
      t.PROPNO[at(e)] = 1;
    }
    c->input.PMULTTAB.PMULT[4] = 0.5;  // the cap entry
  }
  double pm(int e) const { return c->input.PMULTTAB.PMULT[at(e - 1)]; }
  double ym(int e) const { return c->input.PMULTTAB.YMULT[at(e - 1)]; }
  double saved(int e) const { return c->input.PMULTSAVE.PMULT[at(e - 1)]; }
};

TEST(GroupDir, Group2x2AgainstHandValues) {
  const double kM = std::sqrt(0.5 * (kL * kL + kT * kT));  // one pair leads, one trails, at 45 degrees
  struct Case {
    double uy, uz;
    std::array<double, 4> want;
  } cases[] = {
      {1, 0, {kT, kL, kT, kL}},    // +Y: the piles at Y = 3 lead
      {-1, 0, {kL, kT, kL, kT}},   // -Y: leading and trailing rows swap
      {0, 2, {kT, kT, kL, kL}},    // +Z: the piles at Z = 3 lead
      {0, -2, {kL, kL, kT, kT}},   // -Z
      {1, 1, {kT, kM, kM, kL}},    // 45 degrees
      {-3, 4, {std::hypot(0.6 * kL, 0.8 * kT), kT, kL, std::hypot(0.6 * kT, 0.8 * kL)}},
  };
  for (const Case& k : cases) {
    Group2x2 g(1);
    PMULTMOVE(*g.c, {0, k.uy, k.uz, 0, 0, 0}, {}, 5, 0);
    for (int e = 1; e <= 4; ++e) {
      EXPECT_NEAR(g.pm(e), k.want[at(e - 1)], 1e-6) << k.uy << "," << k.uz << " pile " << e;
      EXPECT_NEAR(g.ym(e), 1.0, 1e-15) << k.uy << "," << k.uz << " pile " << e;
    }
    EXPECT_EQ(g.pm(5), 0.5) << "the cap keeps its factor";
  }
}

TEST(GroupDir, ReversedMovementSavesThePairsOfTheNegativeSign) {
  Group2x2 g(1);
  PMULTMOVE(*g.c, {0, -0.2, 0.1, 0, 0, 0}, {}, 5, 0);
  Group2x2 refY(1);
  PMULTX(*refY.c, -1.0);
  Group2x2 refZ(1);
  PMULTY(*refZ.c, 1.0);
  for (int e = 1; e <= 4; ++e) {
    EXPECT_EQ(g.saved(e), refY.pm(e)) << "PMULTSAVE holds PMULTX(-1), pile " << e;
    EXPECT_EQ(g.c->input.PMULTTAB.PMULTZ[at(e - 1)], refZ.c->input.PMULTTAB.PMULTZ[at(e - 1)]) << e;
  }
  EXPECT_NEAR(g.saved(1), kL, 1e-6);
  EXPECT_NEAR(g.saved(2), kT, 1e-6);
}

// The pairs kept per sign for one cap solution: a sequence of movements that
// turns in every quadrant (and a late torsion step) leaves the same tables,
// bit for bit, with the cache as without it, for methods 1 and 3.
TEST(GroupDir, PairsKeptPerSignGiveTheSameTables) {
  const std::array<double, 3> moves[] = {{1, 0, 5},   {-1, 0.5, 5}, {-0.3, -2, 6}, {2, -1, 7},
                                         {1e-9, 3, 8}, {-4, 1, 9},   {0.5, 0.5, 25}, {-1, -1, 11}};
  for (int meth : {1, 3}) {
    Group2x2 plain(meth), cached(meth);
    plain.c->solv.GRPREDMOVE = cached.c->solv.GRPREDMOVE = {-1.0, 2.0};
    GroupPairCache cache;
    for (const auto& m : moves) {
      const std::array<double, 6> u{0, m[0], m[1], 0, 0, 0};
      const int iter = static_cast<int>(m[2]);
      PMULTMOVE(*plain.c, u, {}, iter, 1);
      PMULTMOVE(*cached.c, u, {}, iter, 1, &cache);
      const PMultTab& a = plain.c->input.PMULTTAB;
      const PMultTab& b = cached.c->input.PMULTTAB;
      for (int e = 1; e <= 5; ++e) {
        const auto k = at(e - 1);
        EXPECT_EQ(a.PMULT[k], b.PMULT[k]) << meth << " pile " << e;
        EXPECT_EQ(a.YMULT[k], b.YMULT[k]) << meth << " pile " << e;
        EXPECT_EQ(a.PMULTZ[k], b.PMULTZ[k]) << meth << " pile " << e;
        EXPECT_EQ(plain.saved(e), cached.saved(e)) << meth << " pile " << e;
      }
    }
    // Method 3 takes one sign pair only; method 1 met all four.
    int made = 0;
    for (const auto& p : cache.alongY) made += p.made ? 1 : 0;
    EXPECT_EQ(made, meth == 1 ? 2 : 1) << meth;
  }
}

TEST(GroupDir, LateTorsionRecomputesForPositiveSignsAt45Degrees) {
  Group2x2 g(1);
  PMULTMOVE(*g.c, {0, -1, 0, 0, 0, 0}, {}, 21, 1);
  const double kM = std::sqrt(0.5 * (kL * kL + kT * kT));
  const double want[4] = {kT, kM, kM, kL};
  for (int e = 1; e <= 4; ++e) EXPECT_NEAR(g.pm(e), want[e - 1], 1e-6) << e;
  EXPECT_NEAR(g.saved(2), kL, 1e-6) << "Y pair for +Y";
}

TEST(GroupDir, Method3TakesSignsAndDirectionFromTheInput) {
  Group2x2 g(3);
  g.c->solv.GRPREDMOVE = {-1.0, 2.0};
  PMULTMOVE(*g.c, {0, 5, -5, 0, 0, 0}, {}, 5, 0);  // the cap movement plays no part
  const double cy = 1 / std::sqrt(5.0), cz = 2 / std::sqrt(5.0);
  const double ySign[4] = {kL, kT, kL, kT};  // Y pair for -Y
  const double zSign[4] = {kT, kT, kL, kL};  // Z pair for +Z
  for (int e = 1; e <= 4; ++e) {
    EXPECT_NEAR(g.saved(e), ySign[e - 1], 1e-6) << e;
    EXPECT_NEAR(g.pm(e), std::hypot(ySign[e - 1] * cy, zSign[e - 1] * cz), 1e-6) << e;
  }
}

// ---------------------------------------------------------------------------
// Stiffness term.

TEST(GroupDir, StiffnessStepsAndOrder) {
  struct Case {
    int unitsys, pass;
    double duT, duR;  // components of the previous increment, translations and rotations
    double ht, hr;
  } cases[] = {
      // The steps as the solver's single-precision arithmetic leaves them.
      {1, 0, 1.0, 1.0, 1.0000000116860974e-07, 9.999999864239723e-12},
      {1, 0, 0.0, 0.0, 1.0000000116860974e-07 * 9.999999747378752e-05, 9.999999640722308e-14},
      // norm above 100 h; rotations below 1e-9
      {3, 0, 1e-5, 1e-10, 1.0000000116860974e-07, 9.999999640722308e-14},
      // norm below 100 h; rotations at 1e-9 are not below the threshold
      {1, 0, 5e-6, 1e-9, 1.0000000116860974e-07 * 9.999999747378752e-05, 9.999999864239723e-12},
      {1, 1, 0.0, 0.0, 1.0000000116860974e-07, 9.999999864239723e-12},
      {2, 0, 1.0, 1.0, 2.539999998986295e-09, 9.999999864239723e-12},
      {2, 0, 1e-7, 1e-7, 2.539999998986295e-09 * 9.999999747378752e-05, 9.999999864239723e-12},
  };
  for (const Case& k : cases) {
    HandPairs h(2);
    h.c->state.UNITSYS = k.unitsys;
    std::vector<V6> seen;
    CapResistFn rec = [&](RunContext&, const V6& up, V6& F, RunStatus&) {
      seen.push_back(up);
      F = up;
    };
    const V6 du{k.duT, k.duT, k.duT, k.duR, k.duR, k.duR};
    std::array<double, 36> Kg{};
    RunStatus st{0};
    CAPSTIFFPM(*h.c, rec, Kg, V6{}, du, V6{}, 12, k.pass, 0, st);
    ASSERT_EQ(seen.size(), 12u);
    for (int s = 0; s < 12; ++s) {
      const int j = s % 6;
      const double hj = (j < 3 ? k.ht : k.hr) * (s < 6 ? 1.0 : -1.0);
      for (int i = 0; i < 6; ++i) EXPECT_EQ(seen[at(s)][at(i)], i == j ? hj : 0.0) << "call " << s << " comp " << i;
    }
    // F = u gives the identity.
    for (int j = 0; j < 6; ++j)
      for (int i = 0; i < 6; ++i) EXPECT_NEAR(Kg[at(j * 6 + i)], i == j ? 1.0 : 0.0, 1e-12);
  }
}

// A resisting vector that reads the factors the rule set for the perturbed
// displacement: F = p1 K0 u + p2 w, p_e the PMULT of pile e.
V6 resisting(const RunContext& c, const V6& u) {
  const double p1 = c.input.PMULTTAB.PMULT[0], p2 = c.input.PMULTTAB.PMULT[1];
  V6 F{};
  for (int i = 0; i < 6; ++i) {
    double s = 0.0;
    for (int j = 0; j < 6; ++j) s += ((i == j ? 4.0 : 0.0) + 0.1 * (i + 1) * (j + 1)) * u[at(j)];
    F[at(i)] = p1 * s + p2 * (1.0 + i);
  }
  return F;
}

TEST(GroupDir, StiffnessTermIsTheWholeDerivativeWithChangingFactors) {
  HandPairs h(2);
  CapResistFn fvec = [](RunContext& c, const V6& up, V6& F, RunStatus&) { F = resisting(c, up); };
  const V6 u{0.1, 0.3, -0.4, 0.01, -0.02, 0.03};
  const V6 du{1, 1, 1, 1, 1, 1};
  std::array<double, 36> Kg{};
  RunStatus st{0};
  CAPSTIFFPM(*h.c, fvec, Kg, u, du, V6{}, 12, 0, 0, st);
  EXPECT_EQ(st, 0);

  // Analytic derivative. p_e = S/n, S = sqrt((ps a)^2 + (pz b)^2),
  // n = sqrt(a^2 + b^2), a = |u_Y|, b = |u_Z|.
  const double a = 0.3, b = 0.4, n = 0.5;
  double p[2], dpY[2], dpZ[2];
  for (int e = 0; e < 2; ++e) {
    const double S = std::hypot(h.ps[e] * a, h.pz[e] * b);
    p[e] = S / n;
    dpY[e] = h.ps[e] * h.ps[e] * a / (S * n) - S * a / (n * n * n);           // u_Y > 0
    dpZ[e] = -(h.pz[e] * h.pz[e] * b / (S * n) - S * b / (n * n * n));        // u_Z < 0
  }
  V6 K0u{};
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) K0u[at(i)] += ((i == j ? 4.0 : 0.0) + 0.1 * (i + 1) * (j + 1)) * u[at(j)];
  for (int j = 0; j < 6; ++j) {
    for (int i = 0; i < 6; ++i) {
      double want = p[0] * ((i == j ? 4.0 : 0.0) + 0.1 * (i + 1) * (j + 1));
      if (j == 1) want += K0u[at(i)] * dpY[0] + (1.0 + i) * dpY[1];
      if (j == 2) want += K0u[at(i)] * dpZ[0] + (1.0 + i) * dpZ[1];
      const double tol = j < 3 ? 1e-6 : 1e-3;  // rotation steps of 1e-11 carry more rounding
      EXPECT_NEAR(Kg[at(j * 6 + i)], want, tol) << "K(" << i + 1 << "," << j + 1 << ")";
    }
  }
  // The factors are those of u itself afterwards.
  EXPECT_NEAR(h.c->input.PMULTTAB.PMULT[0], p[0], 1e-15);
  EXPECT_NEAR(h.c->input.PMULTTAB.PMULT[1], p[1], 1e-15);
}

TEST(GroupDir, FailedEvaluationGivesNoStiffnessAndKeepsTheStatus) {
  HandPairs h(2);
  int calls = 0;
  CapResistFn fvec = [&](RunContext&, const V6&, V6& F, RunStatus& st) {
    F.fill(1e10);
    if (++calls == 9) st = 21;
  };
  std::array<double, 36> Kg;
  Kg.fill(7.0);
  RunStatus st{0};
  // The cap at rest under a load along Y: the Y pair. The failing evaluation
  // at u - h e_Z moves along Z and set the Z pair, which must not be left.
  CAPSTIFFPM(*h.c, fvec, Kg, V6{}, V6{1, 1, 1, 1, 1, 1}, V6{0, 5, 0, 0, 0, 0}, 12, 0, 0, st);
  EXPECT_EQ(calls, 9);
  EXPECT_EQ(st, 21);
  for (double k : Kg) EXPECT_EQ(k, 0.0);
  h.expectDirection(1, 0, "factors of u after a failure");
}

}  // namespace
}  // namespace kelmo
