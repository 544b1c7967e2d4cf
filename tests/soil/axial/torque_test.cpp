// The torque-rotation curve of a pile entry: a stiff pile against the sum of
// the side torques (with and without the batter adjustment), an elastic pile
// against the closed form of a torsion bar on linear springs, the report
// lines of the two passes, and the tip checks and the zero torsional
// rigidity that end the run.
#include "soil/axial/torque.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "run/abort.h"
#include "run/f32.h"
#include "soil/axial/axial_fixture.h"

namespace kelmo {
namespace {

using test::AxialPile;
using Soil = AxialPile::Soil;

const std::array<double, 9> kTipIn{f32(0.0001), f32(0.001), f32(0.005), f32(0.01), f32(0.05),
                                   f32(0.1),    f32(0.5),   1.0,        2.0};

// The driven-pile shape in diameter ratios (code 12), per unit of t_max, read
// at movement u.
double diamRatioShape(double u, double D) {
  const double zr[10] = {0, 0.0016, 0.0031, 0.0057, 0.008, 0.01, 0.02, 0.03, 0.05, 0.1};
  const double tr[10] = {0, 0.30, 0.50, 0.75, 0.90, 1.0, 0.80, 0.80, 0.80, 0.80};
  for (int i = 1; i < 10; ++i) {
    const double z0 = f32(zr[i - 1]) * D, z1 = f32(zr[i]) * D;
    if (u <= z1) return f32(tr[i - 1]) + (f32(tr[i]) - f32(tr[i - 1])) * (u - z0) / (z1 - z0);
  }
  return f32(0.80);
}

// Elastic-subgrade soil (code 12) with the side friction of the profile: a
// thin top layer, 2 psi down to 240 in and 6 psi below. Driven pile of 480 in
// in 40 increments, D 12 in, one section of torsional rigidity gj. In the
// metre/kN system every length is scaled by s = 0.025 (inches to metres,
// rounded so that no increment middle falls near a layer boundary).
struct TorsionPile {
  AxialPile p;
  explicit TorsionPile(double gj, double fs2 = 2.0, double fs3 = 6.0, int ninc = 40, int unitsys = 1)
      : p(unitsys) {
    const double s = unitsys == 2 ? 0.025 : 1.0;
    p.layer(12, 0.0, 0.3 * s, Soil{0.04, 0.0, 0.0, 0.0, fs2, 100.0});
    p.layer(12, 0.3 * s, 240.0 * s, Soil{0.04, 0.0, 0.0, 0.0, fs2, 100.0});
    p.layer(12, 240.0 * s, 1200.0 * s, Soil{0.04, 0.0, 0.0, 0.0, fs3, 100.0});
    p.property(1, 1, 480.0 * s, ninc, 12.0 * s, 100.0 * s * s, 29e6);
    p.c.piles.SECTTAB(1, 1).SGJ = {gj, gj};
    p.entry(1, 1);
  }
  struct Curve {
    int n = 0;
    std::array<double, 9> T{}, R{};
  };
  Curve run(int pass, RunStatus& st) {
    Curve cv;
    TRLSCURVE(p.c, 1, pass, 1, 1, st, cv.n, cv.T, cv.R);
    return cv;
  }
};

// A practically rigid pile turns by the tip rotation everywhere, so the head
// torque is the sum over the increments of t(r theta) x increment length x
// pi D r at the vertical depth of each increment middle: 20 of the 40 middles
// lie above 240 in, or 23 when the batter adjustment takes the depths of a
// pile inclined by 30 degrees as along x cos 30. The metre/kN system takes
// the tip movements in metres.
TEST(Torque, StiffPileEqualsTheSumOfSideTorques) {
  struct Case {
    const char* name;
    int unitsys, batterAdj;
    double inclDeg;
    int upper;  // increments whose middle lies in the 2 psi soil
  };
  const Case cases[] = {{"vertical", 1, 0, 0.0, 20},
                        {"inclined, no adjustment", 1, 0, 30.0, 20},
                        {"inclined, adjusted", 1, 1, 30.0, 23},
                        {"metre/kN, inclined, adjusted", 2, 1, 30.0, 23},
                        {"generic units", 3, 0, 0.0, 20}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TorsionPile tp(1e20, 2.0, 6.0, 40, k.unitsys);
    tp.p.c.state.BATTERADJ = k.batterAdj;
    tp.p.c.piles.PILETAB.INCLIN[1] = k.inclDeg * std::numbers::pi / 180.0;
    RunStatus st{0};
    const auto cv = tp.run(2, st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(cv.n, 9);
    const double s = k.unitsys == 2 ? 0.025 : 1.0;
    const double D = 12.0 * s, r = 6.0 * s, dx = 12.0 * s;
    const double perInc = dx * f32(3.1416) * D * r;
    for (int q = 0; q < 9; ++q) {
      const double w = kTipIn[static_cast<std::size_t>(q)] * (k.unitsys == 2 ? f32(0.0254) : 1.0);
      const double f = diamRatioShape(w, D);
      const double expected = perInc * f * (k.upper * 2.0 + (40 - k.upper) * 6.0);
      EXPECT_NEAR(cv.T[static_cast<std::size_t>(q)], expected, 1e-9 * expected) << "tip movement " << w;
      EXPECT_NEAR(cv.R[static_cast<std::size_t>(q)], w / r, 1e-9 * w / r);
    }
  }
}

// Linear springs: in the first segment of the shape, t = k u with
// k = 0.3 t_max / (0.0016 D). A bar of rigidity GJ on a torsional support
// k_t = k pi D r^2 per length, free at the tip, has head torque
// GJ mu theta_tip sinh(mu L) and head rotation theta_tip cosh(mu L),
// mu^2 = k_t / GJ. Uniform soil of 2 psi; 100 increments. For rotations this
// small the twist tolerance of 1e-4 rad accepts the first guess of every
// increment, so the integration is first order: within 0.5 %.
TEST(Torque, ElasticPileAgainstTheClosedForm) {
  const double gj = 1e10;
  TorsionPile tp(gj, 2.0, 2.0, 100);
  RunStatus st{0};
  const auto cv = tp.run(2, st);
  ASSERT_EQ(st, 0);
  const double D = 12.0, r = 6.0, L = 480.0;
  const double k = f32(0.30) * 2.0 / (f32(0.0016) * D);
  const double mu = std::sqrt(k * f32(3.1416) * D * r * r / gj);
  // The first four tip movements keep every node within the linear segment.
  for (int q = 0; q < 4; ++q) {
    const double th = kTipIn[static_cast<std::size_t>(q)] / r;
    ASSERT_LT(r * th * std::cosh(mu * L), f32(0.0016) * D);
    const double T = gj * mu * th * std::sinh(mu * L);
    const double R = th * std::cosh(mu * L);
    EXPECT_NEAR(cv.T[static_cast<std::size_t>(q)], T, 5e-3 * T) << q;
    EXPECT_NEAR(cv.R[static_cast<std::size_t>(q)], R, 5e-3 * R) << q;
  }
  // The twist makes the head turn more than the tip.
  EXPECT_GT(cv.R[0], kTipIn[0] / r * 1.3);
}

// Pass 1 writes the T-q listing under the generated-curve number and prints
// its result table with reversed signs; both passes return the same pairs.
TEST(Torque, ReportLinesOfTheTwoPasses) {
  TorsionPile tp(1e20);
  RunStatus st{0};
  int n1 = 0, n2 = 0;
  std::array<double, 9> T1{}, R1{}, T2{}, R2{};
  TRLSCURVE(tp.p.c, 1, 1, 7, 1, st, n1, T1, R1);
  TRLSCURVE(tp.p.c, 1, 2, 7, 1, st, n2, T2, R2);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(n1, 9);
  EXPECT_EQ(T1, T2);
  EXPECT_EQ(R1, R2);
  std::vector<std::string> lines;
  {
    std::string text = tp.p.h.text(test::kRecAxial), l;
    std::istringstream in(text);
    while (std::getline(in, l)) lines.push_back(l);
  }
  const std::vector<std::string> head = {
      "",
      "",
      "     T-q CURVES, PILE PROPERTY:  7",
      "",
      "          CURVE   N. POINTS     DEPTH           T Value         q Value",
      "                                ( IN)          (LBS/ IN)         (RAD)",
      "            1         10      0.1000E+00",
      "                                               0.0000E+00      0.0000E+00",
  };
  ASSERT_GE(lines.size(), head.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(head.size())), head);
  // Nine soil points of eleven lines each, then the two result tables.
  const std::size_t res1 = head.size() - 2 + 9 * 11;
  ASSERT_GE(lines.size(), res1 + 2 * 14);
  const std::vector<std::string> table = {
      "", "", "",
      "        TOP  MOM.     TOP MOVEMENT     TIP MOVEMENT     TIP  MOM.",
      "         LBS- IN           RAD              RAD          IN-LBS",
  };
  for (std::size_t pass = 0; pass < 2; ++pass) {
    const std::size_t at = res1 + pass * 14;
    for (std::size_t i = 0; i < table.size(); ++i) EXPECT_EQ(lines[at + i], table[i]) << "pass " << pass + 1;
  }
  // The last row, pass 1 negated, pass 2 as computed: the tip rotation 2/6.
  EXPECT_NE(lines[res1 + 13].find("-0.3333E+00     -0.0000E+00"), std::string::npos) << lines[res1 + 13];
  EXPECT_NE(lines[res1 + 27].find(" 0.3333E+00      0.0000E+00"), std::string::npos) << lines[res1 + 27];
  EXPECT_EQ(lines.size(), res1 + 28);
}

// Tip checks of a driven pile in clay (statuses 34 and 35 with their
// warnings on the results report and the log), which a drilled shaft skips.
TEST(Torque, TipChecks) {
  struct Case {
    const char* name;
    int code, type;
    double c, e50;
    int status;
    const char* warning;
  };
  const Case cases[] = {
      {"driven, clay without cohesion", 1, 1, 0.0, 0.01, 35, "COHESION AT TIP OF PILE IS EQUAL TO ZERO, TR CURVE"},
      {"drilled, clay without cohesion", 1, 2, 0.0, 0.01, 0, nullptr},
      {"driven, vuggy limestone without eps50", 6, 1, 10.0, 0.0, 34, "E50 AT TIP OF PILE IS EQUAL TO ZERO, TR CURVE"},
      {"driven, soft clay with the default eps50", 1, 1, 5.0, 0.0, 0, nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    AxialPile p;
    p.layer(k.code, 0.0, 1200.0, Soil{0.04, k.c, 0.0, k.e50, 2.0, 0.0});
    // The soil tables give vuggy limestone a fixed eps50; clear it to reach
    // the tip rule itself.
    if (k.code == 6) p.c.soil.prof.PROFE50 = {};
    p.property(1, k.type, 480.0, 20, 12.0, 100.0, 29e6);
    p.c.piles.SECTTAB(1, 1).SGJ = {1e10, 1e10};
    p.entry(1, 1);
    RunStatus st{0};
    int n = 0;
    std::array<double, 9> T{}, R{};
    TRLSCURVE(p.c, 1, 2, 1, 1, st, n, T, R);
    EXPECT_EQ(st, k.status);
    EXPECT_EQ(n, k.status == 0 ? 9 : 0);
    const std::string log = p.h.text(test::kRecLog), res = p.h.text(test::kRecResults);
    if (k.warning != nullptr) {
      const std::string block = "\n                             **** WARNING ****\n     THE VALUE OF " +
                                std::string(k.warning) + "\n";
      EXPECT_NE(log.find(block), std::string::npos) << log;
      EXPECT_NE(res.find(block), std::string::npos) << res;
    } else {
      EXPECT_EQ(log, "");
    }
  }
}

// A section without torsional rigidity ends the run with a message after the
// error block, never a division by zero.
TEST(Torque, ZeroTorsionalRigidityEndsTheRun) {
  TorsionPile tp(0.0);
  RunStatus st{0};
  int n = 0;
  std::array<double, 9> T{}, R{};
  try {
    TRLSCURVE(tp.p.c, 1, 2, 1, 1, st, n, T, R);
    FAIL() << "no abort";
  } catch (const RunAbort& a) {
    EXPECT_EQ(a.status(), kStatusInputData);
    EXPECT_NE(std::string(a.what()).find("torsional rigidity GJ of pile property 1, section 1, is zero"),
              std::string::npos)
        << a.what();
  }
  EXPECT_EQ(n, 0);
  const std::string block = "\n\n       ERROR!!!     GJ(TORSIONAL RIGIDITY) IS ZERO\n\n";
  EXPECT_NE(tp.p.h.text(test::kRecLog).find(block), std::string::npos);
  EXPECT_NE(tp.p.h.text(test::kRecResults).find(block), std::string::npos);
}

// The twist iteration of one increment settles for a soft spring and gives
// up, within its bound, when a stiff spring on a soft bar makes it diverge.
TEST(Torque, TwistIterationIsBounded) {
  double tt = 0.0, tht = 0.0;
  auto soft = [](double u) { return 2.0 * u; };
  EXPECT_TRUE(detail::twistIncrement(soft, 12.0, 12.0, 6.0, 1e10, 0.0, 1e-3, tt, tht));
  EXPECT_NEAR(tt, 2.0 * 6.0 * 1e-3 * 12.0 * f32(3.1416) * 12.0 * 6.0, 1e-3);
  auto stiff = [](double u) { return 1e6 * u; };
  EXPECT_FALSE(detail::twistIncrement(stiff, 12.0, 12.0, 6.0, 1.0, 0.0, 1e-3, tt, tht));
}

}  // namespace
}  // namespace kelmo
