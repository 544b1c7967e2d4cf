// The embedded cap's equivalent lateral load, whole runs: the same 2 x 2
// group under a cap embedded 3 ft in soft clay with option 3 = 1 (passive
// resistance from the p-y curves at the cap level) and with option 3 = 2 and
// the embedded-cap record's method 0 (the equivalent lateral load) carries
// the same passive force on its cap and gives the same cap movement and pile
// forces, on one thread and on several.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "control/end_run_fixture.h"
#include "run/modes.h"
#include "run/run_fixture.h"
#include "run/runstate.h"
#include "soil/lateral/caplevel.h"
#include "tables/input_tables.h"

namespace kelmo::test {
namespace {

constexpr int kResultsRec = 7, kSummaryRec = 8, kGraphRec = 12;

TEST(CapLevelCurve, TheEquivalentLateralLoadOfEveryEmbeddedCap) {
  struct Case {
    int cappass;
    int method;
    bool expect;
  };
  for (const Case& k : {Case{0, 0, false}, Case{1, 0, true}, Case{2, 0, true}, Case{2, 1, false}, Case{3, 0, true},
                        Case{3, 1, false}}) {
    RunState s;
    s.CAPPASSOPT = k.cappass;
    CapEmbed e;
    e.CAPEMBMETH = k.method;
    EXPECT_EQ(capLevelCurve(s, e), k.expect) << k.cappass << " " << k.method;
  }
}

// The fixture with option 3 = 2 and an embedded-cap record of method 0.
std::string withCapRecord(const std::string& option1) {
  std::string t = replaced(option1, "\n1 3 1 0 0 0 0 0 0 0 0 0 0 0 1 0 1 0 0 0 0\n",
                           "\n1 3 2 0 0 0 0 0 0 0 0 0 0 0 1 0 1 0 0 0 0\n");
  return replaced(t, "\n10 10 3 0 0 0\n", "\n10 10 3 0 0 0\n0 0 0 0 0 0\n");
}

// The results report, the summary and the graph data of a finished run, the
// date, time, folder and timing lines masked.
std::vector<std::string> maskedReports(const TempRun& t) {
  static const std::regex varying(
      R"(.*(Date:  .*Time:  |Path to file locations|Execution Time    :|Number Processors :).*)");
  std::vector<std::string> out;
  for (int rec : {kResultsRec, kSummaryRec, kGraphRec}) {
    std::string text;
    for (const std::string& l : t.lines(rec)) text += std::regex_match(l, varying) ? "(masked)\n" : l + "\n";
    out.push_back(text);
  }
  return out;
}

// The reports of a run of the fixture with the given thread request in
// every case.
std::vector<std::string> reports(const std::string& input, int threads) {
  TempRun t;
  t.writeNames();
  t.writeInput(replaced(input, "\n0 0 0 1 1 100 100\n", "\n0 0 " + std::to_string(threads) + " 1 1 100 100\n"));
  EXPECT_EQ(t.run(), 0);
  EXPECT_NE(t.read(11).find("LOAD CASE :     1\n      ANALYSIS DUE TO TOTAL LOAD\n    1 ANALYSIS COMPLETED\n"),
            std::string::npos);
  return maskedReports(t);
}

// The passive force on the cap along Y from the results report's table.
double passiveY(const std::string& results) {
  std::smatch m;
  const std::regex row(R"(\* PASSIVE RESISTANCE IN PILE CAP \*\n\n.*\n +(\S+) )");
  EXPECT_TRUE(std::regex_search(results, m, row));
  return m.size() > 1 ? std::stod(m[1].str()) : 0.0;
}

TEST(EmbeddedCapRun, OptionTwoWithMethodZeroCarriesThePassiveResistanceOfOptionOne) {
  const std::string option1 = fixtureText("embedded_cap_space.inp");
  ASSERT_FALSE(option1.empty());
  const std::string option2 = withCapRecord(option1);
  for (int threads : {1, 4}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    const std::vector<std::string> r1 = reports(option1, threads);
    const std::vector<std::string> r2 = reports(option2, threads);
    // 4.89043 kips against the 100 kips along Y, at 2 ft below the origin.
    const double p1 = passiveY(r1[0]);
    EXPECT_NEAR(p1, 4.89043, 1e-5);
    EXPECT_EQ(passiveY(r2[0]), p1);
    EXPECT_NE(r1[0].find("            2.00000            14.1421"), std::string::npos);
    // Every table of the two runs (cap movement, pile-head forces, the
    // effects along the piles, the summary and the graph data) alike.
    EXPECT_EQ(r2[0], r1[0]);
    EXPECT_EQ(r2[1], r1[1]);
    EXPECT_EQ(r2[2], r1[2]);
  }
}

// The plane solver takes the same equivalent lateral load: the plane fixture
// with option 3 = 2 and an embedded-cap record of method 0 writes the
// results, summary and graph data of option 1, passive resistance included.
TEST(EmbeddedCapRun, PlaneOptionTwoWithMethodZeroIsOptionOne) {
  const std::string option1 = fixtureText("plane_full.inp");
  std::string option2 = replaced(option1, "\n2 2 1 0 1 0 1 4 0 0 0 0 0 0 0 0 0 0 1 1 1\n",
                                 "\n2 2 2 0 1 0 1 4 0 0 0 0 0 0 0 0 0 0 1 1 1\n");
  option2 = replaced(option2, "\n4 2 1.5 0 0 0\n", "\n4 2 1.5 0 0 0\n0 0 0 0 0 0\n");
  auto run = [](const std::string& input) {
    TempRun t;
    t.writeNames();
    t.writeInput(input);
    EXPECT_EQ(t.run(), 0);
    return maskedReports(t);
  };
  const std::vector<std::string> r1 = run(option1);
  const std::vector<std::string> r2 = run(option2);
  EXPECT_NEAR(passiveY(r1[0]), 2.58012, 1e-5);
  EXPECT_EQ(r2[0], r1[0]);
  EXPECT_EQ(r2[1], r1[1]);
  EXPECT_EQ(r2[2], r1[2]);
}

}  // namespace
}  // namespace kelmo::test
