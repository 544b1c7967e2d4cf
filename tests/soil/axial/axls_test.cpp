// The load-settlement curve of a pile entry: a short, very stiff pile against
// side plus tip resistance by hand, the stored curve by generated-curve
// number, the ninth tip movement and the report lines.
#include "soil/axial/axls.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "run/f32.h"
#include "soil/axial/axial_fixture.h"

namespace kelmo {
namespace {

using test::AxialPile;
using Soil = AxialPile::Soil;

// Linear reading of a table of points, held at the ends (the t-z curves) or
// extended along the last segment (the tip curve).
double interp(const std::vector<double>& x, const std::vector<double>& y, double v, bool extend) {
  for (std::size_t i = 1; i < x.size(); ++i)
    if (v <= x[i]) return y[i - 1] + (y[i] - y[i - 1]) * (v - x[i - 1]) / (x[i] - x[i - 1]);
  if (!extend) return y.back();
  const std::size_t n = x.size() - 1;
  return y[n - 1] + (y[n] - y[n - 1]) * (v - x[n - 1]) / (x[n] - x[n - 1]);
}

const std::array<double, 9> kTipIn{f32(0.0001), f32(0.001), f32(0.005), f32(0.01), f32(0.05),
                                   f32(0.1),    f32(0.5),   1.0,        2.0};

// Elastic-subgrade layer (code 12) with side friction 2 psi and tip
// resistance 100 psi from the profile; driven pile of 120 in, 4 increments,
// D 12 in, area 100 in^2, practically rigid.
struct StiffPile {
  AxialPile p;
  StiffPile() {
    p.layer(12, 0.0, 1200.0, Soil{0.04, 0.0, 0.0, 0.0, 2.0, 100.0});
    p.property(1, 1, 120.0, 4, 12.0, 100.0, 1e12);
    p.entry(1, 1);
  }
};

// Side resistance: 2 psi x the diameter-ratio shape at the tip movement over
// the whole shaft; tip: Q sqrt(w / 0.6) capped at Q on the default tip
// movements, Q = 100 psi x the tip area.
double sidePlusTip(double w, double area) {
  const double D = 12.0;
  std::vector<double> z, t;
  const double zr[10] = {0, 0.0016, 0.0031, 0.0057, 0.008, 0.01, 0.02, 0.03, 0.05, 0.1};
  const double tr[10] = {0, 0.30, 0.50, 0.75, 0.90, 1.0, 0.80, 0.80, 0.80, 0.80};
  for (int i = 0; i < 10; ++i) {
    z.push_back(f32(zr[i]) * D);
    t.push_back(f32(tr[i]) * 2.0);
  }
  const double side = interp(z, t, w, false) * f32(3.1416) * D * 120.0;
  const double Q = 100.0 * area;
  std::vector<double> wq = {0, 0.0001, 0.005, 0.01, 0.05, 0.1, 0.2, 0.4, 0.8, 5.0}, q;
  for (double& v : wq) {
    v = f32(v);
    q.push_back(Q * std::min(1.0, std::sqrt(v / (f32(0.05) * D))));
  }
  return side + interp(wq, q, w, true);
}

TEST(Axls, StiffPileCarriesSidePlusTipAtEachTipMovement) {
  StiffPile s;
  RunContext& c = s.p.c;
  RunStatus st;
  for (int pass : {1, 2}) {
    SCOPED_TRACE(pass);
    int n = 0;
    std::array<double, 9> load{}, move{};
    AXLSCURVE(c, 1, pass, 1, 1, st, n, load, move);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(n, 9);
    const double area = pass == 1 ? f32(1e-4) : 100.0;
    for (int i = 0; i < 9; ++i) {
      const double want = sidePlusTip(kTipIn[static_cast<std::size_t>(i)], area);
      EXPECT_NEAR(load[static_cast<std::size_t>(i)], want, 1e-7 * want) << i;
      EXPECT_NEAR(move[static_cast<std::size_t>(i)], kTipIn[static_cast<std::size_t>(i)], 1e-7) << i;
      // Stored curve: pass 2 at points 11 .. 19, pass 1 negated at 9 .. 1.
      const int j = pass == 2 ? 11 + i : 9 - i;
      const double sg = pass == 2 ? 1.0 : -1.0;
      const AxlsTab& tab = c.axial.AXLSTAB;
      EXPECT_EQ(tab.topLoad(1, j), sg * load[static_cast<std::size_t>(i)]);
      EXPECT_EQ(tab.topMove(1, j), sg * move[static_cast<std::size_t>(i)]);
      EXPECT_EQ(tab.tipMove(1, j), sg * kTipIn[static_cast<std::size_t>(i)]);
    }
  }
  EXPECT_EQ(c.axial.AXLSTAB.topLoad(1, 10), 0.0);
}

// Two entries of one property with different ground lines give different
// curves; each stays in the row of its generated-curve number.
TEST(Axls, CurvesAreStoredByGeneratedCurveNumber) {
  StiffPile s;
  RunContext& c = s.p.c;
  s.p.entry(2, 1, 0.0, 60.0);  // the upper half of the pile stands above ground
  RunStatus st;
  int n = 0;
  std::array<double, 9> load1{}, load2{}, move{};
  AXLSCURVE(c, 1, 2, 1, 1, st, n, load1, move);
  AXLSCURVE(c, 1, 2, 2, 2, st, n, load2, move);
  ASSERT_EQ(st, 0);
  const double side = sidePlusTip(1.0, 0.0);  // no tip area: the whole shaft's side friction
  EXPECT_NEAR(load1[7] - load2[7], side / 2.0, 1e-6 * side);
  EXPECT_EQ(c.axial.AXLSTAB.topLoad(1, 18), load1[7]);
  EXPECT_EQ(c.axial.AXLSTAB.topLoad(2, 18), load2[7]);
}

// The ninth tip movement is 2 in or 5 % of the diameter, whichever is
// larger, the diameter taken in inches in both unit systems.
TEST(Axls, NinthTipMovementFromTheDiameter) {
  struct Case { int us; double D; double w9; };
  const Case cases[] = {
      {1, 12.0, 2.0},
      {1, 48.0, f32(0.05) * 48.0},
      {2, 0.6, 2.0 * f32(0.0254)},
      {2, 1.2, f32(0.05) * (1.2 / f32(0.0254)) * f32(0.0254)},  // 0.06 m
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.D);
    AxialPile p(k.us);
    p.layer(12, 0.0, 1200.0, Soil{0.04, 0.0, 0.0, 0.0, 2.0, 100.0});
    p.property(1, 1, 120.0, 4, k.D, 100.0, 1e12);
    p.entry(1, 1);
    RunStatus st;
    int n = 0;
    std::array<double, 9> load{}, move{};
    AXLSCURVE(p.c, 1, 2, 1, 1, st, n, load, move);
    ASSERT_EQ(st, 0);
    EXPECT_DOUBLE_EQ(p.c.axial.AXLSTAB.tipMove(1, 19), k.w9);
    if (k.us == 2) {
      EXPECT_EQ(p.c.axial.AXLSTAB.tipMove(1, 11), f32(0.0001) * f32(0.0254));
    }
  }
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

TEST(Axls, ReportLines) {
  StiffPile s;
  RunStatus st;
  int n = 0;
  std::array<double, 9> load{}, move{};
  AXLSCURVE(s.p.c, 1, 1, 3, 1, st, n, load, move);
  AXLSCURVE(s.p.c, 1, 2, 3, 1, st, n, load, move);
  ASSERT_EQ(st, 0);
  const auto axial = lines(s.p.h.text(test::kRecAxial));
  const auto xfer = lines(s.p.h.t.read(test::kRecTransfer));

  // T-Z listing: 5 points of 10 rows after the four heading lines.
  ASSERT_GT(axial.size(), 60u);
  EXPECT_EQ(axial[0], "");
  EXPECT_EQ(axial[2], "     T-Z CURVES, PILE PROPERTY:  3");
  EXPECT_EQ(axial[4], "          CURVE   N. POINTS     DEPTH           T Value         Z Value");
  EXPECT_EQ(axial[5], std::string(32, ' ') + "( FT)" + std::string(11, ' ') + "( PSI )" + std::string(10, ' ') +
                          "( IN)");
  EXPECT_EQ(axial[6], "            1         10      0.0000E+00");
  EXPECT_EQ(axial[7], std::string(40, ' ') + "       0.0000E+00      0.0000E+00");
  EXPECT_EQ(axial[39], "            4         10      0.5000E+02");  // 600.05 in
  // Results table of pass 1: every value negated.
  auto blanks = [](int n) { return std::string(static_cast<std::size_t>(n), ' '); };
  const std::size_t r = 6 + 5 * 11;
  EXPECT_EQ(axial[r], "");
  EXPECT_EQ(axial[r + 3], blanks(8) + "TOP  LOAD     TOP MOVEMENT     TIP MOVEMENT" + blanks(5) + "TIP  LOAD");
  EXPECT_EQ(axial[r + 4], blanks(11) + "LBS" + blanks(13) + " IN" + blanks(14) + " IN" + blanks(12) + "LBS");
  EXPECT_EQ(axial[r + 5].substr(0, 5), blanks(5));
  EXPECT_EQ(axial[r + 5].substr(35, 15), " -0.1000000E-03");
  // Q-W listing of pass 2.
  EXPECT_EQ(axial[r + 15], "     Q-W CURVE, PILE PROPERTY:  3");
  EXPECT_EQ(axial[r + 17], blanks(9) + "Q Value" + blanks(12) + "W Value");
  EXPECT_EQ(axial[r + 18], blanks(10) + "(LBS)" + blanks(14) + "( IN)");
  EXPECT_EQ(axial[r + 19], blanks(8) + "0.0000E+00" + blanks(9) + "0.0000E+00");
  EXPECT_EQ(axial[r + 28], blanks(8) + "0.1000E+05" + blanks(9) + "0.5000E+01");
  EXPECT_EQ(axial[r + 32], axial[r + 3]);

  // Detail file: heading and control record once, then a block per tip
  // movement from the tip (node 1, 120 in from the head) to the head.
  EXPECT_EQ(xfer[1], "     T-Z CURVES, PILE PROPERTY:    3");
  EXPECT_EQ(xfer[3], " 9 1 9 4   3.00000000E+01");
  EXPECT_EQ(xfer[5], blanks(5) + "  N  " + "  DEPTH " + blanks(5) + "AXIAL LOAD" + blanks(11) + "MOVEMENT");
  EXPECT_EQ(xfer[6], blanks(13) + " IN" + blanks(12) + "LBS" + blanks(16) + " IN");
  EXPECT_EQ(xfer[7].substr(0, 20), "       1   120.000  ");
  EXPECT_EQ(xfer[7].substr(40), " -0.1000000E-03");
  EXPECT_EQ(xfer[11].substr(0, 20), "       5     0.000  ");
  EXPECT_EQ(xfer.size(), 4u + 18u * 8u);
}

// A property without axial stiffness ends the curve with a message and the
// input-data status.
TEST(Axls, ZeroStiffnessEndsTheRun) {
  AxialPile p;
  p.layer(12, 0.0, 1200.0, Soil{0.04, 0.0, 0.0, 0.0, 2.0, 100.0});
  p.property(1, 1, 120.0, 4, 12.0, 0.0, 3e6);
  p.entry(1, 1);
  RunStatus st;
  int n = -1;
  std::array<double, 9> load{}, move{};
  AXLSCURVE(p.c, 1, 1, 1, 1, st, n, load, move);
  EXPECT_EQ(st, 41);
  EXPECT_EQ(n, -1);
  const std::string log = p.h.text(test::kRecLog);
  EXPECT_NE(log.find("**** FATAL ERROR ****"), std::string::npos);
  EXPECT_NE(log.find("AXIAL STIFFNESS"), std::string::npos);
}

}  // namespace
}  // namespace kelmo
