// Cap resisting force and cap stiffness of a group of vertical piles in
// elastic subgrade: the group sums against the single-pile closed forms
// carried to the origin by hand, the tangent against differences of the
// force, one thread against four (same bits, same files, warnings and
// messages in pile order), and pile failures reaching the caller with the
// lowest-numbered pile's status and iteration code.
#include "cap/assembly.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cap/cap_group.h"
#include "pile/headforces.h"
#include "run/abort.h"
#include "soil/lateral/py_hand.h"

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
  // Both start at -0.0: adding any interval, 0.0 included (a single pile may
  // take less than the clock's tick), leaves +0.0, and only an untouched
  // accumulator keeps its sign bit.
  g.c.state.PRINTPASS = 1;
  g.c.solv.timing.parallelTime = -0.0;
  g.c.solv.timing.printTime = -0.0;
  STIFF(g.c, K, u, Vec6{}, 1, 1, g.status);
  EXPECT_TRUE(std::signbit(g.c.solv.timing.parallelTime)) << "the stiffness time went to the parallel time";
  EXPECT_FALSE(std::signbit(g.c.solv.timing.printTime)) << "the stiffness time did not reach the print time";
  EXPECT_GE(g.c.solv.timing.printTime, 0.0);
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
  // Twelve entries, so four threads each get a block. The per-pile terms
  // are added in pile order after the loop: the results agree bit for bit.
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
  EXPECT_EQ(F4, F1);
  EXPECT_EQ(K4, K1);
  EXPECT_GT(fs, 1.0);
}

TEST(CapAssembly, KeptWorkSpaceGivesTheBitsOfANewOne) {
  // A cap solver's work space serves call after call (growing with the
  // thread count); each loop starts from a new HeadWork, so every result has
  // the bits of a call with a work space of its own.
  std::vector<std::array<double, 2>> heads;
  for (int e = 0; e < 9; ++e) heads.push_back({-80.0 + 20.0 * e, 25.0 * ((e * 4) % 3) - 25.0});
  const Vec6 steps[] = {{0.4, 0.02, -0.015, 2e-4, -1e-4, 3e-4},
                        {0.1, -0.03, 0.01, 0.0, 2e-4, -1e-4},
                        {0.4, 0.02, -0.015, 2e-4, -1e-4, 3e-4}};
  CapGroup kept(heads);
  HeadWorkSpace space;
  int call = 0;
  for (int threads : {2, 4, 1, 4}) {
    for (const Vec6& u : steps) {
      SCOPED_TRACE(++call);
      CapGroup own(heads);
      own.c.solv.THREADREQ = kept.c.solv.THREADREQ = threads;
      Vec6 Fo{}, Fk{};
      Mat6 Ko{}, Kk{};
      FVEC(own.c, u, Fo, own.status);
      STIFF(own.c, Ko, u, Vec6{}, 3, 0, own.status);
      FVEC(kept.c, u, Fk, kept.status, space);
      STIFF(kept.c, Kk, u, Vec6{}, 3, 0, kept.status, HeadBase::kSolve, space);
      EXPECT_EQ(kept.status.get(), 0);
      EXPECT_EQ(Fk, Fo);
      EXPECT_EQ(Kk, Ko);
      EXPECT_GE(space.threads.size(), static_cast<std::size_t>(threads));
    }
  }
  EXPECT_EQ(space.threads.size(), 4u);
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

// Twelve piles in one row along Y (Z alternating +-20): a vertical push with
// a rotation about Z sends the outer piles of one side beyond the last point
// of the axial curve (bearing warnings) and those of the other side before
// its first point (pull-out warnings); a twist about X deflects each pile
// laterally by its distance from the origin, past the elastic limit of a
// capped subgrade (st 20 psi: yu 0.02 in); pinned heads, so that the
// rotation about Z bends no pile. Piles 1-4 and 9-12 then need more than
// LLPITER 6 solves (no closure), piles 5-8 close.
struct WarnedGroup : CapGroup {
  static std::vector<std::array<double, 2>> heads() {
    std::vector<std::array<double, 2>> h;
    for (int e = 0; e < 12; ++e) h.push_back({-110.0 + 20.0 * e, e % 2 == 0 ? 8.0 : -8.0});
    return h;
  }
  explicit WarnedGroup(int threads) : CapGroup(heads(), 1) {
    c.solv.THREADREQ = threads;
    c.soil.prof.PROFSTR[1] = c.soil.prof.PROFSTR[2] = 20.0;
    c.solv.LLPITER = 6;
    c.units[unit::kResults].open(h.t.path(7).string(), UnitMode::Write, "results");
    c.units[unit::kLog].open(h.t.path(10).string(), UnitMode::Write, "log");
    c.units[unit::kWarnings].open(h.t.path(21).string(), UnitMode::Write, "warnings");
  }
};

struct LoopOutcome {
  Vec6 F{};
  Mat6 K{};
  int status = 0, ierr = 0;
  std::array<int, 3> counts{};
  std::string results, log, warnings;
};

// One residual (WARNREC 1) and one tangent (WARNREC 0), as the cap solver
// makes them, on `threads` threads; `setup` changes the group first.
template <class Setup>
LoopOutcome runLoops(int threads, const Vec6& u, Setup setup) {
  WarnedGroup g(threads);
  setup(g);
  LoopOutcome o;
  g.c.state.WARNREC = 1;
  FVEC(g.c, u, o.F, g.status);
  g.c.state.WARNREC = 0;
  STIFF(g.c, o.K, u, Vec6{}, 1, 0, g.status);
  o.status = g.status.get();
  o.ierr = g.c.state.IERRCODE.get();
  for (std::size_t k = 0; k < 3; ++k) o.counts[k] = g.c.state.WARNCOUNTS[k].get();
  g.c.units.closeAll();
  o.results = g.h.t.read(7);
  o.log = g.h.t.read(10);
  o.warnings = g.h.t.read(21);
  return o;
}

// The entries named in the lines of a report that contain `text`, in order.
std::vector<int> entriesOf(const std::string& report, const std::string& text) {
  std::vector<int> out;
  std::size_t at = 0;
  while ((at = report.find(text, at)) != std::string::npos) {
    const std::size_t eol = report.find('\n', at);
    out.push_back(std::stoi(report.substr(eol - 5, 5)));
    at = eol;
  }
  return out;
}

TEST(CapAssembly, PileOrderOnAnyThreadCount) {
  // The warnings and messages of every pile come out in pile order and the
  // sums are those of the piles added in pile order: one thread and four
  // give the same bits and the same files.
  const Vec6 u{0.5, 0.0, 0.0, 1e-3, 0.0, 0.03};
  const LoopOutcome one = runLoops(1, u, [](WarnedGroup&) {});
  const LoopOutcome four = runLoops(4, u, [](WarnedGroup&) {});
  EXPECT_EQ(one.status, 0);
  EXPECT_EQ(one.ierr, 1);  // the outer piles did not close
  // Axial displacement 0.5 - 0.03 Y: beyond 2.0 for Y < -50, before -1.0
  // for Y > 50.
  EXPECT_EQ(one.counts, (std::array<int, 3>{3, 3, 0}));
  EXPECT_EQ(entriesOf(one.warnings, "BEARING"), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(entriesOf(one.warnings, "PULL"), (std::vector<int>{10, 11, 12}));
  // FVEC's messages, then STIFF's.
  const std::string noClosure = "NO CLOSURE OF A LLP AFTER     6  ITERATIONS";
  const std::vector<int> open{1, 2, 3, 4, 9, 10, 11, 12, 1, 2, 3, 4, 9, 10, 11, 12};
  EXPECT_EQ(entriesOf(one.results, noClosure), open);
  EXPECT_EQ(entriesOf(one.log, noClosure), open);
  EXPECT_NE(one.F, Vec6{});
  EXPECT_NE(one.K, Mat6{});

  EXPECT_EQ(four.F, one.F);
  EXPECT_EQ(four.K, one.K);
  EXPECT_EQ(four.status, one.status);
  EXPECT_EQ(four.ierr, one.ierr);
  EXPECT_EQ(four.counts, one.counts);
  EXPECT_EQ(four.results, one.results);
  EXPECT_EQ(four.log, one.log);
  EXPECT_EQ(four.warnings, one.warnings);
}

TEST(CapAssembly, LowestFailedPileKeepsItsStatus) {
  // Pile 3 ends the block of the first of four threads and fails late (its
  // toe below the deepest layer: status 3) after piles 1 and 2 ran; pile 10
  // starts the block of the last thread and fails at once (no property:
  // status 42). The run keeps pile 3's code whichever thread ends first, and
  // F holds piles 1 and 2 alone.
  const Vec6 u{0.5, 0.0, 0.0, 0.0, 0.0, 0.0};
  auto failures = [](WarnedGroup& g) {
    PileTab& t = g.c.piles.PILETAB;
    t.CORX[3] = t.HEADX[3] = 150.0;
    t.PROPNO[10] = 0;
  };
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    WarnedGroup g(threads);
    failures(g);
    Vec6 F;
    FVEC(g.c, u, F, g.status);
    EXPECT_EQ(g.status.get(), 3);
    EXPECT_EQ(F[0], -2.0 * CapGroup::axial(0.5));
    Mat6 K;
    K.fill(1.0);
    STIFF(g.c, K, u, Vec6{}, 1, 0, g.status);  // a set status: nothing runs
    EXPECT_EQ(K, Mat6{});
    EXPECT_EQ(g.status.get(), 3);
  }
  // Both fatal blocks, in pile order, on any thread count.
  const LoopOutcome one = runLoops(1, u, failures), four = runLoops(4, u, failures);
  EXPECT_EQ(one.status, 3);
  EXPECT_EQ(four.status, 3);
  const std::size_t below = one.log.find("EXTENDS BELOW THE"), none = one.log.find("pile group 10");
  ASSERT_NE(below, std::string::npos) << one.log;
  ASSERT_NE(none, std::string::npos) << one.log;
  EXPECT_LT(below, none);
  EXPECT_EQ(four.log, one.log);
  EXPECT_EQ(four.results, one.results);
}

TEST(CapAssembly, IterationCodeOfTheLowestFailedPile) {
  // A vertical push: no pile deflects laterally. Pile 2 takes its springs
  // from a user set whose one curve (at 20 in) reaches few of its nodes
  // (IERRCODE 5, the solution goes on and closes); pile 11 has a bending
  // stiffness that is not a number, so its first solve meets a non-finite
  // pivot and fails as a solution that does not close (IERRCODE 1). The word
  // keeps pile 2's code on any thread count, and the messages are in pile
  // order; pile 11 alone leaves 1.
  auto shortCurves = [](WarnedGroup& g) {
    g.c.state.USERPYOPT = 1;
    g.c.piles.PILETAB.PYSET[2] = 1;
    UserPyTables& t = g.c.userpy;
    t.NPYSETS = 1;
    t.PYSETNCRV(1) = 1;
    t.PYSETY(0, 1, 1) = 20.0;
    t.PYSETNPT(1, 1) = 2;
    t.PYSETY(2, 1, 1) = 1.0;
    t.PYSETP(2, 1, 1) = 100.0;
  };
  auto singular = [](WarnedGroup& g) {
    PileTables& pt = g.c.piles;
    pt.PILEPROPS.PLENGTH[2] = pt.PILEPROPS.PLENGTH[1];
    pt.PILEPROPS.INCLEN[2] = pt.PILEPROPS.INCLEN[1];
    pt.PILEPROPS.NINC[2] = pt.PILEPROPS.NINC[1];
    pt.PILEPROPS.NSECT[2] = pt.PILEPROPS.NSECT[1];
    pt.SECTTAB(2, 1) = pt.SECTTAB(1, 1);
    pt.SECTTAB(2, 1).SEIZ = {std::nan(""), std::nan("")};
    pt.PILETAB.PROPNO[11] = 2;
  };
  const Vec6 u{0.5, 0.0, 0.0, 0.0, 0.0, 0.0};
  const std::string curves = "  -  P-Y CURVES DO NOT EXTEND THE LENGTH OF THE PILE, PILE GROUP =     2\n";
  const std::string open = "NO CLOSURE OF A LLP AFTER     1  ITERATIONS          PILE GROUP   11\n";
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    const LoopOutcome both = runLoops(threads, u, [&](WarnedGroup& g) {
      shortCurves(g);
      singular(g);
    });
    EXPECT_EQ(both.status, 0);
    EXPECT_EQ(both.ierr, 5);
    const std::size_t c1 = both.results.find(curves), o1 = both.results.find(open);
    ASSERT_NE(c1, std::string::npos) << both.results;
    ASSERT_NE(o1, std::string::npos) << both.results;
    EXPECT_LT(c1, o1);
    EXPECT_LT(both.results.find(curves, c1 + 1), both.results.find(open, o1 + 1));  // STIFF's, in pile order
    EXPECT_EQ(both.log, both.results);
    EXPECT_TRUE(std::isfinite(both.F[0]));
    EXPECT_EQ(runLoops(threads, u, singular).ierr, 1);
  }
}

}  // namespace
}  // namespace kelmo::test
