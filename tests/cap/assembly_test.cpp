// Cap resisting force and cap stiffness of a group of vertical piles in
// elastic subgrade: the group sums against the single-pile closed forms
// carried to the origin by hand, the tangent against differences of the
// force, one thread against four, and a pile failure reaching the caller.
#include "cap/assembly.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "cap/cap_group.h"
#include "pile/headforces.h"

namespace kelmo::test {
namespace {

const std::vector<std::array<double, 2>> kFour{{60.0, 40.0}, {60.0, -40.0}, {-60.0, 40.0}, {-60.0, -40.0}};

TEST(CapAssembly, GroupForcesAgainstHandSums) {
  const double ks = CapGroup::ks(), b = CapGroup::beta();
  // Vertical translation (X points down): four equal axial forces resisting
  // it, no moment from a symmetric group.
  {
    CapGroup g(kFour);
    const Vec6 F = g.fvec({0.5, 0.0, 0.0, 0.0, 0.0, 0.0});
    EXPECT_NEAR(F[0], -4.0 * CapGroup::axial(0.5), 1e-9);
    for (int i = 1; i < 6; ++i) EXPECT_NEAR(F[static_cast<std::size_t>(i)], 0.0, 1e-8) << i;
  }
  // Lateral translation along Y, fixed heads: H = y0 k_s / beta and head
  // moment H / (2 beta) about -Z per pile; the Z lever arms cancel.
  {
    CapGroup g(kFour);
    const double y0 = 0.05, H = y0 * ks / b, M = H / (2.0 * b);
    const Vec6 F = g.fvec({0.0, y0, 0.0, 0.0, 0.0, 0.0});
    EXPECT_NEAR(F[1], -4.0 * H, 0.005 * 4.0 * H);
    EXPECT_NEAR(F[5], -4.0 * M, 0.005 * 4.0 * M);
    EXPECT_NEAR(F[0], 0.0, 1e-9 * H);
    EXPECT_NEAR(F[2], 0.0, 1e-9 * H);
    EXPECT_NEAR(F[3], 0.0, 1e-6 * M);
    EXPECT_NEAR(F[4], 0.0, 1e-6 * M);
  }
  // Rotation about Z (a horizontal axis), pinned heads: head (y, z) moves
  // down by -theta y, so the moment is that of the axial forces alone,
  // M_Z = sum of -y Fx: the cap resists the rotation. The curve is not odd
  // (40 at 0.5, -36.67 at -0.5), so a vertical force remains.
  {
    CapGroup g(kFour, 1);
    const double th = 0.5 / 60.0;
    const Vec6 F = g.fvec({0.0, 0.0, 0.0, 0.0, 0.0, th});
    double fx = 0.0, mz = 0.0;
    for (const auto& h : kFour) {
      const double Fx = -CapGroup::axial(-th * h[0]);
      fx += Fx;
      mz += -h[0] * Fx;
    }
    EXPECT_NEAR(mz, -2.0 * 60.0 * (1.5 * 40.0 + 1.5 * (30.0 + 20.0 / 3.0)), 1e-9);  // -13800
    EXPECT_NEAR(F[5], mz, 1e-8 * std::abs(mz));
    EXPECT_NEAR(F[0], fx, 1e-9);
    EXPECT_NEAR(F[3], 0.0, 1e-8);
    EXPECT_NEAR(F[4], 0.0, 1e-8);
  }
  // Twist about X (vertical), pinned heads (no torque): head (y, z) moves by
  // (-theta z, theta y), each pile pushes back with k_s / (2 beta) per unit,
  // M_X = -k_s / (2 beta) theta sum (y^2 + z^2), no net shear.
  {
    CapGroup g(kFour, 1);
    const double th = 1e-3, kh = ks / (2.0 * b);
    double r2 = 0.0;
    for (const auto& h : kFour) r2 += h[0] * h[0] + h[1] * h[1];
    const Vec6 F = g.fvec({0.0, 0.0, 0.0, th, 0.0, 0.0});
    EXPECT_NEAR(F[3], -kh * th * r2, 0.005 * kh * th * r2);
    EXPECT_NEAR(F[1], 0.0, 1e-8 * kh * th * 60.0);
    EXPECT_NEAR(F[2], 0.0, 1e-8 * kh * th * 60.0);
  }
}

TEST(CapAssembly, SinglePileAtTheOriginIsTheHeadSolution) {
  CapGroup g({{0.0, 0.0}});
  const Vec6 u{0.5, 0.02, -0.01, 1e-3, 2e-4, -3e-4};
  const Vec6 F = g.fvec(u);
  Vec6 f{};
  HeadWork w;
  ASSERT_TRUE(HEADFORCES(g.c, 1, f, u, g.status, w));
  EXPECT_EQ(F, f);
  Mat6 K, Kh{};
  // In a result pass the stiffness time goes to the print-time accumulator.
  g.c.state.PRINTPASS = 1;
  const double par = g.c.solv.timing.parallelTime;
  STIFF(g.c, K, u, Vec6{}, 1, 1, g.status);
  EXPECT_EQ(g.c.solv.timing.parallelTime, par);
  EXPECT_GT(g.c.solv.timing.printTime, 0.0);
  ASSERT_TRUE(HEADSTIFF(g.c, 1, Kh, u, Vec6{}, 1, 1, g.status, w));
  EXPECT_EQ(K, Kh);
  EXPECT_EQ(g.c.solv.timing.threadsMax, 1);  // one entry: one thread
}

TEST(CapAssembly, StiffnessIsTheDerivativeOfTheForce) {
  // Fixed heads, a displacement inside one linear segment of the axial curve
  // for every pile: F is linear there, so a wide central difference of FVEC
  // is the tangent. Irregular layout, so that every coupling term is there.
  CapGroup g({{60.0, 40.0}, {-50.0, 30.0}, {10.0, -70.0}, {-20.0, -35.0}, {90.0, 5.0}});
  const Vec6 u{0.5, 0.01, -0.02, 1e-4, 2e-4, -1e-4};
  Mat6 K;
  STIFF(g.c, K, u, Vec6{}, 1, 1, g.status);
  ASSERT_EQ(g.status.get(), 0);
  auto k = [&](int i, int j) { return K[static_cast<std::size_t>(j * 6 + i)]; };
  for (int j = 0; j < 6; ++j) {
    const double h = j < 3 ? 1e-3 : 1e-5;
    Vec6 up = u, um = u;
    up[static_cast<std::size_t>(j)] += h;
    um[static_cast<std::size_t>(j)] -= h;
    const Vec6 fp = g.fvec(up), fm = g.fvec(um);
    EXPECT_LT(k(j, j), 0.0) << j;
    for (int i = 0; i < 6; ++i) {
      const double scale = std::sqrt(std::abs(k(i, i) * k(j, j)));
      EXPECT_NEAR(k(i, j), (fp[static_cast<std::size_t>(i)] - fm[static_cast<std::size_t>(i)]) / (2.0 * h),
                  1e-4 * scale)
          << i << "," << j;
      EXPECT_NEAR(k(i, j), k(j, i), 1e-4 * scale) << i << "," << j;
    }
  }
}

TEST(CapAssembly, OneThreadAndFourAgree) {
  // Twelve entries, so four threads each get a block. The private sums are
  // added in no fixed order: the results agree to rounding (1e-12 relative),
  // not necessarily bit for bit.
  std::vector<std::array<double, 2>> heads;
  for (int e = 0; e < 12; ++e) heads.push_back({-110.0 + 20.0 * e, 15.0 * ((e * 7) % 5) - 30.0});
  const Vec6 u{0.4, 0.02, -0.015, 2e-4, -1e-4, 3e-4};
  auto run = [&](int threads, Vec6& F, Mat6& K) {
    CapGroup g(heads);
    g.c.solv.THREADREQ = threads;
    F = g.fvec(u);
    STIFF(g.c, K, u, Vec6{}, 3, 0, g.status);
    EXPECT_EQ(g.status.get(), 0);
    EXPECT_EQ(g.c.solv.timing.threadsMax, threads);
    EXPECT_GE(g.c.solv.timing.parallelTime, 0.0);
    EXPECT_EQ(g.c.solv.timing.printTime, 0.0);
  };
  Vec6 F1, F4;
  Mat6 K1, K4;
  run(1, F1, K1);
  run(4, F4, K4);
  double fs = 0.0, ks = 0.0;
  for (double v : F1) fs = std::max(fs, std::abs(v));
  for (double v : K1) ks = std::max(ks, std::abs(v));
  for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(F4[i], F1[i], 1e-12 * fs) << i;
  for (std::size_t i = 0; i < 36; ++i) EXPECT_NEAR(K4[i], K1[i], 1e-12 * ks) << i;
  EXPECT_GT(fs, 1.0);
}

TEST(CapAssembly, PileFailureReachesTheCaller) {
  // Entry 3 stands 150 in lower, so its toe is below the deepest layer: its
  // mesh fails with status 3 inside the loop. FVEC returns normally, the
  // status set; the sum misses that pile and those after it. STIFF still returns a matrix.
  for (int threads : {1, 4}) {
    CapGroup g(kFour);
    g.c.solv.THREADREQ = threads;
    PileTab& t = g.c.piles.PILETAB;
    t.CORX[3] = t.HEADX[3] = 150.0;
    Vec6 F;
    FVEC(g.c, {0.5, 0.0, 0.0, 0.0, 0.0, 0.0}, F, g.status);
    EXPECT_EQ(g.status.get(), 3) << threads;
    EXPECT_GT(F[0], -4.0 * CapGroup::axial(0.5) + 1.0) << threads;  // at most three piles counted
    // On one thread the piles run in order: 1 and 2 counted, 3 failed and 4
    // after the failure left out.
    if (threads == 1) {
      EXPECT_EQ(F[0], -2.0 * CapGroup::axial(0.5));
    }
    Mat6 K;
    STIFF(g.c, K, {0.5, 0.0, 0.0, 0.0, 0.0, 0.0}, Vec6{}, 1, 1, g.status);
    EXPECT_EQ(g.status.get(), 3);
  }
  // A pile count past the pile table: an internal status, nothing thrown.
  CapGroup g(kFour);
  g.c.state.NPILES = PileTab::kEntries;
  Vec6 F;
  F.fill(1.0);
  FVEC(g.c, Vec6{}, F, g.status);
  EXPECT_EQ(g.status.get(), kStatusInternal);
  EXPECT_EQ(F, Vec6{});
}

}  // namespace
}  // namespace kelmo::test
