// The section and p-y blocks of the plot file: stations, flags, half
// increments and their sums, the mirrored points, and the sum of two curves.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "control/end_run_fixture.h"
#include "run/f32.h"
#include "context/soil_lookup.h"
#include "soil/axial/axplot.h"
#include "soil/lateral/pyplot.h"

namespace kelmo {
namespace {

using plotdetail::PlotCurve;
using test::Prepared;

PlotCurve curve(std::initializer_list<std::pair<double, double>> pts) {
  PlotCurve c;
  int k = 1;
  for (auto [y, p] : pts) {
    c.y[k] = y;
    c.p[k] = p;
    ++k;
  }
  return c;
}

TEST(PlotCurveSum, OnTheCurveWithTheSmallerLastDeflection) {
  const PlotCurve a = curve({{0, 0}, {1, 10}, {2, 14}, {4, 16}});
  const PlotCurve b = curve({{0, 0}, {0.5, 3}, {1.5, 6}, {3, 9}});
  // b ends first: the sum lies on b's deflections, a read in between.
  const PlotCurve s = plotdetail::sumCurves(a, b, 4);
  const double ys[4] = {0, 0.5, 1.5, 3};
  const double ps[4] = {0, 3 + 5, 6 + 12, 9 + 15};
  for (int k = 1; k <= 4; ++k) {
    EXPECT_DOUBLE_EQ(s.y[k], ys[k - 1]);
    EXPECT_DOUBLE_EQ(s.p[k], ps[k - 1]);
  }
  // Equal last deflections: the second curve is the base.
  const PlotCurve c = curve({{0, 0}, {2, 4}, {4, 6}, {4.5, 7}});
  const PlotCurve d = curve({{0, 0}, {1, 1}, {3, 3}, {4.5, 5}});
  const PlotCurve t = plotdetail::sumCurves(c, d, 4);
  EXPECT_DOUBLE_EQ(t.y[3], 3.0);
  EXPECT_DOUBLE_EQ(t.p[3], 3.0 + 5.0);
}

TEST(PlotCurveSum, BeyondTheLastPointTheLastForceHolds) {
  // A list that does not increase leaves base deflections beyond the other
  // curve: its last force holds (no line through the first two points), and
  // two equal deflections divide by nothing.
  const PlotCurve o = curve({{0, 0}, {1, 10}, {1, 12}, {2, 15}});
  EXPECT_DOUBLE_EQ(plotdetail::forceAt(o, 4, 5.0), 15.0);
  EXPECT_DOUBLE_EQ(plotdetail::forceAt(o, 4, 1.0), 10.0);
  EXPECT_DOUBLE_EQ(plotdetail::forceAt(o, 4, 1.5), 13.5);
  const PlotCurve flat = curve({{0, 0}, {0, 0}});
  EXPECT_DOUBLE_EQ(plotdetail::forceAt(flat, 2, 0.0), 0.0);
  EXPECT_TRUE(std::isfinite(plotdetail::forceAt(flat, 2, 1.0)));
}

// The plot file of a fixture, written as the analysis control writes it.
struct Plotted {
  Prepared pr;
  RunStatus status{0};
  std::vector<std::string> lines;
  explicit Plotted(const std::string& input, void (*tweak)(RunContext&) = nullptr) : pr(input) {
    RunContext& c = pr.c;
    if (tweak != nullptr) tweak(c);
    c.state.PYOUTMODE = 1;
    c.py.PYPLOTMODE = 1;
    plotFileHeader(c);
    for (int p = 1; p <= c.state.NPILES; ++p) {
      PILEPLOT(c, p);
      PYPLOT(c, p, status);
    }
    lines = test::splitLines(pr.file(test::kPlotRec));
  }
};

TEST(PyPlot, StationsFlagsHalvesAndMirror) {
  Plotted r(test::fixtureText("plot_space.inp"));
  EXPECT_EQ(r.status, 0);
  const auto b = test::plotBlock(r.lines, 1, 1);
  ASSERT_EQ(b.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(b[static_cast<std::size_t>(i)].j, i + 1);
    EXPECT_DOUBLE_EQ(b[static_cast<std::size_t>(i)].X, 120.0 * i);  // nodes, from the head
  }
  // The middle of increment 1 lies 12 in above the ground: no curve.
  EXPECT_EQ(b[0].flag, (std::vector<int>{0, 0, 1}));
  EXPECT_TRUE(b[0].pts.empty());
  // Below: 33 points, 1 to 33, point 17 the origin, the first 16 the last
  // 16 mirrored through it.
  for (std::size_t i = 1; i < 5; ++i) {
    ASSERT_EQ(b[i].flag, (std::vector<int>{1, 33, 1})) << "node " << i + 1;
    ASSERT_EQ(b[i].pts.size(), 33u);
    for (int k = 1; k <= 33; ++k) EXPECT_EQ(b[i].pts[static_cast<std::size_t>(k - 1)][0], k);
    EXPECT_EQ(b[i].pts[16][1], 0.0);
    EXPECT_EQ(b[i].pts[16][2], 0.0);
    for (std::size_t k = 0; k < 16; ++k) {
      EXPECT_EQ(b[i].pts[k][1], -b[i].pts[32 - k][1]);
      EXPECT_EQ(b[i].pts[k][2], -b[i].pts[32 - k][2]);
    }
  }
  // Node 2 carries the half increment below it alone: the code 13 soft clay
  // curve at 180 in (e50 0.01, b 24 in), times half the increment (60 in):
  // y = 8 y50 times the default fractions, p = pu/2 (y/y50)^(1/3) up to 8 y50.
  const double y50 = 2.5 * SOILE50(r.pr.c.soil.prof, 180.0) * 24.0;
  const double top = b[1].pts[32][2];  // pu * 60, at 1.2 * 8 y50
  const double fr[17] = {0.0,       f32(0.00025), f32(0.0025), f32(0.0075), f32(0.02), f32(0.04),
                         f32(0.06), f32(0.10),    f32(0.15),   f32(0.225),  f32(0.30), f32(0.40),
                         f32(0.50), f32(0.65),    f32(0.80),   1.0,         f32(1.2)};
  for (int k = 0; k < 16; ++k) {
    const auto& pt = b[1].pts[static_cast<std::size_t>(16 + k)];
    const double y = 8.0 * y50 * fr[k];
    EXPECT_NEAR(pt[1], y, 1e-7 * y + 1e-12);
    EXPECT_NEAR(pt[2], 0.5 * top * std::cbrt(y / y50), 1e-7 * top) << "point " << 17 + k;
  }
  EXPECT_EQ(b[1].pts[31][2], top);  // 8 y50: the ultimate resistance
  // The tip carries the last half increment alone; node 4 adds it to the
  // one above, on the deflections of the shorter curve (the deeper one here).
  for (std::size_t k = 0; k < 33; ++k) {
    EXPECT_EQ(b[3].pts[k][1], b[4].pts[k][1]);
    if (k > 16) {
      EXPECT_GT(b[3].pts[k][2], b[4].pts[k][2]);
    }
  }
  // Pile 2 (battered, ground 2 ft below its head) is below ground everywhere.
  for (const auto& n : test::plotBlock(r.lines, 2, 1)) EXPECT_EQ(n.flag, (std::vector<int>{1, 33, 1}));
}

TEST(PyPlot, NodesOfAUserCurveLayerCarryNoCurve) {
  // Layer 2 (code 13) set to user curves after the echo: the node over it
  // gets no curve; the next one only its own half increment.
  Plotted user(test::fixtureText("plot_space.inp"), [](RunContext& c) { c.soil.layers.LAYCODE[2] = 5; });
  Plotted clay(test::fixtureText("plot_space.inp"));
  const auto u = test::plotBlock(user.lines, 1, 1);
  const auto s = test::plotBlock(clay.lines, 1, 1);
  ASSERT_EQ(u.size(), 5u);
  EXPECT_EQ(u[1].flag, (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(u[2].flag, (std::vector<int>{1, 33, 1}));
  // Node 3 alone is the half increment 3, which node 4 in the full run
  // sums with half increment 4: node 4 = node 4 of the full run.
  EXPECT_EQ(u[3].pts, s[3].pts);
  EXPECT_EQ(u[4].pts, s[4].pts);
  for (std::size_t k = 17; k < 33; ++k) EXPECT_LT(u[2].pts[k][2], s[2].pts[k][2]);
}

TEST(PyPlot, TipBelowGroundWithNegativeCoordinates) {
  // The whole plane fixture 25 m higher: every coordinate negative. The tip
  // node still carries its curve.
  std::string t = test::fixtureText("plot_plane.inp");
  t = test::replaced(t, "0 -1.2 10 0.5\n", "-25 -1.2 10 0.5\n");
  t = test::replaced(t, "0.2 1.2 0 1.5\n", "-24.8 1.2 0 1.5\n");
  t = test::replaced(t, "0 20\n2 9\n", "-25 -5\n2 9\n");
  Plotted r(t);
  EXPECT_EQ(r.status, 0);
  for (int p = 1; p <= 2; ++p) {
    const auto b = test::plotBlock(r.lines, p, 1);
    ASSERT_EQ(b.size(), 5u);
    EXPECT_LT(b[4].X, 0.0);
    for (const auto& n : b) EXPECT_EQ(n.flag, (std::vector<int>{1, 5, 1})) << "pile " << p << " node " << n.j;
  }
}

TEST(PyPlot, OwnPiAndNodeTablesLeftAsTheyWere) {
  Prepared pr(test::fixtureText("plot_plane.inp"));
  RunContext& c = pr.c;
  c.num.pi = 3.0;  // whatever the shared word holds
  const auto depth = c.piles.NODEDEPTH.v;
  const auto first = c.piles.LAYNODES.firstNode;
  c.state.PYOUTMODE = 1;
  c.py.PYPLOTMODE = 1;
  RunStatus st{0};
  PILEPLOT(c, 1);
  PYPLOT(c, 1, st);
  TZPLOTOUT(c, 1, st);
  EXPECT_EQ(c.num.pi, 3.0);
  EXPECT_TRUE(c.piles.NODEDEPTH.v == depth);
  EXPECT_TRUE(c.piles.LAYNODES.firstNode == first);
  const auto l = test::splitLines(pr.file(test::kPlotRec));
  // The orientation of a pile battered 10 degrees: cos and sin of 80.
  ASSERT_GE(l.size(), 5u);
  EXPECT_EQ(l[3], "            0.17364818      0.98480775    ");
  EXPECT_EQ(l[4], "           -0.98480775      0.17364818    ");
}

}  // namespace
}  // namespace kelmo
