// The plane cap solver on two rows of 3 vertical piles with pinned heads and
// a linear axial head curve: the rigid-cap statics by hand and the
// specified-point twin, equilibrium of the stored head forces with Table L,
// and the edge cases of the stepping and of the end of a case.
#include "cap/capsolve2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "pile/row_fixture.h"
#include "run/labels.h"

namespace kelmo::test {
namespace {

constexpr int kResultsRec = 7, kSummaryRec = 8, kLogRec = 10, kStatusRec = 11, kGraphRec = 12, kTraceRec = 22,
              kScratchRec = 26;

// Rows at Y = -1.5 and +1.5, 3 piles each, heads at X = 0.
struct PlaneCap : PlaneRows {
  std::array<double, 6> eq{}, capLoad{}, capDisp{};
  SpecPt sp;
  int pyMode = 0;

  PlaneCap() {
    row(1, -1.5, 3.0, 1);
    row(2, 1.5, 3.0, 1);
    for (int rec : {kResultsRec, kSummaryRec, kLogRec, kStatusRec, kGraphRec, kTraceRec, kScratchRec})
      c.units[HandContext::unitOf(rec)].open(h.t.path(rec).string(), UnitMode::Write, "test");
    COLHEADERS(c, 2);
    SolvCtl& s = c.solv;
    s.FIRSTSTEP = 1.0;
    s.MINSTEP = 0.1;
    s.CAPITER = 20;
    s.CAPTOL = 1e-5;
    s.PRINTLEVEL = 1;
    s.PRINTEVERY = 10;
    LoadTab& lt = c.input.LOADTAB;
    lt.NLOADCASE = 1;
    lt.cases.resize(1);
    lt.ICASE = 1;
    c.results.ENVFIRST = 1;
    mesh2d(1);
    mesh2d(2);
  }
  void solve() { CAPSOLVE2D(c, 0, pyMode, status, capLoad, capDisp, eq, sp); }
  double u(int k) const { return c.results.CAPENVMAX[static_cast<std::size_t>(7 + k)]; }
  double load(int k) const { return c.results.CAPENVMAX[static_cast<std::size_t>(1 + k)]; }
  // The global vertical head force of one pile of row e.
  double axial(int e) const { return c.results.HEADRES(e, 3); }
};

std::vector<double> numbers(const std::string& line) {
  std::vector<double> v;
  std::istringstream in(line);
  for (double x; in >> x;) v.push_back(x);
  return v;
}

// The numbers of the line after the first line holding `label` past `from`.
std::vector<double> after(const std::string& text, const std::string& from, const std::string& label) {
  const auto f = text.find(from);
  if (f == std::string::npos) return {};
  const auto at = text.find(label, f);
  if (at == std::string::npos) return {};
  const auto eol = text.find('\n', at);
  return numbers(text.substr(eol + 1, text.find('\n', eol + 1) - eol - 1));
}

// The stored head forces of the rows, times their counts and carried to the
// origin, equal the load of Table L.
void expectEquilibrium(PlaneCap& g) {
  const PileTab& t = g.c.piles.PILETAB;
  double s[3] = {0.0, 0.0, 0.0};
  for (int e = 1; e <= g.c.state.NPILES; ++e) {
    const auto i = static_cast<std::size_t>(e);
    const double n = t.NPROW[i], g1 = g.c.results.HEADRES(e, 3), g2 = g.c.results.HEADRES(e, 4),
                 m = g.c.results.HEADRES(e, 5);
    s[0] += n * g1;
    s[1] += n * g2;
    s[2] += n * (t.CORX[i] * g2 - t.CORY[i] * g1 + m);
  }
  const double size = std::fabs(g.load(0)) + std::fabs(g.load(1)) + std::fabs(g.load(2));
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(s[k], g.load(k), 1e-4 * size) << k;
}

TEST(CapSolve2d, TwoRowsOfThreeByHandStatics) {
  PlaneCap g;
  g.eq = {3000.0, 0.0, 450.0, 0.0, 0.0, 0.0};
  g.solve();
  ASSERT_EQ(g.status.get(), 0);
  EXPECT_NEAR(g.u(0), 0.0025, 1e-8);
  EXPECT_NEAR(g.u(1), 0.0, 1e-10);
  EXPECT_NEAR(g.u(2), 1.0 / 6000.0, 1e-9);
  EXPECT_NEAR(g.axial(2), 450.0, 1e-3);
  EXPECT_NEAR(g.axial(1), 550.0, 1e-3);
  EXPECT_NEAR(g.load(0), 3000.0, 1e-9);
  EXPECT_NEAR(g.load(2), 450.0, 1e-9);
  expectEquilibrium(g);
  EXPECT_EQ(g.h.text(kStatusRec), "    1 ANALYSIS COMPLETED\n");
}

// The point (0, 1.5) held at a vertical displacement of 0.001, the
// horizontal load and the moment at the point 0: the row below it carries
// nothing and the point takes 600.
TEST(CapSolve2d, SpecifiedPointTwin) {
  PlaneCap g;
  g.c.input.LOADTAB.cases[0].SPECPTFLAG = 1;
  g.sp.flag = {0, 1, 1, 0, 0, 0};
  g.sp.disp = {0.001, 0.0, 0.0, 0.0, 0.0, 0.0};
  g.sp.coord = {0.0, 1.5, 0.0};
  g.solve();
  ASSERT_EQ(g.status.get(), 0);
  EXPECT_NEAR(g.u(0), 5e-4, 1e-8);
  EXPECT_NEAR(g.u(2), -1.0 / 3000.0, 1e-8);
  EXPECT_NEAR(g.axial(1), 0.0, 1e-3);
  EXPECT_NEAR(g.axial(2), 200.0, 1e-3);
  expectEquilibrium(g);
  const std::string res = g.h.text(kResultsRec);
  const std::vector<double> pl = after(res, "AT SPECIFIED POINT *", "VERT. LOAD");
  ASSERT_EQ(pl.size(), 3u) << res;
  EXPECT_NEAR(pl[0], 600.0, 1e-2);
  EXPECT_NEAR(pl[2], 0.0, 1e-2);
  EXPECT_EQ(g.h.text(kStatusRec), "    1 ANALYSIS COMPLETED\n");
}

// Edge cases of the stepping and of the end of a case.
TEST(CapSolve2d, SteppingAndEndOfCase) {
  struct Case {
    const char* what;
    double first;
    std::vector<std::string> steps;  // TCUR of each step line of the log
    std::string status;
  };
  const Case cases[] = {
      {"STEPFIRST 0.3: the last step clamped to the full load", 0.3, {"0.3000", "0.6000", "0.9000", "1.0000"},
       "    1 ANALYSIS COMPLETED\n"},
      {"STEPFIRST 1: one step", 1.0, {"1.0000"}, "    1 ANALYSIS COMPLETED\n"},
      {"STEPFIRST above 1: no step, the result for none of the load", 1.5, {},
       "    2 SOLUTION AT     0.00 % OF THE TOTAL LOAD\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    PlaneCap g;
    g.c.state.IERRCODE = 1;  // a code of an earlier case is not kept
    g.c.solv.FIRSTSTEP = k.first;
    g.eq = {3000.0, 0.0, 450.0, 0.0, 0.0, 0.0};
    g.solve();
    ASSERT_EQ(g.status.get(), 0);
    EXPECT_EQ(g.h.text(kStatusRec), k.status);
    const std::string log = g.h.t.read(kLogRec);
    std::vector<std::string> seen;
    for (std::size_t at = log.find(", TCUR "); at != std::string::npos; at = log.find(", TCUR ", at + 1)) {
      std::istringstream in(log.substr(at + 7, 10));
      std::string v;
      in >> v;
      seen.push_back(v);
    }
    EXPECT_EQ(seen, k.steps);
  }
}

// The passive resistance of the embedded cap: none with the ground not
// above the heads or at no movement; the force and moment by hand otherwise.
TEST(CapSolve2d, PassiveResistanceByHand) {
  EXPECT_EQ(planePassive(0.0, 10.0, 2.0, 1.0, 0.01).force, 0.0);
  const PlanePassive still = planePassive(-3.0, 10.0, 2.0, 1.0, 0.0);
  EXPECT_EQ(still.force, 0.0);
  EXPECT_EQ(still.moment, 0.0);
  EXPECT_EQ(still.position, 1.0);
  // Ground 3 above the heads, cap 2 thick: H 2, pt = 1 x 10 / 3.
  const double pt = 10.0 / 3.0, H = 2.0, xn = 1.0;
  const PlanePassive p = planePassive(-3.0, 10.0, 2.0, xn, -0.01);
  EXPECT_DOUBLE_EQ(p.force, -(pt + 10.0) * H / 2);
  EXPECT_DOUBLE_EQ(p.moment, -H * ((H / 2 - xn) * pt + (10.0 - pt) / 2 * (H / 3 - xn)));
  EXPECT_DOUBLE_EQ(p.position, xn - (pt * H + (10.0 - pt) * H / 3) * H / (2 * std::fabs(p.force)));
}

}  // namespace
}  // namespace kelmo::test
