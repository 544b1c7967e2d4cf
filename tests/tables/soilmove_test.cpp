// Soil-movement profile of one pile (SOILMOVPILE): rows below the pile head
// and the movement rotated into the pile axes, against hand values and the
// rotation of PILETRANS.
#include "tables/soilmove.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "numerics/piletrans.h"
#include "run/tables.h"

namespace kelmo {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180.0;

// Movement points at X = 3, 8, 13 (Y components 2, 1, 0; Z components 1, 1, -1).
std::unique_ptr<RunContext> moving(int dim) {
  auto c = std::make_unique<RunContext>();
  c->state.ANALDIM = dim;
  c->state.NPILES = 3;
  SoilMoveIn& s = c->input.SMOVIN;
  s.SMNPT = 3;
  const double x[3] = {3, 8, 13}, y[3] = {2, 1, 0}, z[3] = {1, 1, -1};
  for (std::size_t k = 0; k < 3; ++k) s.SMDEPTH[k] = x[k], s.SMOVY[k] = y[k], s.SMOVZ[k] = z[k];
  return c;
}

TEST(SoilMoveProfile, SpacePilesVerticalAndBattered) {
  auto cp = moving(3);
  RunContext& c = *cp;
  PileTab& t = c.piles.PILETAB;
  // 1: vertical, head at X = 3; 2: ALPHA 0, BETA 60 deg (leaning toward +Y),
  // head at X = -2 (above the origin); 3: general angles, head at X = 1.
  const double alpha[4] = {0, 0, 0, 30 * kDeg}, beta[4] = {0, 90 * kDeg, 60 * kDeg, 70 * kDeg},
               theta[4] = {0, 0, 0, 20 * kDeg}, corx[4] = {0, 3, -2, 1};
  for (std::size_t p = 1; p <= 3; ++p) {
    t.ALPHA[p] = alpha[p], t.BETA[p] = beta[p], t.THETA[p] = theta[p], t.CORX[p] = corx[p];
  }
  SoilMoveTab sm;
  for (int p = 1; p <= 3; ++p) SOILMOVPILE(c.state, c.input.SMOVIN, c.piles.PILETAB, p, sm);

  // Rows are X minus the head's CORX.
  const SoilMoveProfile& v = sm.pile[1];
  ASSERT_EQ(v.n, 3);
  EXPECT_EQ(v.depth[1], 0.0);
  EXPECT_EQ(v.depth[3], 10.0);
  EXPECT_EQ(sm.pile[2].depth[1], 5.0);
  EXPECT_EQ(sm.pile[2].depth[3], 15.0);
  // Vertical: pile y is global Y, pile z global Z.
  EXPECT_NEAR(v.move1[1], 2.0, 1e-15);
  EXPECT_NEAR(v.move2[3], -1.0, 1e-15);
  // Battered toward Y: the part across the pile is sin 60 of the Y movement.
  const SoilMoveProfile& b = sm.pile[2];
  EXPECT_NEAR(b.move1[1], std::sqrt(3.0), 1e-15);
  EXPECT_NEAR(b.move1[2], std::sqrt(3.0) / 2.0, 1e-15);
  EXPECT_NEAR(b.move2[1], 1.0, 1e-15);
  // Any orientation: the y and z rows of PILETRANS's rotation.
  PTRANS tr;
  pileTransform(0, 0, 0, alpha[3], beta[3], theta[3], tr);
  auto R = [&](int i, int j) { return tr.RP[static_cast<std::size_t>((j - 1) * 6 + (i - 1))]; };
  const double y[3] = {2, 1, 0}, z[3] = {1, 1, -1};
  for (int r = 1; r <= 3; ++r) {
    const auto k = static_cast<std::size_t>(r - 1);
    EXPECT_NEAR(sm.pile[3].move1[static_cast<std::size_t>(r)], R(2, 2) * y[k] + R(2, 3) * z[k], 1e-14) << r;
    EXPECT_NEAR(sm.pile[3].move2[static_cast<std::size_t>(r)], R(3, 2) * y[k] + R(3, 3) * z[k], 1e-14) << r;
  }

  // Rebuilt from fewer points (and none): no row of the earlier build stays.
  c.input.SMOVIN.SMNPT = 1;
  SOILMOVPILE(c.state, c.input.SMOVIN, c.piles.PILETAB, 2, sm);
  EXPECT_EQ(sm.pile[2].n, 1);
  EXPECT_EQ(sm.pile[2].depth[3], 0.0);
  EXPECT_EQ(sm.pile[2].move1[2], 0.0);
  c.input.SMOVIN.SMNPT = 0;
  SOILMOVPILE(c.state, c.input.SMOVIN, c.piles.PILETAB, 2, sm);
  EXPECT_EQ(sm.pile[2].n, 0);
  EXPECT_EQ(sm.pile[2].move1[1], 0.0);
}

TEST(SoilMoveProfile, PlaneRowsVerticalAndBattered) {
  auto cp = moving(2);
  RunContext& c = *cp;
  PileTab& t = c.piles.PILETAB;
  t.CORX[1] = 1.0;               // vertical row
  t.CORX[2] = 0.0;
  t.ALPHA[2] = 30 * kDeg;        // batter 30 deg from the vertical
  SoilMoveTab sm;
  SOILMOVPILE(c.state, c.input.SMOVIN, c.piles.PILETAB, 1, sm);
  SOILMOVPILE(c.state, c.input.SMOVIN, c.piles.PILETAB, 2, sm);
  EXPECT_EQ(sm.pile[1].depth[1], 2.0);
  EXPECT_EQ(sm.pile[2].depth[2], 8.0);
  EXPECT_NEAR(sm.pile[1].move1[1], 2.0, 1e-15);
  EXPECT_NEAR(sm.pile[2].move1[1], 2.0 * std::cos(30 * kDeg), 1e-15);
  for (std::size_t r = 1; r <= 3; ++r) EXPECT_EQ(sm.pile[2].move2[r], 0.0);  // plane: component 1 only
}

// A step's load factor scales the saved input of the SMNPT points only; the
// profile built afterwards carries the scaled movement.
TEST(SoilMoveProfile, ScaledToTheLoadFactorFromTheSavedInput) {
  auto cp = moving(3);
  RunContext& c = *cp;
  SoilMoveIn& in = c.input.SMOVIN;
  in.SMNPT = 2;
  in.SMOVYSAVE = {};
  in.SMOVZSAVE = {};
  in.SMOVYSAVE[0] = 4.0, in.SMOVYSAVE[1] = -2.0, in.SMOVYSAVE[2] = 8.0;
  in.SMOVZSAVE[0] = 1.0, in.SMOVZSAVE[1] = 3.0, in.SMOVZSAVE[2] = 8.0;
  for (double f : {0.25, 1.0, 0.5}) {  // from the saved values each time, not compounded
    scaleSoilMovement(in, f);
    EXPECT_EQ(in.SMOVY[0], 4.0 * f);
    EXPECT_EQ(in.SMOVY[1], -2.0 * f);
    EXPECT_EQ(in.SMOVZ[1], 3.0 * f);
  }
  EXPECT_EQ(in.SMOVY[2], 0.0);  // beyond SMNPT: left as it was
  EXPECT_EQ(in.SMOVZ[2], -1.0);
  c.piles.PILETAB.BETA[1] = 90 * kDeg;  // vertical pile: pile y is global Y, pile z global Z
  SoilMoveTab sm;
  SOILMOVPILE(c.state, in, c.piles.PILETAB, 1, sm);
  EXPECT_NEAR(sm.pile[1].move1[1], 2.0, 1e-15);
  EXPECT_NEAR(sm.pile[1].move2[2], 1.5, 1e-15);
}

}  // namespace
}  // namespace kelmo
