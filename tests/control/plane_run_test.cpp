// Whole plane runs with a rigid cap: the plane fixture solves every load case
// and combination with its status lines, equilibrium of every case (the
// rows' pile-top forces carried to the origin against Table L), and the same
// reports on one and on four threads.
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

std::unique_ptr<TempRun> wholeRun(const std::string& input, int expect = 0) {
  auto t = std::make_unique<TempRun>();
  t->writeNames();
  t->writeInput(input);
  EXPECT_EQ(t->run(), expect) << t->read(kLogRec);
  return t;
}

// The result lines of the status file (those that begin with a code).
std::vector<std::string> resultLines(const std::string& status) {
  std::vector<std::string> out;
  for (const std::string& l : splitLines(status))
    if (l.size() > 5 && l[0] == ' ' && l[4] >= '0' && l[4] <= '9') out.push_back(l);
  return out;
}

// The input with the thread count of every case and combination set.
std::string withThreads(std::string text, int n) {
  const std::string from = "\n0 0 0 1 1 ";
  const std::string to = "\n0 0 " + std::to_string(n) + " 1 1 ";
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

TEST(PlaneRun, FixtureSolvesEveryCase) {
  const auto t = wholeRun(fixtureText("input_plane_rigid.inp"));
  const std::vector<std::string> lines = resultLines(t->read(kStatusRec));
  ASSERT_FALSE(lines.empty());
  for (const std::string& l : lines)
    EXPECT_TRUE(l == "    1 ANALYSIS COMPLETED" || l == "    1 CALCULATED AND PRINTED") << l;
  const std::string res = t->read(kResultsRec);
  EXPECT_NE(res.find("* TABLE L *   COMPUTATION ON PILE CAP"), std::string::npos);
  EXPECT_EQ(res.find("nan"), std::string::npos);
}

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::vector<double> numbers(const std::string& line) {
  std::vector<double> v;
  std::istringstream in(line);
  for (double x; in >> x;) v.push_back(x);
  return v;
}

// Every case: the pile-top forces of one pile of each row in global axes
// (graph data, internal units), times the row's count and carried to the
// origin, balance the load of Table L. Rows: 3 piles at Y = -1.2 m, 2 piles
// at Y = +1.2 m, heads at X = 0.
TEST(PlaneRun, EveryCaseIsInEquilibrium) {
  const auto t = wholeRun(fixtureText("input_plane_rigid.inp"));
  const auto g = t->lines(kGraphRec);
  const double rowY[2] = {-1.2, 1.2}, rowN[2] = {3.0, 2.0};
  int cases = 0;
  for (std::size_t k = 0; k + 1 < g.size(); ++k) {
    if (g[k] != "* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *") continue;
    const auto load = numbers(g[k + 1]);
    ASSERT_EQ(load.size(), 3u);
    double sum[3] = {0.0, 0.0, 0.0};
    int rows = 0;
    for (std::size_t j = k + 2; j + 1 < g.size() && rows < 2; ++j) {
      if (g[j] == "* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *") break;
      if (g[j] != "       * PILE TOP DISP. AND REACT. GLOBAL") continue;
      const auto v = numbers(g[j + 1]);
      ASSERT_EQ(v.size(), 7u);
      sum[0] += rowN[rows] * v[3];
      sum[1] += rowN[rows] * v[4];
      sum[2] += rowN[rows] * (-rowY[rows] * v[3] + v[5]);
      ++rows;
    }
    ASSERT_EQ(rows, 2);
    const double size = std::fabs(load[0]) + std::fabs(load[1]) + std::fabs(load[2]);
    ASSERT_GT(size, 0.0);
    ++cases;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(sum[i], load[static_cast<std::size_t>(i)], 1e-4 * size) << i;
  }
  EXPECT_GE(cases, 1);
}

TEST(PlaneRun, OneAndFourThreadsWriteTheSameReports) {
  const std::string input = fixtureText("input_plane_rigid.inp");
  ASSERT_NE(withThreads(input, 4), input);
  const auto one = wholeRun(withThreads(input, 1));
  const auto four = wholeRun(withThreads(input, 4));
  auto dropTiming = [](const std::string& s) {
    std::string out;
    for (const std::string& l : splitLines(s))
      if (l.find("TIME") == std::string::npos && l.find("Time") == std::string::npos &&
          l.find("proc.") == std::string::npos && l.find("Path to file locations") == std::string::npos)
        out += l + "\n";
    return out;
  };
  for (int rec : {kResultsRec, kSummaryRec, kGraphRec, kStatusRec})
    EXPECT_EQ(dropTiming(one->read(rec)), dropTiming(four->read(rec))) << rec;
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
  const auto a = runFiles(*one), b = runFiles(*four);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (k + 6 == 13) continue;  // the progress file names the threads in use
    EXPECT_EQ(a[k], b[k]) << "record " << k + 6;
  }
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
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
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
