// The embedded pile cap as a short pile: secant moduli with the cap width as
// the diameter, integration over the cap thickness, the cap entry's axes and
// the carry-over to the origin, against hand calculation with soft clay.
#include "pile/capllp.h"
#include "cap/capstiffemb.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../soil/lateral/py_hand.h"
#include "pile/mesh.h"

namespace kelmo {
namespace {

using test::PyHand;
using test::PyLayer;

// Soft clay c = 10 psi, no weight, e50 = 0.01, ground at X = 0. Pile entry 1
// (property 1, diameter 12) and the cap entry 2: top at X = 24, thickness 48,
// width 60, two increments (h = 24). Nodes at z = 24, 48, 72 below the ground.
// Soft clay: pu = c b min(3 + 0.5 z/b, 9) = 1920, 2040, 2160; y50 = 2.5 e50 b
// = 1.5, so from a deflection of 8 y50 = 12 on p = pu and Es = pu / y.
struct CapHand : PyHand {
  static constexpr double kTop = 24.0, kThick = 48.0, kWidth = 60.0;
  static constexpr int kCap = 2;
  CapHand() {
    build(600.0, 10, 12.0, {PyLayer{.code = 1, .top = 0.0, .bot = 1000.0, .c = 10.0, .gam = 0.0, .e50 = 0.01}});
    auto& t = c.piles.PILETAB;
    t.HEADX[kCap] = t.CORX[kCap] = kTop;
    t.GROUNDOFF[kCap] = 0.0 - kTop;
    t.BETA[kCap] = 1.5707963267948966;
    t.NPROW[kCap] = 1.0;
    c.state.CAPPASSOPT = 2;
    c.solv.CAPWIDTH = kWidth;
    c.solv.CAPTHICK = kThick;
    auto& e = c.input.CAPEMBED;
    e.CAPEMBMETH = 1;
    e.NINC = 2;
    e.capThick = kThick;
    e.capWidth = kWidth;
    c.units[unit::kResults].open(h.t.path(7).string(), UnitMode::Write, "results");
    openLog();
  }
  void nodes() { ASSERT_TRUE(placePileNodes(c, kCap, 2, 24.0, 24.0, true, kThick, status, 3)); }
};

// Hand sums of the three nodes (tributary 12, 24, 12; arms 6, 24, 42) for
// p = pu at every node.
constexpr double kPu[3] = {1920.0, 2040.0, 2160.0};
constexpr double kF = 12.0 * 1920.0 + 24.0 * 2040.0 + 12.0 * 2160.0;                      // 97920
constexpr double kM = 12.0 * 6.0 * 1920.0 + 24.0 * 24.0 * 2040.0 + 12.0 * 42.0 * 2160.0;  // 2401920

TEST(CapLlp, SoftClayWithTheCapWidthAgainstHandSums) {
  // (y, z) of a pure translation with a resultant of 20 in two directions.
  struct Case {
    double y, z;
  };
  for (const Case k : {Case{20.0, 0.0}, Case{12.0, 16.0}, Case{0.0, -20.0}}) {
    CapHand t;
    t.nodes();
    std::array<double, 4> out{};
    CapLlpNodes q;
    ASSERT_TRUE(CAPLLP(t.c, k.y, 0.0, k.z, 0.0, out, t.status, &q));
    EXPECT_EQ(t.status, 0);
    for (int j = 0; j <= 2; ++j) {
      // The cap width (not the unset section of the cap entry) is the diameter.
      EXPECT_NEAR(q.Es[j], kPu[j] / 20.0, 1e-9 * kPu[j]) << j;
      EXPECT_NEAR(q.py[j], kPu[j] * k.y / 20.0, 1e-9 * kPu[j]);
    }
    const double cy = k.y / 20.0, cz = k.z / 20.0;
    EXPECT_NEAR(out[0], -kF * cy, 1e-9 * kF);
    EXPECT_NEAR(out[1], -kF * cz, 1e-9 * kF);
    EXPECT_NEAR(out[2], -kM * cy, 1e-9 * kM);
    EXPECT_NEAR(out[3], kM * cz, 1e-9 * kM);  // -Az = sum w a pz
    // The flag and the borrowed node count of the cap's property slot are back.
    EXPECT_EQ(t.c.py.CAPPILEFLAG, 0);
    EXPECT_EQ(t.c.piles.PILEPROPS.NINC[0], 0);
    EXPECT_EQ(t.c.piles.PILEPROPS.NINC[1], 10);
  }
}

TEST(CapLlp, RotationTiltsTheDeflectionOverTheThickness) {
  // y(j) = y + j h rz, z(j) = z - j h ry; y = 12 at the top, 36 at the bottom.
  CapHand t;
  t.nodes();
  std::array<double, 4> out{};
  CapLlpNodes q;
  ASSERT_TRUE(CAPLLP(t.c, 12.0, 0.5, 0.0, -0.25, out, t.status, &q));
  const double ys[3] = {12.0, 24.0, 36.0}, zs[3] = {0.0, 6.0, 12.0};
  double F = 0, A = 0, Fz = 0, Az = 0;
  const double w[3] = {12, 24, 12}, a[3] = {6, 24, 42};
  for (int j = 0; j < 3; ++j) {
    EXPECT_DOUBLE_EQ(q.y[j], ys[j]);
    EXPECT_DOUBLE_EQ(q.z[j], zs[j]);
    const double r = std::hypot(ys[j], zs[j]);  // at least 12 = 8 y50: p = pu
    EXPECT_NEAR(q.Es[j], kPu[j] / r, 1e-9 * kPu[j]);
    F += w[j] * kPu[j] * ys[j] / r;
    A += w[j] * a[j] * kPu[j] * ys[j] / r;
    Fz += w[j] * kPu[j] * zs[j] / r;
    Az += w[j] * a[j] * kPu[j] * zs[j] / r;
  }
  EXPECT_NEAR(out[0], -F, 1e-9 * F);
  EXPECT_NEAR(out[1], -Fz, 1e-9 * Fz);
  EXPECT_NEAR(out[2], -A, 1e-9 * A);
  EXPECT_NEAR(out[3], Az, 1e-9 * Az);
}

TEST(CapLlp, ZeroDisplacementGivesFiniteModuliAndNoReaction) {
  CapHand t;
  t.nodes();
  std::array<double, 4> out{1, 1, 1, 1};
  CapLlpNodes q;
  ASSERT_TRUE(CAPLLP(t.c, 0.0, 0.0, 0.0, 0.0, out, t.status, &q));
  for (double v : out) EXPECT_EQ(v, 0.0);
  for (int j = 0; j <= 2; ++j) {
    EXPECT_TRUE(std::isfinite(q.Es[j]));
    EXPECT_GT(q.Es[j], 0.0);  // the initial modulus k0 of the curve
    EXPECT_EQ(q.py[j], 0.0);
  }
}

TEST(CapLlp, FailuresLeaveTheFlagClearAndNoReaction) {
  {  // A soil lookup below the end of the strength profile sets the status.
    CapHand t;
    t.nodes();
    t.c.soil.prof.PROFX[2] = 50.0;  // the profile ends above the cap bottom (X = 72)
    std::array<double, 4> out{1, 1, 1, 1};
    EXPECT_FALSE(CAPLLP(t.c, 20.0, 0.0, 0.0, 0.0, out, t.status));
    EXPECT_NE(t.status, 0);
    EXPECT_EQ(t.c.py.CAPPILEFLAG, 0);
    EXPECT_EQ(t.c.piles.PILEPROPS.NINC[0], 0);
    for (double v : out) EXPECT_EQ(v, 0.0);
  }
  {  // No increments: a message and a status, no division by zero.
    CapHand t;
    t.nodes();
    t.c.input.CAPEMBED.NINC = 0;
    std::array<double, 4> out{};
    EXPECT_FALSE(CAPLLP(t.c, 20.0, 0.0, 0.0, 0.0, out, t.status));
    EXPECT_EQ(t.status, kStatusInternal);
    EXPECT_EQ(t.c.py.CAPPILEFLAG, 0);
    EXPECT_NE(t.h.text(10).find("embedded pile cap: 0 increments"), std::string::npos);
  }
}

TEST(CapLlp, ReportTableOnEveryEvaluation) {
  CapHand t;
  t.nodes();
  std::array<double, 4> out{};
  ASSERT_TRUE(CAPLLP(t.c, 20.0, 0.0, 0.0, 0.0, out, t.status));
  ASSERT_TRUE(CAPLLP(t.c, 0.0, 0.0, 0.0, 0.0, out, t.status));
  const std::vector<std::string> l = test::splitLines(t.h.text(7));
  // An empty record, the title, five records per node, the two totals.
  ASSERT_EQ(l.size(), 2u * (2 + 5 * 3 + 2));
  EXPECT_EQ(l[0], "");
  EXPECT_EQ(l[1], listDirected({"REACTIONS CAP"}));
  EXPECT_EQ(l[2], listDirected({4, kPu[0] / 20.0, 24.0}));
  EXPECT_EQ(l[3], listDirected({"DISP  ", 20.0, 0.0}));
  EXPECT_EQ(l[12], listDirected({6, kPu[2] / 20.0, 24.0}));
  EXPECT_EQ(l[17], listDirected({"FORCE ", kF, 0.0}));
  EXPECT_EQ(l[18], listDirected({"MOMENT", kM, 0.0}));
  EXPECT_EQ(l[20], listDirected({"REACTIONS CAP"}));
}

TEST(CapResist, CapEntryAxesOriginAndFailures) {
  {  // Translation along Y: the reaction in the cap entry's (global) axes and at the origin.
    CapHand t;
    std::array<double, 6> f{}, R{};
    ASSERT_TRUE(CAPRESIST(t.c, f, {0, 20, 0, 0, 0, 0}, t.status));
    EXPECT_DOUBLE_EQ(t.c.input.CAPEMBED.capX, CapHand::kTop);
    EXPECT_DOUBLE_EQ(t.c.piles.NODEDEPTH(2, 3), 72.0);
    const std::array<double, 6> fe{0, -kF, 0, 0, 0, -kM};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(f[i], fe[i], 1e-9 * kM) << i;
    // At the origin the moment about Z gains r x F, r = (24, 0, 0).
    ASSERT_TRUE(CAPREACT(t.c, R, {0, 20, 0, 0, 0, 0}, t.status));
    const std::array<double, 6> Re{0, -kF, 0, 0, 0, -kM - 24.0 * kF};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(R[i], Re[i], 1e-9 * kM) << i;
  }
  {  // Translation along Z: moment about Y = sum w a pz.
    CapHand t;
    std::array<double, 6> f{};
    ASSERT_TRUE(CAPRESIST(t.c, f, {0, 0, 20, 0, 0, 0}, t.status));
    const std::array<double, 6> fe{0, 0, -kF, 0, kM, 0};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(f[i], fe[i], 1e-9 * kM) << i;
  }
  {  // User p-y curve sets: no layer on the cap, no reaction.
    CapHand t;
    t.c.state.USERPYOPT = 1;
    std::array<double, 6> R{};
    ASSERT_TRUE(CAPREACT(t.c, R, {0, 20, 5, 0, 0, 0}, t.status));
    for (double v : R) EXPECT_EQ(v, 0.0);
  }
  {  // The cap reaches below the deepest layer: status 3, no reaction.
    CapHand t;
    t.c.soil.layers.LAYBOT[1] = 60.0;
    std::array<double, 6> R{1, 1, 1, 1, 1, 1};
    EXPECT_FALSE(CAPREACT(t.c, R, {0, 20, 0, 0, 0, 0}, t.status));
    EXPECT_EQ(t.status, 3);
    for (double v : R) EXPECT_EQ(v, 0.0);
    EXPECT_EQ(t.c.py.CAPPILEFLAG, 0);
  }
}

}  // namespace
}  // namespace kelmo

namespace kelmo {
namespace {

TEST(CapStiffEmb, StepRule) {
  const double t0 = f32(1e-7), r0 = 1.0000000091613401e-13, cut = f32(1e-4), rcut = f32(0.01);
  struct Case {
    int pass, iter;
    std::array<double, 6> du;
    double ht, hr;
  };
  const Case cases[] = {
      {1, 1, {0, 0, 0, 0, 0, 0}, t0, r0},                    // pass flag 1: unchanged
      {0, 1, {1, 1, 1, 1, 1, 1}, t0 * cut, r0},              // first two iterations: ht cut
      {0, 2, {0, 0, 0, 0, 0, 0}, t0 * cut, r0},
      {0, 3, {0, 0, 0, 0, 0, 0}, t0 * cut, r0 * rcut},       // tiny increment: both cut
      {0, 3, {1e-4, 0, 0, 1e-10, 0, 0}, t0, r0},             // increments well above 100 h: kept
      {0, 3, {100 * t0, 0, 0, 0, 0, 100 * r0}, t0, r0},      // 100 h = |du| exactly (not above): kept
      {0, 4, {0, 0, 1e-6, 0, 1e-12, 0}, t0 * cut, r0 * rcut},
  };
  for (const Case& k : cases) {
    double ht = t0, hr = r0;
    FDSTEPS(k.du, ht, hr, k.pass, k.iter);
    EXPECT_EQ(ht, k.ht) << k.pass << " " << k.iter;
    EXPECT_EQ(hr, k.hr) << k.pass << " " << k.iter;
  }
}

TEST(CapStiffEmb, TangentAtRestAgainstTheCurveAtTheStep) {
  // No piles: the cap is entry 1 (the soft clay and geometry of CapHand).
  CapHand t;
  t.c.state.NPILES = 0;
  auto& pt = t.c.piles.PILETAB;
  pt.PROPNO[1] = 0;
  pt.HEADX[1] = pt.CORX[1] = CapHand::kTop;
  pt.GROUNDOFF[1] = -CapHand::kTop;
  pt.NPROW[1] = 1.0;
  std::array<double, 36> K{};
  std::array<double, 6> u{}, du{};
  ASSERT_TRUE(CAPSTIFFEMB(t.c, K, u, du, 1, 1, t.status));
  for (double v : u) EXPECT_EQ(v, 0.0);
  // At y = h the cube-root branch: p = 0.5 pu (h / y50)^(1/3); dR2/du2 =
  // -sum w p / h, and dR6/du2 adds the lever arm below the cap top and the
  // 24 from the origin to the cap top.
  const double h = f32(1e-7);
  const double w[3] = {12, 24, 12}, a[3] = {6, 24, 42};
  double k22 = 0, k62 = 0;
  for (int j = 0; j < 3; ++j) {
    const double es = 0.5 * kPu[j] * std::pow(h / 1.5, f32(1.0 / 3.0)) / h;
    k22 -= w[j] * es;
    k62 -= w[j] * (a[j] + 24.0) * es;
  }
  EXPECT_NEAR(K[1 * 6 + 1], k22, 1e-6 * std::fabs(k22));
  EXPECT_NEAR(K[1 * 6 + 5], k62, 1e-6 * std::fabs(k62));
  EXPECT_NEAR(K[2 * 6 + 2], k22, 1e-6 * std::fabs(k22));
  EXPECT_NEAR(K[2 * 6 + 4], -k62, 1e-6 * std::fabs(k62));
  EXPECT_NEAR(K[0], 0.0, 1e-9 * std::fabs(k22));  // no vertical spring
  EXPECT_EQ(t.c.py.CAPPILEFLAG, 0);
}

}  // namespace
}  // namespace kelmo
