// Mixed displacement and load control at a specified point, space and plane:
// the extended systems solved against hand solutions and rigid-body transfer,
// singular systems reported with a zero (not NaN) increment, the values at the
// point against a hand transfer, the table marks, the 3-vector routines and
// the plane cap envelope update.
#include "cap/mixedcontrol.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>

#include "cap/mixedcontrol2d.h"
#include "numerics/vec3.h"
#include "tables/results.h"
#include "run/tables.h"

namespace kelmo {
namespace {

using A6 = std::array<double, 6>;
using A12 = std::array<double, 12>;
using M6 = std::array<double, 36>;
using M12 = std::array<double, 144>;
using F6 = std::array<int, 6>;

// Column-major n x n from rows.
template <std::size_t N, std::size_t NN>
std::array<double, NN> colMajor(const std::array<std::array<double, N>, N>& rows) {
  std::array<double, NN> a{};
  for (std::size_t i = 0; i < N; ++i)
    for (std::size_t j = 0; j < N; ++j) a[j * N + i] = rows[i][j];
  return a;
}

// A coupled, symmetric, positive definite cap tangent.
M6 coupledK() {
  const std::array<std::array<double, 6>, 6> rows{{{50, 2, 1, 0, 3, -1},
                                                   {2, 40, 0, -4, 0, 2},
                                                   {1, 0, 30, 2, -5, 0},
                                                   {0, -4, 2, 900, 10, 5},
                                                   {3, 0, -5, 10, 800, -20},
                                                   {-1, 2, 0, 5, -20, 700}}};
  return colMajor<6, 36>(rows);
}

// (K v)(i), K column-major 6x6.
double kRow(const M6& k, const A6& v, std::size_t i) {
  double s = 0.0;
  for (std::size_t j = 0; j < 6; ++j) s += k[j * 6 + i] * v[j];
  return s;
}

struct Solved {
  A12 x{};
  A12 b{};
  A12 s{};
  int singular = -1;
};

Solved solveMixed(const M6& k, const std::array<double, 3>& coord, const F6& flags, const A6& r, const A6& f,
                  const A6& d, const A6& u) {
  Solved out;
  M12 m{};
  MIXCTL(m, k, coord, flags);
  MIXRHS(out.b, out.s, r, f, d, u, coord, flags);
  MIXSOLVE(m, out.b, out.x, out.singular);
  return out;
}

TEST(MixedControlSpace, AllLoadPrescribedIsThePlainSolve) {
  // Flag 2 (not produced by the input, not refused by the reader either) is
  // read as load-prescribed like 1, instead of leaving an empty row that
  // would make every iteration singular.
  const M6 k = coupledK();
  const A6 r{10, -20, 30, 400, -500, 600};
  const A6 f{1, 2, 3, 4, 5, 6};
  const A6 d{9, 9, 9, 9, 9, 9};  // ignored when the loads are prescribed
  const A6 u{0.1, 0.2, 0.3, 0.01, 0.02, 0.03};
  for (const F6& flags : {F6{1, 1, 1, 1, 1, 1}, F6{1, 2, 1, 2, 1, 1}}) {
    const Solved sv = solveMixed(k, {3, -2, 5}, flags, r, f, d, u);
    ASSERT_EQ(sv.singular, 0);
    A6 du{};
    for (std::size_t i = 0; i < 6; ++i) du[i] = sv.x[i];
    for (std::size_t i = 0; i < 6; ++i) {
      EXPECT_NEAR(kRow(k, du, i), r[i], 1e-10) << i;
      EXPECT_EQ(sv.x[6 + i], 0.0) << i;
      EXPECT_EQ(sv.b[6 + i], 0.0);
      EXPECT_EQ(sv.s[6 + i], 0.0);
      EXPECT_EQ(sv.b[i], r[i]);
      EXPECT_EQ(sv.s[i], f[i]);
    }
  }
}

TEST(MixedControlSpace, AllDisplacementPrescribedMovesThePointRigidly) {
  // Point r = (1, 2, 3); prescribed point displacement d. The new cap
  // displacement must put the point at d: theta = d(4-6) and the origin
  // translation d(1-3) - theta x r. theta x r = (0.02*3 - 0.03*2,
  // 0.03*1 - 0.01*3, 0.01*2 - 0.02*1) = (0, 0, 0) for theta parallel to r; take
  // theta = (0.01, -0.02, 0.04): theta x r = (-0.06-0.08, 0.04-0.03, 0.02+0.02)
  // = (-0.14, 0.01, 0.04).
  const std::array<double, 3> coord{1, 2, 3};
  const A6 d{0.5, -0.25, 1.0, 0.01, -0.02, 0.04};
  const A6 handOrigin{0.5 + 0.14, -0.25 - 0.01, 1.0 - 0.04, 0.01, -0.02, 0.04};
  const A6 u{0.3, 0.1, -0.2, 0.005, 0.0, -0.01};  // current cap displacement
  const A6 r{5, 6, 7, 8, 9, 10};
  // The coupled tangent, and no stiffness at all: the six constraints fix the
  // cap alone, so M stays regular.
  M6 zero{};
  for (const M6& k : {coupledK(), zero}) {
    const Solved sv = solveMixed(k, coord, F6{}, r, A6{}, d, u);
    ASSERT_EQ(sv.singular, 0);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(u[i] + sv.x[i], handOrigin[i], 1e-12) << i;
    // The multipliers take up what K du leaves of the residual: K du + T^T l = R.
    A6 du{};
    for (std::size_t i = 0; i < 6; ++i) du[i] = sv.x[i];
    std::array<double, 36> t{};
    POINTTRANSFER(t, coord);
    for (std::size_t c = 0; c < 6; ++c) {
      double tl = 0.0;
      for (std::size_t i = 0; i < 6; ++i) tl += t[c * 6 + i] * sv.x[6 + i];  // (T^T l)(c) = sum_i T(i,c) l(i)
      EXPECT_NEAR(kRow(k, du, c) + tl, r[c], 1e-9) << c;
    }
  }
  // At the origin the constraints read u + du = d.
  const Solved o = solveMixed(coupledK(), {0, 0, 0}, F6{}, r, A6{}, d, u);
  ASSERT_EQ(o.singular, 0);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(u[i] + o.x[i], d[i], 1e-14);
}

TEST(MixedControlSpace, MixedCaseAgainstHandSolution) {
  // K = diag(2, 4, 5, 10, 20, 40); point (0, 0, 1); X displacement prescribed,
  // all else load. Point X displacement = uX + thetaY. Current u gives 0.2 +
  // 0.3 = 0.5, prescribed 1.5: gap 1. With R = (1, 8, 0, 0, 0, 0):
  //   2 duX + l = 1,  20 dthY + l = 0,  duX + dthY = 1
  //   => l = -10/11, duX = 21/22, dthY = 1/22;  duY = 8/4 = 2.
  std::array<std::array<double, 6>, 6> rows{};
  const A6 diag{2, 4, 5, 10, 20, 40};
  for (std::size_t i = 0; i < 6; ++i) rows[i][i] = diag[i];
  const M6 k = colMajor<6, 36>(rows);
  const A6 u{0.2, 0, 0, 0, 0.3, 0};
  const A6 d{1.5, 7, 7, 7, 7, 7};
  const Solved sv = solveMixed(k, {0, 0, 1}, F6{0, 1, 1, 1, 1, 1}, A6{1, 8, 0, 0, 0, 0}, A6{}, d, u);
  ASSERT_EQ(sv.singular, 0);
  EXPECT_DOUBLE_EQ(sv.b[6], 1.0);
  EXPECT_EQ(sv.s[6], 1.5);
  const A12 hand{21.0 / 22, 2, 0, 0, 1.0 / 22, 0, -10.0 / 11, 0, 0, 0, 0, 0};
  for (std::size_t i = 0; i < 12; ++i) EXPECT_NEAR(sv.x[i], hand[i], 1e-13) << i;
}

TEST(MixedControlSpace, SingularSystemIsReportedWithAZeroIncrement) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  M6 k = coupledK();
  // A degree of freedom without stiffness whose load is prescribed.
  for (std::size_t j = 0; j < 6; ++j) k[j * 6 + 3] = k[3 * 6 + j] = 0.0;
  M6 kNan = coupledK();
  kNan[7] = nan;
  for (const M6& bad : {k, kNan}) {
    const Solved sv = solveMixed(bad, {1, 2, 3}, F6{1, 1, 1, 1, 1, 1}, A6{1, 1, 1, 1, 1, 1}, A6{}, A6{}, A6{});
    EXPECT_EQ(sv.singular, 1);
    for (double v : sv.x) EXPECT_EQ(v, 0.0);
  }
  // The same stiffness is fine once that rotation is displacement-prescribed,
  // or once the translations of a point off the origin are (a rotation about
  // the point moves the origin, which the translation stiffness resists).
  EXPECT_EQ(solveMixed(k, {1, 2, 3}, F6{0, 0, 0, 1, 1, 1}, A6{1, 1, 1, 1, 1, 1}, A6{}, A6{}, A6{}).singular, 0);
  const Solved ok = solveMixed(k, {1, 2, 3}, F6{1, 1, 1, 0, 1, 1}, A6{1, 1, 1, 1, 1, 1}, A6{}, A6{}, A6{});
  EXPECT_EQ(ok.singular, 0);
}

TEST(MixedControlSpace, PointValuesAgainstHandTransfer) {
  // u = (1, 2, 3, 0.1, 0.2, 0.3), r = (4, 5, 6): theta x r = (0.2*6 - 0.3*5,
  // 0.3*4 - 0.1*6, 0.1*5 - 0.2*4) = (-0.3, 0.6, -0.3).
  // P = (10, 20, 30, 100, 200, 300): r x F = (5*30 - 6*20, 6*10 - 4*30,
  // 4*20 - 5*10) = (30, -60, 30); moments at the point M - r x F.
  const A6 u{1, 2, 3, 0.1, 0.2, 0.3};
  const std::array<double, 3> coord{4, 5, 6};
  const A6 presc{11, 99, 33, 44, 55, 7};
  const A6 p0{10, 20, 30, 100, 200, 300};
  {
    A6 p = p0, w{}, pl{};
    int def = -1;
    POINTVALS(u, p, coord, w, pl, presc, F6{0, 0, 0, 0, 0, 0}, def);
    EXPECT_EQ(def, 1);
    const A6 wHand{0.7, 2.6, 2.7, 0.1, 0.2, 0.3};
    const A6 plHand{10, 20, 30, 70, 260, 270};
    for (std::size_t i = 0; i < 6; ++i) {
      EXPECT_NEAR(w[i], wHand[i], 1e-14) << i;
      EXPECT_NEAR(pl[i], plHand[i], 1e-12) << i;
      EXPECT_EQ(p[i], p0[i]);
    }
  }
  {
    // Y force and Z moment prescribed: the Y force is replaced at the point
    // and at the origin, the moments still use the origin force 20.
    A6 p = p0, w{}, pl{};
    int def = -1;
    POINTVALS(u, p, coord, w, pl, presc, F6{0, 1, 0, 0, 0, 1}, def);
    const A6 plHand{10, 99, 30, 70, 260, 7};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(pl[i], plHand[i], 1e-12) << i;
    const A6 pHand{10, 99, 30, 100, 200, 300};
    EXPECT_EQ(p, pHand);
  }
  {
    // The origin: not defined, nothing written.
    A6 p = p0, w{-1, -1, -1, -1, -1, -1}, pl = w;
    int def = -1;
    POINTVALS(u, p, std::array<double, 3>{0, 0, 0}, w, pl, presc, F6{1, 1, 1, 1, 1, 1}, def);
    EXPECT_EQ(def, 0);
    EXPECT_EQ(p, p0);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(w[i] + pl[i], -2.0);
  }
}

TEST(MixedControlSpace, MarksStarThePrescribedQuantity) {
  UnitStr us;
  std::array<std::string, 6> lm, dm;
  CTLMARKS(us, F6{0, 1, 0, 1, 1, 0}, lm, dm);
  const std::array<std::string, 6> lHand{" ", "*", " ", "*", "*", " "};
  const std::array<std::string, 6> dHand{"*", " ", "*", " ", " ", "*"};
  EXPECT_EQ(lm, lHand);
  EXPECT_EQ(dm, dHand);
  std::array<std::string, 3> l3, d3;
  CTLMARKS2D(us, std::array<int, 3>{1, 0, 1}, l3, d3);
  EXPECT_EQ(l3, (std::array<std::string, 3>{"*", " ", "*"}));
  EXPECT_EQ(d3, (std::array<std::string, 3>{" ", "*", " "}));
}

// Plane twin.
using A3 = std::array<double, 3>;
using F3 = std::array<int, 3>;
using M3 = std::array<double, 9>;

struct Solved2 {
  A6 x{};
  A6 b{};
  A6 a{};
  M6 m{};
  int singular = -1;
};

Solved2 solve2(const M3& k, double x, double y, const F3& flags, const A3& r, const A3& bigR, const A3& d,
               const A3& u) {
  Solved2 out;
  MIXCTL2D(out.m, k, x, y, flags);
  MIXRHS2D(out.b, out.a, r, bigR, d, u, x, y, flags);
  M6 m = out.m;
  MIXSOLVE2D(m, out.b, out.x, out.singular);
  return out;
}

TEST(MixedControlPlane, ThreeByThreeExamples) {
  // Coupled K: all flags load-prescribed gives diag(K, I) and the plain solve.
  const M3 k = colMajor<3, 9>(std::array<std::array<double, 3>, 3>{{{4, 1, 0}, {1, 3, 1}, {0, 1, 2}}});
  const A3 r{1, 2, 3};
  const Solved2 plain = solve2(k, 2, 1, F3{1, 1, 1}, r, A3{7, 8, 9}, A3{5, 5, 5}, A3{});
  ASSERT_EQ(plain.singular, 0);
  // Hand solve of K du = r: det = 4*5 - 1*2 = 18; du = (1/18)(adj K) r
  // = (1/18)(5 -2 1; -2 8 -4; 1 -4 11)(1 2 3) = (4, 2, 26)/18.
  const A6 hand{4.0 / 18, 2.0 / 18, 26.0 / 18, 0, 0, 0};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(plain.x[i], hand[i], 1e-14) << i;
  for (std::size_t i = 3; i < 6; ++i) {
    EXPECT_EQ(plain.m[i * 6 + i], 1.0);
    EXPECT_EQ(plain.b[i], 0.0);
    EXPECT_EQ(plain.a[i], 0.0);
  }

  // Mixed: K = diag(1, 2, 4), point (x, y) = (2, 1), horizontal displacement
  // prescribed: u2 + x u3 = d2. With u = 0, d2 = 1, r = (3, 0, 0):
  //   du1 = 3;  2 du2 + l = 0;  4 du3 + 2 l = 0;  du2 + 2 du3 = 1
  //   => l = -2/3, du2 = du3 = 1/3.
  const M3 kd{1, 0, 0, 0, 2, 0, 0, 0, 4};
  const Solved2 mx = solve2(kd, 2, 1, F3{1, 0, 1}, A3{3, 0, 0}, A3{}, A3{9, 1, 9}, A3{});
  ASSERT_EQ(mx.singular, 0);
  const A6 mxHand{3, 1.0 / 3, 1.0 / 3, 0, -2.0 / 3, 0};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(mx.x[i], mxHand[i], 1e-14) << i;
  EXPECT_EQ(mx.m[4 * 6 + 1], 1.0);  // M(2,5)
  EXPECT_EQ(mx.m[4 * 6 + 2], 2.0);  // M(3,5) = x
  EXPECT_EQ(mx.m[2 * 6 + 4], 2.0);  // M(5,3) = x

  // All displacement-prescribed at (2, 1) from a non-zero u: the point lands
  // on d, i.e. u3 = d3, u1 = d1 + y d3, u2 = d2 - x d3.
  const A3 d{0.4, -0.3, 0.05};
  const A3 u{0.1, 0.2, -0.01};
  const Solved2 rig = solve2(k, 2, 1, F3{0, 0, 0}, r, A3{}, d, u);
  ASSERT_EQ(rig.singular, 0);
  EXPECT_DOUBLE_EQ(rig.b[3], 0.4 - (0.1 + 0.01));
  const A3 origin{0.4 + 0.05, -0.3 - 0.1, 0.05};
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(u[i] + rig.x[i], origin[i], 1e-14) << i;
  // At the origin the constraints are u + du = d.
  const Solved2 o = solve2(k, 0, 0, F3{0, 0, 0}, r, A3{}, d, u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(u[i] + o.x[i], d[i], 1e-15);

  // A rotation without stiffness, all loads prescribed: singular, reported,
  // zero increment. Prescribing the horizontal displacement of a point off
  // the origin ties the rotation to it and the system is regular again.
  const M3 kSing{1, 0, 0, 0, 2, 0, 0, 0, 0};
  const Solved2 s = solve2(kSing, 2, 1, F3{1, 1, 1}, A3{1, 1, 1}, A3{}, A3{}, A3{});
  EXPECT_EQ(s.singular, 1);
  for (double v : s.x) EXPECT_EQ(v, 0.0);
  EXPECT_EQ(solve2(kSing, 2, 1, F3{1, 0, 1}, A3{1, 1, 1}, A3{}, A3{}, A3{}).singular, 0);
}

TEST(MixedControlPlane, PointValuesAgainstHandTransfer) {
  // u = (1, 2, 0.1), point (4, 5): (1 - 5*0.1, 2 + 4*0.1, 0.1) = (0.5, 2.4,
  // 0.1). P = (10, 20, 300): moment at the point 300 - 4*20 + 5*10 = 270.
  const A3 u{1, 2, 0.1};
  const A3 presc{11, 22, 33};
  A3 p{10, 20, 300}, w{}, pl{};
  int flag = -1;
  POINTVALS2D(u, p, 4, 5, w, pl, presc, F3{0, 0, 0}, flag);
  EXPECT_EQ(flag, 1);
  EXPECT_NEAR(w[0], 0.5, 1e-15);
  EXPECT_NEAR(w[1], 2.4, 1e-15);
  EXPECT_EQ(w[2], 0.1);
  EXPECT_EQ(pl, (A3{10, 20, 270}));

  // Horizontal force and moment prescribed: the force replaces P2, the
  // moment is the prescribed one and P3 stays.
  p = {10, 20, 300};
  POINTVALS2D(u, p, 4, 5, w, pl, presc, F3{0, 1, 1}, flag);
  EXPECT_EQ(pl, (A3{10, 22, 33}));
  EXPECT_EQ(p, (A3{10, 22, 300}));

  p = {10, 20, 300};
  w = pl = {-1, -1, -1};
  POINTVALS2D(u, p, 0, 0, w, pl, presc, F3{1, 1, 1}, flag);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(p, (A3{10, 20, 300}));
  EXPECT_EQ(w, (A3{-1, -1, -1}));
  EXPECT_EQ(pl, (A3{-1, -1, -1}));
}

TEST(MixedControlPlane, Vec3RoutinesAndCapEnvelope) {
  double t = 0, rr = 0;
  VEC3NORMS(A3{3, -4, -2}, t, rr);
  EXPECT_EQ(t, 5.0);
  EXPECT_EQ(rr, 2.0);
  VEC3MAXABS(A3{3, -4, -2}, t, rr);
  EXPECT_EQ(t, 4.0);
  EXPECT_EQ(rr, 2.0);
  VEC3MAXABS(A3{-7, 4, 0}, t, rr);
  EXPECT_EQ(t, 7.0);
  EXPECT_EQ(rr, 0.0);
  A3 dst{};
  VEC3COPY(A3{1, 2, 3}, dst);
  EXPECT_EQ(dst, (A3{1, 2, 3}));

  auto c = std::make_unique<RunContext>();
  c->results.ENVFIRST = 1;
  CAPENVUPD(c->results, A3{1, -2, 3}, A3{0.1, 0.2, -0.3});
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(c->results.CAPENVMIN[1 + i], c->results.CAPENVMAX[1 + i]);
    EXPECT_EQ(c->results.CAPENVMIN[7 + i], c->results.CAPENVMAX[7 + i]);
  }
  c->results.ENVFIRST = 2;
  CAPENVUPD(c->results, A3{0, -1, 5}, A3{0.1, 0.5, -0.4});
  EXPECT_EQ(c->results.CAPENVMIN[1], 0.0);
  EXPECT_EQ(c->results.CAPENVMAX[1], 1.0);
  EXPECT_EQ(c->results.CAPENVMIN[2], -2.0);
  EXPECT_EQ(c->results.CAPENVMAX[2], -1.0);
  EXPECT_EQ(c->results.CAPENVMAX[3], 5.0);
  EXPECT_EQ(c->results.CAPENVMAX[8], 0.5);
  EXPECT_EQ(c->results.CAPENVMIN[9], -0.4);
  EXPECT_EQ(c->results.CAPENVMAX[9], -0.3);
}

}  // namespace
}  // namespace kelmo
