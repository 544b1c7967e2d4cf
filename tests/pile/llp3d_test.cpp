// The laterally loaded pile against the beam on an elastic foundation, and
// its iteration on nonlinear soil.
#include "pile/llp3d.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "numerics/piletrans.h"
#include "run/abort.h"
#include "run/f32.h"
#include "soil/lateral/py_hand.h"

namespace kelmo::test {
namespace {

// Inch/pound: a pile of 300 in in 100 increments of 3 in, b = 12 in,
// EI = 1e10 lb in^2 about both axes, in one elastic-subgrade layer (code 12,
// k = 1000 pci, no ultimate stress): k_s = k b = 12000 psi,
// beta = (k_s / 4 EI)^(1/4) = 0.0234 /in, beta L = 7 (a long pile).
struct LlpPile : PyHand {
  static constexpr double kEI = 1e10;
  static constexpr double kB = 12.0;
  static constexpr double kK = 1000.0;
  static constexpr double kL = 300.0;
  LlpScratch s;
  LlpHeadForces out;
  std::array<double, 108> axial{};

  // ground: the ground surface below the pile head (negative: above it).
  explicit LlpPile(double ground = -0.001, PyLayer layer = {.code = 12, .k = kK}) {
    layer.top = ground;
    layer.bot = 400.0;
    build(kL, 100, kB, {layer}, 0.0, ground);
    Section& sec = c.piles.SECTTAB(1, 1);
    sec.SEIZ = {kEI, kEI};
    sec.SEIY = {kEI, kEI};
    mesh(1);
    c.solv.LLPTOL = 1e-8;
    c.solv.LLPITER = 50;
    code(1);
  }
  void code(int cz, int cy = 0) {
    c.piles.PILETAB.CONNZ[1] = cz;
    c.piles.PILETAB.CONNY[1] = cy ? cy : cz;
  }
  std::array<double, 6> dl{};
  std::array<double, 108> axDisp{};
  std::array<double, 36> RG{};  // pile axes to global axes
  bool run(const LlpHeadDisp& d, double F = 0.0, double T = 0.0) {
    return LLP3D(c, 1, d, F, T, dl, RG, axial, axDisp, out, status, s);
  }
  static double beta() { return std::pow(kK * kB / (4.0 * kEI), 0.25); }
};

TEST(Llp3d, LongElasticPileAgainstHetenyi) {
  const double ks = LlpPile::kK * LlpPile::kB, b = LlpPile::beta();
  const double y0 = 0.1;
  // Free head: y0 = 2 H beta / k_s, no head moment.
  {
    LlpPile p;
    ASSERT_TRUE(p.run({.y1 = y0}));
    EXPECT_NEAR(p.out.S1, y0 * ks / (2.0 * b), 0.005 * y0 * ks / (2.0 * b));
    EXPECT_NEAR(p.out.M1, 0.0, 1e-6 * p.out.S1 / b);
    // Slope of the free head: 2 H beta^2 / k_s = beta y0 (deflection
    // decreasing downward).
    const double slope = (p.s.y[0][5] - p.s.y[0][3]) / 6.0;
    EXPECT_NEAR(slope, -b * y0, 0.005 * b * y0);
    // Elastic soil: the first solve takes k z, the next the springs k b; the
    // third repeats the second.
    EXPECT_EQ(p.s.iterations, 3);
    EXPECT_EQ(p.c.state.IERRCODE.get(), 0);
  }
  // Fixed head (rotation 0): y0 = H beta / k_s, head moment H / (2 beta),
  // zero slope at the head (row 3 equals row 5).
  {
    LlpPile p;
    p.code(2);
    ASSERT_TRUE(p.run({.y1 = y0}));
    const double H = y0 * ks / b;
    EXPECT_NEAR(p.out.S1, H, 0.005 * H);
    EXPECT_NEAR(p.out.M1, H / (2.0 * b), 0.005 * H / (2.0 * b));
    EXPECT_DOUBLE_EQ(p.s.y[0][3], p.s.y[0][5]);
  }
  // A rotational spring kr at the head (head moment -kr times the head
  // slope): with a = 2 beta^2 kr / k_s, H = y0 k_s (1 + 2 beta a) /
  // (2 beta (1 + beta a)) and M = a H / (1 + 2 beta a). kr 0 is a free head,
  // a very stiff spring a fixed head; any code other than 1 and 2 is a spring.
  for (double kr : {0.0, ks / (2.0 * b * b * b), 1e16}) {
    LlpPile p;
    p.code(kr == 0.0 ? 7 : 3);
    p.c.piles.PILETAB.SPZ[1] = kr;
    ASSERT_TRUE(p.run({.y1 = y0}));
    const double a = 2.0 * b * b * kr / ks;
    const double H = y0 * ks * (1.0 + 2.0 * b * a) / (2.0 * b * (1.0 + b * a));
    EXPECT_NEAR(p.out.S1, H, 0.005 * H) << kr;
    EXPECT_NEAR(p.out.M1, a * H / (1.0 + 2.0 * b * a), 0.005 * H / b) << kr;
  }
}

TEST(Llp3d, UserCurveSetOfThePile) {
  // The pile's own p-y set: two straight curves p = k_s y at depths 0 and
  // 400 give the springs of the elastic subgrade, and the same head force.
  const double ks = LlpPile::kK * LlpPile::kB, b = LlpPile::beta();
  for (double last : {400.0, 150.0}) {
    LlpPile p;
    p.c.state.USERPYOPT = 1;
    p.c.piles.PILETAB.PYSET[1] = 1;
    UserPyTables& t = p.c.userpy;
    t.NPYSETS = 1;
    t.PYSETNCRV(1) = 2;
    for (int k : {1, 2}) {
      t.PYSETY(0, k, 1) = k == 1 ? 0.0 : last;
      t.PYSETNPT(k, 1) = 2;
      t.PYSETY(2, k, 1) = 10.0;
      t.PYSETP(2, k, 1) = 10.0 * ks;
    }
    p.mesh(1);
    ASSERT_TRUE(p.run({.y1 = 0.1}));
    if (last == 400.0) {
      EXPECT_NEAR(p.out.S1, 0.1 * ks / (2.0 * b), 0.005 * 0.1 * ks / (2.0 * b));
      EXPECT_EQ(p.c.state.IERRCODE.get(), 0);
    } else {
      // Curves ending above the tip: IERRCODE 5, and the iteration goes on
      // with no spring below the last curve.
      EXPECT_EQ(p.c.state.IERRCODE.get(), 5);
      EXPECT_EQ(p.s.Es[100], 0.0);
      EXPECT_GT(p.s.Es[20], 0.0);
    }
  }
}

TEST(Llp3d, OnePlaneWithoutStiffnessGivesNoDivision) {
  // No bending stiffness, no soil, no axial force: every pivot is zero. The
  // solver reports the singular system, leaves zero coefficients, the head
  // keeps its deflection and nothing is NaN.
  LlpRows R{}, Q{}, Es{}, W{}, y{};
  LlpElim e;
  y.fill(7.0);
  EXPECT_FALSE(LLPPLANE(10, 3.0, 0.5, llpHeadRow(1, 0.5, 0.0, 3.0, 0.0, 0.0), R, Q, Es, W, y, e));
  EXPECT_EQ(y[4], 0.5);
  for (int r = 3; r <= 16; ++r) EXPECT_TRUE(std::isfinite(y[static_cast<std::size_t>(r)])) << r;
  // A stiffness that is not finite gives a pivot that is not; a sound
  // system solves.
  R.fill(1e10);
  Es.fill(12000.0);
  EXPECT_TRUE(LLPPLANE(10, 3.0, 0.5, llpHeadRow(1, 0.5, 0.0, 3.0, 1e10, 0.0), R, Q, Es, W, y, e));
  R[9] = std::numeric_limits<double>::infinity();
  EXPECT_FALSE(LLPPLANE(10, 3.0, 0.5, llpHeadRow(1, 0.5, 0.0, 3.0, 1e10, 0.0), R, Q, Es, W, y, e));
  // A spring head without stiffness on either side acts as a pinned head.
  const LlpHeadRow hd = llpHeadRow(3, 0.5, 0.1, 3.0, 0.0, 0.0);
  EXPECT_EQ(hd.A, 1.0);
  EXPECT_EQ(hd.B, -1.0);
}

TEST(Llp3d, PileAxesToGlobalAxes) {
  LlpPile p;
  auto& t = p.c.piles.PILETAB;
  double X, Y, Z;
  // Vertical pile: x down (X), y along Y, z along Z.
  PILEROT(p.c.piles.PILETAB, 1, 1.0, 2.0, 3.0, X, Y, Z);
  EXPECT_NEAR(X, 1.0, 1e-15);
  EXPECT_NEAR(Y, 2.0, 1e-15);
  EXPECT_NEAR(Z, 3.0, 1e-15);
  // The axis along (sin BETA, cos BETA cos ALPHA, cos BETA sin ALPHA), and
  // lengths and right angles kept, for any three angles.
  t.ALPHA[1] = 0.4;
  t.BETA[1] = 1.1;
  t.THETA[1] = 0.7;
  PILEROT(p.c.piles.PILETAB, 1, 1.0, 0.0, 0.0, X, Y, Z);
  EXPECT_NEAR(X, std::sin(1.1), 1e-15);
  EXPECT_NEAR(Y, std::cos(1.1) * std::cos(0.4), 1e-15);
  EXPECT_NEAR(Z, std::cos(1.1) * std::sin(0.4), 1e-15);
  double X2, Y2, Z2;
  PILEROT(p.c.piles.PILETAB, 1, 0.0, 1.0, 0.0, X2, Y2, Z2);
  EXPECT_NEAR(X * X2 + Y * Y2 + Z * Z2, 0.0, 1e-15);
  EXPECT_NEAR(X2 * X2 + Y2 * Y2 + Z2 * Z2, 1.0, 1e-15);
  // The section turned a quarter about the axis: pile y lies along global Z.
  t.ALPHA[1] = 0.0;
  t.BETA[1] = std::acos(-1.0) / 2.0;
  t.THETA[1] = std::acos(-1.0) / 2.0;
  PILEROT(p.c.piles.PILETAB, 1, 0.0, 1.0, 0.0, X, Y, Z);
  EXPECT_NEAR(Z, 1.0, 1e-15);
  EXPECT_NEAR(Y, 0.0, 1e-15);
}

TEST(Llp3d, AnEntryWithoutAPileIsReportedNotRead) {
  LlpPile p;
  p.c.piles.PILETAB.PROPNO[1] = 0;
  EXPECT_FALSE(p.run({.y1 = 0.1}));
  EXPECT_EQ(p.status.get(), kStatusInternal);
}

TEST(Llp3d, FreeStandingLengthAboveGround) {
  // Ground 31.5 in below the head (halfway between nodes 11 and 12, so each
  // node in the soil carries the spring of its own 3 in): free head,
  // y0 = H ((1 + beta e)^3 + 1/2) / (3 EI beta^3).
  const double e = 31.5, b = LlpPile::beta();
  LlpPile p(e);
  const double y0 = 0.5;
  ASSERT_TRUE(p.run({.y1 = y0}));
  const double H = y0 * 3.0 * LlpPile::kEI * b * b * b / (std::pow(1.0 + b * e, 3) + 0.5);
  EXPECT_NEAR(p.out.S1, H, 0.005 * H);
  EXPECT_NEAR(p.out.M1, 0.0, 1e-6 * H * e);
  // Above the ground the pile carries no spring: the moment grows linearly,
  // M = -H x at node 11 (x = 30).
  const double M11 = -LlpPile::kEI * (p.s.y[0][13] - 2.0 * p.s.y[0][14] + p.s.y[0][15]) / 9.0;
  EXPECT_NEAR(M11, -H * 30.0, 0.005 * H * 30.0);
}

TEST(Llp3d, PlanesOfARoundSectionAreIndependent) {
  LlpPile p;
  ASSERT_TRUE(p.run({.y1 = 0.2, .t1 = 0.0}));
  for (int r = 3; r <= 106; ++r) EXPECT_EQ(p.s.y[1][static_cast<std::size_t>(r)], 0.0) << r;
  EXPECT_EQ(p.out.S2, 0.0);
  EXPECT_EQ(p.out.M2, 0.0);
  // Plane 2 alone gives the same response along z.
  LlpPile q;
  ASSERT_TRUE(q.run({.y2 = 0.2}));
  EXPECT_DOUBLE_EQ(q.out.S2, p.out.S1);
  EXPECT_EQ(q.out.S1, 0.0);
  // Zero head displacement: zero deflections and forces, closed at the
  // second solve.
  LlpPile z;
  ASSERT_TRUE(z.run({}));
  EXPECT_EQ(z.s.iterations, 2);
  EXPECT_EQ(z.out.S1, 0.0);
  EXPECT_EQ(z.out.M2, 0.0);
}

TEST(Llp3d, MomentCurvatureStiffnessAndAxialForce) {
  // A moment-curvature table that is a straight line of EI/2 about both axes
  // stands in for the section's EI: the free head of the long pile follows
  // beta of EI/2.
  LlpPile p;
  MphiTables& mt = p.c.mphi;
  mt.MPHIOPT = 1;
  mt.MPHILEV(1) = 1;
  mt.MPHINPT(1, 1) = 3;
  const double half = LlpPile::kEI / 2.0;
  for (int k = 1; k <= 3; ++k) {
    const double cv = (k - 1) * 1e-3;
    mt.MPHICURV(k, 1, 1) = cv;
    mt.MPHIM(k, 1, 1) = half * cv;
  }
  p.c.piles.SECTTAB(1, 1).SMPHIZ = 1;
  p.c.piles.SECTTAB(1, 1).SMPHIY = 1;
  const double ks = LlpPile::kK * LlpPile::kB, b = std::pow(ks / (4.0 * half), 0.25);
  for (int prev : {0, 1}) {
    p.c.solv.EIPREVSW = prev;
    ASSERT_TRUE(p.run({.y1 = 0.1}));
    EXPECT_NEAR(p.out.S1, 0.1 * ks / (2.0 * b), 0.005 * 0.1 * ks / (2.0 * b)) << prev;
    EXPECT_DOUBLE_EQ(p.s.R[0][50], half);
    EXPECT_DOUBLE_EQ(p.s.R[1][50], half);
  }
  // Axial compression (positive) softens the pile against a prescribed head
  // deflection, tension stiffens it; the case's axial force along the pile
  // replaces F with the axial variation of a generated head curve.
  LlpPile q;
  ASSERT_TRUE(q.run({.y1 = 0.1}));
  const double S0 = q.out.S1;
  ASSERT_TRUE(q.run({.y1 = 0.1}, 2e6));
  const double Sc = q.out.S1;
  ASSERT_TRUE(q.run({.y1 = 0.1}, -2e6));
  const double St = q.out.S1;
  EXPECT_LT(Sc, S0);
  EXPECT_GT(St, S0);
  q.c.solv.AXVARSW = 1;  // LSCURVE 0: a generated curve
  q.axial.fill(2e6);
  ASSERT_TRUE(q.run({.y1 = 0.1}));
  EXPECT_DOUBLE_EQ(q.out.S1, Sc);
}

TEST(Llp3d, ResultPassStoresNodeAndHeadValues) {
  // Free head of the long elastic pile, axial force 1000 lb on an area of
  // 100 in^2: the moment along the pile is (H / beta) e^(-beta x) sin(beta x),
  // largest at beta x = pi/4.
  LlpPile p;
  PTRANS tr;
  PILETRANS(p.c.piles.PILETAB, p.c.state.NPILES, 1, tr);
  p.RG = tr.RG;
  p.c.piles.SECTTAB(1, 1).SAREA = {100.0, 100.0};
  p.c.state.PRINTPASS = 1;
  p.c.results.ENVFIRST = 1;
  p.dl = {0.0, 0.1, 0.0, 0.0, 0.0, 0.0};
  ASSERT_TRUE(p.run({.y1 = 0.1}, 1000.0));
  const double b = LlpPile::beta(), H = p.out.S1;
  const PileResTable& pr = p.c.results.PILERES;
  EXPECT_EQ(pr(1, rq::kDispy, 4), 0.1);
  EXPECT_NEAR(pr(1, rq::kDispY, 4), 0.1, 1e-15);  // a vertical pile: y is global Y
  EXPECT_NEAR(pr(1, rq::kDispX, 4), 0.0, 1e-15);
  // Shear H e^(-beta x) (cos(beta x) - sin(beta x)) below the head.
  for (int r : {5, 10, 30}) {
    const double bx = b * 3.0 * (r - 4);
    EXPECT_NEAR(pr(1, rq::kSheary, r), H * std::exp(-bx) * (std::cos(bx) - std::sin(bx)), 0.01 * H) << r;
  }
  double mmax = 0.0;
  for (int r = 4; r <= 104; ++r) mmax = std::max(mmax, std::fabs(pr(1, rq::kMomentz, r)));
  EXPECT_NEAR(mmax, H / b * std::exp(-std::acos(-1.0) / 4.0) * std::sqrt(0.5), 0.005 * H / b);
  EXPECT_NEAR(pr(1, rq::kStress, 4), 10.0, 1e-9);  // no moment at the free head
  EXPECT_DOUBLE_EQ(pr(1, rq::kReacty, 20), p.s.Es[20] * p.s.y[0][20]);
  EXPECT_EQ(pr(1, rq::kAxialx, 30), 1000.0);
  EXPECT_EQ(pr(1, rq::kRigidz, 30), LlpPile::kEI);
  EXPECT_EQ(pr(1, rq::kDemCapMoment, 30), 0.0);  // a load case
  const HeadResTable& hd = p.c.results.HEADRES;
  EXPECT_NEAR(hd(1, hr::kForceGlobal + 1), H, 1e-9 * H);  // global Y
  EXPECT_EQ(hd(1, hr::kForcePile + 1), H);
  EXPECT_NEAR(hd(1, hr::kForceGlobal), 1000.0, 1e-9);  // axial force along X
  EXPECT_NEAR(hd(1, hr::kDispGlobal + 1), 0.1, 1e-15);
  EXPECT_EQ(hd(1, hr::kStress), 10.0);

  // Fixed head in a load combination with the bending factor 0.9 and the
  // shear factor 0.8 on capacities of 1e6: the head moment printed negated,
  // the demand over the factored capacity.
  p.code(2);
  p.c.input.LOADTAB.combs.resize(1);
  p.c.input.LOADTAB.combs[0].bendRF = f32(0.9);
  p.c.input.LOADTAB.combs[0].shearRF = f32(0.8);
  p.c.input.LOADTAB.ICOMB = 1;
  p.c.piles.SECTTAB(1, 1).SMN = {1e6, 1e6};
  p.c.piles.SECTTAB(1, 1).SVN = {1e6, 1e6};
  p.c.piles.SECTTAB(1, 1).SIZ = {1000.0, 1000.0};
  p.c.piles.SECTTAB(1, 1).SIY = {1000.0, 1000.0};
  ASSERT_TRUE(p.run({.y1 = 0.1}, 1000.0));
  EXPECT_DOUBLE_EQ(pr(1, rq::kMomentz, 4), -p.out.M1);
  EXPECT_NEAR(-pr(1, rq::kMomentz, 4), p.out.S1 / (2.0 * b), 0.005 * p.out.S1 / (2.0 * b));
  EXPECT_DOUBLE_EQ(pr(1, rq::kDemCapMoment, 4), std::fabs(p.out.M1) / 1e6 / f32(0.9));
  EXPECT_DOUBLE_EQ(pr(1, rq::kDemCapShear, 10), std::fabs(pr(1, rq::kSheary, 10)) / 1e6 / f32(0.8));
  // Round section: bending stress M D / (2 I) added to the axial stress.
  EXPECT_NEAR(pr(1, rq::kStress, 4), 10.0 + std::fabs(p.out.M1) * 12.0 / (2.0 * 1000.0), 1e-9);
}

TEST(Llp3d, EquivalentSpringPass) {
  LlpPile p;
  p.c.state.PRINTPASS = 2;
  p.dl = {0.01, 0.1, 0.0, 0.002, 0.0, 0.0};
  ASSERT_TRUE(p.run({.y1 = 0.1}, 500.0, 30.0));
  const EqkData& q = p.c.results.EQKDATA;
  EXPECT_DOUBLE_EQ(q.K1[1], 500.0);
  EXPECT_DOUBLE_EQ(q.K2[1], 500.0 / 0.01);
  EXPECT_DOUBLE_EQ(q.K3[1], 30.0 / 0.002);
  EXPECT_DOUBLE_EQ(q.K4[1], 3.0);
  for (int j : {0, 10, 40}) {
    EXPECT_DOUBLE_EQ(q.N1(1, j + 4), 3.0 * j);
    EXPECT_NEAR(q.N2(1, j + 4), LlpPile::kK * LlpPile::kB, 1e-9) << j;  // k b of the elastic subgrade
    EXPECT_EQ(q.N3(1, j + 4), 0.0);  // no deflection along z
  }
}

// Soft clay, c = 2 psi, gamma' = 0.03 pci: nonlinear springs.
PyLayer softClay() { return {.code = 1, .c = 2.0, .gam = 0.03}; }

TEST(Llp3d, SoftClayConvergesAndTheSpringsFollowTheResultant) {
  LlpPile p(-0.001, softClay());
  p.c.solv.LLPTOL = 1e-6;
  p.c.solv.LLPITER = 100;
  const double y0 = 1.0;
  ASSERT_TRUE(p.run({.y1 = y0}));
  EXPECT_GT(p.s.iterations, 3);
  EXPECT_LT(p.s.iterations, 100);
  EXPECT_EQ(p.c.state.IERRCODE.get(), 0);
  // The head force is the soil reaction summed along the pile (p from the
  // curves at the last resultant deflections, against the deflection of
  // plane 1; the moduli close with the deflections).
  double sum = 0.0;
  for (int r = 4; r <= 104; ++r) {
    const auto k = static_cast<std::size_t>(r);
    sum += (r == 4 || r == 104 ? 0.5 : 1.0) * std::copysign(p.s.p[k], p.s.y[0][k]) * 3.0;
  }
  EXPECT_NEAR(p.out.S1, sum, 1e-3 * std::fabs(sum));
  // The secant moduli soften: a doubled deflection gives less than twice
  // the force.
  LlpPile p2(-0.001, softClay());
  p2.c.solv.LLPTOL = 1e-6;
  p2.c.solv.LLPITER = 100;
  ASSERT_TRUE(p2.run({.y1 = 2.0 * y0}));
  EXPECT_LT(p2.out.S1, 1.9 * p.out.S1);
  // The same deflection at 30 degrees from y: the springs see the resultant,
  // so the forces are the plane-1 force split by the direction.
  LlpPile q(-0.001, softClay());
  q.c.solv.LLPTOL = 1e-6;
  q.c.solv.LLPITER = 100;
  const double a = std::acos(-1.0) / 6.0;
  ASSERT_TRUE(q.run({.y1 = y0 * std::cos(a), .y2 = y0 * std::sin(a)}));
  EXPECT_NEAR(q.out.S1, p.out.S1 * std::cos(a), 1e-4 * p.out.S1);
  EXPECT_NEAR(q.out.S2, p.out.S1 * std::sin(a), 1e-4 * p.out.S1);
}

TEST(Llp3d, NoClosureWithinTheIterationLimit) {
  LlpPile p(-0.001, softClay());
  p.c.units[unit::kResults].open(p.h.t.path(7).string(), UnitMode::Write, "results");
  p.openLog();
  p.c.solv.LLPITER = 1;  // the first solve never closes
  p.c.solv.LLPTOL = 1e-12;
  p.out.S1 = 123.0;
  EXPECT_FALSE(p.run({.y1 = 1.0}));
  EXPECT_EQ(p.c.state.IERRCODE.get(), 1);
  EXPECT_EQ(p.out.S1, 123.0);  // no head forces
  EXPECT_EQ(p.status.get(), 0);
  const std::string w =
      "\n\n     ** WARNING **  NO CLOSURE OF A LLP AFTER     1  ITERATIONS          PILE GROUP    1\n";
  EXPECT_EQ(p.h.text(7), w);
  EXPECT_EQ(p.h.t.read(10), w);
}

TEST(Llp3d, SingularSystemIsASolutionThatDoesNotClose) {
  // No bending stiffness and a subgrade without modulus: the first solve
  // (initial moduli) still has springs, the second (the curves' zero
  // moduli) meets zero pivots. The pile fails as one that does not close,
  // after those two solves, with the warning and IERRCODE 1; no head forces,
  // no status.
  LlpPile p(-0.001, {.code = 12, .k = 0.0});
  Section& sec = p.c.piles.SECTTAB(1, 1);
  sec.SEIZ = {0.0, 0.0};
  sec.SEIY = {0.0, 0.0};
  p.c.units[unit::kResults].open(p.h.t.path(7).string(), UnitMode::Write, "results");
  p.openLog();
  p.out.S1 = 123.0;
  EXPECT_FALSE(p.run({.y1 = 0.5}));
  EXPECT_EQ(p.s.iterations, 2);
  EXPECT_EQ(p.c.state.IERRCODE.get(), 1);
  EXPECT_EQ(p.out.S1, 123.0);
  EXPECT_EQ(p.status.get(), 0);
  const std::string w =
      "\n\n     ** WARNING **  NO CLOSURE OF A LLP AFTER     2  ITERATIONS          PILE GROUP    1\n";
  EXPECT_EQ(p.h.text(7), w);
  EXPECT_EQ(p.h.t.read(10), w);
}

TEST(Llp3d, MovingSoilCarriesAFreePileWithoutHeadForce) {
  // The soil moves 0.3 in along y over the whole pile, and a pinned head is
  // moved with it: the pile translates with the soil, no spring is strained
  // and no head force arises.
  LlpPile p;
  auto& sm = p.c.input.SMOVIN;
  sm.SMNPT = 2;
  sm.SMDEPTH[0] = -10.0;
  sm.SMDEPTH[1] = 400.0;
  sm.SMOVY = {0.3, 0.3};
  ASSERT_TRUE(p.run({.y1 = 0.3}));
  EXPECT_NEAR(p.s.y[0][54], 0.3, 1e-12);
  EXPECT_NEAR(p.out.S1, 0.0, 1e-6);
  EXPECT_NEAR(p.out.M1, 0.0, 1e-6);
  // Held at zero head displacement, the pile is dragged along its length and
  // the head is held back by a force against the movement.
  LlpPile q;
  q.c.input.SMOVIN = sm;
  q.c.state.PRINTPASS = 1;
  q.c.results.ENVFIRST = 1;
  ASSERT_TRUE(q.run({}));
  EXPECT_GT(q.s.y[0][54], 0.29);
  EXPECT_LT(q.out.S1, 0.0);
  // In moving soil the printed reaction is the curves' reaction, along the
  // movement (all of it along y here).
  const PileResTable& pr = q.c.results.PILERES;
  EXPECT_EQ(pr(1, rq::kReacty, 10), q.s.p[10]);
  EXPECT_EQ(pr(1, rq::kReactz, 10), 0.0);
  EXPECT_EQ(pr(1, rq::kReactyz, 10), std::fabs(q.s.p[10]));
}

}  // namespace
}  // namespace kelmo::test
