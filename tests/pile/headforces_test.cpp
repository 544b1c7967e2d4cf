// Pile-head forces and stiffness: the axes mapping of the head solution
// against the beam on an elastic foundation and hand direction cosines, the
// central-difference stiffness, the released torque of a pinned head, the
// difference steps, and a parallel pile loop against a serial one.
#include "pile/headforces.h"

#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "pile/head_curves.h"
#include "run/f32.h"
#include "soil/lateral/py_hand.h"

namespace kelmo::test {
namespace {

using Vec6 = std::array<double, 6>;

// Inch/pound: piles of 300 in in 100 increments, b = 12 in, EI = 1e10 lb in^2
// about both axes, in one elastic-subgrade layer (code 12, k = 1000 pci):
// k_s = k b, beta = (k_s / 4 EI)^(1/4) (beta L = 7, a long pile). Axial head
// curve: user curve 1 (FACT.AX.LD 1.5); torque: user curve 1.
struct HeadPile : PyHand {
  static constexpr double kEI = 1e10, kB = 12.0, kK = 1000.0, kL = 300.0;
  static constexpr double kAxFact = 1.5;
  HeadWork w;

  explicit HeadPile(int npiles = 1) {
    c.state.NPILES = npiles;
    build(kL, 100, kB, {{.code = 12, .top = -0.001, .bot = 400.0, .k = kK}}, 0.0, -0.001);
    Section& sec = c.piles.SECTTAB(1, 1);
    sec.SEIZ = {kEI, kEI};
    sec.SEIY = {kEI, kEI};
    c.solv.LLPTOL = 1e-8;
    c.solv.LLPITER = 50;
    for (int e = 1; e <= npiles; ++e) {
      pile(e, 0.0, -0.001);
      PileTab& t = c.piles.PILETAB;
      const auto i = static_cast<std::size_t>(e);
      t.CORY[i] = 60.0 * e;
      t.NPROW[i] = 1.0;
      t.AXFACT[i] = kAxFact;
      t.LSCURVE[i] = 1;
      t.TRCURVE[i] = 1;
    }
    code(2);
    AxHeadTables& ax = c.axhead;
    ax.NUSER = 1;
    test::setCurve(ax.user[1].npt, ax.user[1].disp, ax.user[1].load,
        {{-1.0, -50.0}, {-0.25, -30.0}, {0.0, 0.0}, {0.25, 20.0}, {0.75, 60.0}, {2.0, 100.0}});
    TorqueTables& tq = c.torque;
    tq.NUSER = 1;
    test::setCurve(tq.user[1].npt, tq.user[1].rot, tq.user[1].torque, {{-1.0, -6e4}, {1.0, 6e4}});
  }
  void code(int cz, int cy = 0) {
    for (int e = 1; e <= c.state.NPILES; ++e) {
      c.piles.PILETAB.CONNZ[static_cast<std::size_t>(e)] = cz;
      c.piles.PILETAB.CONNY[static_cast<std::size_t>(e)] = cy ? cy : cz;
    }
  }
  Vec6 forces(const Vec6& d, int e = 1) {
    Vec6 f{};
    EXPECT_TRUE(HEADFORCES(c, e, f, d, status, w));
    EXPECT_EQ(status.get(), 0);
    return f;
  }
  static double ks() { return kK * kB; }
  static double beta() { return std::pow(kK * kB / (4.0 * kEI), 0.25); }
};

TEST(HeadForces, VerticalElasticPileAgainstHetenyi) {
  const double ks = HeadPile::ks(), b = HeadPile::beta(), y0 = 0.1;
  // Pinned head, deflection along Y (plane 1) and along Z (plane 2):
  // H = y0 k_s / (2 beta), resisting the displacement; no head moment and,
  // the head pinned, no torque even under a twist.
  {
    HeadPile p;
    p.code(1);
    const double H = y0 * ks / (2.0 * b);
    Vec6 f = p.forces({0.0, y0, 0.0, 0.2, 0.0, 0.0});
    EXPECT_NEAR(f[1], -H, 0.005 * H);
    EXPECT_NEAR(f[2], 0.0, 1e-9 * H);
    EXPECT_EQ(f[3], 0.0);
    EXPECT_NEAR(f[4], 0.0, 1e-6 * H / b);
    EXPECT_NEAR(f[5], 0.0, 1e-6 * H / b);
    f = p.forces({0.0, 0.0, y0, 0.0, 0.0, 0.0});
    EXPECT_NEAR(f[2], -H, 0.005 * H);
    EXPECT_NEAR(f[1], 0.0, 1e-9 * H);
    EXPECT_NEAR(f[4], 0.0, 1e-6 * H / b);
    EXPECT_NEAR(f[5], 0.0, 1e-6 * H / b);
    // One plane pinned is enough to release the torque.
    p.code(2, 1);
    EXPECT_EQ(p.forces({0.0, 0.0, 0.0, 0.2, 0.0, 0.0})[3], 0.0);
  }
  // Fixed head: H = y0 k_s / beta and head moment H / (2 beta). Seen from
  // the cap, a push along +Y meets a moment about -Z, a push along +Z (the
  // same plane turned by a right angle about X) a moment about +Y.
  {
    HeadPile p;
    const double H = y0 * ks / b, M = H / (2.0 * b);
    Vec6 f = p.forces({0.0, y0, 0.0, 0.0, 0.0, 0.0});
    EXPECT_NEAR(f[1], -H, 0.005 * H);
    EXPECT_NEAR(f[5], -M, 0.005 * M);
    EXPECT_NEAR(f[4], 0.0, 1e-6 * M);
    f = p.forces({0.0, 0.0, y0, 0.0, 0.0, 0.0});
    EXPECT_NEAR(f[2], -H, 0.005 * H);
    EXPECT_NEAR(f[4], M, 0.005 * M);
    EXPECT_NEAR(f[5], 0.0, 1e-6 * M);
    // Axial: the user head curve at 0.5 (between 0.25/20 and 0.75/60) is 40,
    // times FACT.AX.LD; the twist reads the torque curve (6e4 per radian).
    f = p.forces({0.5, 0.0, 0.0, 0.2, 0.0, 0.0});
    EXPECT_NEAR(f[0], -HeadPile::kAxFact * 40.0, 1e-9);
    EXPECT_NEAR(f[3], -0.2 * 6e4, 1e-6);
    EXPECT_NEAR(f[1], 0.0, 1e-9);
  }
}

TEST(HeadForces, BatteredPileAxialDisplacement) {
  // Pile axis along (sin BETA, cos BETA cos ALPHA, cos BETA sin ALPHA): a
  // head displacement of 0.5 along the axis compresses the pile by 0.5 and
  // bends nothing; the head force is the axial force back along the axis.
  const double alpha = 0.6, beta = 1.2, theta = 0.3;
  HeadPile p;
  PileTab& t = p.c.piles.PILETAB;
  t.ALPHA[1] = alpha;
  t.BETA[1] = beta;
  t.THETA[1] = theta;
  const Vec6 axis{std::sin(beta), std::cos(beta) * std::cos(alpha), std::cos(beta) * std::sin(alpha), 0, 0, 0};
  Vec6 d{};
  for (int i = 0; i < 3; ++i) d[static_cast<std::size_t>(i)] = 0.5 * axis[static_cast<std::size_t>(i)];
  const Vec6 f = p.forces(d);
  const double Fa = HeadPile::kAxFact * 40.0;
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(f[static_cast<std::size_t>(i)], -Fa * axis[static_cast<std::size_t>(i)], 1e-6) << i;
}

TEST(HeadForces, StiffnessOfAnElasticPile) {
  // Fixed head, elastic soil, linear axial and torque curves about d: the
  // head stiffness is symmetric (reciprocity, which also checks the sign of
  // the two plane rotations), resists every displacement (negative
  // diagonal) and has the closed-form lateral terms of a long pile.
  const double ks = HeadPile::ks(), b = HeadPile::beta();
  const Vec6 d{0.5, 0.0, 0.0, 0.0, 0.0, 0.0}, prev{};
  for (int pass : {0, 1}) {
    HeadPile p;
    std::array<double, 36> K{};
    ASSERT_TRUE(HEADSTIFF(p.c, 1, K, d, prev, 1, pass, p.status, p.w));
    auto k = [&](int i, int j) { return K[static_cast<std::size_t>((j - 1) * 6 + (i - 1))]; };
    for (int i = 1; i <= 6; ++i) {
      EXPECT_LT(k(i, i), 0.0) << i;
      for (int j = i + 1; j <= 6; ++j) {
        const double s = std::sqrt(std::abs(k(i, i) * k(j, j)));
        EXPECT_NEAR(k(i, j), k(j, i), 0.01 * s) << i << "," << j;
      }
    }
    EXPECT_NEAR(k(1, 1), -HeadPile::kAxFact * 80.0, 0.01 * 120.0);  // segment 0.25 .. 0.75: slope 80
    EXPECT_NEAR(k(4, 4), -6e4, 60.0);
    EXPECT_NEAR(k(2, 2), -ks / b, 0.01 * ks / b);
    EXPECT_NEAR(k(3, 3), -ks / b, 0.01 * ks / b);
    EXPECT_NEAR(k(6, 2), -ks / (2.0 * b * b), 0.01 * ks / (2.0 * b * b));
    EXPECT_NEAR(k(5, 3), ks / (2.0 * b * b), 0.01 * ks / (2.0 * b * b));
    // Column 2 against the difference of two head solutions.
    const double h = pass == 1 ? 1.0000000116860974e-7 : 1.0000000116860974e-7 * 9.999999747378752e-5;
    Vec6 dp = d, dm = d;
    dp[1] += h;
    dm[1] -= h;
    const Vec6 fp = p.forces(dp), fm = p.forces(dm);
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(k(i, 2), (fp[static_cast<std::size_t>(i - 1)] - fm[static_cast<std::size_t>(i - 1)]) / (2.0 * h));
  }
  // Pinned heads: no torsional stiffness and no moment terms.
  HeadPile p;
  p.code(1);
  std::array<double, 36> K{};
  ASSERT_TRUE(HEADSTIFF(p.c, 1, K, d, prev, 1, 1, p.status, p.w));
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(K[static_cast<std::size_t>(3 * 6 + i)], 0.0) << i;  // column 4 (twist)
    EXPECT_EQ(K[static_cast<std::size_t>(i * 6 + 3)], 0.0) << i;  // row 4 (torque)
  }
  EXPECT_NEAR(K[1 * 6 + 5], 0.0, 1e-6 * ks / b);  // moment about Z from Y
  EXPECT_NEAR(K[2 * 6 + 4], 0.0, 1e-6 * ks / b);  // moment about Y from Z
}

TEST(HeadForces, DifferenceSteps) {
  // The steps are the solver's single-precision products, to the last bit.
  const double hT = 1.0000000116860974e-7, hTm = 2.539999998986295e-9, red = 9.999999747378752e-5;
  const double hR = 9.999999864239723e-12, hRs = 9.999999640722308e-14;
  const Vec6 zero{}, big{1.0, 0.0, 0.0, 0.0, 0.0, 0.0}, rot{0.0, 0.0, 0.0, 1e-3, 0.0, 0.0};
  // At the bounds: translation exactly 100 hT (not exceeded, step kept),
  // rotation just at 1e-9 (not below: the larger step).
  const Vec6 edge{100.0 * hT, 0.0, 0.0, 0.0, 0.0, 9.999999864239723e-10};
  struct Case {
    int unitsys, iteration, pass;
    Vec6 prev;
    double hT, hR;
  };
  const Case cases[] = {
      {1, 1, 0, big, hT * red, hR},    // first iterations: reduced
      {2, 2, 0, big, hTm * red, hR},   // metre/kN: 0.0254 times
      {3, 1, 0, big, hT * red, hR},    // generic units as inch/pound
      {1, 3, 0, big, hT, hRs},         // large previous step, no rotation
      {1, 3, 0, zero, hT * red, hRs},  // converging: reduced
      {1, 3, 0, rot, hT * red, hR},    // rotation moving
      {1, 3, 0, edge, hT, hR},
      {1, 1, 1, zero, hT, hR},         // pass flag: never reduced
      {2, 5, 1, zero, hTm, hR},
  };
  for (const Case& k : cases) {
    const HeadSteps s = headSteps(k.unitsys, k.prev, k.iteration, k.pass);
    EXPECT_EQ(s.hT, k.hT) << k.unitsys << " " << k.iteration << " " << k.pass;
    EXPECT_EQ(s.hR, k.hR) << k.unitsys << " " << k.iteration << " " << k.pass;
  }
  EXPECT_EQ(hTm, f32(0.0254) * f32(1e-7));
  EXPECT_EQ(hR, f32(1e-7) * f32(1e-4));
  EXPECT_EQ(hRs, f32(1e-7) * f32(1e-4) * f32(0.01));
}

TEST(HeadForces, FailuresGiveNoForces) {
  // An entry outside the table: status 42, no exception out of a pile loop.
  HeadPile p;
  Vec6 f{1, 1, 1, 1, 1, 1};
  const Vec6 d{0.0, 0.1, 0.0, 0.0, 0.0, 0.0};
  EXPECT_FALSE(HEADFORCES(p.c, 7, f, d, p.status, p.w));
  EXPECT_EQ(p.status.get(), kStatusInternal);
  EXPECT_EQ(f, Vec6{});
  // No closure within LLPITER solves: IERRCODE 1, no forces and no stiffness.
  HeadPile q;
  q.c.solv.LLPITER = 1;
  f = {1, 1, 1, 1, 1, 1};
  EXPECT_FALSE(HEADFORCES(q.c, 1, f, d, q.status, q.w));
  EXPECT_EQ(q.c.state.IERRCODE.get(), 1);
  EXPECT_EQ(f, Vec6{});
  std::array<double, 36> K;
  K.fill(1.0);
  EXPECT_FALSE(HEADSTIFF(q.c, 1, K, d, Vec6{}, 1, 0, q.status, q.w));
  EXPECT_EQ(K, (std::array<double, 36>{}));
}

TEST(HeadForces, ParallelPilesMatchSerial) {
  constexpr int kN = 100;
  HeadPile p(kN);
  for (int e = 1; e <= kN; ++e) p.c.piles.PILETAB.BETA[static_cast<std::size_t>(e)] = 1.5707963267948966 - 0.002 * e;
  auto disp = [](int e) {
    return Vec6{0.01 * (e % 7), 0.02 * (e % 5) - 0.04, 0.003 * e, 1e-4 * (e % 3), -2e-4 * (e % 4), 1e-4 * (e % 6)};
  };
  auto run = [&](int threads) {
    std::vector<Vec6> out(kN + 1);
    RunStatus st{0};
#pragma omp parallel num_threads(threads)
    {
      auto w = std::make_unique<HeadWork>();
#pragma omp for schedule(dynamic)
      for (int e = 1; e <= kN; ++e) HEADFORCES(p.c, e, out[static_cast<std::size_t>(e)], disp(e), st, *w);
    }
    EXPECT_EQ(st.get(), 0);
    return out;
  };
  const auto one = run(1);
  const auto many = run(4);
  EXPECT_EQ(one, many);
  for (int e = 1; e <= kN; ++e) EXPECT_LT(one[static_cast<std::size_t>(e)][2], 0.0) << e;  // Z displacement 0.003 e
  EXPECT_EQ(p.c.state.IERRCODE.get(), 0);
}

}  // namespace
}  // namespace kelmo::test
