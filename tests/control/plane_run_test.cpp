// Whole plane runs with a rigid cap: the plane fixtures solve every load
// case and combination with their tables and status lines (the full fixture
// with a specified point, soil movement, the embedded cap's passive
// resistance with the ground above the heads, envelopes and a combination),
// equilibrium of every case (the rows' pile-top forces and the passive force
// carried to the origin against Table L), and the same reports on one and on
// four threads.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "control/end_run_fixture.h"
#include "run/run_fixture.h"

namespace kelmo::test {
namespace {

constexpr int kSummaryRec = 8, kStatusRec = 11, kGraphRec = 12;

// The input with the thread count of every case and combination set (the
// first record of each: static loading with 1 cycle, or cyclic with 10).
std::string withThreads(std::string text, int n) {
  for (const std::string tail : {" 1 1 ", " 0 10 "}) {
    const std::string from = "\n0 0 0" + tail;
    const std::string to = "\n0 0 " + std::to_string(n) + tail;
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
  }
  return text;
}

TEST(PlaneRun, FixtureSolvesEveryCase) {
  const auto t = wholeRun(fixtureText("input_plane_rigid.inp"));
  const std::vector<std::string> lines = resultLines(t->read(kStatusRec));
  ASSERT_FALSE(lines.empty());
  for (const std::string &l : lines)
    EXPECT_TRUE(l == "    1 ANALYSIS COMPLETED" || l == "    1 CALCULATED AND PRINTED") << l;
  const std::string res = t->read(kResultsRec);
  EXPECT_NE(res.find("* TABLE L *   COMPUTATION ON PILE CAP"), std::string::npos);
  EXPECT_EQ(res.find("nan"), std::string::npos);
}

std::vector<double> numbers(const std::string &line) {
  std::vector<double> v;
  std::istringstream in(line);
  for (double x; in >> x;) v.push_back(x);
  return v;
}

// The full fixture: two load cases (the first defined at a specified point
// with its vertical displacement prescribed, the second cyclic with a
// distributed load), the load-case envelopes, one combination and its
// envelopes; soil movement and the embedded cap with the ground 1 m above
// the heads. Every status line, and every table as often as the print
// levels ask for it: print level 1 for case 1, the combination and both
// envelope sets, 2 for case 2.
TEST(PlaneRun, FullFixtureWritesEveryTableAndStatusLine) {
  const auto t = wholeRun(fixtureText("plane_full.inp"));
  EXPECT_EQ(t->read(kStatusRec),
            "COMPUTATION RESULTS\n"
            "PLANE FIXTURE, EMBEDDED CAP: POINT, SOIL "
            "MOVEMENT, COMBINATION                  \n"
            "LOAD CASES RESULTS \n"
            "LOAD CASE :     1\n"
            "      ANALYSIS DUE TO TOTAL LOAD\n"
            "    1 ANALYSIS COMPLETED\n"
            "LOAD CASE :     2\n"
            "      ANALYSIS DUE TO TOTAL LOAD\n"
            "    1 ANALYSIS COMPLETED\n"
            "LOAD CASE ENV : 1\n"
            "      MINIMUM ENVELOPE\n"
            "    1 CALCULATED AND PRINTED\n"
            "LOAD CASE ENV : 2\n"
            "      MAXIMUM ENVELOPE\n"
            "    1 CALCULATED AND PRINTED\n"
            "LOAD COMBINATIONS RESULTS \n"
            "LOAD COMB. :     1\n"
            "      ANALYSIS DUE TO TOTAL LOAD\n"
            "    1 ANALYSIS COMPLETED\n"
            "LOAD COMB. ENV : 1\n"
            "      MINIMUM ENVELOPE\n"
            "    1 CALCULATED AND PRINTED\n"
            "LOAD COMB. ENV : 2\n"
            "      MAXIMUM ENVELOPE\n"
            "    1 CALCULATED AND PRINTED\n");
  auto count = [](const std::string &text, const std::string &what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  struct Heading {
    const char *text;
    int results, summary, graph;
  };
  // 3 cases and combinations, 4 envelopes, 2 rows: node tables for the
  // cases and the load-case envelopes, not for the combination envelopes at
  // print level 1; the summary's pile tables once per table pass, and the
  // summary scratch appended to the summary at the end of the run.
  const Heading headings[] = {
      {"* TABLE L *   COMPUTATION ON PILE CAP", 7, 7, 7},
      {"* POINT OF DEFINITION DISPLACEMENT/LOADS *", 1, 1, 0},
      {"* CONCENTRATED LOAD AT SPECIFIED POINT *", 1, 1, 0},
      {"* PASSIVE RESISTANCE IN PILE CAP *", 3, 3, 3},
      {"REDUCTION FACTORS FOR CLOSELY-SPACED PILE", 3, 3, 3},
      {"NUMBER OF ITERATIONS =", 3, 0, 0},
      {"* PILE TOP DISPLACEMENTS AND REACTIONS *", 14, 0, 0},
      {"* EFFECTS FOR LATERALLY LOADED PILE *", 10, 14, 14},
      {"* PILE TOP DISP. AND REACT. GLOBAL", 0, 0, 14},
      {"* PILE TOP REACTIONS *", 0, 14, 0},
      {"* MAXIMUM VALUES AND LOCATIONS *", 0, 7, 0},
      {"LOAD COMB. ENV : 2\n     COMB. NAME     : MAXIMUM ENVELOPE", 1, 1, 0},
  };
  const std::string res = t->read(kResultsRec), sum = t->read(kSummaryRec), graph = t->read(kGraphRec);
  for (const Heading &h : headings) {
    EXPECT_EQ(count(res, h.text), h.results) << h.text;
    EXPECT_EQ(count(sum, h.text), h.summary) << h.text;
    EXPECT_EQ(count(graph, h.text), h.graph) << h.text;
  }
  // The passive force of the embedded cap is there in every case.
  for (std::size_t at = graph.find("* PASSIVE RESISTANCE IN PILE CAP *\n"); at != std::string::npos;
       at = graph.find("* PASSIVE RESISTANCE IN PILE CAP *\n", at + 1)) {
    const auto eol = graph.find('\n', at);
    const auto v = numbers(graph.substr(eol + 1, graph.find('\n', eol + 1) - eol - 1));
    ASSERT_EQ(v.size(), 2u);
    EXPECT_GT(std::fabs(v[0]), 0.1);
  }
  for (const std::string *text : {&res, &sum, &graph}) EXPECT_EQ(text->find("nan"), std::string::npos);
}

// Both plane fixtures have the same rows: 3 piles at Y = -1.2 m, 2 piles at
// Y = +1.2 m, heads at X = 0.
struct PlaneFixture {
  const char *file;
  int cases;  // load cases and combinations solved
};
const PlaneFixture kFixtures[] = {{"input_plane_rigid.inp", 1}, {"plane_full.inp", 3}};

// Every case and combination (the envelopes are no states of equilibrium):
// the pile-top forces of one pile of each row in global axes (graph data,
// internal units), times the row's count, and the passive force of the
// embedded cap at its position, carried to the origin, balance the load of
// Table L.
TEST(PlaneRun, EveryCaseIsInEquilibrium) {
  for (const PlaneFixture &f : kFixtures) {
    SCOPED_TRACE(f.file);
    const auto t = wholeRun(fixtureText(f.file));
    const auto g = t->lines(kGraphRec);
    const double rowY[2] = {-1.2, 1.2}, rowN[2] = {3.0, 2.0};
    int cases = 0;
    for (std::size_t k = 0; k < g.size(); ++k) {
      if (g[k].rfind("LOAD CASE :", 0) != 0 && g[k].rfind("LOAD COMB. :", 0) != 0) continue;
      SCOPED_TRACE(g[k]);
      std::vector<double> load;
      double sum[3] = {0.0, 0.0, 0.0};
      int rows = 0;
      for (std::size_t j = k + 1; j + 1 < g.size() && rows < 2; ++j) {
        if (g[j] == "* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *") load = numbers(g[j + 1]);
        if (g[j] == "* PASSIVE RESISTANCE IN PILE CAP *") {
          const auto p = numbers(g[j + 1]);
          ASSERT_EQ(p.size(), 2u);
          sum[1] += p[0];
          sum[2] += p[1] * p[0];
        }
        if (g[j] != "       * PILE TOP DISP. AND REACT. GLOBAL") continue;
        const auto v = numbers(g[j + 1]);
        ASSERT_EQ(v.size(), 7u);
        sum[0] += rowN[rows] * v[3];
        sum[1] += rowN[rows] * v[4];
        sum[2] += rowN[rows] * (-rowY[rows] * v[3] + v[5]);
        ++rows;
      }
      ASSERT_EQ(rows, 2);
      ASSERT_EQ(load.size(), 3u);
      const double size = std::fabs(load[0]) + std::fabs(load[1]) + std::fabs(load[2]);
      ASSERT_GT(size, 0.0);
      ++cases;
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(sum[i], load[static_cast<std::size_t>(i)], 1e-4 * size) << i;
    }
    EXPECT_EQ(cases, f.cases);
  }
}

TEST(PlaneRun, OneAndFourThreadsWriteTheSameReports) {
  for (const PlaneFixture &f : kFixtures) {
    SCOPED_TRACE(f.file);
    const std::string input = fixtureText(f.file);
    ASSERT_NE(withThreads(input, 4), input);
    const auto one = wholeRun(withThreads(input, 1));
    const auto four = wholeRun(withThreads(input, 4));
    auto dropTiming = [](const std::string &s) {
      std::string out;
      for (const std::string &l : splitLines(s))
        if (l.find("TIME") == std::string::npos && l.find("Time") == std::string::npos &&
            l.find("proc.") == std::string::npos && l.find("Path to file locations") == std::string::npos)
          out += l + "\n";
      return out;
    };
    for (int rec : {kResultsRec, kSummaryRec, kGraphRec, kStatusRec})
      EXPECT_EQ(dropTiming(one->read(rec)), dropTiming(four->read(rec))) << rec;
  }
}

// Stiffness estimation in plane: the two fixtures that ask for it run whole;
// plane_est.inp makes every level point's matrix, no value lost; the linear-pile
// listing (unit 29) holds the case's block, then per level point its number
// and the blocks of the rows in entry order.
TEST(PlaneRun, StiffnessEstimationFixturesRun) {
  constexpr int kLinearRec = 25;
  {
    // The case of this fixture fails to converge, at its level points too,
    // but the run goes through.
    const auto t = wholeRun(fixtureText("input_plane.inp"), fixtureRunStatus("input_plane.inp"));
    EXPECT_NE(t->read(kStatusRec).find("STIFFNESS ESTIMATION, POINT :    2/   2"), std::string::npos);
  }
  {
    const auto t = wholeRun(fixtureText("plane_est.inp"));
    const std::string res = t->read(kResultsRec);
    EXPECT_EQ(res.find("nan"), std::string::npos);
    EXPECT_EQ(count(res, "* EQUIVALENT STIFFNESS MATRIX AT ORIGIN *"), 2) << t->read(kStatusRec);
    const std::vector<std::string> lines = resultLines(t->read(kStatusRec));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "    1 ANALYSIS COMPLETED");
    std::string expect = "     LOAD CASE=    1     NPOINTS=    2\n";
    for (int p = 1; p <= 2; ++p) {
      expect += "     POINT=    " + std::to_string(p) + "\n     NPILES=    2\n";
      for (int e = 1; e <= 2; ++e) expect += "     PILE=    " + std::to_string(e) + "     NNODES=   31\n";
    }
    std::string listed;
    for (const std::string& l : t->lines(kLinearRec))
      if (l.find('=') != std::string::npos) listed += l + "\n";
    EXPECT_EQ(listed, expect);
  }
}

// The same estimation run writes the same files on one and on four threads.
TEST(PlaneRun, EstimationOnOneAndFourThreads) {
  const std::string input = fixtureText("plane_est.inp");
  ASSERT_NE(withThreads(input, 4), input);
  const auto one = wholeRun(withThreads(input, 1));
  const auto four = wholeRun(withThreads(input, 4));
  expectSameRunFiles(*one, *four);
}

// Level points whose target search ends early. Without a horizontal load
// (nor a distributed load) and with only the target freedom's load scaled, the runs at factors 0 and 1
// give the same horizontal displacement: no slope to follow, so both levels
// fail (the -1 line, no matrix) and the total-load run still completes. With
// a tolerance of 1000 % the run at factor 0 already meets the target: level 1
// stores no pair, so level 2 starts over at factor 0 as well.
TEST(PlaneRun, TargetSearchEndsEarly) {
  const std::string input = fixtureText("plane_est.inp");
  std::string flat = replaced(input, "-500 40 60 0 0 0 0.5 1.0 0\n1\n1 1 1 2 0 1 1.0 0 0\n",
                              "-500 0 60 0 0 0 0.5 1.0 0\n0\n");
  flat = replaced(flat, "1\n6\n0\n0\n\n", "1\n6\n0\n1\n\n");
  ASSERT_NE(flat, input);
  {
    const auto t = wholeRun(flat);
    const std::string graph = t->read(kGraphRec);
    EXPECT_NE(graph.find("       -1   N:    1  FACTOR :    0.5000\n"), std::string::npos) << graph;
    EXPECT_NE(graph.find("       -1   N:    2  FACTOR :    1.0000\n"), std::string::npos);
    EXPECT_EQ(count(t->read(kResultsRec), "* EQUIVALENT STIFFNESS MATRIX AT ORIGIN *"), 0);
    EXPECT_EQ(resultLines(t->read(kStatusRec)).back(), "    1 ANALYSIS COMPLETED");
  }
  const std::string loose = replaced(input, "0\n1\n6\n0\n0\n\n", "0\n1000\n6\n0\n0\n\n");
  ASSERT_NE(loose, input);
  const auto t = wholeRun(loose);
  const std::string status = t->read(kStatusRec);
  EXPECT_EQ(count(status, "STIFFNESS ESTIMATION, ITER :     0 FACTOR :      0.00000\n"), 2) << status;
  EXPECT_EQ(count(status, "STIFFNESS ESTIMATION, ITER :     1"), 0) << status;
  EXPECT_EQ(count(t->read(kResultsRec), "* EQUIVALENT STIFFNESS MATRIX AT ORIGIN *"), 2);
}

// A report that cannot be written (the status file on a full device) ends
// the analysis after the case in which it failed, with the write-failure
// status: the second case never starts.
TEST(PlaneRun, FullDiskEndsTheAnalysisAfterTheCase) {
  if (!haveDevice("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const std::string input = fixtureText("input_plane_rigid.inp");
  const auto from = input.find("0 0 0 1 1 100 50\n");
  const auto to = input.find("\n\n0 0 0 0 0\n");
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  const std::string two =
      replaced(input.substr(0, to + 1) + input.substr(from, to + 1 - from) + input.substr(to + 1), "LOAD CASES\n1 0",
               "LOAD CASES\n2 0");
  TempRun t;
  t.writeNames("1.0.0", {{kStatusRec, "/dev/full"}});
  t.writeInput(two);
  EXPECT_EQ(t.run(), kStatusWriteFailed);
  const std::string log = t.read(kLogRec);
  EXPECT_NE(log.find("LOAD CASE :     1"), std::string::npos) << log;
  EXPECT_EQ(log.find("LOAD CASE :     2"), std::string::npos) << log;
  // Without the full device both cases run.
  TempRun ok;
  ok.writeNames();
  ok.writeInput(two);
  EXPECT_EQ(ok.run(), 0) << ok.read(kLogRec);
  EXPECT_NE(ok.read(kLogRec).find("LOAD CASE :     2"), std::string::npos);
}

}  // namespace
}  // namespace kelmo::test
