// The laterally loaded pile row of a plane analysis against the beam on an
// elastic foundation, its failures, and what its result and
// equivalent-spring passes store.
#include "pile/llp2d.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "pile/row_fixture.h"
#include "run/f32.h"

namespace kelmo::test {
namespace {

// Hetenyi, semi-infinite beam on springs k_s: with the slope t0 of the
// deflection down the pile, the head forces are
//   V = (k_s / beta) (y0 + t0 / (2 beta)),  M = (k_s / beta) (y0 / (2 beta) + t0 / (2 beta^2))
// for a fixed head; a pinned head has M = 0 and V = y0 k_s / (2 beta); a
// rotational spring kr (head moment kr times the head slope, t0 = 0) gives,
// with a = 2 beta^2 kr / k_s, V = y0 k_s (1 + 2 beta a) / (2 beta (1 + beta a))
// and M = a V / (1 + 2 beta a).
TEST(Llp2d, RowOfThreeAgainstHetenyi) {
  const double ks = PlaneRows::ks(), b = PlaneRows::beta();
  struct Case {
    const char* what;
    int code;
    double kr, y0, t0;
  };
  const Case cases[] = {
      {"pinned", 1, 0.0, 0.1, 0.0},
      {"pinned, its rotation free", 1, 0.0, 0.1, 0.004},
      {"fixed", 2, 0.0, 0.1, 0.0},
      {"fixed, rotated only", 2, 0.0, 0.0, 1e-3},
      {"fixed, both", 2, 0.0, -0.05, 2e-3},
      {"spring 0 is a pinned head", 7, 0.0, 0.1, 0.0},
      {"spring", 3, ks / (2.0 * b * b * b), 0.1, 0.0},
      {"stiff spring is a fixed head", 3, 1e16, 0.1, 0.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    PlaneRows p;
    p.row(1, 0.0, 3.0, k.code);
    p.c.piles.PILETAB.SPZ[1] = k.kr;
    p.mesh2d(1);
    double V = 0.0, M = 0.0;
    ASSERT_TRUE(p.solve(1, k.y0, k.t0, 0.0, V, M));
    // Each part of the closed form within 0.5 %.
    double eV = 0.0, eM = 0.0, tV = 0.0, tM = 0.0;
    if (k.code == 2) {
      eV = ks / b * (k.y0 + k.t0 / (2.0 * b));
      eM = ks / b * (k.y0 / (2.0 * b) + k.t0 / (2.0 * b * b));
      tV = ks / b * (std::fabs(k.y0) + std::fabs(k.t0) / (2.0 * b));
      tM = ks / b * (std::fabs(k.y0) / (2.0 * b) + std::fabs(k.t0) / (2.0 * b * b));
    } else {
      const double a = 2.0 * b * b * k.kr / ks;
      eV = k.y0 * ks * (1.0 + 2.0 * b * a) / (2.0 * b * (1.0 + b * a));
      eM = a * eV / (1.0 + 2.0 * b * a);
      tV = std::fabs(eV);
      tM = std::fabs(eV) / b;
    }
    EXPECT_NEAR(V, eV, 0.005 * tV);
    EXPECT_NEAR(M, eM, 0.005 * tM);
    // Pinned: no head moment at all; fixed: the head slope is t0.
    if (k.code == 1) {
      EXPECT_EQ(p.s.M[4], 0.0);
    }
    if (k.code == 2) {
      EXPECT_NEAR((p.s.y[5] - p.s.y[3]) / 6.0, k.t0, 1e-12);
    }
    // Elastic springs from the start: the second solve repeats the first.
    EXPECT_EQ(p.s.iterations, 2);
    EXPECT_EQ(p.c.state.IERRCODE.get(), 0);
    EXPECT_EQ(p.status.get(), 0);
  }
}

TEST(Llp2d, NoHeadDisplacementGivesNoForce) {
  PlaneRows p;
  p.row(1, 0.0, 3.0, 2);
  p.mesh2d(1);
  double V = 7.0, M = 7.0;
  ASSERT_TRUE(p.solve(1, 0.0, 0.0, 5000.0, V, M));
  EXPECT_EQ(V, 0.0);
  EXPECT_EQ(M, 0.0);
  EXPECT_EQ(p.s.iterations, 2);
}

TEST(Llp2d, OneSolveAllowedFailsWithTheBlock) {
  PlaneRows p;
  p.c.units[unit::kResults].open(p.h.t.path(7).string(), UnitMode::Write, "results");
  p.openLog();
  p.c.solv.LLPITER = 1;
  p.mesh2d(1);
  double V = 7.0, M = 8.0;
  EXPECT_FALSE(p.solve(1, 0.1, 0.0, 0.0, V, M));
  EXPECT_EQ(V, 7.0);
  EXPECT_EQ(M, 8.0);
  EXPECT_EQ(p.s.iterations, 1);
  EXPECT_EQ(p.c.state.IERRCODE.get(), 1);
  EXPECT_EQ(p.status.get(), 0);
  const std::string block =
      "\n\n     ** WARNING **  NO CLOSURE OF A LLP AFTER     1  ITERATIONS          PILE GROUP    1\n";
  EXPECT_EQ(p.h.text(7), block);
  EXPECT_EQ(p.h.t.read(10), block);
}

// A bending stiffness that is not finite gives a pivot that is not: the
// first solve reports it and the row fails as one that does not close after
// that one solve (not after the iteration limit), without head forces.
TEST(Llp2d, SingularSystemIsARowThatDoesNotClose) {
  PlaneRows p;
  p.c.units[unit::kResults].open(p.h.t.path(7).string(), UnitMode::Write, "results");
  p.openLog();
  p.c.piles.SECTTAB(1, 1).SEIZ = {std::nan(""), std::nan("")};
  p.mesh2d(1);
  double V = 7.0, M = 8.0;
  EXPECT_FALSE(p.solve(1, 0.1, 0.0, 0.0, V, M));
  EXPECT_EQ(V, 7.0);
  EXPECT_EQ(M, 8.0);
  EXPECT_EQ(p.s.iterations, 1);
  EXPECT_EQ(p.c.state.IERRCODE.get(), 1);
  EXPECT_EQ(p.status.get(), 0);
  const std::string block =
      "\n\n     ** WARNING **  NO CLOSURE OF A LLP AFTER     1  ITERATIONS          PILE GROUP    1\n";
  EXPECT_EQ(p.h.text(7), block);
  EXPECT_EQ(p.h.t.read(10), block);
}

TEST(Llp2d, RowWithoutAPileIsReportedNotRead) {
  PlaneRows p;
  p.mesh2d(1);
  p.c.piles.PILETAB.PROPNO[1] = 0;
  double V = 0.0, M = 0.0;
  EXPECT_FALSE(p.solve(1, 0.1, 0.0, 0.0, V, M));
  EXPECT_EQ(p.status.get(), 42);
}

// With a moment-curvature table the head stiffness changes from solve to
// solve; the spring relation at the head holds with the stiffness of the
// last solve (taken before it with EIPREVSW 1): R4 (y3 - 2 y4 + y5) / h^2 =
// k ((y5 - y3) / (2 h) - t0).
TEST(Llp2d, HeadSpringWithTheStiffnessOfEachSolve) {
  PlaneRows p;
  MphiTables& mt = p.c.mphi;
  mt.MPHIOPT = 1;
  mt.NTABLES = 1;
  mt.MPHILEV(1) = 1;
  mt.MPHIAXL(1, 1) = 0.0;
  mt.MPHINPT(1, 1) = 3;
  const double cv[3] = {0.0, 1e-6, 1e-3}, mm[3] = {0.0, 1e4, 1e6};
  for (int k = 0; k < 3; ++k) {
    mt.MPHICURV(k + 1, 1, 1) = cv[k];
    mt.MPHIM(k + 1, 1, 1) = mm[k];
  }
  p.c.piles.SECTTAB(1, 1).SMPHIZ = 1;
  p.c.solv.EIPREVSW = 1;
  const double k = 1e9, t0 = 1e-3, h = 3.0;
  p.row(1, 0.0, 3.0, 3);
  p.c.piles.PILETAB.SPZ[1] = k;
  p.mesh2d(1);
  double V = 0.0, M = 0.0;
  ASSERT_TRUE(p.solve(1, 0.1, t0, 0.0, V, M));
  const auto& y = p.s.y;
  const double R4 = p.s.R[4];
  EXPECT_GT(p.s.iterations, 2);
  // The table softens the head: far below the elastic stiffness of its
  // second point.
  EXPECT_LT(R4, 0.5 * 1e10);
  const double lhs = R4 * (y[3] - 2.0 * y[4] + y[5]) / (h * h);
  const double rhs = k * ((y[5] - y[3]) / (2.0 * h) - t0);
  EXPECT_NEAR(lhs, rhs, 1e-9 * std::fabs(rhs));
}

// Soil moving by as much as the pinned head moves: the row moves with the
// soil, bends nowhere and takes no force.
TEST(Llp2d, RowMovingWithTheSoilTakesNoForce) {
  PlaneRows p;
  SoilMoveIn& sm = p.c.input.SMOVIN;
  sm.SMNPT = 2;
  sm.SMDEPTH[0] = 0.0;
  sm.SMDEPTH[1] = 1000.0;
  sm.SMOVY[0] = sm.SMOVY[1] = 0.2;
  p.mesh2d(1);
  double V = 7.0, M = 7.0;
  ASSERT_TRUE(p.solve(1, 0.2, 0.0, 0.0, V, M));
  for (int r = 4; r <= 104; ++r) ASSERT_NEAR(p.s.y[static_cast<std::size_t>(r)], 0.2, 1e-12) << r;
  EXPECT_NEAR(V, 0.0, 1e-9 * PlaneRows::ks() * 0.2);
  EXPECT_NEAR(M, 0.0, 1e-6);
  // Held at the head while the soil moves: the soil pushes the row, the
  // head holds it back (a force against the movement).
  PlaneRows q;
  q.c.input.SMOVIN = sm;
  q.mesh2d(1);
  ASSERT_TRUE(q.solve(1, 0.0, 0.0, 0.0, V, M));
  EXPECT_LT(V, -0.1 * PlaneRows::ks() * 0.2 / (2.0 * PlaneRows::beta()));
}

// Result pass of a battered row: the head values turned by the batter angle
// and carried by T, the node values of the plane, and sections or
// resistance factors of zero giving zeros rather than divisions.
TEST(Llp2d, ResultPassOfABatteredRow) {
  const double a = 0.2, y0 = 0.1, t0 = 0.002, a0 = 0.03, F = 4000.0;
  struct Case {
    const char* what;
    int comb;         // ICOMB
    double bendRF;    // the combination's factors
    bool noSection;   // I = A = 0
  };
  const Case cases[] = {
      {"load case", 0, 0.0, false},
      {"combination", 1, 0.8, false},
      {"combination without factors, section without I and A", 1, 0.0, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    PlaneRows p;
    p.row(1, -1.5, 3.0, 2, a);
    p.c.piles.PILETAB.CORX[1] = 2.0;
    Section& sec = p.c.piles.SECTTAB(1, 1);
    sec.SMN = {5e6, 5e6};
    sec.SVN = {1e5, 1e5};
    if (k.noSection) sec.SIZ = sec.SAREA = {0.0, 0.0};
    p.c.input.LOADTAB.ICOMB = k.comb;
    p.c.input.LOADTAB.combs.resize(1);
    p.c.input.LOADTAB.combs[0].bendRF = k.bendRF;
    p.c.input.LOADTAB.combs[0].shearRF = k.bendRF;
    p.c.results.ENVFIRST = 1;
    p.c.state.PRINTPASS = 1;
    p.mesh2d(1);
    double V = 0.0, M = 0.0;
    ASSERT_TRUE(p.solve(1, y0, t0, F, V, M, a0));
    const PlaneTrans T = planeTrans(p.c.piles.PILETAB, 1);
    const HeadResTable& hr = p.c.results.HEADRES;
    const double ca = std::cos(a), sa = std::sin(a);
    EXPECT_DOUBLE_EQ(hr(1, 0), a0 * ca - y0 * sa);
    EXPECT_DOUBLE_EQ(hr(1, 1), a0 * sa + y0 * ca);
    EXPECT_EQ(hr(1, 2), t0);
    EXPECT_DOUBLE_EQ(hr(1, 3), T[0] * F + T[3] * V + T[6] * M);
    EXPECT_DOUBLE_EQ(hr(1, 4), T[1] * F + T[4] * V + T[7] * M);
    EXPECT_EQ(hr(1, 5), M);
    EXPECT_EQ(hr(1, 13), a0);
    EXPECT_EQ(hr(1, 14), y0);
    EXPECT_EQ(hr(1, 15), t0);
    EXPECT_EQ(hr(1, 16), F);
    EXPECT_EQ(hr(1, 17), V);
    EXPECT_EQ(hr(1, 18), M);
    EXPECT_EQ(hr(1, 19), hr(1, 6));
    EXPECT_EQ(p.c.results.HEADRESMIN(1, 17), V);
    EXPECT_EQ(p.c.results.HEADRESMAX(1, 17), V);
    // Node rows: no axial movement without the detailed axial solution.
    const PileResTable& pr = p.c.results.PILERES;
    const double I = 1e10 / 3e6, A = 113.0, D = 12.0;
    for (int r : {4, 20, 104}) {
      SCOPED_TRACE(r);
      const auto i = static_cast<std::size_t>(r);
      EXPECT_EQ(pr(1, rq::kDispx, r), 0.0);
      EXPECT_EQ(pr(1, rq::kDispy, r), p.s.y[i]);
      EXPECT_DOUBLE_EQ(pr(1, rq::kDispX, r), -p.s.y[i] * sa);
      EXPECT_DOUBLE_EQ(pr(1, rq::kDispY, r), p.s.y[i] * ca);
      EXPECT_EQ(pr(1, rq::kMomentz, r), -p.s.M[i]);
      EXPECT_EQ(pr(1, rq::kSheary, r), p.s.V[i]);
      EXPECT_EQ(pr(1, rq::kReacty, r), p.s.Es[i] * p.s.y[i]);
      EXPECT_EQ(pr(1, rq::kAxialx, r), F);
      EXPECT_EQ(pr(1, rq::kRigidz, r), 1e10);
      const double stress = k.noSection ? 0.0 : std::fabs(p.s.M[i]) * D / (2.0 * I) + F / A;
      EXPECT_DOUBLE_EQ(pr(1, rq::kStress, r), stress);
      const double dcM = k.comb == 0 || k.bendRF == 0.0 ? 0.0 : std::fabs(p.s.M[i]) / 5e6 / k.bendRF;
      const double dcV = k.comb == 0 || k.bendRF == 0.0 ? 0.0 : std::fabs(p.s.V[i]) / 1e5 / k.bendRF;
      EXPECT_DOUBLE_EQ(pr(1, rq::kDemCapMoment, r), dcM);
      EXPECT_DOUBLE_EQ(pr(1, rq::kDemCapShear, r), dcV);
      for (int q : {rq::kDispz, rq::kDispyz, rq::kDispZ, rq::kMomenty, rq::kShearz, rq::kReactz, rq::kRigidy})
        EXPECT_EQ(pr(1, q, r), 0.0) << q;
    }
    EXPECT_EQ(hr(1, 6), pr(1, rq::kStress, 4));
    // The head shear of the table is the difference form, not V.
    EXPECT_NE(pr(1, rq::kSheary, 4), V);
  }
}

TEST(Llp2d, EquivalentSpringsOfTheRow) {
  for (double a0 : {0.0, 0.01}) {
    SCOPED_TRACE(a0);
    PlaneRows p;
    p.c.state.PRINTPASS = 2;
    p.mesh2d(1);
    const double F = PlaneRows::kKa * a0;
    double V = 0.0, M = 0.0;
    ASSERT_TRUE(p.solve(1, 0.1, 0.0, F, V, M, a0));
    const EqkData& q = p.c.results.EQKDATA;
    EXPECT_EQ(q.K1[1], F);
    // At zero axial displacement: the initial slope of the head curve.
    EXPECT_DOUBLE_EQ(q.K2[1], PlaneRows::kKa);
    EXPECT_EQ(q.K3[1], 3.0);
    EXPECT_EQ(q.N1(1, 14), 30.0);
    EXPECT_DOUBLE_EQ(q.N2(1, 14), PlaneRows::ks());
  }
}

}  // namespace
}  // namespace kelmo::test
