// Pile transformation matrices: the lever-arm pair against the hand moment
// arms (sign of every moment), the rotation pair against hand direction
// cosines, and the transpose relations.
#include "numerics/piletrans.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <numbers>

#include "numerics/kernels.h"
#include "run/abort.h"
#include "run/tables.h"

namespace kelmo {
namespace {

using Vec6 = std::array<double, 6>;
using Mat6 = std::array<double, 36>;

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180.0;

double el(const Mat6& m, int i, int j) { return m[static_cast<std::size_t>((j - 1) * 6 + (i - 1))]; }

Vec6 mul(const Mat6& m, const Vec6& x) {
  Vec6 y{};
  MATVEC6(y.data(), m.data(), x.data(), 1);
  return y;
}

void expectVec(const Vec6& got, const Vec6& want, double tol, const char* what) {
  for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(got[i], want[i], tol) << what << " component " << i + 1;
}

// Pile-axis x, y, z in global components: rows 1 to 3 of RP.
std::array<std::array<double, 3>, 3> axes(const PTRANS& t) {
  std::array<std::array<double, 3>, 3> r{};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) r[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)] = el(t.RP, i, j);
  return r;
}

class PileTransCtx : public ::testing::Test {
 protected:
  std::unique_ptr<RunContext> c = std::make_unique<RunContext>();
  void setEntry(int p, double x, double y, double z, double alpha, double beta, double theta) {
    PileTab& pt = c->piles.PILETAB;
    const auto k = static_cast<std::size_t>(p);
    pt.CORX[k] = x;
    pt.CORY[k] = y;
    pt.CORZ[k] = z;
    pt.ALPHA[k] = alpha;
    pt.BETA[k] = beta;
    pt.THETA[k] = theta;
  }
};

TEST_F(PileTransCtx, VerticalPileAtTheOriginIsTheIdentity) {
  c->state.NPILES = 2;
  setEntry(2, 0, 0, 0, 0, kPi / 2.0, 0);
  PTRANS t;
  t.TF.fill(9.0);
  PILETRANS(c->piles.PILETAB, c->state.NPILES, 2, t);
  for (int i = 1; i <= 6; ++i)
    for (int j = 1; j <= 6; ++j) {
      const double id = i == j ? 1.0 : 0.0;
      EXPECT_EQ(el(t.TF, i, j), id);
      EXPECT_EQ(el(t.TD, i, j), id);
      EXPECT_NEAR(el(t.RP, i, j), id, 1e-16);
      EXPECT_NEAR(el(t.RG, i, j), id, 1e-16);
    }
}

TEST_F(PileTransCtx, VerticalPileTurnedAQuarterAboutItsAxis) {
  // Pile y along global Z, pile z along -Y: a global force along Z is a pile-y
  // force, one along Y a negative pile-z force.
  c->state.NPILES = 1;
  setEntry(1, 0, 0, 0, 0, kPi / 2.0, kPi / 2.0);
  PTRANS t;
  PILETRANS(c->piles.PILETAB, c->state.NPILES, 1, t);
  expectVec(mul(t.RP, {0, 0, 1, 0, 0, 0}), {0, 1, 0, 0, 0, 0}, 1e-15, "force Z");
  expectVec(mul(t.RP, {0, 1, 0, 0, 0, 0}), {0, 0, -1, 0, 0, 0}, 1e-15, "force Y");
  expectVec(mul(t.RP, {0, 0, 0, 0, 0, 1}), {0, 0, 0, 0, 1, 0}, 1e-15, "moment Z");
  expectVec(mul(t.RG, {0, 0, 0, 0, 1, 0}), {0, 0, 0, 0, 0, 1}, 1e-15, "pile moment y");
}

TEST(PileTrans, BatteredPileDirectionCosines) {
  // ALPHA 30, BETA 60, THETA 30 degrees: every sine and cosine is 1/2 or
  // sqrt(3)/2, so the direction cosines are closed-form.
  const double r3 = std::sqrt(3.0);
  PTRANS t;
  pileTransform(0, 0, 0, 30 * kDeg, 60 * kDeg, 30 * kDeg, t);
  const auto r = axes(t);
  // Axis: 60 degrees below the horizontal plane, its horizontal projection 30
  // degrees from Y toward Z.
  const std::array<std::array<double, 3>, 3> want = {{
      {r3 / 2, r3 / 4, 0.25},
      {-r3 / 4, 3 * r3 / 8 - 0.25, 0.375 + r3 / 4},
      {0.25, -(0.375 + r3 / 4), 0.75 - r3 / 8},
  }};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(r[i][j], want[i][j], 1e-15) << "axis " << i + 1 << " global " << j + 1;
  // A right-handed orthonormal triad: x cross y = z.
  const auto& x = r[0];
  const auto& y = r[1];
  EXPECT_NEAR(x[1] * y[2] - x[2] * y[1], r[2][0], 1e-15);
  EXPECT_NEAR(x[2] * y[0] - x[0] * y[2], r[2][1], 1e-15);
  EXPECT_NEAR(x[0] * y[1] - x[1] * y[0], r[2][2], 1e-15);
  // A force along the pile axis in pile axes comes out along the axis in
  // global axes; the moment block turns the same way.
  const Vec6 want6 = {10 * r3 / 2, 10 * r3 / 4, 2.5, 2 * 0.25, 2 * -(0.375 + r3 / 4), 2 * (0.75 - r3 / 8)};
  expectVec(mul(t.RG, {10, 0, 0, 0, 0, 2}), want6, 1e-14, "axial force and moment about pile z");
}

TEST(PileTrans, TransposePairsAndOrthonormalRotationForAnyEntry) {
  const double angles[][3] = {{30, 60, 30}, {-135, 75, 10}, {200, -80, 290}, {0, 90, 45}};
  for (const auto& a : angles) {
    PTRANS t;
    pileTransform(1.5, -2.25, 3.75, a[0] * kDeg, a[1] * kDeg, a[2] * kDeg, t);
    for (int i = 1; i <= 6; ++i)
      for (int j = 1; j <= 6; ++j) {
        EXPECT_EQ(el(t.TF, i, j), el(t.TD, j, i));
        EXPECT_EQ(el(t.RG, i, j), el(t.RP, j, i));
        double s = 0.0;  // (RG RP)(i, j)
        for (int k = 1; k <= 6; ++k) s += el(t.RG, i, k) * el(t.RP, k, j);
        EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-15) << a[0] << " " << a[1] << " " << a[2];
      }
  }
}

TEST(PileTrans, HeadForceCarriedToTheOriginWithEveryMomentSign) {
  // M_origin = M_head + r x F, one lever arm and one force at a time.
  struct Case {
    double r[3];
    Vec6 f;
    Vec6 want;
  };
  const Case cases[] = {
      {{0, 2, 0}, {0, 0, 1, 0, 0, 0}, {0, 0, 1, 2, 0, 0}},    // +Y arm, force Z: +moment about X
      {{0, 0, 3}, {0, 1, 0, 0, 0, 0}, {0, 1, 0, -3, 0, 0}},   // +Z arm, force Y: -moment about X
      {{5, 0, 0}, {0, 0, 1, 0, 0, 0}, {0, 0, 1, 0, -5, 0}},   // +X arm, force Z: -moment about Y
      {{0, 0, 3}, {1, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 3, 0}},    // +Z arm, force X: +moment about Y
      {{5, 0, 0}, {0, 1, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 5}},    // +X arm, force Y: +moment about Z
      {{0, 2, 0}, {1, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, -2}},   // +Y arm, force X: -moment about Z
      {{0, 2, 0}, {0, 0, 0, 1, -1, 4}, {0, 0, 0, 1, -1, 4}},  // head moments pass unchanged
  };
  for (const Case& k : cases) {
    PTRANS t;
    pileTransform(k.r[0], k.r[1], k.r[2], 0.4, 1.1, 0.3, t);
    expectVec(mul(t.TF, k.f), k.want, 0.0, "single arm");
  }
  // All together: r = (2, 3, -4), F = (10, -5, 7), M = (1, 2, 3);
  // r x F = (3*7 - (-4)(-5), (-4)(10) - 2*7, 2(-5) - 3*10) = (1, -54, -40).
  PTRANS t;
  pileTransform(2, 3, -4, 0, kPi / 2.0, 0, t);
  expectVec(mul(t.TF, {10, -5, 7, 1, 2, 3}), {10, -5, 7, 2, -52, -37}, 0.0, "general");
  // The cap moving the head: u + th x r. A unit rotation about X moves a head
  // at +Y along +Z; together with a translation.
  PTRANS ty;
  pileTransform(0, 2, 0, 0, kPi / 2.0, 0, ty);
  expectVec(mul(ty.TD, {0, 0, 0, 1, 0, 0}), {0, 0, 2, 1, 0, 0}, 0.0, "rotation about X");
  // th = (1, 2, 3) at r = (2, 3, -4): th x r = (2(-4) - 3*3, 3*2 - 1(-4), 1*3 - 2*2) = (-17, 10, -1).
  expectVec(mul(t.TD, {0.5, 0, 0, 1, 2, 3}), {-16.5, 10, -1, 1, 2, 3}, 0.0, "general rotation");
}

TEST_F(PileTransCtx, EmbeddedCapEntryIsValidAndEntriesBeyondAreRefused) {
  c->state.NPILES = 3;
  setEntry(4, 1.0, 0, 0, 0, kPi / 2.0, 0);  // the embedded cap's pseudo-pile
  PTRANS t;
  PILETRANS(c->piles.PILETAB, c->state.NPILES, 4, t);
  // Head 1 below the origin: a cap rotation about Y moves it by -1 along Z
  // ((0, 1, 0) x (1, 0, 0) = (0, 0, -1)).
  expectVec(mul(t.TD, {0, 0, 0, 0, 1, 0}), {0, 0, -1, 0, 1, 0}, 0.0, "cap pseudo-pile");
  EXPECT_THROW(PILETRANS(c->piles.PILETAB, c->state.NPILES, 5, t), RunAbort);
  EXPECT_THROW(PILETRANS(c->piles.PILETAB, c->state.NPILES, 0, t), RunAbort);
}

}  // namespace
}  // namespace kelmo
