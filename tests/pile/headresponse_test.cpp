// Axial and torsional pile-head response: forces and torques read from user
// and generated head curves, the ends of the curves with and without the
// extension option, the warning records and their counters, the initial
// slopes, the detailed axial solution, and a parallel pile loop against a
// serial one.
#include "pile/headresponse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "run/tables.h"
#include "pile/head_fixture.h"
#include "soil/axial/axial_fixture.h"
#include "soil/axial/axsolve.h"
#include "soil/axial/tzpile.h"

namespace kelmo {
namespace {

using test::AxialPile;
using Soil = AxialPile::Soil;

using test::kRecWarnings;
using Head = test::HeadCurvesPile;

double axial(Head& h, int e, double d, AxialWork& w, AxialNodeRows& rows) {
  double F = -1.0;
  RunStatus st;
  PILEAXIAL(h.c, e, F, d, w, rows, st);
  EXPECT_EQ(st, 0);
  return F;
}

double torsion(Head& h, int e, double rot) {
  const std::array<double, 6> u{0.5, 0.1, 0.2, rot, 0.3, 0.4};
  double T = -1.0;
  PILETORSION(h.c, e, u, T);
  return T;
}

// The force and torque at points, between points, at the first point and
// beyond either end, with and without the extension; the warning records
// byte for byte and their counters.
TEST(PileHeadResponse, ForceAndTorqueFromTheCurves) {
  struct Case {
    bool torque;
    int curve;
    double d;
    int extend;
    double expect;
    const char* text;  // the warning kind, or nullptr for none
  };
  const Case cases[] = {
      // User axial curve 1.
      {false, 1, 0.25, 0, 20.0, nullptr},
      {false, 1, 0.5, 0, 40.0, nullptr},
      {false, 1, -1.0, 0, -50.0, nullptr},  // the first point itself
      {false, 1, 2.0, 0, 100.0, nullptr},   // the last point itself
      {false, 1, -0.125, 0, -15.0, nullptr},
      {false, 1, 3.0, 0, 0.0, "APPARENT FAILURE IN BEARING    ,"},
      {false, 1, 3.0, 1, 100.0, "REACHED MAXIMUM LOAD IN BEARING  "},
      {false, 1, -2.0, 0, 0.0, "APPARENT FAILURE IN PULL OUT    "},
      {false, 1, -2.0, 1, -50.0, "REACHED MAXIMUM LOAD IN PULLOUT  "},
      // Generated axial curve 2: point 12 is (0.25, 360), point 13 (0.375, 510).
      {false, -2, 0.25, 0, 360.0, nullptr},
      {false, -2, 0.3125, 0, 435.0, nullptr},
      {false, -2, -0.0625, 0, -95.0, nullptr},  // half way between points 9 and 10
      {false, -2, 1.5, 1, 990.0, "REACHED MAXIMUM LOAD IN BEARING  "},
      // User torque curve 1.
      {true, 1, 0.01, 0, 600.0, nullptr},
      {true, 1, 0.015, 0, 700.0, nullptr},
      {true, 1, 0.05, 0, 0.0, "APPARENT FAILURE IN TORSION     "},
      {true, 1, -0.05, 1, -800.0, "MAXIMUM MOMENT REACHED IN TORSION "},
      // Generated torque curve 1: point 11 is (0.0025, 950), point 12 (0.005, 1800).
      {true, -1, 0.005, 0, 1800.0, nullptr},
      {true, -1, 0.00375, 0, 1375.0, nullptr},
      {true, -1, -0.1, 0, 0.0, "APPARENT FAILURE IN TORSION     "},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.torque ? "torque" : "axial") + " curve " + std::to_string(k.curve) + " at " +
                 std::to_string(k.d) + " extend " + std::to_string(k.extend));
    Head h;
    h.entry(7, k.torque ? 1 : k.curve, k.torque ? k.curve : 1);
    h.c.state.EXTINTERP = k.extend;
    AxialWork w;
    AxialNodeRows rows;
    const double v = k.torque ? torsion(h, 7, k.d) : axial(h, 7, k.d, w, rows);
    EXPECT_DOUBLE_EQ(v, k.expect);
    const HeadWarning kind = k.torque ? HeadWarning::Torsion : k.d > 0 ? HeadWarning::Bearing : HeadWarning::Pullout;
    for (HeadWarning any : {HeadWarning::Bearing, HeadWarning::Pullout, HeadWarning::Torsion})
      EXPECT_EQ(h.count(any), k.text != nullptr && any == kind ? 1 : 0);
    const std::string file = h.warnings();
    if (k.text == nullptr) {
      EXPECT_EQ(file, "");
      continue;
    }
    std::ostringstream want;
    const double* x = k.torque ? (k.curve > 0 ? h.c.torque.user[1].rot.data() : h.c.torque.gen[1].rot.data())
                               : (k.curve > 0 ? h.c.axhead.user[1].disp.data() : h.c.axhead.gen[2].disp.data());
    const int n = k.torque ? torqueCurveRef(h.c.torque, k.curve).npt : axialCurveRef(h.c, k.curve).npt;
    const double limit = k.d > 0 ? x[n] : x[1];
    want << "\n     ** WARNING **  " << k.text << "  PILE GROUP    7\n                    "
         << (k.torque ? "ROTATION =" : "AX. DISP.=") << editE(k.d, 12, 4) << " > " << editE(limit, 12, 4)
         << "     " << (k.torque ? "T. MOMENT=" : "AX. FORCE=") << editE(k.expect, 12, 4) << "\n";
    EXPECT_EQ(file, want.str());
  }
}

// One written-out record, so that the edit descriptors themselves are
// checked: a pull-out past the first point of user curve 1.
TEST(PileHeadResponse, PulloutRecordLiterally) {
  Head h;
  h.entry(12, 1);
  AxialWork w;
  AxialNodeRows rows;
  EXPECT_EQ(axial(h, 12, -2.5, w, rows), 0.0);
  EXPECT_EQ(h.warnings(),
            "\n     ** WARNING **  APPARENT FAILURE IN PULL OUT      PILE GROUP   12\n"
            "                    AX. DISP.= -0.2500E+01 >  -0.1000E+01     AX. FORCE=  0.0000E+00\n");
}

// Outside the residual evaluation the same trials give the same values and
// record nothing; d = 0 gives 0 without reading the curve and clears the
// node arrays.
TEST(PileHeadResponse, WarningsOnlyWhileRecording) {
  Head h;
  h.entry(3, 1);
  h.c.state.WARNREC = 0;
  AxialWork w;
  AxialNodeRows rows;
  for (int extend : {0, 1}) {
    h.c.state.EXTINTERP = extend;
    EXPECT_EQ(axial(h, 3, 3.0, w, rows), extend == 1 ? 100.0 : 0.0);
    EXPECT_EQ(axial(h, 3, -3.0, w, rows), extend == 1 ? -50.0 : 0.0);
    EXPECT_EQ(torsion(h, 3, 0.5), extend == 1 ? 800.0 : 0.0);
  }
  for (HeadWarning k : {HeadWarning::Bearing, HeadWarning::Pullout, HeadWarning::Torsion}) EXPECT_EQ(h.count(k), 0);

  h.c.state.WARNREC = 1;
  h.c.piles.PILETAB.LSCURVE[3] = 40;  // would select no curve: d = 0 never looks
  rows.move.fill(7.0);
  rows.force.fill(7.0);
  EXPECT_EQ(axial(h, 3, 0.0, w, rows), 0.0);
  for (int r = 0; r <= lim::kNodeRows; ++r) {
    EXPECT_EQ(rows.move[static_cast<std::size_t>(r)], 0.0);
    EXPECT_EQ(rows.force[static_cast<std::size_t>(r)], 0.0);
  }
  EXPECT_EQ(h.warnings(), "");
}

// Initial slopes: the segment that reaches the origin from the pull-out
// side; a curve wholly on the pull-out side takes its last segment, a curve
// from the origin its first.
TEST(PileHeadResponse, InitialSlopes) {
  Head h;
  h.entry(4, 1, 1);
  h.entry(5, -2, -1);
  double s = 0.0;
  AXKINIT(h.c, 4, s);
  EXPECT_EQ(s, (0.0 - -30.0) / (0.0 - -0.25));  // 120
  AXKINIT(h.c, 5, s);
  EXPECT_EQ(s, 190.0 / 0.125);  // points 9 and 10
  TORKINIT(h.c.piles.PILETAB, h.c.torque, 4, s);
  EXPECT_EQ(s, 600.0 / 0.01);
  TORKINIT(h.c.piles.PILETAB, h.c.torque, 5, s);
  EXPECT_EQ(s, 950.0 / 0.0025);

  AxHeadCurve& u = h.c.axhead.user[1];
  test::setCurve(u.npt, u.disp, u.load, {{-2.0, -40.0}, {-1.0, -30.0}, {-0.5, -20.0}});
  AXKINIT(h.c, 4, s);
  EXPECT_EQ(s, 20.0);
  test::setCurve(u.npt, u.disp, u.load, {{0.0, 0.0}, {0.5, 30.0}, {1.0, 40.0}});
  AXKINIT(h.c, 4, s);
  EXPECT_EQ(s, 60.0);
}

// The detailed axial solution under AXVARSW: the head force and the node
// movements are AXSOLVE's, the node forces carry the axial factor (the head
// force does not); a user curve never runs it; past the bearing end the
// curve's answer stands with zero node arrays; a head displacement below
// 1e-25 returns itself.
TEST(PileHeadResponse, DetailedAxialSolution) {
  Head h;
  RunContext& c = h.c;
  c.solv.AXVARSW = 1;
  h.entry(1, -1, 1, 0.8);
  h.entry(2, 1, 1, 0.8);
  const AxHeadCurve& g = c.axhead.gen[1];
  ASSERT_EQ(g.npt, 19);
  AxialWork w;
  AxialNodeRows rows;
  for (double d : {0.5 * g.disp[12], 0.5 * (g.disp[14] + g.disp[15]), 0.5 * g.disp[3]}) {
    SCOPED_TRACE(d);
    const double F = axial(h, 1, d, w, rows);
    AxialWork w2;
    NodeRows mv{}, fv{};
    RunStatus st;
    TZPILECURVES(c, 1, 2, st, w2);
    QWTIPCURVE(c, 1, 2, d, st, w2);
    AXSOLVE(c, 1, 2, d, st, w2, mv, fv);
    ASSERT_EQ(st, 0);
    EXPECT_NE(fv[4], 0.0);
    EXPECT_EQ(F, fv[4]);
    for (int r = 1; r <= lim::kNodeRows; ++r) {
      EXPECT_EQ(rows.move[static_cast<std::size_t>(r)], mv[static_cast<std::size_t>(r)]);
      EXPECT_EQ(rows.force[static_cast<std::size_t>(r)], fv[static_cast<std::size_t>(r)] * 0.8);
    }
  }
  EXPECT_EQ(c.state.IERRCODE.get(), 0);

  // User curve: the curve's force, arrays untouched.
  EXPECT_EQ(axial(h, 2, 0.5, w, rows), 40.0);
  EXPECT_TRUE(std::all_of(rows.force.begin(), rows.force.end(), [](double v) { return v == 0.0; }));
  EXPECT_TRUE(std::all_of(rows.move.begin(), rows.move.end(), [](double v) { return v == 0.0; }));

  // Past the bearing end of the generated curve.
  EXPECT_EQ(axial(h, 1, 2.0 * g.disp[19], w, rows), 0.0);
  EXPECT_TRUE(std::all_of(rows.force.begin(), rows.force.end(), [](double v) { return v == 0.0; }));
  EXPECT_EQ(h.count(HeadWarning::Bearing), 1);

  EXPECT_EQ(axial(h, 1, 1e-30, w, rows), 1e-30);
}

// 200 piles on four threads give the forces, torques, node arrays, counters
// and warning records of one thread; every record stays whole.
TEST(PileHeadResponse, ParallelPilesMatchOneThread) {
  constexpr int kPiles = 200;
  struct Out {
    std::vector<double> F, T, head;
    std::array<int, 3> counts{};
    std::vector<std::string> blocks;
  };
  auto run = [&](int threads) {
    Head h;
    RunContext& c = h.c;
    c.solv.AXVARSW = 1;
    c.state.EXTINTERP = 0;
    const double far = c.axhead.gen[1].disp[19];
    for (int p = 1; p <= kPiles; ++p) h.entry(p, p % 3 == 0 ? 1 : p % 3 == 1 ? -1 : -2, p % 2 == 0 ? 1 : -1, 0.9);
    Out o;
    o.F.assign(kPiles + 1, 0.0);
    o.T.assign(kPiles + 1, 0.0);
    o.head.assign(kPiles + 1, 0.0);
    RunStatus st;
#pragma omp parallel num_threads(threads)
    {
      auto w = std::make_unique<AxialWork>();
      auto rows = std::make_unique<AxialNodeRows>();
#pragma omp for schedule(static)
      for (int p = 1; p <= kPiles; ++p) {
        const double s = (p % 17) / 16.0;  // 0 .. 1
        const double d = p % 3 == 1 ? (-1.2 + 2.4 * s) * far : -2.5 + 5.0 * s;
        const auto P = static_cast<std::size_t>(p);
        PILEAXIAL(c, p, o.F[P], d, *w, *rows, st);
        o.head[P] = rows->force[4];
        PILETORSION(c, p, std::array<double, 6>{0, 0, 0, -0.06 + 0.12 * (p % 13) / 12.0, 0, 0}, o.T[P]);
      }
    }
    EXPECT_EQ(st, 0);
    for (int k = 0; k < 3; ++k) o.counts[static_cast<std::size_t>(k)] = c.state.WARNCOUNTS[static_cast<std::size_t>(k)];
    o.blocks = test::warningBlocks(h.warnings(), true);
    return o;
  };
  const Out one = run(1);
  const Out four = run(4);
  EXPECT_GT(one.counts[0], 0);
  EXPECT_GT(one.counts[1], 0);
  EXPECT_GT(one.counts[2], 0);
  EXPECT_EQ(static_cast<int>(one.blocks.size()), one.counts[0] + one.counts[1] + one.counts[2]);
  EXPECT_EQ(one.F, four.F);
  EXPECT_EQ(one.T, four.T);
  EXPECT_EQ(one.head, four.head);
  EXPECT_EQ(one.counts, four.counts);
  EXPECT_EQ(one.blocks, four.blocks);
}

}  // namespace
}  // namespace kelmo
