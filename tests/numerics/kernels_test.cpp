// Dense kernels and the thread-count rule: inverses against hand inverses,
// singular and non-finite matrices reported by the flag, products against
// hand products (also in place), and the table of thread counts.
#include "numerics/kernels.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "run/tables.h"

namespace kelmo {
namespace {

// Column-major n x n matrix (leading dimension ld) from its rows.
std::vector<double> colMajor(const std::vector<std::vector<double>>& rows, int ld = 0) {
  const int n = static_cast<int>(rows.size());
  if (ld == 0) ld = n;
  std::vector<double> a(static_cast<std::size_t>(ld * n), -7.0);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) a[static_cast<std::size_t>(j * ld + i)] = rows[i][j];
  return a;
}

double el(const std::vector<double>& a, int ld, int i, int j) { return a[static_cast<std::size_t>(j * ld + i)]; }

TEST(CapKernelsGaussj, ZeroLeadingElementNeedsPivotingAndGivesTheHandInverse) {
  // det = -1; inverse by cofactors.
  const std::vector<std::vector<double>> A = {{0, 1, 0}, {2, 0, 1}, {1, 0, 1}};
  const std::vector<std::vector<double>> inv = {{0, 1, -1}, {1, 0, 0}, {0, -1, 2}};
  // Inside a larger leading dimension: the rows beyond n stay untouched.
  const int ld = 5;
  std::vector<double> a = colMajor(A, ld);
  int flag = -1;
  GAUSSJ(a.data(), 3, ld, flag);
  ASSERT_EQ(flag, 0);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(el(a, ld, i, j), inv[i][j], 1e-15) << i << "," << j;
  for (int j = 0; j < 3; ++j)
    for (int i = 3; i < ld; ++i) EXPECT_EQ(el(a, ld, i, j), -7.0);
}

TEST(CapKernelsGaussj, EqualDiagonalAndFullMatricesOfOrderSixAndTwelve) {
  // Equal diagonal entries: every scan ends on a tie; the inverse is exact.
  std::vector<double> d(36, 0.0);
  for (int i = 0; i < 6; ++i) d[static_cast<std::size_t>(i * 7)] = 4.0;
  int flag = -1;
  GAUSSJ(d.data(), 6, 6, flag);
  ASSERT_EQ(flag, 0);
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) EXPECT_EQ(el(d, 6, i, j), i == j ? 0.25 : 0.0);

  // A stiffness-like matrix with coupling, and a non-symmetric one of order
  // 12 with zeros on the diagonal: A times the inverse is the identity.
  for (int n : {6, 12}) {
    std::vector<double> a(static_cast<std::size_t>(n * n));
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        double v = 1.0 / (1.0 + i + 2 * j) + (i == j ? (n == 6 ? 3.0 : 0.0) : 0.0);
        if (n == 12 && (i + j) % 5 == 0) v = -2.0 * v;
        a[static_cast<std::size_t>(j * n + i)] = v;
      }
    std::vector<double> inv = a;
    GAUSSJ(inv.data(), n, n, flag);
    ASSERT_EQ(flag, 0) << n;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        double s = 0.0;
        for (int k = 0; k < n; ++k) s += el(a, n, i, k) * el(inv, n, k, j);
        EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-10) << n << ": " << i << "," << j;
      }
  }
}

TEST(CapKernelsGaussj, SingularMatricesRaiseTheFlag) {
  int flag = 0;
  // A zero row.
  std::vector<double> z(36, 0.0);
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 6; ++j) z[static_cast<std::size_t>(j * 6 + i)] = 1.0 + i * j + (i == j ? 10.0 : 0.0);
  GAUSSJ(z.data(), 6, 6, flag);
  EXPECT_EQ(flag, 1);
  // Dependent rows: the second pivot is exactly zero (no tolerance involved).
  std::vector<double> dep = colMajor({{1, 2}, {2, 4}});
  flag = 0;
  GAUSSJ(dep.data(), 2, 2, flag);
  EXPECT_EQ(flag, 1);
  // All zero: the first pivot is zero.
  std::vector<double> zero(9, 0.0);
  flag = 0;
  GAUSSJ(zero.data(), 3, 3, flag);
  EXPECT_EQ(flag, 1);
  // A nearly singular matrix keeps flag 0: no tolerance.
  std::vector<double> near = colMajor({{1, 1}, {1, 1 + 1e-12}});
  flag = 1;
  GAUSSJ(near.data(), 2, 2, flag);
  EXPECT_EQ(flag, 0);
  EXPECT_NEAR(el(near, 2, 0, 0) * 1e-12, 1.0, 1e-3);
}

TEST(CapKernelsGaussj, NonFiniteInputOrResultIsReportedNotReturned) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    std::vector<std::vector<double>> rows;
  };
  const Case cases[] = {
      // Never chosen as a pivot, but spreads through the eliminations.
      {"one NaN element", {{2, nan}, {1, 3}}},
      // No element passes the pivot scan: there is no pivot to fall back on.
      {"all NaN", {{nan, nan}, {nan, nan}}},
      {"infinite element", {{inf, 1}, {1, 3}}},
      // 1/pivot overflows to infinity.
      {"denormal pivot", {{4.9e-324, 0}, {0, 1}}},
  };
  for (const Case& k : cases) {
    std::vector<double> a = colMajor(k.rows);
    int flag = 0;
    GAUSSJ(a.data(), 2, 2, flag);
    EXPECT_EQ(flag, 1) << k.what;
  }
}

TEST(CapKernelsGaussj, OrderOutsideTheBookkeepingIsRefusedAndOrderZeroIsANoOp) {
  std::vector<double> big(51 * 51, 0.0);
  for (int i = 0; i < 51; ++i) big[static_cast<std::size_t>(i * 52)] = 1.0;
  int flag = 0;
  GAUSSJ(big.data(), 51, 51, flag);
  EXPECT_EQ(flag, 1);
  std::vector<double> a = {2.0, 0.0, 0.0, 2.0};
  GAUSSJ(a.data(), 2, 1, flag);  // leading dimension below the order
  EXPECT_EQ(flag, 1);
  GAUSSJ(a.data(), 0, 2, flag);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(a[0], 2.0);
}

TEST(CapKernelsProducts, MatVecAgainstHandProductsAndInPlace) {
  // A(i, j) = 10 i + j (1-based) for 6x6 and 3x3.
  std::array<double, 36> a6{};
  for (int i = 1; i <= 6; ++i)
    for (int j = 1; j <= 6; ++j) a6[static_cast<std::size_t>((j - 1) * 6 + i - 1)] = 10.0 * i + j;
  // x1 = e3, x2 = (1, -1, 0, 2, 0, 1): A e3 is column 3; A x2(i) = 10i+1 - (10i+2) + 2(10i+4) + 10i+6 = 30i + 13.
  std::array<double, 12> x = {0, 0, 1, 0, 0, 0, 1, -1, 0, 2, 0, 1};
  std::array<double, 12> y{};
  y.fill(99.0);
  MATVEC6(y.data(), a6.data(), x.data(), 2);
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(y[static_cast<std::size_t>(i - 1)], 10.0 * i + 3);
    EXPECT_EQ(y[static_cast<std::size_t>(5 + i)], 30.0 * i + 13);
  }
  // In place, through the second name.
  std::array<double, 12> xy = x;
  MATVEC6B(xy.data(), a6.data(), xy.data(), 2);
  EXPECT_EQ(xy, y);
  // m <= 0 writes nothing.
  std::array<double, 6> untouched{1, 2, 3, 4, 5, 6};
  MATVEC6(untouched.data(), a6.data(), x.data(), 0);
  MATVEC6(untouched.data(), a6.data(), x.data(), -1);
  EXPECT_EQ(untouched, (std::array<double, 6>{1, 2, 3, 4, 5, 6}));

  // 3x3, two vectors in place: A (1, 2, 3) has rows sum_j (10i + j) j = 60i + 14,
  // A (0, -1, 0) is minus column 2.
  std::array<double, 9> a3{};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) a3[static_cast<std::size_t>((j - 1) * 3 + i - 1)] = 10.0 * i + j;
  std::array<double, 6> v3 = {1, 2, 3, 0, -1, 0};
  MATVEC3(v3.data(), a3.data(), v3.data(), 2);
  EXPECT_EQ(v3, (std::array<double, 6>{74, 134, 194, -12, -22, -32}));
  MATVEC3(v3.data(), a3.data(), v3.data(), 0);
  EXPECT_EQ(v3[0], 74.0);

  // 12x12 in place: A(i, j) = i for j = i + 1 (a shift), else 0 except A(12, 1) = 1.
  std::array<double, 144> a12{};
  for (int i = 1; i <= 11; ++i) a12[static_cast<std::size_t>(i * 12 + i - 1)] = i;
  a12[11] = 1.0;
  std::array<double, 12> v12{};
  for (int k = 0; k < 12; ++k) v12[static_cast<std::size_t>(k)] = k + 1.0;
  MATVEC12B(v12.data(), a12.data(), v12.data());
  for (int i = 1; i <= 11; ++i) EXPECT_EQ(v12[static_cast<std::size_t>(i - 1)], i * (i + 1.0)) << i;
  EXPECT_EQ(v12[11], 1.0);
}

TEST(CapKernelsVectors, NormsMaximaNegationAndTrackers) {
  const std::array<double, 6> v = {3, -4, 0, 0, -2, 1};
  double t = 0, r = 0;
  VEC6NORMS(v.data(), t, r);
  EXPECT_EQ(t, 5.0);
  EXPECT_DOUBLE_EQ(r, std::sqrt(5.0));
  VEC6MAXABS(v.data(), t, r);
  EXPECT_EQ(t, 4.0);
  EXPECT_EQ(r, 2.0);
  std::array<double, 6> w = v;
  NEGVEC6(w.data(), w.data());
  EXPECT_EQ(w, (std::array<double, 6>{-3, 4, -0.0, -0.0, 2, -1}));

  double lo = 1.0, hi = 1.0;
  MINUPD(lo, 2.0);
  MAXUPD(hi, 0.5);
  EXPECT_EQ(lo, 1.0);
  EXPECT_EQ(hi, 1.0);
  MINUPD(lo, -3.0);
  MAXUPD(hi, 7.0);
  EXPECT_EQ(lo, -3.0);
  EXPECT_EQ(hi, 7.0);
  // An equal value leaves the tracker alone (seen through the sign of zero).
  double z1 = 0.0, z2 = 0.0;
  MINUPD(z1, -0.0);
  MAXUPD(z2, -0.0);
  EXPECT_FALSE(std::signbit(z1));
  EXPECT_FALSE(std::signbit(z2));
}

TEST(CapKernelsThreads, TheRuleCaseByCase) {
  struct Case {
    int procs, caseThreads, limit, pair, expect;
  };
  const Case cases[] = {
      // Automatic count.
      {1, 0, 100, 0, 1},
      {2, 0, 100, 0, 1},
      {3, 0, 100, 0, 2},
      {4, 0, 100, 0, 2},
      {8, 0, 100, 0, 6},
      // Per-case counts: at most the processors.
      {8, 16, 100, 0, 8},
      {8, 3, 100, 0, 3},
      {1, 4, 100, 0, 1},
      {4, 4, 100, 0, 4},
      // Capped by the pile entries.
      {8, 0, 3, 0, 3},
      {8, 16, 5, 0, 5},
      {8, 0, 1, 0, 1},
      // Pair flag: at most 2.
      {8, 0, 100, 1, 2},
      {4, 8, 100, 1, 2},
      {2, 0, 100, 1, 1},
      {8, 16, 1, 1, 1},
      // A flag other than 1 is no pair flag.
      {8, 0, 100, 2, 6},
      // A negative per-case count takes the automatic rule, never a
      // negative team.
      {8, -4, 100, 0, 6},
      {1, -1, 100, 0, 1},
      // No pile entries, or no known processor count: still one thread.
      {8, 0, 0, 0, 1},
      {0, 0, 10, 0, 1},
  };
  for (const Case& k : cases)
    EXPECT_EQ(threadCountRule(k.procs, k.caseThreads, k.limit, k.pair), k.expect)
        << "p=" << k.procs << " u=" << k.caseThreads << " L=" << k.limit << " f=" << k.pair;
}

TEST(CapKernelsThreads, RunProcessorCountAndLargestCountWords) {
  auto c = std::make_unique<RunContext>();
  RunTiming& tm = c->solv.timing;
  tm.maxThreads = 8;
  tm.threadsInUse = 1;
  tm.threadsMax = 1;
  EXPECT_EQ(OMPNTHREADS(tm, 0, 50, 0), 6);
  EXPECT_EQ(tm.threadsInUse, 6);
  EXPECT_EQ(tm.threadsMax, 6);
  // A smaller count leaves both words at their largest value.
  EXPECT_EQ(OMPNTHREADSB(tm, 0, 50, 1), 2);
  EXPECT_EQ(tm.threadsInUse, 6);
  EXPECT_EQ(tm.threadsMax, 6);
  // A new case restarts the case word; the run word keeps the run's largest.
  tm.threadsInUse = 1;
  EXPECT_EQ(OMPNTHREADS(tm, 3, 50, 0), 3);
  EXPECT_EQ(tm.threadsInUse, 3);
  EXPECT_EQ(tm.threadsMax, 6);
  EXPECT_EQ(OMPNTHREADS(tm, 16, 50, 0), 8);
  EXPECT_EQ(tm.threadsInUse, 8);
  EXPECT_EQ(tm.threadsMax, 8);
}

}  // namespace
}  // namespace kelmo
