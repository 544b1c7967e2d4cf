// Whole plane runs with a rigid cap: the plane fixture solves every load case
// and combination with its status lines, equilibrium of every case (the
// rows' pile-top forces carried to the origin against Table L), and the same
// reports on one and on four threads.
#include <gtest/gtest.h>

#include <cmath>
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

}  // namespace
}  // namespace kelmo::test
