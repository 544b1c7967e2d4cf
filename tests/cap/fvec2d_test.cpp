// The plane resisting force: rigid-cap statics of pile rows by hand, a
// battered row through its transformation, the merge of the rows' status and
// IERRCODE in row order, and the same bits on one and on four threads.
#include "cap/fvec2d.h"

#include <array>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "pile/row_fixture.h"
#include "run/ordered_loop.h"

namespace kelmo::test {
namespace {

using Vec3 = std::array<double, 3>;

// Two rows of 3 vertical piles at Y = -1.5 and +1.5, heads at X = 0.
struct TwoRows : PlaneRows {
  explicit TwoRows(int code = 1) {
    row(1, -1.5, 3.0, code);
    row(2, 1.5, 3.0, code);
  }
  Vec3 fvec(const Vec3& u) {
    Vec3 R{7.0, 7.0, 7.0};
    FVEC2D(c, R, u, status);
    return R;
  }
};

TEST(Fvec2d, TwoRowsOfThreeByHandStatics) {
  // Vertical displacement and rotation: axial forces ka (u1 - Y u3), 550 and
  // 450 per pile; the pinned heads take no lateral force (they do not move
  // sideways).
  {
    TwoRows g;
    const Vec3 R = g.fvec({0.0025, 0.0, 1.0 / 6000.0});
    EXPECT_NEAR(R[0], 3000.0, 1e-9);
    EXPECT_EQ(R[1], 0.0);
    EXPECT_NEAR(R[2], 450.0, 1e-9);
    EXPECT_EQ(g.status.get(), 0);
    EXPECT_EQ(g.c.state.IERRCODE.get(), 0);
  }
  // Horizontal displacement, pinned heads: six piles of y0 k_s / (2 beta).
  {
    TwoRows g;
    const double u2 = 0.05;
    const Vec3 R = g.fvec({0.0, u2, 0.0});
    const double H = 6.0 * PlaneRows::ks() * u2 / (2.0 * PlaneRows::beta());
    EXPECT_EQ(R[0], 0.0);
    EXPECT_NEAR(R[1], H, 0.005 * H);
    EXPECT_EQ(R[2], 0.0);
  }
  // No rows: nothing solved, R = 0.
  {
    TwoRows g;
    g.c.state.NPILES = 0;
    EXPECT_EQ(g.fvec({0.01, 0.01, 0.01}), (Vec3{0.0, 0.0, 0.0}));
  }
  // A status already set: every row is still solved, R stays 0.
  {
    TwoRows g;
    g.status = 9;
    EXPECT_EQ(g.fvec({0.0025, 0.01, 0.0}), (Vec3{0.0, 0.0, 0.0}));
    EXPECT_EQ(g.status.get(), 9);
    EXPECT_GT(g.c.piles.NODEDEPTH(2, 101), 0.0);
  }
}

// A battered row of 2 piles with axial factor 0.8, head at X = 2, Y = -1.5:
// d = T^T u, the row's own solution for d, R = T n (F, V, M).
TEST(Fvec2d, BatteredRowThroughItsTransformation) {
  const double a = 0.25, X = 2.0, Y = -1.5, n = 2.0, f = 0.8;
  const Vec3 u{0.004, 0.03, 0.002};
  PlaneRows p;
  p.row(1, Y, n, 2, a);
  PileTab& t = p.c.piles.PILETAB;
  t.CORX[1] = X;
  t.AXFACT[1] = f;
  Vec3 R{};
  FVEC2D(p.c, R, u, p.status);
  ASSERT_EQ(p.status.get(), 0);

  const double c = std::cos(a), s = std::sin(a);
  const double d1 = c * u[0] + s * u[1] + (X * s - Y * c) * u[2];
  const double d2 = -s * u[0] + c * u[1] + (X * c + Y * s) * u[2];
  const double d3 = u[2];
  const double F = f * PlaneRows::kKa * d1;
  double V = 0.0, M = 0.0;
  ASSERT_TRUE(p.solve(1, d2, d3, F, V, M, d1));
  const double f1 = n * F, f2 = n * V, f3 = n * M;
  const double tol = 1e-12 * (std::fabs(f1) + std::fabs(f2) + std::fabs(f3));
  EXPECT_NEAR(R[0], c * f1 - s * f2, tol);
  EXPECT_NEAR(R[1], s * f1 + c * f2, tol);
  EXPECT_NEAR(R[2], (X * s - Y * c) * f1 + (X * c + Y * s) * f2 + f3, 4.0 * tol);
}

TEST(Fvec2d, RowCodesMergeInRowOrder) {
  struct Case {
    std::vector<int> codes;  // the codes each row stores, in the order stored
    int held;                // IERRCODE before the loop
    int merged;
  };
  // A 4 (axial solution) never hides a row that did not close, neither a
  // later store of the same row nor one held from an earlier evaluation; the
  // lowest row with 1 or 5 decides.
  const Case cases[] = {
      {{0, 0, 0}, 0, 0}, {{0, 4, 0}, 0, 4}, {{1, 4}, 0, 1}, {{4, 1}, 0, 1}, {{4, 5, 1}, 0, 5},
      {{0, 1, 5}, 0, 1}, {{}, 0, 0},        {{0, 4}, 1, 1},  {{0, 5}, 1, 5}, {{54, 0}, 0, 5},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::PrintToString(k.codes));
    RunContext c;
    c.state.IERRCODE = k.held;
    const int n = static_cast<int>(k.codes.size());
    OrderedLoop order(1, n, 1);
    for (int p = 1; p <= n; ++p) {
      OrderedLoop::Item item(order, p);
      // Several digits: one row storing each digit in turn.
      for (char d : std::to_string(k.codes[static_cast<std::size_t>(p - 1)]))
        if (d != '0') setIERRCODE(c.state.IERRCODE, d - '0');
    }
    RunStatus status{0};
    order.finish(status, c.state.IERRCODE);
    EXPECT_EQ(c.state.IERRCODE.get(), k.merged);
  }
}

// Four rows, the second of a pile longer than the soil: its nodes cannot be
// placed (status 13), it is not solved laterally, and R holds the first row
// alone. With one solve allowed the other rows fail to close: IERRCODE 1, a
// warning block for each of them and none for row 2.
TEST(Fvec2d, RowWhoseNodesFailIsNotSolved) {
  for (int iter : {50, 1}) {
    SCOPED_TRACE(iter);
    PlaneRows p;
    p.c.units[unit::kResults].open(p.h.t.path(7).string(), UnitMode::Write, "results");
    p.c.solv.LLPITER = iter;
    p.c.solv.timing.maxThreads = 4;
    p.c.solv.THREADREQ = 4;
    for (int e = 1; e <= 4; ++e) p.row(e, 1.0 * e, 3.0, 2);
    PileProps& pp = p.c.piles.PILEPROPS;
    pp.PLENGTH[2] = 500.0;
    pp.NINC[2] = 100;
    pp.INCLEN[2] = 5.0;
    pp.NSECT[2] = 1;
    p.c.piles.SECTTAB(2, 1) = p.c.piles.SECTTAB(1, 1);
    p.c.piles.SECTTAB(2, 1).STO = 500.0;
    p.c.piles.PILETAB.PROPNO[2] = 2;
    const Vec3 u{0.001, 0.01, 0.0};
    Vec3 R{};
    FVEC2D(p.c, R, u, p.status);
    EXPECT_EQ(p.status.get(), 13);
    const std::string text = p.h.text(7);
    EXPECT_NE(text.find("BOTTOM OF THE DEEPEST LAYER."), std::string::npos);
    EXPECT_EQ(text.find("PILE GROUP    2"), std::string::npos);
    if (iter == 1) {
      EXPECT_EQ(p.c.state.IERRCODE.get(), 1);
      // On four threads the blocks still come in row order.
      std::size_t prev = 0;
      for (const char* g : {"PILE GROUP    1", "PILE GROUP    3", "PILE GROUP    4"}) {
        const std::size_t at = text.find(g);
        ASSERT_NE(at, std::string::npos) << g;
        EXPECT_GT(at, prev) << g;
        prev = at;
      }
      continue;
    }
    EXPECT_EQ(p.c.state.IERRCODE.get(), 0);
    // Row 1 alone, solved by hand.
    PlaneRows q;
    q.row(1, 1.0, 3.0, 2);
    Vec3 R1{};
    FVEC2D(q.c, R1, u, q.status);
    EXPECT_EQ(R, R1);
  }
}

// A row whose user p-y set ends above its tip sets 5 in the same evaluation
// in which later rows are fine: the merged word is 5, also over a 1 or a 4
// held before the call (the rows of the latest evaluation decide, as in the
// space loops; the solver tests the word after every evaluation).
TEST(Fvec2d, CurvesNotReachingANodeSetTheMergedCode) {
  for (int held : {0, 1, 4}) {
    SCOPED_TRACE(held);
    PlaneRows p;
    for (int e = 1; e <= 3; ++e) p.row(e, 1.0 * e, 1.0, 1);
    p.c.state.USERPYOPT = 1;
    p.c.piles.PILETAB.PYSET[2] = 1;
    UserPyTables& t = p.c.userpy;
    t.NPYSETS = 1;
    t.PYSETNCRV(1) = 2;
    for (int k : {1, 2}) {
      t.PYSETY(0, k, 1) = k == 1 ? 0.0 : 150.0;
      t.PYSETNPT(k, 1) = 2;
      t.PYSETY(2, k, 1) = 10.0;
      t.PYSETP(2, k, 1) = 10.0 * PlaneRows::ks();
    }
    p.c.state.IERRCODE = held;
    Vec3 R{};
    FVEC2D(p.c, R, {0.0, 0.01, 0.0}, p.status);
    EXPECT_EQ(p.status.get(), 0);
    EXPECT_EQ(p.c.state.IERRCODE.get(), 5);
  }
}

// Eight rows of different batter, head position, head code and count: the
// same R, status and IERRCODE bits on one and on four threads, in an
// iteration and in the result pass.
TEST(Fvec2d, OneAndFourThreadsGiveTheSameBits) {
  auto run = [](int threads, int pass, PlaneRows& p) {
    p.c.solv.timing.maxThreads = 8;
    p.c.solv.THREADREQ = threads;
    for (int e = 1; e <= 8; ++e) p.row(e, -3.0 + 0.7 * e, 1.0 + e % 3, 1 + e % 3, 0.05 * (e - 4));
    p.c.piles.PILETAB.SPZ[3] = 1e9;
    p.c.state.PRINTPASS = pass;
    p.c.results.ENVFIRST = 1;
    Vec3 R{};
    FVEC2D(p.c, R, {0.003, 0.02, -0.001}, p.status);
    return R;
  };
  for (int pass : {0, 1}) {
    PlaneRows one, four;
    const Vec3 r1 = run(1, pass, one), r4 = run(4, pass, four);
    EXPECT_EQ(one.c.solv.timing.threadsMax, 1);
    EXPECT_EQ(four.c.solv.timing.threadsMax, 4);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r1[static_cast<std::size_t>(i)], r4[static_cast<std::size_t>(i)]) << i;
    EXPECT_NE(r1[1], 0.0);
    EXPECT_EQ(one.status.get(), four.status.get());
    if (pass == 1) {
      for (int e = 1; e <= 8; ++e)
        for (int row = 0; row < 20; ++row)
          EXPECT_EQ(one.c.results.HEADRES(e, row), four.c.results.HEADRES(e, row)) << e << " " << row;
    }
  }
}

// Equilibrium of the result pass: the global head forces each row stores,
// times its pile count and carried to the origin, sum to R.
TEST(Fvec2d, StoredHeadForcesCarryTheResistingForce) {
  PlaneRows p;
  p.c.solv.timing.maxThreads = 4;
  p.c.solv.THREADREQ = 4;
  for (int e = 1; e <= 5; ++e) {
    p.row(e, -2.0 + e, 1.0 + e % 2, 1 + e % 3, 0.1 * (e - 3));
    p.c.piles.PILETAB.CORX[static_cast<std::size_t>(e)] = 0.5 * e;
  }
  p.c.state.PRINTPASS = 1;
  p.c.results.ENVFIRST = 1;
  Vec3 R{};
  FVEC2D(p.c, R, {0.002, 0.03, 0.0005}, p.status);
  ASSERT_EQ(p.status.get(), 0);
  Vec3 sum{};
  const PileTab& t = p.c.piles.PILETAB;
  const HeadResTable& hr = p.c.results.HEADRES;
  for (int e = 1; e <= 5; ++e) {
    const auto i = static_cast<std::size_t>(e);
    const double n = t.NPROW[i], g1 = hr(e, 3), g2 = hr(e, 4), M = hr(e, 5);
    sum[0] += n * g1;
    sum[1] += n * g2;
    sum[2] += n * (t.CORX[i] * g2 - t.CORY[i] * g1 + M);
  }
  const double size = std::fabs(R[0]) + std::fabs(R[1]) + std::fabs(R[2]);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(sum[static_cast<std::size_t>(k)], R[static_cast<std::size_t>(k)], 1e-12 * size) << k;
}

}  // namespace
}  // namespace kelmo::test
