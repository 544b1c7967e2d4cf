// The axial and torsion blocks of the plot file against the t-z rules by
// hand: half increments, their sums, the tip curve in compression.
#include <gtest/gtest.h>

#include <array>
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

using test::Prepared;

// Driven pile in clay: fixed movements (inches) and ratios of t_max.
constexpr std::array<double, 10> kZ{0.0,       f32(0.01), f32(0.02), f32(0.04), f32(0.06),
                                    f32(0.08), f32(0.12), f32(0.16), f32(0.5),  f32(10.0)};
constexpr std::array<double, 10> kT{0.0,       f32(0.18), f32(0.38), f32(0.79), f32(0.97),
                                    f32(1.0),  f32(0.97), f32(0.93), f32(0.93), f32(0.93)};
const double kPiS = f32(3.1415927);

struct AxPlotted {
  Prepared pr;
  RunStatus status{0};
  std::vector<test::PlotNode> axial, torsion;
  explicit AxPlotted(const std::string& input) : pr(input) {
    RunContext& c = pr.c;
    c.num.pi = 3.0;
    plotFileHeader(c);
    TZPLOTOUT(c, 1, status);
    TRPLOTOUT(c, 1, status);
    const auto l = test::splitLines(pr.file(test::kPlotRec));
    axial = test::plotBlock(l, 1, 2);
    torsion = test::plotBlock(l, 1, 3);
  }
};

void expectNear(double v, double e, const std::string& what) { EXPECT_NEAR(v, e, 1e-7 * std::fabs(e) + 1e-9) << what; }

// Space fixture, pile 1: driven, D 24 in, 40 ft in 4 plot increments of
// 120 in, ground 72 in below the head; side friction from the profile.
TEST(AxPlot, HalvesSumsAndTheTip) {
  AxPlotted r(test::fixtureText("plot_space.inp"));
  EXPECT_EQ(r.status, 0);
  RunContext& c = r.pr.c;
  EXPECT_EQ(c.num.pi, 3.0);  // the shared pi is left alone
  ASSERT_EQ(r.axial.size(), 5u);
  const double half = 0.5 * kPiS * 24.0 * 120.0;
  RunStatus st{0};
  const double t2 = SOILFSMAX(c, 180.0, st), t3 = SOILFSMAX(c, 300.0, st), t4 = SOILFSMAX(c, 420.0, st);
  ASSERT_EQ(st, 0);
  // Node 1: its increment middle (60 in) lies above the ground surface.
  EXPECT_EQ(r.axial[0].flag, (std::vector<int>{0, 0}));
  EXPECT_TRUE(r.axial[0].pts.empty());
  auto check = [&](const test::PlotNode& n, double tsum, const std::string& what) {
    ASSERT_EQ(n.flag, (std::vector<int>{1, 19})) << what;
    ASSERT_EQ(n.pts.size(), 19u) << what;
    for (int i = 1; i <= 10; ++i) {
      const auto& pt = n.pts[static_cast<std::size_t>(8 + i)];
      EXPECT_EQ(pt[0], 9 + i);
      expectNear(pt[1], kZ[static_cast<std::size_t>(i - 1)], what + " movement");
      expectNear(pt[2], kT[static_cast<std::size_t>(i - 1)] * tsum * half, what + " force");
    }
    for (int i = 1; i <= 9; ++i) {
      EXPECT_EQ(n.pts[static_cast<std::size_t>(i - 1)][1], -n.pts[static_cast<std::size_t>(19 - i)][1]);
      EXPECT_EQ(n.pts[static_cast<std::size_t>(i - 1)][2], -n.pts[static_cast<std::size_t>(19 - i)][2]);
    }
  };
  check(r.axial[1], t2, "node 2 (own half only)");
  check(r.axial[2], t2 + t3, "node 3");
  check(r.axial[3], t3 + t4, "node 4");

  // The tip: pulled, the last half increment; pushed, plus the tip curve of
  // a driven pile in clay (parabola to Q at 8 e50 D, 10 times that last).
  const auto& tip = r.axial[4];
  ASSERT_EQ(tip.pts.size(), 19u);
  for (int i = 1; i <= 9; ++i) expectNear(tip.pts[static_cast<std::size_t>(i - 1)][2], -kT[static_cast<std::size_t>(10 - i)] * t4 * half, "uplift");
  const double qt = SOILQTMAX(c, 480.0, st);
  const double e50 = SOILE50(c.soil.prof, 480.0);
  const double Q = qt * 100.0;
  const double wf = 8.0 * e50 * 24.0;
  ASSERT_LT(10.0 * wf, 10.0);  // the last movement lies beyond the tip curve
  const double k = 0.5 * Q / std::sqrt(2.0 * 24.0 * e50);
  const double w2 = wf / 8.0;
  const double q2 = k * std::sqrt(w2);
  // 0.08 in lies between the tip curve's first two points.
  expectNear(tip.pts[14][2], kT[5] * t4 * half + q2 * kZ[5] / w2, "compression at 0.08 in");
  // Beyond the last tip point the tip load holds at Q.
  expectNear(tip.pts[18][2], kT[9] * t4 * half + Q, "compression at 10 in");
}

TEST(AxPlot, TorsionIsTheAxialCurveOnTheRadius) {
  AxPlotted r(test::fixtureText("plot_space.inp"));
  ASSERT_EQ(r.torsion.size(), 5u);
  const double rad = 12.0;
  for (std::size_t j = 0; j < 5; ++j) {
    ASSERT_EQ(r.torsion[j].flag, r.axial[j].flag);
    ASSERT_EQ(r.torsion[j].pts.size(), r.axial[j].pts.size());
    // The tip adds no tip curve to the twist: its uplift side stands for both.
    for (std::size_t k = 0; k < r.torsion[j].pts.size(); ++k) {
      const auto& a = j == 4 && k >= 10 ? r.axial[j].pts[18 - k] : r.axial[j].pts[k];
      const double sign = j == 4 && k >= 10 ? -1.0 : 1.0;
      expectNear(r.torsion[j].pts[k][1], sign * a[1] / rad, "rotation");
      expectNear(r.torsion[j].pts[k][2], sign * a[2] * rad, "torque");
    }
  }
}

// A drilled shaft in unit system 3: beta 1.2 at every depth, side friction
// from the rules (the profile gives none).
TEST(AxPlot, DrilledShaftSideFrictionByTheRules) {
  std::string t = test::fixtureText("plot_space.inp");
  t = test::replaced(t, "1 3 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 0", "3 3 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 0");
  t = test::replaced(t, "40 40 1\n", "40 40 2\n");
  t = test::replaced(t, "0.01 0.25 600 9500", "0.01 0.25 0 9500");
  t = test::replaced(t, "0.01 0.25 700 9800", "0.01 0.25 0 9800");
  AxPlotted r(t);
  EXPECT_EQ(r.status, 0);
  RunContext& c = r.pr.c;
  RunStatus st{0};
  // Node 2: own half at 180 in (layer 2, code 13, cohesive): 0.55 c.
  const double coh = SOILCOH(c, 180.0, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(r.axial[1].pts.size(), 19u);
  // The drilled-shaft cohesive shape peaks at 0.955 t_max at 0.008 D.
  expectNear(r.axial[1].pts[15][1], f32(0.008) * 24.0, "movement");
  expectNear(r.axial[1].pts[15][2], f32(0.955) * 0.55 * coh * 0.5 * kPiS * 24.0 * 120.0, "force");
}

}  // namespace
}  // namespace kelmo
