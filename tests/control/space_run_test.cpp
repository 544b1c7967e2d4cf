// Whole space runs with a rigid cap: the bundled example and the rigid-cap
// space fixtures solve every load case and combination; the example's status
// file byte for byte, its Table L lines in the results and summary reports,
// and the equilibrium of every case (pile-top forces carried to the origin
// against the load of Table L); the envelopes of an empty set; the options
// that are not built end the run with their message and status.
#include <gtest/gtest.h>
#include <omp.h>

#include <array>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "control/end_run_fixture.h"
#include "run/abort.h"
#include "run/run_fixture.h"
#include "control/analcontrol.h"

namespace kelmo::test {
namespace {

constexpr int kSummaryRec = 8, kStatusRec = 11, kGraphRec = 12;

std::string exampleText() { return fixtureText("../../examples/group4/group4.inp"); }

std::vector<double> numbers(const std::string& line) {
  std::vector<double> v;
  std::istringstream in(line);
  for (double x; in >> x;) v.push_back(x);
  return v;
}

class ExampleRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { run_ = wholeRun(exampleText()).release(); }
  static void TearDownTestSuite() {
    delete run_;
    run_ = nullptr;
  }
  static TempRun& run() { return *run_; }
  static TempRun* run_;
};
TempRun* ExampleRun::run_ = nullptr;

TEST_F(ExampleRun, StatusFileByteForByte) {
  EXPECT_EQ(run().read(kStatusRec),
            "COMPUTATION RESULTS\n"
            "FOUR 24-IN STEEL PIPE PILES, 2 X 2 AT 6 FT, IN CLAY OVER SAND OVER STIFF CLAY   \n"
            "LOAD CASES RESULTS \n"
            "LOAD CASE :     1\n"
            "      ANALYSIS DUE TO TOTAL LOAD\n"
            "    1 ANALYSIS COMPLETED\n"
            "LOAD CASE :     2\n"
            "      ANALYSIS DUE TO TOTAL LOAD\n"
            "    1 ANALYSIS COMPLETED\n"
            "LOAD CASE :     3\n"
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
}

// Table L of load case 2 (40 kips along Y): the load block byte for byte on
// both reports, the displacement along Y and the rotation about Z.
TEST_F(ExampleRun, TableLinesOfACase) {
  const std::vector<std::string> load16 = {
      "     * TABLE L *   COMPUTATION ON PILE CAP",
      "",
      "",
      "     * EQUIVALENT CONCENTRATED LOAD AT ORIGIN *",
      "",
      "",
      "           VERT. LOAD,KIPS    HOR. LOAD Y,KIPS   HOR. LOAD Z,KIPS",
      "                 0.00000            40.0000            0.00000 ",
      "",
      "          MOMENT X ,KIP-IN    MOMENT Y,KIP-IN    MOMENT Z,KIP-IN",
      "                 0.00000            0.00000            0.00000 ",
      "",
      "",
      "     * DISPLACEMENT OF GROUPED PILE FOUNDATION AT ORIGIN *",
      "",
      "",
      "            VERTICAL ,IN      HORIZONTAL Y,IN     HORIZONTAL Z,IN",
  };
  for (int rec : {kResultsRec, kSummaryRec}) {
    SCOPED_TRACE(rec);
    const auto l = run().lines(rec);
    std::size_t at = 0;
    for (int seen = 0; at < l.size(); ++at)
      if (l[at] == load16[0] && ++seen == 2) break;
    ASSERT_LT(at + load16.size() + 5, l.size());
    EXPECT_EQ(std::vector<std::string>(l.begin() + static_cast<long>(at), l.begin() + static_cast<long>(at + load16.size())),
              load16);
    const auto disp = numbers(l[at + load16.size()]);
    ASSERT_EQ(disp.size(), 3u);
    EXPECT_NEAR(disp[1], 0.0870904, 1e-7);
    const auto rot = numbers(l[at + load16.size() + 3]);
    ASSERT_EQ(rot.size(), 3u);
    EXPECT_NEAR(rot[2], -2.36541e-4, 1e-9);
  }
  EXPECT_NE(run().read(kResultsRec).find("          NUMBER OF GLOBAL ITERATIONS =    4"), std::string::npos);
}

// Every case and combination: the pile-top forces in global axes (graph
// data, internal units) carried to the origin balance the load of Table L.
TEST_F(ExampleRun, EveryCaseIsInEquilibrium) {
  const auto g = run().lines(kGraphRec);
  // Pile heads at X = 0, (Y, Z) = (-3, -3), (3, -3), (-3, 3), (3, 3) ft.
  const double yz[4][2] = {{-36, -36}, {36, -36}, {-36, 36}, {36, 36}};
  int cases = 0;
  for (std::size_t k = 0; k + 1 < g.size(); ++k) {
    if (g[k] != "* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *") continue;
    const auto load = numbers(g[k + 1]);
    ASSERT_EQ(load.size(), 6u);
    // The case's piles follow its Table L; an envelope has its own.
    std::array<double, 6> sum{};
    int piles = 0;
    for (std::size_t j = k + 2; j + 1 < g.size() && piles < 4; ++j) {
      if (g[j] == "* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *") break;
      if (g[j] != "       * PILE TOP DISP. AND REACT. GLOBAL") continue;
      const auto v = numbers(g[j + 1]);
      ASSERT_EQ(v.size(), 13u);
      const double f[3] = {v[6], v[7], v[8]}, m[3] = {v[9], v[10], v[11]};
      const double r[3] = {0.0, yz[piles][0], yz[piles][1]};
      for (int i = 0; i < 3; ++i) sum[static_cast<std::size_t>(i)] += f[i];
      sum[3] += m[0] + r[1] * f[2] - r[2] * f[1];
      sum[4] += m[1] + r[2] * f[0] - r[0] * f[2];
      sum[5] += m[2] + r[0] * f[1] - r[1] * f[0];
      ++piles;
    }
    ASSERT_EQ(piles, 4);
    double size = 0.0;
    for (double x : load) size = std::max(size, std::fabs(x));
    // Envelopes hold extremes of different cases: only cases balance.
    if (size == 0.0) continue;
    const bool envelope = k >= 2 && g[k - 1].find("TABLE L") != std::string::npos &&
                          g[k - 2].rfind("LOAD C", 0) == 0 && g[k - 2].find("ENV") != std::string::npos;
    if (envelope) continue;
    ++cases;
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(sum[i], load[i], 1e-4 * size) << "case " << cases << " slot " << i;
  }
  EXPECT_EQ(cases, 4);  // three load cases and the combination
}

// A space run prints its case tables and envelopes: Table L and the pile
// tables of every case and combination, and of the four envelopes.
TEST_F(ExampleRun, TablesOfEveryCaseAndEnvelope) {
  const std::string res = run().read(kResultsRec);
  auto count = [&](const std::string& s) {
    int n = 0;
    for (std::size_t at = res.find(s); at != std::string::npos; at = res.find(s, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("* TABLE L *   COMPUTATION ON PILE CAP"), 8);
  EXPECT_EQ(count("* TABLE M *   COMPUTATION ON INDIVIDUAL PILE"), 8);
  EXPECT_EQ(count("* PILE GROUP *     4"), 8);
  EXPECT_EQ(count("LOAD CASE ENV : 1"), 1);
  EXPECT_EQ(count("LOAD COMB. ENV : 2"), 1);
  EXPECT_EQ(res.find("nan"), std::string::npos);
}

// Without combinations the combination envelopes (asked for) are those of a
// set in which nothing was stored: zero, never the load-case envelopes again.
TEST(SpaceRun, EnvelopesOfAnEmptySetAreReset) {
  std::string text = exampleText();
  const std::string combs = text.substr(text.find("* LOAD COMBINATIONS"), text.find("* DISTRIBUTED") - text.find("* LOAD COMBINATIONS"));
  // Keep one case only, and no combination.
  text = replaced(text, "3 1 2 5 0\n", "1 1 2 5 0\n");
  const std::size_t wind = text.find("0 0 0 1 1 100 100\n1.0E-5 1.0E-5 0.25 0.01\nWIND ALONG Y");
  ASSERT_NE(wind, std::string::npos);
  text.erase(wind, text.find("* LOAD COMBINATIONS") - wind);
  text = replaced(text, combs, "* LOAD COMBINATIONS\n0 1 1 5 0\n1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n");
  const auto t = wholeRun(text);
  const auto g = t->lines(kGraphRec);
  std::vector<std::vector<double>> loads;
  for (std::size_t k = 0; k + 1 < g.size(); ++k)
    if (g[k] == "* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *") loads.push_back(numbers(g[k + 1]));
  // The case, the two load-case envelopes, the two combination envelopes.
  ASSERT_EQ(loads.size(), 5u);
  EXPECT_EQ(loads[1][0], 400000.0);
  EXPECT_EQ(loads[2][0], 400000.0);
  for (std::size_t e = 3; e < 5; ++e)
    for (double x : loads[e]) EXPECT_EQ(x, 0.0) << e;
  EXPECT_EQ(resultLines(t->read(kStatusRec)),
            (std::vector<std::string>{"    1 ANALYSIS COMPLETED", "    1 CALCULATED AND PRINTED",
                                      "    1 CALCULATED AND PRINTED", "    1 CALCULATED AND PRINTED",
                                      "    1 CALCULATED AND PRINTED"}));
}

// The rigid-cap copies of the space fixtures (embedded cap, group factors,
// distributed loads, soil movement, a specified point, user p-y sets)
// solve every load case and the combination.
TEST(SpaceRun, FixturesSolveEveryCaseAndCombination) {
  for (const char* f : {"input_space_rigid.inp", "userpy_space_rigid.inp"}) {
    SCOPED_TRACE(f);
    const auto t = wholeRun(fixtureText(f));
    EXPECT_EQ(resultLines(t->read(kStatusRec)),
              (std::vector<std::string>{"    1 ANALYSIS COMPLETED", "    1 ANALYSIS COMPLETED",
                                        "    1 CALCULATED AND PRINTED", "    1 CALCULATED AND PRINTED",
                                        "    1 ANALYSIS COMPLETED", "    1 CALCULATED AND PRINTED",
                                        "    1 CALCULATED AND PRINTED"}));
    const std::string res = t->read(kResultsRec);
    EXPECT_NE(res.find("* POINT OF DEFINITION DISPLACEMENT/LOADS *"), std::string::npos);
    EXPECT_EQ(res.find("nan"), std::string::npos);
  }
}

// A run with failed steps (ten times the example's dead load: singular steps
// in case 1 and in the combination, whose thrown-away iterates passed the
// ends of the axial and torsion curves) writes the same files on one thread
// and on four. Only the timing and processor lines of the log, and the
// progress file that names the threads in use, may differ. The cases report
// the warnings of their committed state: compression never warns pull-out,
// and no torsion curve end was passed by an accepted iterate.
TEST(SpaceRun, PileWarningsAreTheSameOnOneAndFourThreads) {
  const std::string heavy = replaced(exampleText(), "\n400000 0 0 0 0 0 0 0 0\n", "\n4000000 0 0 0 0 0 0 0 0\n");
  auto withThreads = [&](int threads) { return withThreadRequest(heavy, threads, 4); };
  const int saved = omp_get_max_threads();
  omp_set_num_threads(1);
  const auto one = wholeRun(withThreads(1));
  omp_set_num_threads(4);
  const auto four = wholeRun(withThreads(4));
  omp_set_num_threads(saved);

  // The input does fail steps, in both runs, and warns of no state it
  // threw away.
  for (const TempRun* t : {one.get(), four.get()}) {
    const std::string res = t->read(kResultsRec);
    EXPECT_EQ(res.find("PULL OUT"), std::string::npos);
    EXPECT_EQ(res.find("TORSION"), std::string::npos);
    EXPECT_NE(t->read(kLogRec).find("DETERMINANT OF STIFFNESS MATRIX IS ZERO"), std::string::npos);
    EXPECT_EQ(resultLines(t->read(kStatusRec))[0], "    7 SINGULAR STIFFNESS MATRIX ");
  }
  expectSameRunFiles(*one, *four);
  // The masking hides only the timing and processor lines of the log.
  EXPECT_NE(runFiles(*one)[kLogRec - 6].find("(masked)"), std::string::npos);
}

// The result tables of the 100-pile group are formatted pile by pile on
// several threads (in blocks of piles) and written in pile order: the run on
// one thread and on five writes the same files, and the pile sections of the
// results report and the graph data follow the piles 1 .. 100 in order.
TEST(SpaceRun, GroupResultTablesAreTheSameOnOneAndFiveThreads) {
  auto withThreads = [&](int threads) { return withThreadRequest(fixtureText("group100_space.inp"), threads, 4); };
  const int saved = omp_get_max_threads();
  omp_set_num_threads(1);
  const auto one = wholeRun(withThreads(1));
  omp_set_num_threads(5);
  const auto five = wholeRun(withThreads(5));
  omp_set_num_threads(saved);

  expectSameRunFiles(*one, *five);
  // Each case's pile sections in pile order, every pile once per table.
  const std::string res = five->read(kResultsRec);
  std::size_t at = res.find("* TABLE M *");
  ASSERT_NE(at, std::string::npos);
  for (int pile = 1; pile <= 100; ++pile) {
    const std::string head = "* PILE GROUP *" + std::string(pile < 10 ? 5 : pile < 100 ? 4 : 3, ' ') + std::to_string(pile) + "\n";
    const std::size_t next = res.find(head, at);
    ASSERT_NE(next, std::string::npos) << pile;
    at = next + head.size();
  }
}

// A case not analysed may keep its estimation option.
TEST(SpaceRun, CaseNotAnalysedKeepsItsEstimationOption) {
  const std::string rigid = fixtureText("input_space_rigid.inp");
  std::string skipped = replaced(rigid, "2 0 1 2 0 0 0 1\n", "2 11 1 2 0 0 0 1\n");
  skipped = replaced(skipped, "CASE TWO SPECIFIED POINT\n2 11 1 2 0 0 0 1\n1 1 1.0 0 0 0 0 0 0\n",
                     "CASE TWO SPECIFIED POINT\n2 11 1 2 0 0 0 1\n1 1 1.0 0 0 0 0 1 0\n");
  const auto t = wholeRun(skipped);
  EXPECT_NE(t->read(kStatusRec).find("     9 ANALYSIS NOT PERFORMED"), std::string::npos);
}

// A stiffness case of two levels runs whole: each level point, then the
// case under its total load, every run completed and no value lost.
TEST(SpaceRun, StiffnessEstimationCaseRuns) {
  const std::string rigid = fixtureText("input_space_rigid.inp");
  const auto t = wholeRun(replaced(rigid, "0 0 0 0 0 0 1 0\n", "0 11 1 0 0 0 1 0\n"));
  const std::string status = t->read(kStatusRec);
  for (const char* l : {"      STIFFNESS ESTIMATION, POINT :    1/   2 FACTOR :      0.50000\n"
                        "      STIFFNESS ESTIMATION, ITER :     0 FACTOR :      0.50000\n"
                        "    1 ANALYSIS COMPLETED\n",
                        "      STIFFNESS ESTIMATION, POINT :    2/   2 FACTOR :      1.00000\n"
                        "      STIFFNESS ESTIMATION, ITER :     0 FACTOR :      1.00000\n"
                        "    1 ANALYSIS COMPLETED\n"
                        "      ANALYSIS DUE TO TOTAL LOAD\n"
                        "    1 ANALYSIS COMPLETED\n"})
    EXPECT_NE(status.find(l), std::string::npos) << l << "\n" << status;
  const std::string res = t->read(kResultsRec);
  EXPECT_NE(res.find("* PILE CAP STIFFNESS ESTIMATION *"), std::string::npos);
  for (int rec : {kResultsRec, kGraphRec}) EXPECT_EQ(t->read(rec).find("nan"), std::string::npos) << rec;
}

// The estimation values of a stiffness case with a target that the point
// loop cannot work with end the run at input, naming the case and the
// parameter; so does any estimation with the flexible cap.
TEST(SpaceRun, BadStiffnessEstimationInputs) {
  const std::string rigid = fixtureText("input_space_rigid.inp");
  const std::string stiff = replaced(rigid, "0 0 0 0 0 0 1 0\n", "0 11 1 0 0 0 1 0\n");
  auto withParams = [&](const std::string& params) {
    std::string p = params;
    for (char& ch : p)
      if (ch == ' ') ch = '\n';
    return replaced(stiff, "2\n0.5\n1.0\n", "14\n0.5\n1.0\n" + p + "\n");
  };
  struct Case {
    const char* name;
    std::string input;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"switch 2", withParams("2 1 0.01 0 0 0 0 0 0.1 5 0 0"),
       "load case 1, estimation parameter 1: the target switch must be 0 (total load) or 1 (target deflection), "
       "found 2"},
      {"freedom 7", withParams("1 7 0.01 0 0 0 0 0 0.1 5 0 0"),
       "load case 1, estimation parameter 2: the target degree of freedom must be 1 to 6, found 7"},
      {"freedom 0", withParams("1 0 0.01 0 0 0 0 0 0.1 5 0 0"), "the target degree of freedom must be 1 to 6"},
      {"zero target", withParams("1 2 0.01 0 0 0 0 0 0.1 5 0 0"),
       "load case 1, estimation parameter 4: the target displacement times level 1"},
      {"limit 1", withParams("1 1 0.01 0 0 0 0 0 0.1 1 0 0"),
       "load case 1, estimation parameter 10: the iteration limit of the target search must be 2 to 19, found 1"},
      {"limit 20", withParams("1 1 0.01 0 0 0 0 0 0.1 20 0 0"), "must be 2 to 19, found 20"},
      {"flexible cap", replaced(fixtureText("input_space.inp"), "0 0 0 0 0 0 1 0\n", "0 3 1 0 0 0 1 0\n"),
       "input data file, line 20: load-case section, load case 1, record 4: flexibility estimation (STIFFOPT 3) is "
       "not available with the flexible pile cap (FECAPMODE 1)"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const auto t = wholeRun(k.input, kStatusInputData);
    EXPECT_NE(t->read(kLogRec).find(k.message), std::string::npos) << t->read(kLogRec);
    EXPECT_EQ(t->read(kStatusRec), "");
  }
  // A target switch of 0 needs none of the target parameters.
  const auto t = wholeRun(withParams("0 9 0 0 0 0 0 0 0 0 0 0"));
  EXPECT_EQ(resultLines(t->read(kStatusRec)).front(), "    1 ANALYSIS COMPLETED");
}

// Cancel file holding 1 when the analysis starts on a prepared context:
// status 4 and no case heading.
TEST(SpaceRun, CancelWhenTheAnalysisStarts) {
  Prepared p(exampleText());
  p.h.t.writeFile("run.cancl", "1\n");
  int mode = 0;
  ANALCONTROL(p.c, mode, p.status);
  EXPECT_EQ(p.status, 4);
  EXPECT_EQ(p.file(kResultsRec).find("LOAD CASE :"), std::string::npos);
}

}  // namespace
}  // namespace kelmo::test
