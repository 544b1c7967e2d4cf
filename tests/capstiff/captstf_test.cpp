// Equivalent stiffness matrix at the cap origin: group sums against rigid-cap
// statics of the single-pile head matrices, plane rows of equal piles, a
// battered pile, one thread against four, the linear-pile listing in entry
// order and the report lines.
#include "capstiff/captstf.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "capstiff/linpile_fixture.h"
#include "run/abort.h"

namespace kelmo::test {
namespace {

// Records of the run-file list: log 10, graph 14, results 16, summary 18,
// stiffness listing 24, linear-pile listing 29.
constexpr int kLog = 10, kGraph = 12, kRes = 7, kSum = 8, kStiff = 20, kLin = 25;

// A rigid pile of 10 increments on unit springs: its own pinned head matrix
// is the reference of the group sums.
void rigidProperty(LinPileHand& f) {
  // Ten increments of length 1 with EI 1e10: against unit soil springs the pile bends so little
  // that it acts as a rigid body, which the closed-form group sums below assume.
  f.uniform(1, 10, 1.0, 1e10);
}
// Gives the same connection code in both bending planes with zero head springs, so code 1 pins and
// code 2 fixes the head in y and z alike.
void rigidEntry(LinPileHand& f, int p, int code, double ka, double kt) {
  f.entry(p, 1, code, 0.0, code, 0.0);
  // Eleven node springs 0.5, 1, ..., 1, 0.5 that sum to 10: the unit-spring rigid pile of the
  // linear-model cases.
  f.springs(p, LinPileHand::tributary(10, 1.0, 1.0));
  f.axial(p, ka, kt);
}

// Only the matrix is kept and the per-entry info is dropped; K starts at zero, so any cell
// captstfMatrix leaves alone reads 0.
Mat6 kmatOf(LinPileHand& f, int g = 0) {
  Mat6 K{};
  std::vector<LinPileInfo> info;
  captstfMatrix(f.c, g, K, info);
  return K;
}

// Piles at (y, z) = (±1.5, ±2.5): every sum of y, of z and of y z cancels, so the rigid-cap matrix
// is diagonal. A pinned head has no rotational head terms, so K55 and K66 are only the axial
// springs times z² and y², and K44 adds torsion to the lateral springs times y² + z² = 8.5.
TEST(CapTstf, FourPinnedVerticalPilesGiveRigidCapStatics) {
  LinPileHand f;
  f.c.state.ANALDIM = 3;
  f.c.solv.timing.maxThreads = 4;
  rigidProperty(f);
  const double a = 1.5, b = 2.5, ka = 2e5, kt = 300.0;
  const double ys[4] = {a, a, -a, -a}, zs[4] = {b, -b, b, -b};
  for (int p = 1; p <= 4; ++p) {
    rigidEntry(f, p, 1, ka, kt);
    f.c.piles.PILETAB.CORY[static_cast<std::size_t>(p)] = ys[p - 1];
    f.c.piles.PILETAB.CORZ[static_cast<std::size_t>(p)] = zs[p - 1];
  }
  Mat6 one{};
  LINPILEK3D(f.c, 1, 0, one);
  // s1 is one pile's lateral head term, about 10 (1 - 250/335) ≈ 2.54 for this pinned rigid pile;
  // the bound only guards against a zero or tiny term.
  const double s1 = m6(one, 2, 2);
  ASSERT_GT(s1, 2.0);

  const Mat6 K = kmatOf(f);
  // Worked: K11 = 8e5, K44 = 1200 + 34 s1, K55 = 4 · 2e5 · 6.25 = 5e6, K66 = 4 · 2e5 · 2.25 =
  // 1.8e6.
  const double want[6] = {4 * ka, 4 * s1, 4 * s1, 4 * kt + 4 * s1 * (a * a + b * b), 4 * ka * b * b, 4 * ka * a * a};
  for (int i = 1; i <= 6; ++i)
    for (int j = 1; j <= 6; ++j)
      EXPECT_NEAR(m6(K, i, j), i == j ? want[i - 1] : 0.0, 1e-9 * 4 * ka * b * b) << i << "," << j;
}

TEST(CapTstf, PlaneRowsCountTheirPilesAndCarryTheLeverArm) {
  LinPileHand f;
  f.c.state.ANALDIM = 2;
  f.c.solv.timing.maxThreads = 4;
  rigidProperty(f);
  rigidEntry(f, 1, 2, 5e4, 0.0);  // fixed head: full lateral-rotation coupling
  // NPROW 4 lets the single entry stand for a row of four piles, so every term of the cap matrix
  // is four times the head term.
  f.c.piles.PILETAB.NPROW[1] = 4.0;
  Mat3 head{};
  LINPILEK(f.c, 1, 0, head);

  // At the origin: four times the head matrix.
  {
    // With the pile at the origin no lever arm is added, and multiplying by 4 is exact, so
    // EXPECT_EQ can compare bit for bit.
    const Mat6 K = kmatOf(f);
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) EXPECT_EQ(m6(K, i, j), 4.0 * m3(head, i, j)) << i << "," << j;
  }
  // At HOR = Y: -Y ka at (3,1) and (1,3), kr + Y^2 ka at (3,3), each times 4;
  // the lateral row is not moved (VERT = 0). The rest of KMAT is the caller's.
  {
    const double Y = 3.0;
    f.c.piles.PILETAB.CORY[1] = Y;
    Mat6 K{};
    // The -7 fill shows which cells captstfMatrix writes: (4,4) and (1,6), outside the plane
    // block, must still hold it afterwards.
    K.fill(-7.0);
    std::vector<LinPileInfo> info;
    captstfMatrix(f.c, 0, K, info);
    // Worked: -4 · 3 · 5e4 = -6e5; the (3,3) term gains 4 · 9 · 5e4 = 1.8e6 over four times the
    // head term.
    EXPECT_NEAR(m6(K, 3, 1), -4.0 * Y * 5e4, 1e-9);
    EXPECT_NEAR(m6(K, 1, 3), -4.0 * Y * 5e4, 1e-9);
    EXPECT_NEAR(m6(K, 3, 3), 4.0 * (m3(head, 3, 3) + Y * Y * 5e4), 1e-6);
    EXPECT_NEAR(m6(K, 2, 3), 4.0 * m3(head, 2, 3), 1e-9);
    EXPECT_NEAR(m6(K, 2, 2), 4.0 * m3(head, 2, 2), 1e-9);
    EXPECT_EQ(m6(K, 4, 4), -7.0);
    EXPECT_EQ(m6(K, 1, 6), -7.0);
  }
}

// The cap terms are the pile's axial ka and lateral kl turned by th: cos² ka + sin² kl along x,
// sin² ka + cos² kl along y, and cs sn (ka - kl) coupling them. With th = 0.3, cs ≈ 0.955 and sn ≈
// 0.296.
TEST(CapTstf, BatteredPileTurnsItsAxialAndLateralStiffness) {
  const double th = 0.3, cs = std::cos(th), sn = std::sin(th), ka = 8e4;
  for (int dim : {2, 3}) {
    SCOPED_TRACE(dim);
    LinPileHand f;
    f.c.state.ANALDIM = dim;
    f.c.solv.timing.maxThreads = 2;
    rigidProperty(f);
    rigidEntry(f, 1, 1, ka, 0.0);
    auto& t = f.c.piles.PILETAB;
    if (dim == 2) {
      t.ALPHA[1] = th;  // SLOPE
    } else {
      t.ALPHA[1] = 0.0;
      t.BETA[1] = 1.5707963267948966 - th;  // axis (cos th, sin th, 0)
    }
    Mat6 one{};
    LINPILEK3D(f.c, 1, 0, one);
    // kl is the lateral head term in pile axes, read from the space model in both dimensions; the
    // plane model equals its z-z part.
    const double kl = m6(one, 2, 2);
    const Mat6 K = kmatOf(f);
    EXPECT_NEAR(m6(K, 1, 1), cs * cs * ka + sn * sn * kl, 1e-9 * ka);
    EXPECT_NEAR(m6(K, 1, 2), cs * sn * (ka - kl), 1e-9 * ka);
    EXPECT_NEAR(m6(K, 2, 1), cs * sn * (ka - kl), 1e-9 * ka);
    EXPECT_NEAR(m6(K, 2, 2), sn * sn * ka + cs * cs * kl, 1e-9 * ka);
  }
}

// Thirteen different entries (positions, batter, connections, springs).
void mixedGroup(LinPileHand& f, int dim) {
  // Connection codes cycle 2, 3, 1 in z and 3, 1, 2 in y, NPROW alternates 2 and 1, and each entry
  // has its own position, batter, nine node springs and axial force 10 p, so no two head matrices
  // are alike.
  f.c.state.ANALDIM = dim;
  f.c.solv.timing.maxThreads = 8;
  // Two sections split at 4 along the axis; the pile is 8 · 1.5 = 12 long, so the second section
  // reaches the tip.
  f.property(1, 8, 1.5, {{0.0, 4.0, 3e6, 2e6}, {4.0, 12.0, 1e6, 8e5}});
  for (int p = 1; p <= 13; ++p) {
    f.entry(p, 1, 1 + p % 3, 1e5 * p, 1 + (p + 1) % 3, 2e5);
    auto& t = f.c.piles.PILETAB;
    const auto k = static_cast<std::size_t>(p);
    t.CORY[k] = 0.7 * p - 4.0;
    t.CORZ[k] = 0.3 * p * p - 10.0;
    t.CORX[k] = 0.01 * p;
    t.ALPHA[k] = 0.05 * p;
    t.BETA[k] = 1.5707963267948966 - 0.02 * p;
    t.NPROW[k] = 1.0 + p % 2;
    std::vector<double> s;
    for (int n = 0; n <= 8; ++n) s.push_back(100.0 * n + 7.0 * p);
    f.springs(p, s);
    f.axial(p, 1e5 + 1e3 * p, 50.0 * p, 10.0 * p);
  }
}

// EXPECT_EQ compares matrices and listings bit for bit, so the group sum and the listing must come
// out the same whether one thread or four compute the entries.
TEST(CapTstf, OneAndFourThreadsGiveTheSameMatrixAndListing) {
  for (int dim : {2, 3}) {
    SCOPED_TRACE(dim);
    std::vector<Mat6> ks;
    std::vector<std::string> listings;
    for (int threads : {1, 4}) {
      LinPileHand f({kLin});
      mixedGroup(f, dim);
      f.c.solv.THREADREQ = threads;
      RunStatus st{0};
      Mat6 K{};
      CAPTSTF(f.c, st, 1, EqLoadPoint{}, K);
      EXPECT_EQ(st.get(), 0);
      ks.push_back(K);
      listings.push_back(f.h.text(kLin));
    }
    EXPECT_EQ(ks[0], ks[1]);
    EXPECT_EQ(listings[0], listings[1]);
  }
}

// Two entries on two threads: the listing must still hold entry 1 before entry 2, each as one
// block. Per entry it prints axial and torsional stiffness, then one spring per node, head first:
// one increment gives 2 nodes, two give 3.
TEST(CapTstf, LinearPileListingHoldsEachEntryWholeInEntryOrder) {
  LinPileHand f({kLin});
  f.c.state.ANALDIM = 3;
  f.c.solv.timing.maxThreads = 4;
  f.c.solv.THREADREQ = 2;
  f.uniform(1, 1, 2.0, 1e6);
  f.uniform(2, 2, 1.0, 1e6);
  f.entry(1, 1, 2);
  f.entry(2, 2, 2);
  f.springs(1, {1.5, 2.5});
  f.springs(2, {0.5, 1.0, 0.25});
  f.axial(1, 1e5, 20.0);
  f.axial(2, 2e5, 40.0);
  RunStatus st{0};
  Mat6 K{};
  CAPTSTF(f.c, st, 0, EqLoadPoint{}, K);
  EXPECT_EQ(f.h.text(kLin),
            "     NPILES=    2\n"
            "     PILE=    1     NNODES=    2\n"
            "   1.00000000E+05   2.00000000E+01\n"
            "   1.50000000E+00\n"
            "   2.50000000E+00\n"
            "     PILE=    2     NNODES=    3\n"
            "   2.00000000E+05   4.00000000E+01\n"
            "   5.00000000E-01\n"
            "   1.00000000E+00\n"
            "   2.50000000E-01\n");
}

// Entry 2 uses property 1, with EI 0 and no springs, so its bottom element, the third, has an
// exactly zero lateral pivot. Entry 1, on property 2, is regular and must not be logged. The pivot
// is only a warning: the status stays 0 and the matrix stays finite.
TEST(CapTstf, ZeroPivotIsLoggedWithItsEntryAndBadEntrySetsTheStatus) {
  LinPileHand f({kLog, kRes});
  f.c.state.ANALDIM = 2;
  f.c.solv.timing.maxThreads = 2;
  f.uniform(1, 3, 1.0, 0.0);  // no bending stiffness, no springs
  f.uniform(2, 3, 1.0, 1e6);
  f.entry(1, 2, 2);
  f.entry(2, 1, 2);
  f.springs(1, {1.0, 1.0, 1.0, 1.0});
  f.axial(1, 1e3);
  f.axial(2, 1e3);
  RunStatus st{0};
  Mat6 K{};
  CAPTSTF(f.c, st, 0, EqLoadPoint{}, K);
  EXPECT_EQ(st.get(), 0);
  for (double v : K) EXPECT_TRUE(std::isfinite(v));
  const std::string log = f.h.text(kLog);
  EXPECT_NE(log.find("     ** WARNING **\n     PILE GROUP     2: LINEAR PILE MODEL, ZERO PIVOT IN ELEMENT    3\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("PILE GROUP     1"), std::string::npos);

  LinPileHand g({kLog, kRes});
  g.c.state.ANALDIM = 3;
  g.c.solv.timing.maxThreads = 2;
  g.uniform(1, 3, 1.0, 1e6);
  g.entry(1, 1, 2);
  g.entry(2, 1, 2);
  // PROPNO is cleared after entry placed the nodes, leaving entry 2 with nodes but no property;
  // CAPTSTF returns, logs the entry and sets the status to kStatusInternal.
  g.c.piles.PILETAB.PROPNO[2] = 0;
  RunStatus st2{0};
  CAPTSTF(g.c, st2, 0, EqLoadPoint{}, K);
  EXPECT_EQ(st2.get(), kStatusInternal);
  EXPECT_NE(g.h.text(kLog).find("PILE GROUP     2: NO PILE PROPERTY"), std::string::npos);
}

}  // namespace
}  // namespace kelmo::test
