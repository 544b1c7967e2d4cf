// Stiffness and flexibility estimation of a load case on a hand-built group:
// four vertical piles at (Y, Z) = (+-1.5, +-1.5) with pinned heads and a
// linear axial head curve of ka = 2e5 per unit displacement, under V 4000,
// MY 300, MZ 600. The cap is a rigid block on four axial springs, so the
// matrix at the origin is diag(4 ka, 0, 0, 4 kt, 4 ka 1.5^2, 4 ka 1.5^2)
// (the undeflected piles give no lateral springs).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cap/cap_group.h"
#include "cap/capsolve2d.h"
#include "cap/capsolve3d.h"
#include "cap/one_case.h"
#include "control/estimation.h"
#include "pile/row_fixture.h"
#include "run/labels.h"

namespace kelmo::test {
namespace {

constexpr int kSummaryRec = 8, kStatusRec = 11, kGraphRec = 12, kTraceRec = 22, kScratchRec = 26;
constexpr int kStiffListRec = 20;

struct EstGroup : CapGroup {
  static constexpr double kAxial = 2e5;
  std::array<double, 6> capLoad{}, capDisp{};
  EstHooks hooks;

  EstGroup() : CapGroup({{1.5, 1.5}, {1.5, -1.5}, {-1.5, 1.5}, {-1.5, -1.5}}, 1) {
    const int n = c.state.NPILES;
    for (int rec : {kResultsRec, kSummaryRec, kLogRec, kStatusRec, kGraphRec, kTraceRec, kScratchRec, kStiffListRec})
      c.units[HandContext::unitOf(rec)].open(h.t.path(rec).string(), UnitMode::Write, "test");
    AxHeadTables& ax = c.axhead;
    setCurve(ax.user[1].npt, ax.user[1].disp, ax.user[1].load, {{-1.0, -kAxial}, {0.0, 0.0}, {1.0, kAxial}});
    for (int e = 1; e <= n; ++e) c.piles.PILETAB.AXFACT[static_cast<std::size_t>(e)] = 1.0;
    COLHEADERS(c.colhead, c.ustr, 3);
    oneCaseSettings(c, true);
    for (int p = 1; p <= n; ++p) mesh(p);
    hooks.loads = [](RunContext&, int, std::array<double, 6>& eq, SpecPt& sp) {
      eq = {4000.0, 0.0, 0.0, 0.0, 300.0, 600.0};
      sp = SpecPt{};
    };
    hooks.solve = [this](RunContext& cc, RunStatus& st, std::array<double, 6>& eq, SpecPt& sp) {
      CAPSOLVE3D(cc, 0, st, capLoad, capDisp, eq, sp);
    };
  }
  bool run(int stiffopt, std::vector<double> est, std::array<int, 2> settings = {1, 0}) {
    LoadCase& lc = c.input.LOADTAB.cases[0];
    lc.STIFFOPT = stiffopt;
    lc.est = std::move(est);
    lc.estSettings = settings;
    c.solv.STIFFOPT = stiffopt;
    return STIFESTCTL(c, 1, hooks, status);
  }
  std::string file(int rec) { return h.text(rec); }
};

std::vector<double> numbers(const std::string& line) {
  std::vector<double> v;
  std::istringstream in(line);
  for (double x; in >> x;) v.push_back(x);
  return v;
}

// The lines of a text.
std::vector<std::string> lines(const std::string& text) { return splitLines(text); }

// The numbers of the line `offset` lines after the first line holding `label`.
std::vector<double> after(const std::string& text, const std::string& label, int offset = 1) {
  const std::vector<std::string> l = lines(text);
  for (std::size_t i = 0; i < l.size(); ++i)
    if (l[i].find(label) != std::string::npos && i + static_cast<std::size_t>(offset) < l.size())
      return numbers(l[i + static_cast<std::size_t>(offset)]);
  return {};
}

// The status lines that begin with a code.
std::vector<std::string> results(const std::string& status) {
  std::vector<std::string> out;
  for (const std::string& l : lines(status))
    if (l.size() > 5 && l[0] == ' ' && l[4] >= '0' && l[4] <= '9') out.push_back(l);
  return out;
}

// One level at the full load, no target: the spring pass at the converged
// state and the matrix of the four axial springs on the graph-data file.
TEST(EstimationRun, OneLevelGivesTheMatrixOfTheAxialSprings) {
  EstGroup g;
  ASSERT_TRUE(g.run(11, {1.0}));
  ASSERT_EQ(g.status, 0);
  EXPECT_EQ(results(g.h.t.read(kStatusRec)),
            (std::vector<std::string>{"    1 ANALYSIS COMPLETED", "    1 ANALYSIS COMPLETED"}));
  const std::string graph = g.file(kGraphRec);
  const std::vector<double> diag = after(graph, "* DISPLACEMENT OF PILE CAP AT ORIGIN *", 2);
  ASSERT_EQ(diag.size(), 6u) << graph;
  const double kt = 6e4;  // the torque curve of the group, per pile
  const double expect[6] = {4 * EstGroup::kAxial, 0.0, 0.0, 4 * kt, 4 * EstGroup::kAxial * 2.25,
                            4 * EstGroup::kAxial * 2.25};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(diag[static_cast<std::size_t>(k)], expect[k], 1e-3) << k;
  // Off the diagonal: nothing but round-off.
  for (int r = 1; r <= 6; ++r) {
    const std::vector<double> row = after(graph, "* DISPLACEMENT OF PILE CAP AT ORIGIN *", 2 + r);
    ASSERT_EQ(row.size(), 7u) << r;
    for (int col = 1; col <= 6; ++col) {
      if (col == r) continue;
      EXPECT_NEAR(row[static_cast<std::size_t>(col)], 0.0, 1e-6) << r << "," << col;
    }
  }
  // One Table L: the level point writes none of the ordinary results.
  EXPECT_EQ(count(graph, "* TABLE L *"), 1);
  EXPECT_EQ(g.c.est.TGTON, 0);
}

// Target 0.01 on freedom 1 with 0.1 % tolerance and a limit of 5: runs at
// factors 0 and 1 miss it, the interpolated factor 2 meets it exactly; the
// level's load and displacement are those of that run.
TEST(EstimationRun, TargetDeflectionSearch) {
  EstGroup g;
  ASSERT_TRUE(g.run(11, {1.0, 1, 1, 0.01, 0, 0, 0, 0, 0, 0.1, 5, 0, 0}));
  ASSERT_EQ(g.status, 0);
  const std::string status = g.h.t.read(kStatusRec);
  EXPECT_EQ(results(status),
            (std::vector<std::string>{"    10 ANALYSIS COMPLETED", "    10 ANALYSIS COMPLETED",
                                      "    1 ANALYSIS COMPLETED", "    1 ANALYSIS COMPLETED"}))
      << status;
  for (const char* f : {"ITER :     0 FACTOR :      0.00000", "ITER :     1 FACTOR :      1.00000",
                        "ITER :     2 FACTOR :      2.00000"})
    EXPECT_NE(status.find(f), std::string::npos) << f << "\n" << status;
  const std::string graph = g.file(kGraphRec);
  const std::vector<double> load = after(graph, "* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *");
  const std::vector<double> disp = after(graph, "* DISPLACEMENT OF PILE CAP AT ORIGIN *");
  ASSERT_EQ(load.size(), 6u) << graph;
  ASSERT_EQ(disp.size(), 6u) << graph;
  EXPECT_NEAR(load[0], 8000.0, 1e-6);
  EXPECT_NEAR(disp[0], 0.01, 1e-9);
  EXPECT_NEAR(g.c.est.TGTCOMPUTED, 0.005, 1e-9);  // the total-load run sets it last
}

// Flexibility by freedom, diagonal, levels 0.5 and 1: the loaded freedoms
// give K11 = 4 ka and K55 = K66 = 4 ka 1.5^2 in both tables; the freedoms
// without load are skipped at every level and shown as 1.0 with the warning.
TEST(EstimationRun, FlexibilityDiagonal) {
  EstGroup g;
  ASSERT_TRUE(g.run(1, {0.5, 1.0}, {1, 1}));
  ASSERT_EQ(g.status, 0);
  const std::string status = g.h.t.read(kStatusRec);
  EXPECT_EQ(count(status, "    5 ANALYSIS SKIPPPED APPLIED FORCE AT CAP IS ZERO\n"), 6);
  for (const char* d : {"DOF :     2 POINT :     1\n    5", "DOF :     2 POINT :     2\n    5",
                        "DOF :     4 POINT :     2\n    5"})
    EXPECT_NE(status.find(d), std::string::npos) << d;
  EXPECT_EQ(count(status, "    1 ANALYSIS COMPLETED\n"), 7);
  const std::string res = g.file(kResultsRec);
  for (const char* level : {"N:    1  FACTOR :    0.5000", "N:    2  FACTOR :    1.0000"}) {
    SCOPED_TRACE(level);
    const std::vector<double> k = after(res, level, 2);
    ASSERT_EQ(k.size(), 6u) << res;
    EXPECT_NEAR(k[0], 8e5, 1e-6);
    EXPECT_EQ(k[1], 1.0);
    EXPECT_EQ(k[2], 1.0);
    EXPECT_EQ(k[3], 1.0);
    EXPECT_NEAR(k[4], 1.8e6, 1e-6);
    EXPECT_NEAR(k[5], 1.8e6, 1e-6);
  }
  EXPECT_EQ(count(res, "     WARNING : STIFFNESS VALUES FOR COMPONENT(S): K22, K33, K44  \n"), 2);
}

// A flexibility run that fails (every pile past the end of its axial curve
// at 1.2 times the vertical load: a singular cap) still writes its records,
// so the stiffness table finds every run in place: freedom 1 is estimated at
// the first level and shown as not estimated at the second, where freedoms
// 5 and 6 keep their values.
TEST(EstimationRun, FailedFlexibilityRunKeepsTheRecordsInPlace) {
  EstGroup g;
  setCurve(g.c.axhead.user[1].npt, g.c.axhead.user[1].disp, g.c.axhead.user[1].load,
           {{-1.0, -2e5}, {0.0, 0.0}, {0.0055, 1100.0}});
  ASSERT_TRUE(g.run(1, {0.5, 1.2}, {1, 1}));
  ASSERT_EQ(g.status, 0);
  const std::string status = g.h.t.read(kStatusRec);
  EXPECT_NE(status.find("DOF :     1 POINT :     2\n    7 SINGULAR STIFFNESS MATRIX \n"), std::string::npos)
      << status;
  const std::string res = g.file(kResultsRec);
  const std::vector<double> k1 = after(res, "N:    1  FACTOR :    0.5000", 2);
  const std::vector<double> k2 = after(res, "N:    2  FACTOR :    1.2000", 2);
  ASSERT_EQ(k1.size(), 6u) << res;
  ASSERT_EQ(k2.size(), 6u) << res;
  EXPECT_NEAR(k1[0], 8e5, 1e-6);
  EXPECT_EQ(k2[0], 1.0);
  for (std::size_t i : {4u, 5u}) {
    EXPECT_NEAR(k1[i], 1.8e6, 1e-6);
    EXPECT_NEAR(k2[i], 1.8e6, 1e-6);
  }
  EXPECT_NE(res.find("     WARNING : STIFFNESS VALUES FOR COMPONENT(S): K11, K22, K33, K44  \n"), std::string::npos);
  EXPECT_NE(res.find("NO CONVERGENCE ON PILE CAP"), std::string::npos);
}

// A flexibility run that carries only half its load (the stepping stops at
// the minimum step) gives no column: its records are those of a failed run.
TEST(EstimationRun, PartialFlexibilityRunIsNotEstimated) {
  EstGroup g;
  setCurve(g.c.axhead.user[1].npt, g.c.axhead.user[1].disp, g.c.axhead.user[1].load,
           {{-1.0, -2e5}, {0.0, 0.0}, {0.003, 600.0}, {1.0, 600.0 + 0.997 * 2e4}});
  g.c.solv.FIRSTSTEP = 0.5;
  g.c.solv.MINSTEP = 0.3;
  g.c.solv.CAPITER = 1;
  ASSERT_TRUE(g.run(1, {1.0}, {1, 1}));
  ASSERT_EQ(g.status, 0);
  const std::string status = g.h.t.read(kStatusRec);
  EXPECT_NE(status.find("DOF :     1 POINT :     1\n    2 SOLUTION AT    50.00 % OF THE TOTAL LOAD\n"),
            std::string::npos)
      << status;
  const std::string res = g.file(kResultsRec);
  const std::vector<double> k = after(res, "N:    1  FACTOR :    1.0000", 2);
  ASSERT_EQ(k.size(), 6u) << res;
  EXPECT_EQ(k[0], 1.0);
}

// A level whose run takes one pile past the end of the axial curve (with
// the curve extension, so the run converges with a bearing warning) fails:
// its status line, the -1 line on the graph-data file, no matrix, no Table L
// and no envelope update; the total-load run that follows is reported as
// usual.
TEST(EstimationRun, LevelWithBearingWarningFails) {
  EstGroup g;
  g.c.state.EXTINTERP = 1;
  setCurve(g.c.axhead.user[1].npt, g.c.axhead.user[1].disp, g.c.axhead.user[1].load,
           {{-1.0, -2e5}, {0.0, 0.0}, {0.0055, 1100.0}});
  ASSERT_TRUE(g.run(11, {0.5, 1.0}));
  ASSERT_EQ(g.status, 0);
  const std::string graph = g.file(kGraphRec);
  EXPECT_NE(graph.find("       -1   N:    2  FACTOR :    1.0000\n"), std::string::npos) << graph;
  EXPECT_EQ(count(graph, "* TABLE L *"), 1);
  // The level at factor 0.5 made its matrix (one load/displacement block).
  EXPECT_EQ(count(graph, "* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *"), 2);
  // Only the total-load run reached the envelopes (load X, 1-based).
  EXPECT_EQ(g.c.results.CAPENVMIN[1], 4000.0);
  EXPECT_EQ(g.c.results.CAPENVMAX[1], 4000.0);
  EXPECT_EQ(g.c.results.ENVFIRST, 2);
  const std::vector<std::string> st = results(g.h.t.read(kStatusRec));
  ASSERT_EQ(st.size(), 3u);
  EXPECT_EQ(st[1], "    1 ANALYSIS COMPLETED");  // the level's own status line, before it fails
  EXPECT_EQ(count(g.file(kResultsRec), "SOME PILES MAY FAIL IN BEARING!"), 2);  // the level and the total
}

// The plane twin of the group: rows of two pinned vertical piles at Y = -1.5
// and +1.5 (ka = 2e5 each), under V 4000 and M 600 (slot 6, as the loads of a
// plane case come), so K11 = 4 ka and K33 = 4 ka 1.5^2.
struct PlaneEstGroup : PlaneRows {
  std::array<double, 6> capLoad{}, capDisp{};
  EstHooks hooks;

  PlaneEstGroup() {
    row(1, -1.5, 2.0, 1);
    row(2, 1.5, 2.0, 1);
    for (int rec : {kResultsRec, kSummaryRec, kLogRec, kStatusRec, kGraphRec, kTraceRec, kScratchRec, kStiffListRec})
      c.units[HandContext::unitOf(rec)].open(h.t.path(rec).string(), UnitMode::Write, "test");
    COLHEADERS(c.colhead, c.ustr, 2);
    oneCaseSettings(c, true);
    mesh2d(1);
    mesh2d(2);
    hooks.loads = [](RunContext&, int, std::array<double, 6>& eq, SpecPt& sp) {
      eq = {4000.0, 0.0, 0.0, 0.0, 0.0, 600.0};
      sp = SpecPt{};
    };
    hooks.solve = [this](RunContext& cc, RunStatus& st, std::array<double, 6>& eq, SpecPt& sp) {
      eq[2] = eq[5];
      int pyMode = 0;
      CAPSOLVE2D(cc, 0, pyMode, st, capLoad, capDisp, eq, sp);
    };
  }
  bool run(int stiffopt, std::vector<double> est, std::array<int, 2> settings = {1, 0}) {
    LoadCase& lc = c.input.LOADTAB.cases[0];
    lc.STIFFOPT = stiffopt;
    lc.est = std::move(est);
    lc.estSettings = settings;
    c.solv.STIFFOPT = stiffopt;
    return STIFESTCTL(c, 1, hooks, status);
  }
};

// Flexibility by freedom in plane, diagonal, levels 0.5 and 1: K11 = 4 ka
// and K33 = 4 ka 1.5^2 in both tables; the horizontal freedom has no load
// and is skipped at both levels, shown as 1.0 with the warning.
TEST(EstimationRun, PlaneFlexibilityDiagonal) {
  PlaneEstGroup g;
  ASSERT_TRUE(g.run(1, {0.5, 1.0}, {1, 1}));
  ASSERT_EQ(g.status, 0);
  const std::string status = g.h.text(kStatusRec);
  EXPECT_EQ(count(status, "    5 ANALYSIS SKIPPPED APPLIED FORCE AT CAP IS ZERO\n"), 2);
  for (const char* d : {"DOF :     2 POINT :     1\n    5", "DOF :     2 POINT :     2\n    5"})
    EXPECT_NE(status.find(d), std::string::npos) << d << "\n" << status;
  EXPECT_EQ(count(status, "    1 ANALYSIS COMPLETED\n"), 5) << status;
  const std::string res = g.h.text(kResultsRec);
  for (const char* level : {"N:    1  FACTOR :    0.5000", "N:    2  FACTOR :    1.0000"}) {
    SCOPED_TRACE(level);
    const std::vector<double> k = after(res, level, 2);
    ASSERT_EQ(k.size(), 3u) << res;
    EXPECT_NEAR(k[0], 8e5, 1e-6);
    EXPECT_EQ(k[1], 1.0);
    EXPECT_NEAR(k[2], 1.8e6, 1e-6);
  }
  EXPECT_EQ(count(res, "     WARNING : STIFFNESS VALUES FOR COMPONENT(S): K22  \n"), 2) << res;
}

}  // namespace
}  // namespace kelmo::test
