// The plane cap solver on two rows of 3 vertical piles with pinned heads and
// a linear axial head curve: the rigid-cap statics by hand and the
// specified-point twin, equilibrium of the stored head forces with Table L,
// Table L byte for byte, and the edge cases of the stepping and of the end
// of a case.
#include "cap/capsolve2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cap/non_number.h"
#include "cap/one_case.h"
#include "pile/head_curves.h"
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
    COLHEADERS(c.colhead, c.ustr, 2);
    oneCaseSettings(c, false);
    mesh2d(1);
    mesh2d(2);
  }
  void solve() { CAPSOLVE2D(c, 0, pyMode, status, capLoad, capDisp, eq, sp); }
  // Closes every unit and returns the text of a record's file.
  std::string file(int rec) { return h.text(rec); }
  void axialCurve(std::vector<std::pair<double, double>> pts) {
    setCurve(c.axhead.user[1].npt, c.axhead.user[1].disp, c.axhead.user[1].load, std::move(pts));
  }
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

// A load that is not finite, or so large that the first increment's norm
// overflows, never reaches the cap displacement, the trace or a table: every
// step fails as a singular tangent does and the case ends with its status
// line (no NaN, infinity or field of asterisks in any report).
TEST(CapSolve2d, NonFiniteLoadOrIncrementEndsTheCaseFailed) {
  for (double v : {std::numeric_limits<double>::infinity(), std::nan(""), 1e300, -1e300}) {
    SCOPED_TRACE(v);
    PlaneCap g;
    g.eq = {v, 0.0, 0.0, 0.0, 0.0, 0.0};
    g.solve();
    EXPECT_EQ(g.status.get(), 0);
    EXPECT_EQ(g.h.text(kStatusRec), "    7 SINGULAR STIFFNESS MATRIX \n");
    for (int rec : {kResultsRec, kLogRec, kGraphRec, kSummaryRec, kTraceRec})
      EXPECT_FALSE(printsNonNumber(g.file(rec))) << rec << "\n" << g.file(rec);
  }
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

// Table L of the case solved by hand (inch/pound labels, 2 iterations) on
// the results and summary reports, the summary scratch and the graph data.
TEST(CapSolve2d, TableLByteForByte) {
  PlaneCap g;
  g.eq = {3000.0, 0.0, 450.0, 0.0, 0.0, 0.0};
  g.solve();
  ASSERT_EQ(g.status.get(), 0);
  const std::string origin =
      "\n"
      "\n"
      "     * EQUIVALENT CONCENTRATED LOAD AT ORIGIN *\n"
      "\n"
      "             VERT. LOAD, LBS    HORI. LOAD, LBS    MOMENT,LBS-IN\n"
      "                     3000.00           0.00000           450.000 \n"
      "\n"
      "\n"
      "     * DISPLACEMENT OF GROUPED PILE FOUNDATION AT ORIGIN *\n"
      "\n"
      "                VERTICAL,IN      HORIZONTAL,IN     ROTATION,RAD\n"
      "                 2.50000E-03           0.00000       1.66667E-04 \n";
  const std::string head = "\n\n\n     * TABLE L *   COMPUTATION ON PILE CAP\n";
  const std::string tableM = "\n\n\n     * TABLE M *   COMPUTATION ON INDIVIDUAL PILE\n";
  const std::string res = g.file(kResultsRec);
  const std::string r16 = head + origin + "\n\n          NUMBER OF ITERATIONS =   2\n" + tableM;
  EXPECT_EQ(res.substr(0, r16.size()), r16);
  const std::string r18 = head + origin + tableM;
  EXPECT_EQ(g.h.t.read(kSummaryRec).substr(0, r18.size()), r18);
  const std::string r30 =
      "\n"
      "     * EQUIVALENT CONCENTRATED LOAD AT ORIGIN *\n"
      "           LOAD X,LBS     LOAD Y,LBS    MOM Z,LBS-IN\n"
      "               3000.00        0.00000        450.000 \n"
      "\n"
      "     * DISPLACEMENT OF GROUPED PILE FOUNDATION AT ORIGIN *\n"
      "            DISP X,IN      DISP Y,IN      ROT Z,RAD\n"
      "           2.50000E-03        0.00000    1.66667E-04 \n";
  EXPECT_EQ(g.h.t.read(kScratchRec).substr(0, r30.size()), r30);
  const std::string r14 =
      "     * TABLE L *   COMPUTATION ON PILE CAP\n"
      "* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *\n"
      "        3000.00000             0.00000000             450.000000      \n"
      "* DISPLACEMENT OF PILE CAP AT ORIGIN *\n"
      "    2.50000000E-03             0.00000000         1.66666667E-04      \n"
      "* TABLE M *   COMPUTATION ON INDIVIDUAL PILE\n";
  EXPECT_EQ(g.h.t.read(kGraphRec).substr(0, r14.size()), r14);
}

// The specified-point twin: the point blocks (coordinates in feet, the marks
// of the prescribed quantities) before the origin blocks; at the origin the
// resisting force with the prescribed horizontal load in place.
TEST(CapSolve2d, SpecifiedPointTableLByteForByte) {
  PlaneCap g;
  g.c.input.LOADTAB.cases[0].SPECPTFLAG = 1;
  g.sp.flag = {0, 1, 1, 0, 0, 0};
  g.sp.disp = {0.001, 0.0, 0.0, 0.0, 0.0, 0.0};
  g.sp.coord = {0.0, 1.5, 0.0};
  g.solve();
  ASSERT_EQ(g.status.get(), 0);
  const std::string point =
      "\n"
      "\n"
      "\n"
      "     * TABLE L *   COMPUTATION ON PILE CAP\n"
      "\n"
      "\n"
      "     * POINT OF DEFINITION DISPLACEMENT/LOADS *\n"
      "\n"
      "\n"
      "            COORD. X ,FT         COORD. Y ,FT\n"
      "                 0.00000            0.12500 \n"
      "\n"
      "\n"
      "     * CONCENTRATED LOAD AT SPECIFIED POINT *\n"
      "\n"
      "             VERT. LOAD, LBS    HORI. LOAD, LBS*   MOMENT,LBS-IN*\n"
      "                     600.000           0.00000           0.00000 \n"
      "\n"
      "\n"
      "     * DISPLACEMENT OF GROUPED PILE FOUNDATION AT SPECIFIED POINT *\n"
      "\n"
      "                VERTICAL,IN*     HORIZONTAL,IN     ROTATION,RAD \n"
      "                 1.00000E-03           0.00000      -3.33333E-04 \n"
      "\n"
      "\n"
      "     * EQUIVALENT CONCENTRATED LOAD AT ORIGIN *\n"
      "\n"
      "             VERT. LOAD, LBS    HORI. LOAD, LBS    MOMENT,LBS-IN\n"
      "                     600.000           0.00000          -900.000 \n";
  const std::string res = g.file(kResultsRec);
  EXPECT_EQ(res.substr(0, point.size()), point);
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

// Edge cases of the end of a case on the hand-statics group, by how the
// case ends:
// - a cancel request: status 4 and nothing written for the case;
// - a tangent that is not finite (a row of 1e306 piles): the step fails as
//   a singular one, no number that is not finite reaches a report;
// - an axial curve that softens past 0.003 with one tested iteration per
//   step: the step at half the load converges, the full load does not and
//   half the step is below the minimum: tables for 50 %, the warning, the
//   status line with 50.00;
// - a row that closes in every iteration but not in the result pass: soil
//   with an ultimate stress, 5 lateral iterations and a cap tolerance that
//   accepts the second iteration, so the result pass runs at a displacement
//   no iteration saw, deeper in the plastic range: the tables, then the
//   status line of a failed pass.
TEST(CapSolve2d, EndOfCaseEdgeCases) {
  struct Case {
    const char* what;
    std::function<void(PlaneCap&)> setUp;
    int status;
    std::string statusFile;
    std::vector<std::string> results;  // texts the results report holds
    std::vector<std::string> log;      // texts the log holds
    bool tables;                       // Table L written
  };
  const std::string half =
      "     ** WARNING **    KELMO COULD NOT GET SOLUTION FOR 100% OF THE LOAD\n"
      "                      RESULTS ARE FOR    50.00% OF THE TOTAL LOAD\n";
  const Case cases[] = {
      {"cancel request",
       [](PlaneCap& g) {
         g.h.t.writeFile("run.cancl", "1\n");
         g.eq = {3000.0, 0.0, 450.0, 0.0, 0.0, 0.0};
       },
       4,
       "",
       {},
       {},
       false},
      {"tangent not finite",
       [](PlaneCap& g) {
         g.c.piles.PILETAB.NPROW[1] = 1e306;
         g.c.solv.MINSTEP = 0.6;
         g.eq = {3000.0, 0.0, 450.0, 0.0, 0.0, 0.0};
       },
       0,
       "    7 SINGULAR STIFFNESS MATRIX \n",
       {"DETERMINANT OF STIFFNESS MATRIX IS ZERO"},
       {"DETERMINANT OF STIFFNESS MATRIX IS ZERO"},
       false},
      {"giving up at half the load",
       [](PlaneCap& g) {
         g.axialCurve({{-1.0, -2e5}, {0.0, 0.0}, {0.003, 600.0}, {1.0, 600.0 + 0.997 * 2e4}});
         g.c.solv.FIRSTSTEP = 0.5;
         g.c.solv.MINSTEP = 0.3;
         g.c.solv.CAPITER = 1;
         g.eq = {6000.0, 0.0, 0.0, 0.0, 0.0, 0.0};
       },
       0,
       "    2 SOLUTION AT    50.00 % OF THE TOTAL LOAD\n",
       {half, "                     3000.00           0.00000           0.00000 \n"},
       {"PILE CAP DISPL DOES NOT CONVERGE AFTER,    1  ITERATIONS"},
       true},
      {"row not closing in the result pass",
       [](PlaneCap& g) {
         g.layers({{.code = 12, .top = PlaneRows::kGround, .bot = 400.0, .c = 10.0, .k = PlaneRows::kK}});
         g.mesh2d(1);
         g.mesh2d(2);
         g.c.solv.CAPTOL = 100.0;
         g.c.solv.LLPITER = 5;
         g.c.solv.MINSTEP = 0.9;
         g.eq = {3000.0, 24000.0, 0.0, 0.0, 0.0, 0.0};
       },
       0,
       "    6 NO CONVERGENCE ON PILES   \n",
       {"NO CLOSURE OF A LLP AFTER     5  ITERATIONS"},
       {},
       true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    PlaneCap g;
    k.setUp(g);
    g.solve();
    EXPECT_EQ(g.status.get(), k.status);
    const std::string res = g.file(kResultsRec), log = g.h.t.read(kLogRec);
    EXPECT_EQ(g.h.t.read(kStatusRec), k.statusFile);
    for (const std::string& t : k.results) EXPECT_NE(res.find(t), std::string::npos) << t << res;
    for (const std::string& t : k.log) EXPECT_NE(log.find(t), std::string::npos) << t << log;
    EXPECT_EQ(res.find("* TABLE L *") != std::string::npos, k.tables);
    for (int rec : {kResultsRec, kSummaryRec, kLogRec, kGraphRec, kScratchRec}) {
      const std::string t = g.h.t.read(rec);
      for (const char* bad : {"nan", "NaN", "inf", "Inf"}) EXPECT_EQ(t.find(bad), std::string::npos) << rec;
    }
    if (k.status == 4) {
      for (int rec : {kSummaryRec, kGraphRec, kScratchRec}) EXPECT_EQ(g.h.t.read(rec), "") << rec;
      EXPECT_EQ(res, "");
      EXPECT_EQ(g.c.state.PRINTPASS, 0);
    }
  }
}

// A third row at Y = 0 and an axial curve ending at 0.0028 (560, extended
// by its last load): the row at Y = -1.5 goes past the end and carries 560,
// the others 500 and 400 (V 4380, M 720). The case converges; the long
// bearing warning in the results report and the short one in the log are
// each followed by the three lines of the row's warning record.
TEST(CapSolve2d, BearingWarningRecordCopied) {
  PlaneCap g;
  g.row(3, 0.0, 3.0, 1);
  g.mesh2d(3);
  g.c.state.EXTINTERP = 1;
  g.axialCurve({{-1.0, -2e5}, {0.0, 0.0}, {0.0028, 560.0}});
  g.eq = {4380.0, 0.0, 720.0, 0.0, 0.0, 0.0};
  g.solve();
  ASSERT_EQ(g.status.get(), 0);
  EXPECT_NEAR(g.axial(1), 560.0, 1e-6);
  EXPECT_NEAR(g.axial(3), 500.0, 1e-3);
  EXPECT_NEAR(g.axial(2), 400.0, 1e-3);
  expectEquilibrium(g);
  const std::string res = g.file(kResultsRec), log = g.h.t.read(kLogRec);
  EXPECT_EQ(g.h.t.read(kStatusRec), "    1 ANALYSIS COMPLETED\n");
  auto linesAfter = [](const std::string& text, const std::string& what) {
    std::vector<std::string> out;
    const auto at = text.find(what);
    if (at == std::string::npos) return out;
    std::istringstream in(text.substr(at + what.size()));
    for (std::string l; out.size() < 4 && std::getline(in, l);) out.push_back(l);
    return out;
  };
  const auto copied = linesAfter(res,
                                 "\n     ** WARNING **  SOME PILES, MAY FAIL IN BEARING!\n"
                                 "                    AXIAL DISPLACEMENT ESTIMATED IS LARGER THAN\n"
                                 "                    MAXIMUM DISPLACEMENT DEFINED IN LOAD-SETTLEMENT CURVE\n");
  ASSERT_EQ(copied.size(), 4u) << res;
  for (int k = 0; k < 3; ++k) EXPECT_EQ(copied[static_cast<std::size_t>(k)].size(), 256u) << k;
  EXPECT_EQ(copied[0].find_first_not_of(' '), std::string::npos);
  EXPECT_NE(copied[1].find("PILE GROUP    1"), std::string::npos) << copied[1];
  EXPECT_NE(copied[2].find("AX. DISP.="), std::string::npos) << copied[2];
  EXPECT_EQ(copied[3].find("PILE GROUP"), std::string::npos);
  const auto logged = linesAfter(log, "\n     ** WARNING **  SOME PILES, MAY FAIL IN BEARING!\n");
  ASSERT_EQ(logged.size(), 4u) << log;
  for (int k = 0; k < 3; ++k) EXPECT_EQ(logged[static_cast<std::size_t>(k)], copied[static_cast<std::size_t>(k)]);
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
