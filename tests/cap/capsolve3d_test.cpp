// The space cap solver on a hand-built group: four vertical piles with
// pinned heads and a linear axial head curve, so that the cap statics give
// the answer by hand; its specified-point twin; a case stopping at half the
// load; a non-finite pile response; the result records of an earlier case;
// cancellation at an iteration.
#include "cap/capsolve3d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cap/cap_group.h"
#include "cap/non_number.h"
#include "cap/one_case.h"
#include "run/labels.h"

namespace kelmo::test {
namespace {

constexpr int kSummaryRec = 8, kStatusRec = 11, kGraphRec = 12, kTraceRec = 22, kScratchRec = 26;

// Four piles at (Y, Z) = (+-1.5, +-1.5) with a linear axial head curve of
// 2e5 per unit displacement and pinned heads: no lateral response, so the
// cap is a rigid block on four axial springs.
struct HandCap : CapGroup {
  static constexpr double kAxial = 2e5;
  std::array<double, 6> eq{};
  SpecPt sp;
  std::array<double, 6> capLoad{}, capDisp{};

  explicit HandCap(std::vector<std::array<double, 2>> heads = {{1.5, 1.5}, {1.5, -1.5}, {-1.5, 1.5}, {-1.5, -1.5}})
      : CapGroup(std::move(heads), 1) {
    const int n = c.state.NPILES;
    for (int rec : {kResultsRec, kSummaryRec, kLogRec, kStatusRec, kGraphRec, kTraceRec, kScratchRec})
      c.units[HandContext::unitOf(rec)].open(h.t.path(rec).string(), UnitMode::Write, "test");
    AxHeadTables& ax = c.axhead;
    setCurve(ax.user[1].npt, ax.user[1].disp, ax.user[1].load, {{-1.0, -kAxial}, {0.0, 0.0}, {1.0, kAxial}});
    for (int e = 1; e <= n; ++e) c.piles.PILETAB.AXFACT[static_cast<std::size_t>(e)] = 1.0;
    COLHEADERS(c.colhead, c.ustr, 3);
    oneCaseSettings(c, true);
    for (int p = 1; p <= n; ++p) mesh(p);
  }
  void solve() { CAPSOLVE3D(c, 0, status, capLoad, capDisp, eq, sp); }
  // The cap displacement and load of the case (the cap envelopes of a first
  // case hold them).
  double u(int k) const { return c.results.CAPENVMAX[static_cast<std::size_t>(6 + k)]; }
  double load(int k) const { return c.results.CAPENVMAX[static_cast<std::size_t>(k)]; }
  double axialForce(int p) const { return c.results.HEADRES(p, hr::kForceGlobal); }
  std::string file(int rec) { return h.text(rec); }
};

std::vector<double> numbers(const std::string& line) {
  std::vector<double> v;
  std::istringstream in(line);
  for (double x; in >> x;) v.push_back(x);
  return v;
}

// The numbers of the line after the first line that holds `label`.
std::vector<double> after(const std::string& text, const std::string& label) {
  const auto at = text.find(label);
  if (at == std::string::npos) return {};
  const auto eol = text.find('\n', at);
  return numbers(text.substr(eol + 1, text.find('\n', eol + 1) - eol - 1));
}

// V 4000, MY 300, MZ 600: uX = V / 4k, rotations M / (k sum of 1.5^2),
// pile forces 1000 +- 50 +- 100, two global iterations (the first solves the
// linear system, the second finds no increment).
TEST(CapSolve3D, HandCaseOfFourVerticalPiles) {
  HandCap g;
  g.eq = {4000.0, 0.0, 0.0, 0.0, 300.0, 600.0};
  g.solve();
  ASSERT_EQ(g.status, 0);
  EXPECT_NEAR(g.u(1), 0.005, 1e-9);
  EXPECT_NEAR(g.u(2), 0.0, 1e-12);
  EXPECT_NEAR(g.u(3), 0.0, 1e-12);
  EXPECT_NEAR(g.u(4), 0.0, 1e-12);
  EXPECT_NEAR(std::fabs(g.u(5)), 1.0 / 6000.0, 1e-10);
  EXPECT_NEAR(std::fabs(g.u(6)), 1.0 / 3000.0, 1e-10);
  const double forces[4] = {950.0, 850.0, 1150.0, 1050.0};
  double sumF = 0.0, sumMY = 0.0, sumMZ = 0.0;
  for (int p = 1; p <= 4; ++p) {
    EXPECT_NEAR(g.axialForce(p), forces[p - 1], 1e-5) << p;
    const double y = g.c.piles.PILETAB.CORY[static_cast<std::size_t>(p)];
    const double z = g.c.piles.PILETAB.CORZ[static_cast<std::size_t>(p)];
    sumF += g.axialForce(p);
    sumMY += z * g.axialForce(p);
    sumMZ += -y * g.axialForce(p);
  }
  // Equilibrium with the load at the origin.
  EXPECT_NEAR(sumF, 4000.0, 1e-6);
  EXPECT_NEAR(std::fabs(sumMY), 300.0, 1e-6);
  EXPECT_NEAR(std::fabs(sumMZ), 600.0, 1e-6);
  EXPECT_EQ(g.load(1), 4000.0);
  const std::string res = g.file(kResultsRec);
  EXPECT_NE(res.find("          NUMBER OF GLOBAL ITERATIONS =    2"), std::string::npos) << res;
  EXPECT_EQ(g.h.t.read(kStatusRec), "    1 ANALYSIS COMPLETED\n");
  EXPECT_EQ(res.find("WARNING"), std::string::npos);
}

// The same group with a specified point (0, 3, 0) whose X displacement is
// prescribed at 0.01 and whose other freedoms carry no load: the point takes
// 1600, which gives uX 0.002 and a rotation of 2.6667e-3 about Z; the
// prescribed components are starred.
TEST(CapSolve3D, SpecifiedPointTwin) {
  HandCap g;
  g.c.input.LOADTAB.cases[0].SPECPTFLAG = 1;
  g.sp.flag = {0, 1, 1, 1, 1, 1};
  g.sp.disp = {0.01, 0.0, 0.0, 0.0, 0.0, 0.0};
  g.sp.coord = {0.0, 3.0, 0.0};
  g.solve();
  ASSERT_EQ(g.status, 0);
  EXPECT_NEAR(g.u(1), 0.002, 1e-8);
  EXPECT_NEAR(g.u(6), -2.0 / 750.0, 1e-8);
  EXPECT_NEAR(g.u(1) - 3.0 * g.u(6), 0.01, 1e-8);  // the point's X displacement
  EXPECT_NEAR(g.eq[0], 1600.0, 1e-3);
  EXPECT_NEAR(g.eq[5], -4800.0, 1e-2);
  EXPECT_EQ(g.sp.disp[0], 0.01);
  const std::string res = g.file(kResultsRec);
  const auto pl = after(res, "VERT. LOAD, LBS ");
  ASSERT_EQ(pl.size(), 3u);
  EXPECT_NEAR(pl[0], 1600.0, 1e-2);
  EXPECT_NEAR(pl[1], 0.0, 1e-6);
  EXPECT_NE(res.find("\n            VERTICAL ,IN*     HORIZONTAL Y,IN     HORIZONTAL Z,IN \n"), std::string::npos) << res;
  EXPECT_NE(res.find("HOR. LOAD Y, LBS*"), std::string::npos);
  EXPECT_NE(res.find("ANGLE ROT. X,RAD    ANGLE ROT. Y,RAD    ANGLE ROT. Z,RAD "), std::string::npos);
  // The summary report has the same blocks without marks.
  EXPECT_NE(g.h.t.read(kSummaryRec).find("* POINT OF DEFINITION DISPLACEMENT/LOADS *"), std::string::npos);
  EXPECT_EQ(g.h.t.read(kSummaryRec).find("VERTICAL ,IN*"), std::string::npos);
}

// A bilinear axial curve that softens past 0.003 and at most one tested
// iteration per step: the step at half the load converges, the full load
// does not, and half of the remaining step is below the minimum. The case
// reports the committed state at 50 %.
TEST(CapSolve3D, CaseStoppingAtHalfTheLoad) {
  HandCap g;
  setCurve(g.c.axhead.user[1].npt, g.c.axhead.user[1].disp, g.c.axhead.user[1].load,
           {{-1.0, -2e5}, {0.0, 0.0}, {0.003, 600.0}, {1.0, 600.0 + 0.997 * 2e4}});
  g.c.solv.FIRSTSTEP = 0.5;
  g.c.solv.MINSTEP = 0.3;
  g.c.solv.CAPITER = 1;
  g.eq = {4000.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  g.solve();
  ASSERT_EQ(g.status, 0);
  EXPECT_NEAR(g.u(1), 0.0025, 1e-9);
  EXPECT_EQ(g.load(1), 2000.0);
  EXPECT_EQ(g.eq[0], 2000.0);
  for (int p = 1; p <= 4; ++p) EXPECT_NEAR(g.axialForce(p), 500.0, 1e-6) << p;
  EXPECT_EQ(g.h.t.read(kStatusRec), "    2 SOLUTION AT    50.00 % OF THE TOTAL LOAD\n");
  const std::string warn =
      "     ** WARNING **    KELMO COULD NOT GET SOLUTION FOR 100% OF THE LOAD\n"
      "                      RESULTS ARE FOR    50.00% OF THE TOTAL LOAD\n";
  EXPECT_NE(g.file(kResultsRec).find(warn), std::string::npos) << g.h.t.read(kResultsRec);
  EXPECT_NE(g.h.t.read(kSummaryRec).find(warn), std::string::npos);
  EXPECT_NE(g.h.t.read(kLogRec).find("PILE CAP DISPL DOES NOT CONVERGE AFTER,    1  ITERATIONS"), std::string::npos);
}

// The specified-point twin stopping at half the load: the load at the
// origin reported is the one the piles carry in the committed state (the
// last converged iteration), not in the failed step after it.
TEST(CapSolve3D, SpecifiedPointStoppingAtHalfTheLoad) {
  HandCap g;
  setCurve(g.c.axhead.user[1].npt, g.c.axhead.user[1].disp, g.c.axhead.user[1].load,
           {{-1.0, -2e5}, {0.0, 0.0}, {0.0035, 700.0}, {1.0, 700.0 + 0.9965 * 2e4}});
  g.c.solv.FIRSTSTEP = 0.5;
  g.c.solv.MINSTEP = 0.3;
  g.c.solv.CAPITER = 1;
  g.c.input.LOADTAB.cases[0].SPECPTFLAG = 1;
  g.sp.flag = {0, 1, 1, 1, 1, 1};
  g.sp.disp = {0.01, 0.0, 0.0, 0.0, 0.0, 0.0};
  g.sp.coord = {0.0, 3.0, 0.0};
  g.solve();
  ASSERT_EQ(g.status, 0);
  EXPECT_EQ(g.h.t.read(kStatusRec), "    2 SOLUTION AT    50.00 % OF THE TOTAL LOAD\n");
  EXPECT_NEAR(g.u(1), 0.001, 1e-8);
  EXPECT_NEAR(g.u(1) - 3.0 * g.u(6), 0.005, 1e-8);
  EXPECT_EQ(g.sp.disp[0], 0.005);
  EXPECT_NEAR(g.eq[0], 800.0, 1e-3);
  EXPECT_NEAR(g.eq[5], -2400.0, 1e-2);
}

// A pile response that is not a number (an axial head curve with a NaN
// point) never reaches the cap displacement or a table: the step fails (the
// lateral solutions do not close under a NaN axial force) and the case ends
// with its status line, no NaN anywhere.
TEST(CapSolve3D, NonFiniteResponseReachesNoTable) {
  HandCap g;
  setCurve(g.c.axhead.user[1].npt, g.c.axhead.user[1].disp, g.c.axhead.user[1].load,
           {{-1.0, -2e5}, {0.0, 0.0}, {1.0, std::nan("")}});
  g.eq = {4000.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  g.solve();
  EXPECT_EQ(g.status, 0);
  EXPECT_EQ(g.h.t.read(kStatusRec), "    6 NO CONVERGENCE ON PILES   \n");
  for (int rec : {kResultsRec, kLogRec, kGraphRec, kSummaryRec}) {
    const std::string t = g.file(rec);
    EXPECT_EQ(t.find("nan"), std::string::npos) << rec;
    EXPECT_EQ(t.find("NaN"), std::string::npos) << rec;
  }
  EXPECT_NE(g.h.t.read(kResultsRec).find("NO CLOSURE ON LATERAL PILE ANALYSIS"), std::string::npos);
}

// A load that is not finite, or so large that the first increment's norm
// overflows, never reaches the cap displacement, the trace or a table: every
// step fails as a singular tangent does and the case ends with its status
// line.
TEST(CapSolve3D, NonFiniteLoadOrIncrementEndsTheCaseFailed) {
  for (double v : {std::numeric_limits<double>::infinity(), std::nan(""), 1e300, -1e300}) {
    SCOPED_TRACE(v);
    HandCap g;
    g.eq = {v, 0.0, 0.0, 0.0, 0.0, 0.0};
    g.solve();
    EXPECT_EQ(g.status, 0);
    EXPECT_EQ(g.h.t.read(kStatusRec), "    7 SINGULAR STIFFNESS MATRIX \n");
    for (int rec : {kResultsRec, kLogRec, kGraphRec, kSummaryRec, kTraceRec})
      EXPECT_FALSE(printsNonNumber(g.file(rec))) << rec << "\n" << g.file(rec);
  }
}

// Six piles in three rows along Y; the axial curve ends at 0.0055 (load
// 1100) and is extended by its last load. Under V 6000 and MZ 900 the row at
// Y = -1.5 goes past the end: the case converges with the two piles of that
// row at the end load, and the long bearing warning is followed by the six
// lines of their two warning records, in the results report and the log.
const std::vector<std::array<double, 2>> kSix{{1.5, 1.5}, {1.5, -1.5}, {0.0, 1.5}, {0.0, -1.5}, {-1.5, 1.5}, {-1.5, -1.5}};

TEST(CapSolve3D, TwoBearingWarningsCopiedAfterTheCase) {
  HandCap g(kSix);
  g.c.state.EXTINTERP = 1;
  setCurve(g.c.axhead.user[1].npt, g.c.axhead.user[1].disp, g.c.axhead.user[1].load,
           {{-1.0, -2e5}, {0.0, 0.0}, {0.0055, 1100.0}});
  g.eq = {6000.0, 0.0, 0.0, 0.0, 0.0, 900.0};
  g.solve();
  ASSERT_EQ(g.status, 0);
  EXPECT_EQ(g.h.t.read(kStatusRec), "    1 ANALYSIS COMPLETED\n");
  const std::string res = g.file(kResultsRec), log = g.h.t.read(kLogRec);
  const std::string longWarning =
      "     ** WARNING **  SOME PILES MAY FAIL IN BEARING!\n"
      "                    AXIAL DISPLACEMENT ESTIMATED IS LARGER THAN\n"
      "                    MAXIMUM DISPLACEMENT DEFINED IN AXIAL LOAD-DISPLACEMENT CURVE\n";
  const auto at = res.find(longWarning);
  ASSERT_NE(at, std::string::npos) << res.substr(0, 2000);
  const auto copied = splitLines(res.substr(at + longWarning.size()));
  ASSERT_GE(copied.size(), 7u);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(copied[static_cast<std::size_t>(k)].size(), 256u) << k;
  // The two piles of the row at Y = -1.5 (the records come in the order the
  // pile loop wrote them).
  std::vector<std::string> piles;
  for (int k : {1, 4}) {
    const auto p = copied[static_cast<std::size_t>(k)].find("PILE GROUP");
    ASSERT_NE(p, std::string::npos) << copied[static_cast<std::size_t>(k)];
    piles.push_back(copied[static_cast<std::size_t>(k)].substr(p, 15));
  }
  std::sort(piles.begin(), piles.end());
  EXPECT_EQ(piles, (std::vector<std::string>{"PILE GROUP    5", "PILE GROUP    6"}));
  EXPECT_EQ(copied[6].find("PILE GROUP"), std::string::npos);
  const std::string shortWarning = "     ** WARNING **  SOME PILES REACHED MAXIMUM IN BEARING!\n";
  const auto lat = log.find(shortWarning);
  ASSERT_NE(lat, std::string::npos) << log;
  const auto logCopied = splitLines(log.substr(lat + shortWarning.size()));
  ASSERT_GE(logCopied.size(), 6u);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(logCopied[static_cast<std::size_t>(k)], copied[static_cast<std::size_t>(k)]);
}

// Warnings keep a flag of their own: the failure code of the last
// iteration still decides the status line. The curve and the row past its
// end are those of the test above, under twice the load: the step at half
// the load converges with the two piles of the row at Y = -1.5 at the end
// load; past the group's capacity (6 x 1100) the steps at 1 and 0.75 lose
// every axial stiffness and are singular, and 0.125 is below the minimum
// step. The case ends singular, with the warnings of its converged state:
// the two piles of that row, not the leaps of the thrown-away steps.
TEST(CapSolve3D, WarningsDoNotEraseTheFailureCode) {
  HandCap g(kSix);
  g.c.state.EXTINTERP = 1;
  g.c.solv.FIRSTSTEP = 0.5;
  g.c.solv.MINSTEP = 0.3;
  setCurve(g.c.axhead.user[1].npt, g.c.axhead.user[1].disp, g.c.axhead.user[1].load,
           {{-1.0, -2e5}, {0.0, 0.0}, {0.0055, 1100.0}});
  g.eq = {12000.0, 0.0, 0.0, 0.0, 0.0, 1800.0};
  g.solve();
  ASSERT_EQ(g.status, 0);
  EXPECT_EQ(g.h.t.read(kStatusRec), "    7 SINGULAR STIFFNESS MATRIX \n");
  const std::string res = g.file(kResultsRec);
  EXPECT_NE(res.find("SOME PILES MAY FAIL IN BEARING!"), std::string::npos) << res;
  EXPECT_EQ(res.find("PULL OUT"), std::string::npos) << res;
  EXPECT_EQ(res.find("* TABLE L *"), std::string::npos);
  std::vector<std::string> piles;
  for (const std::string& l : splitLines(res)) {
    const auto p = l.find("PILE GROUP");
    if (p != std::string::npos) piles.push_back(l.substr(p, 15));
  }
  EXPECT_EQ(piles, (std::vector<std::string>{"PILE GROUP    5", "PILE GROUP    6"}));
  // Each copied displacement is that of the converged state at half the
  // load: past the curve end, and small.
  for (const std::string& l : splitLines(res)) {
    const auto p = l.find("AX. DISP.=");
    if (p == std::string::npos) continue;
    const double d = std::stod(l.substr(p + 10, 12));
    EXPECT_GT(d, 0.0055) << l;
    EXPECT_LT(d, 0.1) << l;
  }
}

// The result pass stores each pile afresh: rows that an earlier case left
// beyond this pile's tip are cleared.
TEST(CapSolve3D, ResultRecordsOfAnEarlierCaseAreCleared) {
  HandCap g;
  g.c.results.PILERES(2, rq::kMomentz, 106) = 7.0;
  g.c.results.HEADRES(3, hr::kStress) = 7.0;
  g.eq = {4000.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  g.solve();
  ASSERT_EQ(g.status, 0);
  EXPECT_EQ(g.c.results.PILERES(2, rq::kMomentz, 106), 0.0);
  EXPECT_NE(g.c.results.HEADRES(3, hr::kStress), 7.0);
}

// A cancel request at an iteration: status 4 and nothing written for the
// case.
TEST(CapSolve3D, CancelAtAnIteration) {
  HandCap g;
  g.h.t.writeFile("run.cancl", "1\n");
  g.eq = {4000.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  g.solve();
  EXPECT_EQ(g.status, 4);
  for (int rec : {kResultsRec, kSummaryRec, kStatusRec, kGraphRec, kScratchRec}) EXPECT_EQ(g.file(rec), "") << rec;
  EXPECT_EQ(g.c.state.PRINTPASS, 0);
}

}  // namespace
}  // namespace kelmo::test
