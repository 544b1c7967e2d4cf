// Axial head response of a pile row in a plane analysis: the force read from
// user and generated head curves, the ends of the curves with and without the
// extension option, the plane warning records and their counters, the
// detailed axial solution, and a parallel loop over rows against one thread.
#include "pile/axial2d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "run/format.h"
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

// The pile of the space head-response tests; a plane entry's curve number and
// axial factor.
struct Row : test::HeadCurvesPile {
  void entry(int e, int ls, double axfact = 1.0) { HeadCurvesPile::entry(e, ls, 1, axfact); }
};

double axial(Row& r, int e, double d, AxialWork& w, AxialNodeRows& rows) {
  double F = -1.0;
  RunStatus st;
  PILEAXIAL2D(r.c, e, F, d, w, rows, st);
  EXPECT_EQ(st, 0);
  return F;
}

bool allZero(const NodeRows& a) {
  return std::all_of(a.begin(), a.end(), [](double v) { return v == 0.0; });
}

// Forces at points, between points and at the first point, and beyond either
// end with and without the extension; the plane warning records byte for
// byte and their counters.
TEST(PileAxial2D, ForceFromTheCurvesAndWarnings) {
  struct Case {
    int curve;
    double d;
    int extend;
    double expect;
    const char* text;  // the warning, or nullptr for none
  };
  const Case cases[] = {
      {1, 0.25, 0, 20.0, nullptr},
      {1, 0.5, 0, 40.0, nullptr},
      {1, -1.0, 0, -50.0, nullptr},  // the first point itself: no warning
      {1, 2.0, 0, 100.0, nullptr},
      {1, -0.125, 0, -15.0, nullptr},
      {1, 3.0, 0, 0.0, "APPARENT FAILURE IN BEARING     "},
      {1, 3.0, 1, 100.0, "MAXIMUM LOAD REACHED IN BEARING  "},
      {1, -2.0, 0, 0.0, "APPARENT FAILURE IN PULL OUT    "},
      {1, -2.0, 1, -50.0, "MAXIMUM LOAD REACHED IN PULLOUT  "},
      {-2, 0.25, 0, 360.0, nullptr},    // point 12
      {-2, 0.3125, 0, 435.0, nullptr},  // half way to point 13 (510)
      {-2, -0.0625, 0, -95.0, nullptr},
      {-2, 1.5, 1, 990.0, "MAXIMUM LOAD REACHED IN BEARING  "},
      {-2, -1.5, 0, 0.0, "APPARENT FAILURE IN PULL OUT    "},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE("curve " + std::to_string(k.curve) + " at " + std::to_string(k.d) + " extend " +
                 std::to_string(k.extend));
    Row r;
    r.entry(7, k.curve);
    r.c.state.EXTINTERP = k.extend;
    AxialWork w;
    AxialNodeRows rows;
    EXPECT_DOUBLE_EQ(axial(r, 7, k.d, w, rows), k.expect);
    EXPECT_TRUE(allZero(rows.move) && allZero(rows.force));
    const HeadWarning kind = k.d > 0 ? HeadWarning::Bearing : HeadWarning::Pullout;
    for (HeadWarning any : {HeadWarning::Bearing, HeadWarning::Pullout, HeadWarning::Torsion})
      EXPECT_EQ(r.count(any), k.text != nullptr && any == kind ? 1 : 0);
    const std::string file = r.warnings();
    if (k.text == nullptr) {
      EXPECT_EQ(file, "");
      continue;
    }
    const HeadCurveRef cv = axialCurveRef(r.c, k.curve);
    const double limit = k.d > 0 ? cv.x[cv.npt] : cv.x[1];
    std::ostringstream want;
    want << "\n     ** WARNING **  " << k.text << "  PILE GROUP    7\n                    AX. DISP.="
         << editE(k.d, 12, 4) << " > " << editE(limit, 12, 4) << "     AX. FORCE=" << editE(k.expect, 12, 4)
         << "\n";
    EXPECT_EQ(file, want.str());
  }
}

// Written-out records, so the texts and edit descriptors are checked as
// they stand: 32 and 33 characters, and ' > ' also below the first point.
TEST(PileAxial2D, RecordsLiterally) {
  Row r;
  r.entry(12, 1);
  AxialWork w;
  AxialNodeRows rows;
  r.c.state.EXTINTERP = 0;
  EXPECT_EQ(axial(r, 12, 2.5, w, rows), 0.0);
  r.c.state.EXTINTERP = 1;
  EXPECT_EQ(axial(r, 12, -2.5, w, rows), -50.0);
  EXPECT_EQ(r.warnings(),
            "\n     ** WARNING **  APPARENT FAILURE IN BEARING       PILE GROUP   12\n"
            "                    AX. DISP.=  0.2500E+01 >   0.2000E+01     AX. FORCE=  0.0000E+00\n"
            "\n     ** WARNING **  MAXIMUM LOAD REACHED IN PULLOUT    PILE GROUP   12\n"
            "                    AX. DISP.= -0.2500E+01 >  -0.1000E+01     AX. FORCE= -0.5000E+02\n");
  EXPECT_EQ(r.count(HeadWarning::Bearing), 1);
  EXPECT_EQ(r.count(HeadWarning::Pullout), 1);
}

// Outside the residual evaluation the same trials give the same forces and
// record nothing; d = 0 gives 0 without reading the curve and clears the
// node arrays.
TEST(PileAxial2D, WarningsOnlyWhileRecordingAndZeroDisplacement) {
  Row r;
  r.entry(3, 1);
  r.c.state.WARNREC = 0;
  AxialWork w;
  AxialNodeRows rows;
  for (int extend : {0, 1}) {
    r.c.state.EXTINTERP = extend;
    EXPECT_EQ(axial(r, 3, 3.0, w, rows), extend == 1 ? 100.0 : 0.0);
    EXPECT_EQ(axial(r, 3, -3.0, w, rows), extend == 1 ? -50.0 : 0.0);
  }
  EXPECT_EQ(r.count(HeadWarning::Bearing), 0);
  EXPECT_EQ(r.count(HeadWarning::Pullout), 0);

  r.c.state.WARNREC = 1;
  r.c.solv.AXVARSW = 1;
  r.c.piles.PILETAB.LSCURVE[3] = -40;  // would select no curve: d = 0 never looks
  rows.move.fill(7.0);
  rows.force.fill(7.0);
  EXPECT_EQ(axial(r, 3, 0.0, w, rows), 0.0);
  EXPECT_TRUE(allZero(rows.move) && allZero(rows.force));
  EXPECT_EQ(r.warnings(), "");
}

// The detailed axial solution under AXVARSW 1: inside the generated curve
// and, with the extension on, past either end (a plane row goes on to the
// solution there), the head force and node movements are AXSOLVE's and the
// node forces carry the axial factor. Without the extension a failure past
// an end returns 0 with empty arrays; a user curve never runs the solution;
// a head displacement below 1e-25 returns itself.
TEST(PileAxial2D, DetailedAxialSolution) {
  Row r;
  RunContext& c = r.c;
  c.solv.AXVARSW = 1;
  r.entry(1, -1, 0.8);
  r.entry(2, 1, 0.8);
  const AxHeadCurve& g = c.axhead.gen[1];
  ASSERT_EQ(g.npt, 19);
  AxialWork w;
  AxialNodeRows rows;
  struct Trial {
    double d;
    int extend;
  };
  const Trial trials[] = {{0.5 * g.disp[12], 0},
                          {0.5 * (g.disp[14] + g.disp[15]), 0},
                          {0.5 * g.disp[3], 0},
                          {1.5 * g.disp[19], 1},
                          {1.5 * g.disp[1], 1}};
  for (const Trial& t : trials) {
    SCOPED_TRACE(t.d);
    c.state.EXTINTERP = t.extend;
    const double F = axial(r, 1, t.d, w, rows);
    AxialWork w2;
    NodeRows mv{}, fv{};
    RunStatus st;
    TZPILECURVES(c, 1, 2, st, w2);
    QWTIPCURVE(c, 1, 2, t.d, st, w2);
    AXSOLVE(c, 1, 2, t.d, st, w2, mv, fv);
    ASSERT_EQ(st, 0);
    EXPECT_NE(fv[4], 0.0);
    EXPECT_EQ(F, fv[4]);
    for (int k = 1; k <= lim::kNodeRows; ++k) {
      EXPECT_EQ(rows.move[static_cast<std::size_t>(k)], mv[static_cast<std::size_t>(k)]);
      EXPECT_EQ(rows.force[static_cast<std::size_t>(k)], fv[static_cast<std::size_t>(k)] * 0.8);
    }
  }
  EXPECT_EQ(c.state.IERRCODE.get(), 0);
  EXPECT_EQ(r.count(HeadWarning::Bearing), 1);
  EXPECT_EQ(r.count(HeadWarning::Pullout), 1);

  c.state.EXTINTERP = 0;
  for (double d : {2.0 * g.disp[19], 2.0 * g.disp[1]}) {
    EXPECT_EQ(axial(r, 1, d, w, rows), 0.0);
    EXPECT_TRUE(allZero(rows.move) && allZero(rows.force));
  }
  EXPECT_EQ(r.count(HeadWarning::Bearing), 2);
  EXPECT_EQ(r.count(HeadWarning::Pullout), 2);

  EXPECT_EQ(axial(r, 2, 0.5, w, rows), 40.0);
  EXPECT_TRUE(allZero(rows.move) && allZero(rows.force));

  EXPECT_EQ(axial(r, 1, 1e-30, w, rows), 1e-30);
}

// 150 rows on four threads give the forces, node arrays, counters and
// warning records of one thread; every record stays whole.
TEST(PileAxial2D, ParallelRowsMatchOneThread) {
  constexpr int kRows = 150;
  struct Out {
    std::vector<double> F, head, mid;
    std::array<int, 2> counts{};
    std::vector<std::string> blocks;
  };
  auto run = [&](int threads) {
    Row r;
    RunContext& c = r.c;
    c.solv.AXVARSW = 1;
    const double far = c.axhead.gen[1].disp[19];
    for (int p = 1; p <= kRows; ++p) r.entry(p, p % 3 == 0 ? 1 : p % 3 == 1 ? -1 : -2, 0.9);
    Out o;
    o.F.assign(kRows + 1, 0.0);
    o.head.assign(kRows + 1, 0.0);
    o.mid.assign(kRows + 1, 0.0);
    RunStatus st;
#pragma omp parallel num_threads(threads)
    {
      auto w = std::make_unique<AxialWork>();
      auto rows = std::make_unique<AxialNodeRows>();
#pragma omp for schedule(static)
      for (int p = 1; p <= kRows; ++p) {
        const double s = (p % 17) / 16.0;  // 0 .. 1
        const double d = p % 3 == 1 ? (-1.2 + 2.4 * s) * far : -2.5 + 5.0 * s;
        const auto P = static_cast<std::size_t>(p);
        PILEAXIAL2D(c, p, o.F[P], d, *w, *rows, st);
        o.head[P] = rows->force[4];
        o.mid[P] = rows->move[20];
      }
    }
    EXPECT_EQ(st, 0);
    o.counts = {r.count(HeadWarning::Bearing), r.count(HeadWarning::Pullout)};
    o.blocks = test::warningBlocks(r.warnings(), false);
    return o;
  };
  const Out one = run(1);
  const Out four = run(4);
  EXPECT_GT(one.counts[0], 0);
  EXPECT_GT(one.counts[1], 0);
  EXPECT_EQ(static_cast<int>(one.blocks.size()), one.counts[0] + one.counts[1]);
  EXPECT_TRUE(std::any_of(one.head.begin(), one.head.end(), [](double v) { return v != 0.0; }));
  EXPECT_EQ(one.F, four.F);
  EXPECT_EQ(one.head, four.head);
  EXPECT_EQ(one.mid, four.mid);
  EXPECT_EQ(one.counts, four.counts);
  EXPECT_EQ(one.blocks, four.blocks);
}

}  // namespace
}  // namespace kelmo
