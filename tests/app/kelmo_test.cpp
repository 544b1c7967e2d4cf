// The command-line front end: its pure helpers directly, the executable
// through the shell in a temporary folder.
#ifndef _WIN32
#include <elf.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "../../app/frontend.h"
#include "../../app/runwatch.h"
#include "app/cli_fixture.h"

#ifndef _WIN32
extern char** environ;
#endif

namespace {

namespace fs = std::filesystem;
namespace fe = kelmo::frontend;
using kelmo::test::Cli;
using kelmo::test::quote;
using kelmo::test::sampleInput;
using kelmo::test::slurp;
using kelmo::test::spit;

// ---- helpers of the front end ----

TEST(FrontEndHelpers, RecordsForAnInput) {
  auto r = fe::buildRecords("/data/runs/case.inp", "case", "case.mphi", "2024-05-06 07:08:09");
  ASSERT_EQ(r.size(), 27u);
  EXPECT_EQ(r[0], "1.0.0");
  EXPECT_EQ(r[4], "/data/runs/case.inp");
  const char* expected[] = {"case.echo",      "case.res",  "case.sum",  "case.curve",
                            "case.log",       "case.stat",   "case.graph",    "case.prog",
                            "case.axial",     "case.est1",     "case.est2",     "case.extr",
                            "case.cancl",    "case.eqk",  "case.stiff", "case.warn",
                            "case.trace",     "case.xfer", "case.plot",     "case.lin",
                            "case.sumsc", "case.mphi"};
  for (int rec = 6; rec <= 27; ++rec) EXPECT_EQ(r[rec - 1], expected[rec - 6]) << "record " << rec;
  EXPECT_EQ(fe::checkRecords(r), "");
  std::string text = fe::recordsText(r);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 27);
}

TEST(FrontEndHelpers, PathLimitsOfTheRunFileList) {
  auto withInput = [](const std::string& p) { return fe::buildRecords(p, "x", "x.mphi", "now"); };
  EXPECT_EQ(fe::checkRecords(withInput("/" + std::string(255, 'a'))), "");  // 256 characters
  std::string tooLong = fe::checkRecords(withInput("/" + std::string(256, 'a')));
  EXPECT_NE(tooLong.find("257 characters"), std::string::npos) << tooLong;
  EXPECT_NE(tooLong.find("at most 256"), std::string::npos) << tooLong;
  EXPECT_NE(fe::checkRecords(withInput("/a/b.inp ")), "");   // trailing blank would be lost
  EXPECT_NE(fe::checkRecords(withInput("/a/b\n.inp")), "");  // would split the record
  EXPECT_NE(fe::checkRecords(std::vector<std::string>(26, "x")), "");
}

TEST(FrontEndHelpers, ParseRecordsAsTheEngineReadsThem) {
  std::string text = "1.0.0\r\nfree\n\n\n" + std::string(300, 'p') + "\nb.echo   \r\n";
  auto r = fe::parseRecords(text);
  ASSERT_EQ(r.size(), 27u);
  EXPECT_EQ(r[0], "1.0.0");
  EXPECT_EQ(r[4], std::string(256, 'p'));  // cut at the field width
  EXPECT_EQ(r[5], "b.echo");               // trailing blanks and CR dropped
  EXPECT_EQ(r[26], "");                    // missing records
}

TEST(FrontEndHelpers, FinalMessageOfTheLog) {
  struct Case {
    const char* log;
    std::vector<std::string> expected;
  } cases[] = {
      {" CASE 1\n     \n     ANALYSIS COMPLETED\n     Execution Time    :  250 ms\n"
       "     Number Processors :  2/ 8\n",
       {"     ANALYSIS COMPLETED", "     Execution Time    :  250 ms", "     Number Processors :  2/ 8"}},
      // An earlier blank line, CR-LF line ends and a blank line at the very end.
      {" A\n\n B\r\n     \r\n     * ERROR IN ANALYSIS *\r\n     9, UNKNOWN CODE\r\n\n",
       {"     * ERROR IN ANALYSIS *", "     9, UNKNOWN CODE"}},
      {" no final block\n", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(fe::finalMessage(c.log), c.expected) << c.log;

  // A fatal error: its notice stands just before the final block.
  const char* fatal =
      "\n    Date: x\n    **** FATAL ERROR ****\n    input data file, line 1: end of file\n     \n"
      "     * ERROR IN ANALYSIS *\n     INPUT DATA FILE IS INCOMPLETE OR INVALID\n";
  EXPECT_EQ(fe::fatalNotice(fatal),
            (std::vector<std::string>{"    **** FATAL ERROR ****", "    input data file, line 1: end of file"}));
  EXPECT_EQ(fe::fatalNotice(cases[0].log), std::vector<std::string>{});
  EXPECT_EQ(fe::fatalNotice(" **** FATAL ERROR ****\n\n A\n     \n B\n"), std::vector<std::string>{});
  // Several notices in a row (files that could not be written): all of them.
  EXPECT_EQ(fe::fatalNotice(" READING X\n **** FATAL ERROR ****\n a\n **** FATAL ERROR ****\n b\n     \n E\n"),
            (std::vector<std::string>{" **** FATAL ERROR ****", " a", " **** FATAL ERROR ****", " b"}));
}

TEST(FrontEndHelpers, ProgressMessageAndExitStatus) {
  EXPECT_EQ(fe::progressMessage(" - ANALYSIS STARTED\n \n"), "- ANALYSIS STARTED");
  EXPECT_EQ(fe::progressMessage(" LOAD CASE  1 OF  3\n  STEP 2 ITER 4\n"), "LOAD CASE  1 OF  3  STEP 2 ITER 4");
  EXPECT_EQ(fe::progressMessage(""), "");
  // A status outside 0-255 must not wrap around to a success.
  const std::pair<int, int> statuses[] = {{0, 0}, {4, 4}, {36, 36}, {255, 255}, {256, 255}, {-1, 255}, {-256, 255}};
  for (auto [status, code] : statuses) EXPECT_EQ(fe::exitCodeFor(status), code) << status;
}

TEST(FrontEndHelpers, OutcomeOfEachCaseFromTheStatusFile) {
  // Title lines that begin with a number, an estimation case whose run
  // stopped before its total load, a part-load combination, a case not
  // analysed, envelope blocks.
  const char* stat =
      "COMPUTATION RESULTS\n"
      "2 X 2 GROUP\n"
      "LOAD CASES RESULTS \n"
      "LOAD CASE :     1\n"
      "      ANALYSIS DUE TO TOTAL LOAD\n"
      "    7 SINGULAR STIFFNESS MATRIX \n"
      "LOAD CASE :     2\n"
      "      ANALYSIS DUE TO TOTAL LOAD\n"
      "    1 ANALYSIS COMPLETED\n"
      "LOAD CASE :     3\n"
      "      STIFFNESS ESTIMATION, POINT :    1/   3 FACTOR :      0.50000\n"
      "      STIFFNESS ESTIMATION, ITER :     0 FACTOR :      0.00000\n"
      "    10 ANALYSIS COMPLETED\n"
      "      STIFFNESS ESTIMATION, POINT :    2/   3 FACTOR :      1.00000\n"
      "      STIFFNESS ESTIMATION, ITER :     0 FACTOR :      0.00000\n"
      "    6 NO CONVERGENCE ON PILES   \n"
      "      STIFFNESS ESTIMATION, POINT :    3/   3 FACTOR :      1.50000\n"
      "      STIFFNESS ESTIMATION, ITER :     1 FACTOR :      1.50000\n"
      "    1 ANALYSIS COMPLETED\n"
      "LOAD CASE :     4\n"
      "       ANALYSIS TO NOT RUN   \n"
      "     9 ANALYSIS NOT PERFORMED\n"
      "LOAD CASE ENV : 1\n"
      "      MINIMUM ENVELOPE\n"
      "    1 CALCULATED AND PRINTED\n"
      "LOAD COMBINATIONS RESULTS \n"
      "LOAD COMB. :     1\n"
      "      ANALYSIS DUE TO TOTAL LOAD\n"
      "    2 SOLUTION AT    62.50 % OF THE TOTAL LOAD\n"
      "LOAD COMB. :     2\n"
      "      ANALYSIS DUE TO TOTAL LOAD\n";
  const auto cases = fe::caseOutcomes(stat);
  ASSERT_EQ(cases.size(), 6u);
  struct Expected {
    bool comb;
    int number;
    fe::CaseEnd end;
    const char* status;
    int runs;
    std::vector<int> points;
  } expected[] = {
      {false, 1, fe::CaseEnd::Failed, "7 SINGULAR STIFFNESS MATRIX", 1, {}},
      {false, 2, fe::CaseEnd::Completed, "1 ANALYSIS COMPLETED", 1, {}},
      // No run under the total load: the case has no outcome of its own.
      {false, 3, fe::CaseEnd::NoStatus, "", 3, {10, 6, 1}},
      {false, 4, fe::CaseEnd::NotRun, "9 ANALYSIS NOT PERFORMED", 1, {}},
      {true, 1, fe::CaseEnd::PartLoad, "2 SOLUTION AT    62.50 % OF THE TOTAL LOAD", 1, {}},
      {true, 2, fe::CaseEnd::NoStatus, "", 0, {}},
  };
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const auto& e = expected[k];
    const auto& o = cases[k];
    EXPECT_EQ(o.combination, e.comb) << k;
    EXPECT_EQ(o.number, e.number) << k;
    EXPECT_EQ(o.end, e.end) << k;
    EXPECT_EQ(o.status, e.status) << k;
    EXPECT_EQ(o.runs, e.runs) << k;
    EXPECT_EQ(o.pointCodes, e.points) << k;
  }
  EXPECT_DOUBLE_EQ(cases[4].percent, 62.5);
  EXPECT_LT(cases[0].percent, 0.0);
  // The levels from their codes: the last run completed, or the search lost
  // its target (10) or the run failed.
  EXPECT_EQ(cases[2].estimation.kind, fe::Estimation::Stiffness);
  EXPECT_EQ(cases[2].estimation.points, 3);
  EXPECT_EQ(cases[2].estimation.met, 1);
  EXPECT_EQ(cases[2].estimation.failed, 2);
  EXPECT_EQ(cases[1].estimation.kind, fe::Estimation::None);
  EXPECT_TRUE(fe::caseOutcomes("").empty());
}

// ---- estimations on screen ----

// The status file of examples/estimation: two levels of a target deflection,
// each met after a search (10: a run that missed the target and was run
// again), then the total load.
const char* const kEstimationStat =
    "COMPUTATION RESULTS\n"
    "STIFFNESS AT 5 AND 10 MM CAP DEFLECTION: FOUR 508 MM PIPE PILES, CLAY OVER SAND \n"
    "LOAD CASES RESULTS \n"
    "LOAD CASE :     1\n"
    "      STIFFNESS ESTIMATION, POINT :    1/   2 FACTOR :      0.50000\n"
    "      STIFFNESS ESTIMATION, ITER :     0 FACTOR :      0.00000\n"
    "    10 ANALYSIS COMPLETED\n"
    "      STIFFNESS ESTIMATION, ITER :     1 FACTOR :      1.00000\n"
    "    10 ANALYSIS COMPLETED\n"
    "      STIFFNESS ESTIMATION, ITER :     2 FACTOR :      1.75256\n"
    "    10 ANALYSIS COMPLETED\n"
    "      STIFFNESS ESTIMATION, ITER :     3 FACTOR :      1.22825\n"
    "    10 ANALYSIS COMPLETED\n"
    "      STIFFNESS ESTIMATION, ITER :     4 FACTOR :      1.31004\n"
    "    10 ANALYSIS COMPLETED\n"
    "      STIFFNESS ESTIMATION, ITER :     5 FACTOR :      1.33203\n"
    "    1 ANALYSIS COMPLETED\n"
    "      STIFFNESS ESTIMATION, POINT :    2/   2 FACTOR :      1.00000\n"
    "      STIFFNESS ESTIMATION, ITER :     1 FACTOR :      1.00000\n"
    "    10 ANALYSIS COMPLETED\n"
    "      STIFFNESS ESTIMATION, ITER :     2 FACTOR :      0.71366\n"
    "    10 ANALYSIS COMPLETED\n"
    "      STIFFNESS ESTIMATION, ITER :     3 FACTOR :      0.86147\n"
    "    10 ANALYSIS COMPLETED\n"
    "      STIFFNESS ESTIMATION, ITER :     4 FACTOR :      0.87808\n"
    "    1 ANALYSIS COMPLETED\n"
    "      ANALYSIS DUE TO TOTAL LOAD\n"
    "    1 ANALYSIS COMPLETED\n";

// The same levels with an iteration limit of 2 and a tolerance of 1e-4 %:
// each level's search stops at its limit, off the target.
const char* const kLimitStat =
    "LOAD CASES RESULTS \n"
    "LOAD CASE :     1\n"
    "      STIFFNESS ESTIMATION, POINT :    1/   2 FACTOR :      0.50000\n"
    "      STIFFNESS ESTIMATION, ITER :     0 FACTOR :      0.00000\n"
    "    10 ANALYSIS COMPLETED\n"
    "      STIFFNESS ESTIMATION, ITER :     1 FACTOR :      1.00000\n"
    "    1 ANALYSIS COMPLETED\n"
    "      STIFFNESS ESTIMATION, POINT :    2/   2 FACTOR :      1.00000\n"
    "      STIFFNESS ESTIMATION, ITER :     1 FACTOR :      1.00000\n"
    "    10 ANALYSIS COMPLETED\n"
    "      STIFFNESS ESTIMATION, ITER :     2 FACTOR :      0.71366\n"
    "    1 ANALYSIS COMPLETED\n"
    "      ANALYSIS DUE TO TOTAL LOAD\n"
    "    1 ANALYSIS COMPLETED\n";

// The log lines of those searches that the front end reads.
const char* const kLimitLog =
    "     LOAD CASE :     1\n"
    "     STIFFNESS ESTIMATION, POINT :    1/   2 FACTOR :      0.50000\n"
    "     STIFFNESS ESTIMATION, ITER :     0 FACTOR :      0.00000\n"
    "     STIFFNESS ESTIMATION,  COMPUTED DEF.:      0.0000 TARGET DEF.:      0.0050 ERROR(%):    100.0000\n"
    "     STIFFNESS ESTIMATION, ITER :     1 FACTOR :      1.00000\n"
    "     STIFFNESS ESTIMATION,  MAX. ITER. REACHED,  COMPUTED DEF.:      0.0029 TARGET DEF.:      0.0050 "
    "ERROR(%):     42.9407\n"
    "     STIFFNESS ESTIMATION, POINT :    2/   2 FACTOR :      1.00000\n"
    "     STIFFNESS ESTIMATION, ITER :     1 FACTOR :      1.00000\n"
    "     STIFFNESS ESTIMATION,  COMPUTED DEF.:      0.0140 TARGET DEF.:      0.0100 ERROR(%):     40.1231\n"
    "     STIFFNESS ESTIMATION, ITER :     2 FACTOR :      0.71366\n"
    "     STIFFNESS ESTIMATION,  MAX. ITER. REACHED,  COMPUTED DEF.:      0.0057 TARGET DEF.:      0.0100 "
    "ERROR(%):     42.8113\n";

// A log that shows a target search and no level at its limit.
const char* const kSearchLog =
    "     LOAD CASE :     1\n"
    "     STIFFNESS ESTIMATION, ITER :     0 FACTOR :      0.00000\n";

// The echo of the case's estimation data, with the tolerance `tol`.
std::string estimationEcho(const std::string& tol) {
  return "     LOAD CASE    :     1\n"
         "     CASE NAME    : PIER LOAD\n"
         "     * DATA FOR FOUNDATION STIFFNESS *\n"
         "     - BASED ON TARGET DEFLECTION   \n"
         "       DISPLACEMENT Y =   1.00000E-02  M \n"
         "       TOLERANCE (%)  = " + tol + " \n"
         "       ITERATIONS     =     2 \n"
         "         TOLERANCE ON CONVERGENCE OF PILE CAP MOVEMENT        =  1.00000E-04\n";
}

// Graph data of two levels that gave their matrices.
const char* const kTwoMatrices =
    "LOAD CASES RESULTS \n"
    "LOAD CASE :     1\n"
    "     * PILE CAP STIFFNESS ESTIMATION *\n"
    "        1   N:    1  FACTOR :    0.5000\n"
    "        1   N:    2  FACTOR :    1.0000\n";

// A flexibility estimation of a space group at two factors whose moment
// freedoms (and the vertical one) carry no load.
const char* const kFlexStat =
    "LOAD CASES RESULTS \n"
    "LOAD CASE :     1\n"
    "      DOF :     1 POINT :     1\n"
    "    1 ANALYSIS COMPLETED\n"
    "      DOF :     1 POINT :     2\n"
    "    1 ANALYSIS COMPLETED\n"
    "      DOF :     2 POINT :     1\n"
    "    1 ANALYSIS COMPLETED\n"
    "      DOF :     2 POINT :     2\n"
    "    2 SOLUTION AT    75.00 % OF THE TOTAL LOAD\n"
    "      DOF :     3 POINT :     1\n"
    "    5 ANALYSIS SKIPPPED APPLIED FORCE AT CAP IS ZERO\n"
    "      DOF :     3 POINT :     2\n"
    "    5 ANALYSIS SKIPPPED APPLIED FORCE AT CAP IS ZERO\n"
    "      DOF :     4 POINT :     1\n"
    "    5 ANALYSIS SKIPPPED APPLIED FORCE AT CAP IS ZERO\n"
    "      DOF :     4 POINT :     2\n"
    "    5 ANALYSIS SKIPPPED APPLIED FORCE AT CAP IS ZERO\n"
    "      ANALYSIS DUE TO TOTAL LOAD\n"
    "    1 ANALYSIS COMPLETED\n";

// The case line of each estimation, byte for byte: the case ends as its run
// under the total load ended, and the levels or points are counted by how
// they ended. A level whose search reached its limit met its target when its
// error is within the tolerance; a level the graph data marks -1 has no
// matrix although its last run completed (it left warnings).
TEST(FrontEndHelpers, TheLineOfAnEstimationCase) {
  const std::string head = "  load case 1          completed  1 ANALYSIS COMPLETED ";
  struct Case {
    const char* what;
    std::string stat, log, graph, echo;
    std::string line;
    int missed;
  } cases[] = {
      {"the example", kEstimationStat, kSearchLog, kTwoMatrices, estimationEcho("1.0000E-02"),
       head + "(stiffness estimation: 2 of 2 levels met their target, 11 runs)", 0},
      {"levels at their iteration limit", kLimitStat, kLimitLog, kTwoMatrices, estimationEcho("1.0000E-04"),
       head + "(stiffness estimation: 0 of 2 levels met their target, 2 missed it after the iteration limit, 5 runs)",
       2},
      {"the second level within a tolerance of 42.9 %", kLimitStat, kLimitLog, kTwoMatrices,
       estimationEcho("    42.9000"),
       head + "(stiffness estimation: 1 of 2 levels met their target, 1 missed it after the iteration limit, 5 runs)",
       1},
      {"no echo: a level at its limit missed", kLimitStat, kLimitLog, kTwoMatrices, "",
       head + "(stiffness estimation: 0 of 2 levels met their target, 2 missed it after the iteration limit, 5 runs)",
       2},
      {"a level without a matrix", kEstimationStat, kSearchLog,
       "LOAD CASE :     1\n        1   N:    1  FACTOR :    0.5000\n       -1   N:    2  FACTOR :    1.0000\n",
       estimationEcho("1.0000E-02"),
       head + "(stiffness estimation: 1 of 2 levels met their target, 1 failed with no matrix, 11 runs)", 0},
      {"levels of the total load", kEstimationStat, "", kTwoMatrices, "",
       head + "(stiffness estimation: 2 of 2 levels completed, 11 runs)", 0},
      {"a flexibility estimation", kFlexStat, "", "", "",
       head + "(flexibility estimation: 3 of 8 points completed, 4 skipped with no load on their freedom, 1 failed, "
              "5 runs)",
       0},
  };
  for (const auto& c : cases) {
    std::vector<fe::CaseOutcome> o = fe::caseOutcomes(c.stat);
    fe::addEstimationDetail(o, c.log, c.graph, c.echo);
    ASSERT_EQ(o.size(), 1u) << c.what;
    EXPECT_EQ(fe::caseLine(o[0], 0, 0, true, fe::CapModelRun::None), c.line) << c.what;
    EXPECT_EQ(o[0].estimation.missed, c.missed) << c.what;
  }
}

// An estimation whose level or point failed or was skipped still ends as its
// total-load run did; a failed total-load run fails the case.
TEST(FrontEndHelpers, AnEstimationCaseEndsAsItsTotalLoadRun) {
  const std::string failedTotal = std::string(kFlexStat).substr(0, std::string(kFlexStat).rfind("    1 ")) +
                                  "    3 NO CONVERGENCE ON PILE CAP\n";
  auto o = fe::caseOutcomes(failedTotal);
  ASSERT_EQ(o.size(), 1u);
  EXPECT_EQ(o[0].end, fe::CaseEnd::Failed);
  EXPECT_EQ(fe::caseLine(o[0], 2, 0, true, fe::CapModelRun::None),
            "  load case 1          FAILED     3 NO CONVERGENCE ON PILE CAP (flexibility estimation: 3 of 8 points "
            "completed, 4 skipped with no load on their freedom, 1 failed, 5 runs) 2 warnings");
}

// Under run status 44 (a file of the run could not be written) no case is
// said to have completed: the reports of a solved case are incomplete. A
// failed case stays failed; the last case, without a status line, is the
// one the run stopped in.
TEST(FrontEndHelpers, CaseLinesWhenAFileCouldNotBeWritten) {
  const char* stat =
      "LOAD CASE :     1\n      ANALYSIS DUE TO TOTAL LOAD\n    1 ANALYSIS COMPLETED\n"
      "LOAD CASE :     2\n      ANALYSIS DUE TO TOTAL LOAD\n    2 SOLUTION AT    50.00 % OF THE TOTAL LOAD\n"
      "LOAD CASE :     3\n      ANALYSIS DUE TO TOTAL LOAD\n    7 SINGULAR STIFFNESS MATRIX \n"
      "LOAD CASE :     4\n      ANALYSIS DUE TO TOTAL LOAD\n";
  const auto o = fe::caseOutcomes(stat);
  ASSERT_EQ(o.size(), 4u);
  const std::string expected[] = {
      "  load case 1          incomplete analysed, but its reports are incomplete",
      "  load case 2          incomplete solved for 50.00 % of the load, but its reports are incomplete",
      "  load case 3          FAILED     7 SINGULAR STIFFNESS MATRIX",
      "  load case 4          no status  the run stopped in it",
  };
  for (std::size_t k = 0; k < o.size(); ++k)
    EXPECT_EQ(fe::caseLine(o[k], 0, fe::kStatusWriteFailed, k + 1 == o.size(), fe::CapModelRun::None), expected[k]) << k;
  // The same cases after a normal end.
  EXPECT_EQ(fe::caseLine(o[0], 0, 0, false, fe::CapModelRun::None), "  load case 1          completed  1 ANALYSIS COMPLETED");
  EXPECT_EQ(fe::caseLine(o[1], 1, 0, false, fe::CapModelRun::None),
            "  load case 2          PART LOAD  2 SOLUTION AT    50.00 % OF THE TOTAL LOAD (reached 50.00 % of the "
            "load) 1 warning");
}

TEST(FrontEndHelpers, WarningsOfTheLogByPlace) {
  const char* log =
      " SOIL LAYERS\n"
      "                             **** WARNING ****\n"
      "     THE VALUE OF X =  1.0E+01 FT\n"
      "     LOAD CASE :     1\n"
      "     CASE NAME : DEAD\n"
      "     ** WARNING **  DETERMINANT OF STIFFNESS MATRIX IS ZERO\n"
      "     ** WARNING **  SOME PILES MAY FAIL IN PULL OUT!\n"
      "     ** WARNING **  APPARENT FAILURE IN PULL OUT      PILE GROUP    1\n"
      "     LOAD CASE :     2\n"
      "     LOAD COMB. :     1\n"
      "       --------------------WARNING----------------------\n"
      "     WARNING : STIFFNESS VALUES FOR COMPONENT(S):  X\n"
      "     NO WARNINGS HERE\n";
  const fe::WarningTally t = fe::tallyWarnings(log);
  EXPECT_EQ(t.total, 6);
  ASSERT_EQ(t.places.size(), 3u);
  EXPECT_TRUE(t.places[0].beforeAnalysis);
  EXPECT_EQ(t.places[0].count, 1);
  EXPECT_FALSE(t.places[1].beforeAnalysis);
  EXPECT_FALSE(t.places[1].combination);
  EXPECT_EQ(t.places[1].number, 1);
  EXPECT_EQ(t.places[1].count, 3);
  EXPECT_TRUE(t.places[2].combination);
  EXPECT_EQ(t.places[2].number, 1);
  EXPECT_EQ(t.places[2].count, 2);
  EXPECT_EQ(fe::tallyWarnings("").total, 0);
}

TEST(FrontEndHelpers, RolesOfTheRunFiles) {
  // Every file the engine writes has a role; scratch files are never
  // reports.
  for (int rec = 6; rec <= 26; ++rec) {
    if (!fe::isEngineOutput(rec)) continue;
    ASSERT_NE(fe::roleOf(rec), nullptr) << rec;
  }
  EXPECT_EQ(fe::roleOf(fe::kRecCancel), nullptr);
  for (int rec : {15, 16, 17, 19, 21, 26}) EXPECT_EQ(fe::roleOf(rec)->kind, fe::FileKind::Scratch) << rec;
  for (int rec : {6, 7, 8, 9, 10, 11, 12, 14, 20, 22, 23, 24, 25})
    EXPECT_EQ(fe::roleOf(rec)->kind, fe::FileKind::Report) << rec;
  EXPECT_EQ(fe::roleOf(fe::kRecProgress)->kind, fe::FileKind::Control);
  EXPECT_EQ(fe::statusMeaning(0), "");
  for (int st : {4, 40, 41, 42, 43, 44, 36}) EXPECT_NE(fe::statusMeaning(st), "") << st;
}

// ---- the executable ----

TEST_F(Cli, UsageAndCommandErrors) {
  struct Case {
    const char* args;
    int status;
  } cases[] = {{"--help", 0}, {"-h", 0}, {"", 2}, {"frobnicate", 2}, {"run", 2},
               {"run a.inp b.inp", 2}, {"run a.inp --out", 2}, {"run-dir", 2}};
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.args), c.status) << c.args;
    std::string& where = c.status == 0 ? out_ : err_;
    EXPECT_NE(where.find("Usage:"), std::string::npos) << c.args;
  }
  EXPECT_TRUE(emptyFolder(work_));
}

TEST_F(Cli, MissingInputStartsNothing) {
  EXPECT_EQ(run("run /nonexistent.inp --out newdir"), 2);
  EXPECT_NE(err_.find("input file not found: /nonexistent.inp"), std::string::npos) << err_;
  EXPECT_TRUE(emptyFolder(work_));

  fs::create_directory(work_ / "folder.inp");
  EXPECT_EQ(run("run folder.inp"), 2);
  EXPECT_NE(err_.find("not a regular file"), std::string::npos) << err_;
  EXPECT_FALSE(fs::exists(work_ / "Names.dat"));

  EXPECT_EQ(run("run-dir nowhere"), 2);
  EXPECT_NE(err_.find("run folder not found"), std::string::npos) << err_;
}

TEST_F(Cli, UnusableOutputFolder) {
  spit(work_ / "case.inp", "input\n");
  spit(work_ / "plain", "a file\n");
  for (const char* out : {"plain/sub", "plain"}) {
    EXPECT_EQ(run(std::string("run case.inp --out ") + out), 2) << out;
    // Named with the system's separators.
    EXPECT_NE(err_.find(fs::path(out).make_preferred().string()), std::string::npos) << err_;
  }
  EXPECT_FALSE(fs::exists(work_ / "Names.dat"));
  EXPECT_EQ(slurp(work_ / "plain"), "a file\n");
}

TEST_F(Cli, RefusesPathsTheEngineCannotTake) {
  // An input whose absolute path exceeds the 256 characters of a record.
  fs::path deep = work_ / std::string(120, 'd') / std::string(120, 'e');
  fs::create_directories(deep);
  spit(deep / "case.inp", "input\n");
  EXPECT_EQ(run("run " + quote((deep / "case.inp").string())), 2);
  EXPECT_NE(err_.find("at most 256"), std::string::npos) << err_;
  EXPECT_FALSE(fs::exists(deep / "Names.dat"));

  // An input named like one of the run's own files would be overwritten.
  spit(work_ / "case.log", "input\n");
  EXPECT_EQ(run("run case.log"), 2);
  EXPECT_NE(err_.find("kelmo: cannot write the log 'case.log' (record 10 of Names.dat): it is the input data file '" +
                      (work_ / "case.log").string() +
                      "' (record 5 of Names.dat), which the run reads; rename the input or use --out\n"),
            std::string::npos)
      << err_;
  EXPECT_EQ(slurp(work_ / "case.log"), "input\n");
  EXPECT_FALSE(fs::exists(work_ / "Names.dat"));
}

// Writes Names.dat and the cancel file before the engine runs; the engine
// then fails on the meaningless input, which does not matter here.
TEST_F(Cli, WritesTheRunFileList) {
  spit(work_ / "pier.inp", "not an input\n");
  run("run pier.inp");
  auto r = names(work_);
  ASSERT_EQ(r.size(), 27u) << out_ << err_;
  EXPECT_EQ(r[0], "1.0.0");
  EXPECT_EQ(r[4], fs::absolute(work_ / "pier.inp").string());
  EXPECT_EQ(r[5], "pier.echo");
  EXPECT_EQ(r[9], "pier.log");
  EXPECT_EQ(r[12], "pier.prog");
  EXPECT_EQ(r[17], "pier.cancl");
  EXPECT_EQ(r[25], "pier.sumsc");
  EXPECT_EQ(r[26], "pier.mphi");
  EXPECT_EQ(slurp(work_ / "pier.cancl"), "0\n");

  // Elsewhere, with a moment-curvature file next to the input: its full path.
  spit(work_ / "pier.mphi", "mphi\n");
  run("run pier.inp --out runs/a");
  r = names(work_ / "runs/a");
  ASSERT_EQ(r.size(), 27u) << out_ << err_;
  EXPECT_EQ(r[4], fs::absolute(work_ / "pier.inp").string());
  EXPECT_EQ(r[6], "pier.res");
  EXPECT_EQ(r[26], (work_ / "pier.mphi").string());
  EXPECT_EQ(slurp(work_ / "runs/a/pier.cancl"), "0\n");
}

// A pipe, a device or a folder in the place of the run-file list or the
// cancel file is refused at once, before anything is written: the front end
// would wait for the other end of a pipe, and no stop request reaches the
// engine through a device or a folder. The engine refuses a run-file list
// that is not a regular file (40); the front end refuses the rest (2).
TEST_F(Cli, SpecialFilesAreRefusedWithoutWaiting) {
  fs::copy_file(fs::path(KELMO_TEST_DATA) / "input_space_rigid.inp", work_ / "s.inp");
  enum class Kind { kPipe, kFolder, kDevice };
  struct Case {
    const char* args;
    const char* special;  // in the work folder
    Kind kind;
    bool names;  // a Names.dat of the input is written into the folder first
    int status;
    const char* message;
  };
  const Case cases[] = {
      {"run s.inp --out a", "a/Names.dat", Kind::kPipe, false, 2, "a/Names.dat: not a regular file"},
      {"run s.inp --out b", "b/s.cancl", Kind::kPipe, false, 2, "cancel file "},
      {"run s.inp --out c", "c/s.cancl", Kind::kFolder, false, 2, "cancel file "},
      {"run s.inp --out d", "d/s.cancl", Kind::kDevice, false, 2, "cancel file "},
      {"run-dir e", "e/Names.dat", Kind::kPipe, false, 40, "run-file list Names.dat 'Names.dat': not a regular file"},
      {"run-dir f", "f/s.cancl", Kind::kPipe, true, 2, "cannot use the cancel file "},
      {"run pipe.inp", "pipe.inp", Kind::kPipe, false, 2, "input is not a regular file: pipe.inp"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.args);
    // Windows has no named pipes or device files in a folder: a folder only.
    if (kelmo::test::kWindows && k.kind != Kind::kFolder) continue;
    const fs::path special = work_ / k.special;
    fs::create_directories(special.parent_path());
    if (k.names)
      spit(special.parent_path() / "Names.dat",
           fe::recordsText(fe::buildRecords((work_ / "s.inp").string(), "s", "s.mphi", "now")));
    if (k.kind == Kind::kPipe) {
      ASSERT_EQ(kelmo::test::makeFifo(special), 0) << std::strerror(errno);
    } else if (k.kind == Kind::kFolder) {
      fs::create_directory(special);
    } else {
      fs::create_symlink("/dev/null", special);
    }
    EXPECT_EQ(run(k.args, 20), k.status) << out_ << err_;
    EXPECT_NE(err_.find(k.message), std::string::npos) << err_;
    if (special.filename() == "s.cancl") {
      EXPECT_NE(err_.find("s.cancl: not a regular file"), std::string::npos) << err_;
    }
    // The file stays what it was, and nothing of the run was written.
    EXPECT_EQ(fs::status(special).type(), k.kind == Kind::kPipe     ? fs::file_type::fifo
                                          : k.kind == Kind::kFolder ? fs::file_type::directory
                                                                    : fs::file_type::character);
    if (special.filename() != "Names.dat") {
      EXPECT_EQ(fs::exists(special.parent_path() / "Names.dat"), k.names);
    }
    EXPECT_FALSE(fs::exists(special.parent_path() / "s.log"));
  }
}

// ---- the shared library ----

// The library defines one dynamic symbol, the entry point; nothing of the
// engine or of the C++ runtime it links is visible to the host.
TEST(Library, ExportsTheEntryPointAlone) {
  KELMO_POSIX_ONLY("ELF dynamic symbols (the Windows build checks the DLL's export table)");
  const std::string cmd = "nm -D --defined-only " + quote(KELMO_LIB) + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string text;
  char buf[512];
  while (fgets(buf, sizeof buf, p) != nullptr) text += buf;
  const int rc = pclose(p);
  if (rc != 0 && text.empty()) GTEST_SKIP() << "nm is not available";
  std::vector<std::string> names;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    std::istringstream f(l);
    std::string addr, kind, name;
    f >> addr >> kind >> name;
    if (name.empty()) continue;
    names.push_back(kind + " " + name);
  }
  EXPECT_EQ(names, std::vector<std::string>{"T IKELMO"}) << text;
}

// ---- full runs (need the engine's input reader and a sample input) ----


TEST_F(Cli, RunsASmallInput) {
  // The rigid-cap copy of the space fixture: every case and combination is
  // solved.
  fs::copy_file(sampleInput("input_space_rigid.inp"), work_ / "small.inp");
  // A cancel request left over from an earlier run must not stop this one.
  spit(work_ / "small.cancl", "1\n");
  EXPECT_EQ(run("run small.inp --out out"), 0) << out_ << err_;
  EXPECT_NE(out_.find("ANALYSIS COMPLETED"), std::string::npos) << out_;
  for (const char* f : {"small.echo", "small.res", "small.sum", "small.log"}) {
    fs::path p = work_ / "out" / f;
    EXPECT_TRUE(fs::is_regular_file(p) && fs::file_size(p) > 0) << f;
    EXPECT_NE(out_.find(f), std::string::npos) << f << " not listed\n" << out_;
  }
  // The same run again from its folder.
  EXPECT_EQ(run("run-dir out"), 0) << out_ << err_;
}

fs::path exampleInput() { return fs::path(KELMO_TEST_DATA) / "../../examples/group4/group4.inp"; }

// The outcome on screen: one line per load case and combination with its
// status line, and the reports apart from the scratch files.
TEST_F(Cli, ShowsHowEachCaseEnded) {
  fs::copy_file(exampleInput(), work_ / "g.inp");
  EXPECT_EQ(run("run g.inp --out out"), 0) << out_ << err_;
  for (const char* c : {"load case 1 ", "load case 2 ", "load case 3 ", "load combination 1 "}) {
    std::smatch m;
    const std::regex line(std::string("\n  ") + c + " *completed +1 ANALYSIS COMPLETED");
    EXPECT_TRUE(std::regex_search(out_, m, line)) << c << "\n" << out_;
  }
  EXPECT_EQ(out_.find("FAILED"), std::string::npos) << out_;
  const std::size_t reports = out_.find("Reports written in"), scratch = out_.find("Scratch files of the run");
  ASSERT_NE(reports, std::string::npos) << out_;
  ASSERT_NE(scratch, std::string::npos) << out_;
  const std::string listed = out_.substr(reports, scratch - reports);
  for (const char* f : {"g.res", "g.sum", "g.echo", "g.log", "g.stat"})
    EXPECT_NE(listed.find(f), std::string::npos) << f << "\n" << out_;
  for (const char* f : {"g.sumsc", "g.extr", "g.warn", "g.prog", "g.cancl"})
    EXPECT_EQ(listed.find(f), std::string::npos) << f << "\n" << out_;
  EXPECT_NE(out_.find("g.sumsc", scratch), std::string::npos) << out_;
}

// A flexible-cap case writes no status line when its model solved it; in
// deck mode (option 4 = 2) the model does not run, and the screen must not
// say that it solved anything.
TEST_F(Cli, FlexibleCapCasesSayWhetherTheModelRan) {
  const std::string example = slurp(fs::path(KELMO_TEST_DATA) / "../../examples/flexcap/flexcap.inp");
  const std::string options = "\n1 3 0 1 0 0 0 0 0 0 0 0 0 0 1 0 1 0 0 0 0\n";
  ASSERT_NE(example.find(options), std::string::npos);
  for (int mode : {1, 2}) {
    SCOPED_TRACE("option 4 = " + std::to_string(mode));
    std::string text = example;
    text.replace(text.find(options), options.size(),
                 "\n1 3 0 " + std::to_string(mode) + " 0 0 0 0 0 0 0 0 0 0 1 0 1 0 0 0 0\n");
    std::ofstream(work_ / "f.inp", std::ios::binary) << text;
    EXPECT_EQ(run("run f.inp --out out" + std::to_string(mode)), 0) << out_ << err_;
    const std::string said = mode == 1 ? "solved by the flexible cap model: see its files"
                                       : "decks of the flexible cap model written, not solved";
    for (const char* c : {"load case 1 ", "load case 2 "})
      EXPECT_NE(out_.find(std::string("\n  ") + c + "         no status  " + said + "\n"), std::string::npos)
          << c << "\n" << out_;
  }
}

// The cap model's files have fixed names in the run folder. A run that does
// not write one of them removes the file of an earlier run: after a solving
// run, a run in deck mode leaves only its hand-over file and decks, and a
// rigid-cap run none; the front end lists no file of the earlier model.
TEST_F(Cli, NoCapModelFileOfAnEarlierRunIsLeft) {
  const std::string fixture = slurp(sampleInput("flexcap_space.inp"));
  const std::string options = "\n1 3 0 1 0 0 0 0 0 0 0 0 0 0 1 0 1 0 0 0 0\n";
  ASSERT_NE(fixture.find(options), std::string::npos);
  const std::vector<std::string> all = {"kslab.dat",       "fecap-key.dat",   "fecap-deck.dat", "fecap-listing.out",
                                        "fecap-result.out", "fecap-steps.out", "fecap-trace.out", "fort2",
                                        "fort3",           "fort4"};
  struct Step {
    int mode;  // option 4: 1 solve, 2 decks only, 0 rigid cap
    std::vector<std::string> left;
  };
  const Step steps[] = {{1, all}, {2, {"kslab.dat", "fecap-key.dat", "fecap-deck.dat"}}, {0, {}}};
  for (const Step& step : steps) {
    SCOPED_TRACE("option 4 = " + std::to_string(step.mode));
    std::string text = fixture;
    text.replace(text.find(options), options.size(),
                 "\n1 3 0 " + std::to_string(step.mode) + " 0 0 0 0 0 0 0 0 0 0 1 0 1 0 0 0 0\n");
    const std::string plate = "\n0 0 2 2 1.0E12 0.2\n";  // the flexible cap's record
    ASSERT_NE(text.find(plate), std::string::npos);
    if (step.mode == 0) text.replace(text.find(plate), plate.size(), "\n");
    spit(work_ / "s.inp", text);
    EXPECT_EQ(run("run s.inp --out out"), 0) << out_ << err_;
    for (const std::string& name : all) {
      const bool left = std::find(step.left.begin(), step.left.end(), name) != step.left.end();
      EXPECT_EQ(fs::exists(work_ / "out" / name), left) << name;
      if (!left) {
        EXPECT_EQ(out_.find(name), std::string::npos) << name << "\n" << out_;
      }
    }
  }
  EXPECT_NE(out_.find("\n  load case 1          completed  1 ANALYSIS COMPLETED"), std::string::npos) << out_;
}

// A case that fails keeps the final message of a normal end, so the screen
// must say which case failed and how many warnings it left. The fixture is
// the example with ten times its dead load.
TEST_F(Cli, AFailedCaseIsShownWithItsWarnings) {
  fs::copy_file(sampleInput("group4_overload.inp"), work_ / "g.inp");
  EXPECT_EQ(run("run g.inp --out out"), 0) << out_ << err_;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(out_, m, std::regex(R"(\n  load case 1 +FAILED +\d+ [A-Z ]+?  +(\d+) warnings?\n)")))
      << out_;
  EXPECT_GT(std::stoi(m[1].str()), 0);
  EXPECT_TRUE(std::regex_search(out_, std::regex(R"(\n  load case 2 +completed +1 ANALYSIS COMPLETED\n)"))) << out_;
  EXPECT_TRUE(std::regex_search(out_, std::regex(R"(\n\d of 4 load cases and combinations FAILED: )"))) << out_;
  EXPECT_TRUE(std::regex_search(out_, std::regex(R"(\n\d+ warnings in the log g\.log: \d+ in load case 1)"))) << out_;
}

// Bad input: the message, the run status and its meaning; no case.
TEST_F(Cli, BadInputShowsItsStatus) {
  spit(work_ / "bad.inp", "A TITLE\nnot an input\n");
  EXPECT_EQ(run("run bad.inp"), 41) << out_ << err_;
  EXPECT_NE(out_.find("input data file, line "), std::string::npos) << out_;
  EXPECT_NE(out_.find("Run status: 41\nThe input data file is incomplete or invalid"), std::string::npos) << out_;
  EXPECT_NE(out_.find("No load case or combination was analysed"), std::string::npos) << out_;
}

// A file the engine cannot write: the front end shows the engine's message
// (on standard error when the log itself failed), says that the reports are
// incomplete and exits with the run status.
TEST_F(Cli, AFileThatCannotBeWrittenGivesItsStatus) {
  if (!kelmo::test::haveDevice("/dev/full")) GTEST_SKIP() << "no /dev/full";
  fs::copy_file(exampleInput(), work_ / "g.inp");
  auto rec = fe::buildRecords((work_ / "g.inp").string(), "g", "g.mphi", "now");
  rec[fe::kRecLog - 1] = "/dev/full";
  spit(work_ / "Names.dat", fe::recordsText(rec));
  EXPECT_EQ(run("run-dir ."), 44) << out_ << err_;
  EXPECT_NE(err_.find("kelmo: cannot write the log '/dev/full': No space left on device"), std::string::npos)
      << err_;
  EXPECT_NE(out_.find("Run status: 44\nA file of the run could not be written"), std::string::npos) << out_;
  EXPECT_EQ(out_.find("ANALYSIS COMPLETED"), std::string::npos) << out_;
}

// A file that fails only once the analysis has begun (the solver trace):
// the case the engine solved is not said to have completed, its reports are
// incomplete.
TEST_F(Cli, UnderAWriteFailureNoCaseIsCompleted) {
  if (!kelmo::test::haveDevice("/dev/full")) GTEST_SKIP() << "no /dev/full";
  fs::copy_file(exampleInput(), work_ / "g.inp");
  auto rec = fe::buildRecords((work_ / "g.inp").string(), "g", "g.mphi", "now");
  rec[22 - 1] = "/dev/full";  // the solver trace
  spit(work_ / "Names.dat", fe::recordsText(rec));
  EXPECT_EQ(run("run-dir ."), 44) << out_ << err_;
  EXPECT_NE(out_.find("Run status: 44\n"), std::string::npos) << out_;
  EXPECT_NE(out_.find("\n  load case 1          incomplete analysed, but its reports are incomplete\n"),
            std::string::npos)
      << out_;
  EXPECT_EQ(out_.find("completed"), std::string::npos) << out_;
}

// The same on a full disk: a 64 KiB tmpfs cannot hold the example's reports
// (about 100 KB), so some write must fail. The tmpfs is mounted in a private
// mount namespace; where that is not permitted the case is skipped.
TEST_F(Cli, AFullDiskEndsTheRunWithItsStatus) {
  KELMO_POSIX_ONLY("a tmpfs in a mount namespace");
  const fs::path mnt = dir_ / "small";
  fs::create_directory(mnt);
  const std::string mount = "mount -t tmpfs -o size=64k tmpfs " + quote(mnt.string());
  if (std::system(("unshare -rm sh -c " + quote(mount) + " >/dev/null 2>&1").c_str()) != 0)
    GTEST_SKIP() << "cannot mount a tmpfs here";
  const fs::path out = dir_ / "out.txt", err = dir_ / "err.txt", status = dir_ / "status.txt";
  const std::string script = mount + " && { " + quote(KELMO_CLI) + " run " + quote(exampleInput().string()) +
                             " --out " + quote((mnt / "run").string()) + " >" + quote(out.string()) + " 2>" +
                             quote(err.string()) + "; echo $? >" + quote(status.string()) + "; }";
  ASSERT_EQ(std::system(("unshare -rm sh -c " + quote(script)).c_str()), 0);
  const std::string o = slurp(out), e = slurp(err);
  EXPECT_EQ(slurp(status), "44\n") << o << e;
  EXPECT_NE((o + e).find("cannot write the "), std::string::npos) << o << e;
  EXPECT_NE((o + e).find("No space left on device"), std::string::npos) << o << e;
  EXPECT_NE(o.find("the reports below are incomplete"), std::string::npos) << o;
  EXPECT_EQ(o.find("ANALYSIS COMPLETED"), std::string::npos) << o;
}

// Ctrl-C during a run becomes the cancel request, whatever the engine then
// does: a stand-in engine raises SIGINT and waits until the cancel file
// holds 1, as the engine's poll would find it, then returns the status it
// was given. The watcher passes the status on and sets the cancel file back
// to 0 for the next run. Nothing here depends on timing: the stand-in waits
// for the request however long the watcher takes. On Windows the stand-in
// calls the console's Ctrl-C handler, as the console's thread does.
TEST(FrontEndWatch, CtrlCBecomesTheCancelRequest) {
#ifndef _WIN32
  struct sigaction saved {};
  sigaction(SIGINT, nullptr, &saved);
#endif
  for (std::int32_t engineStatus : {4, 0}) {
    const fs::path dir = kelmo::test::makeTempDir("kelmo-watch-"), cancel = dir / "run.cancl";
    ASSERT_FALSE(dir.empty());
    spit(cancel, "0\n");
    std::string seen;
    const std::int32_t status = fe::watchRun(
        [&] {
#ifdef _WIN32
          fe::onConsoleControl(CTRL_C_EVENT);
#else
          kill(getpid(), SIGINT);
#endif
          for (;;) {
            seen = fe::readFile(cancel).value_or("");
            if (seen == "1\n") return engineStatus;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
          }
        },
        fe::WatchFiles{std::nullopt, cancel});
    EXPECT_EQ(status, engineStatus);
    EXPECT_EQ(seen, "1\n");
    EXPECT_EQ(slurp(cancel), "0\n") << "ready for the next run";
    fs::remove_all(dir);
  }
#ifndef _WIN32
  sigaction(SIGINT, &saved, nullptr);
#endif
}

// The engine finds 1 at its poll: the front end shows the stop message,
// exits with status 4 and leaves the cancel file ready for the next run.
TEST_F(Cli, AStopRequestEndsTheRunWithStatusFour) {
  fs::copy_file(exampleInput(), work_ / "g.inp");
  auto rec = fe::buildRecords((work_ / "g.inp").string(), "g", "g.mphi", "now");
  spit(work_ / "Names.dat", fe::recordsText(rec));
  spit(work_ / "g.cancl", "1\n");
  EXPECT_EQ(run("run-dir ."), 4) << out_ << err_;
  EXPECT_NE(out_.find("*** ANALYSIS STOPPED BY USER ***"), std::string::npos) << out_;
  EXPECT_NE(out_.find("Run status: 4"), std::string::npos) << out_;
  EXPECT_NE(slurp(work_ / "g.res").find("*** ANALYSIS STOPPED BY USER ***"), std::string::npos);
  EXPECT_EQ(slurp(work_ / "g.cancl"), "0\n");
}

// Ctrl-C of the front end during the analysis of the 100-pile group: the
// engine finds the request at its next poll and stops. The input repeats its
// three load cases to forty, so the run is still analysing long after the
// first case: the signal goes once the progress file shows the analysis of
// one of the first 30 cases (checked before signalling), with ten or more
// cases left.
// The cancel poll comes at every iteration, so the run ends soon after.
// POSIX only: a signal to another process (Windows sends Ctrl-C to a whole
// console).
#ifndef _WIN32
TEST_F(Cli, CtrlCStopsASpaceAnalysis) {
  std::string text = slurp(sampleInput("group100_space.inp"));
  const std::string head = "* LOAD CASES\n3 ", caseStart = "0 0 0 1 1 100 100\n";
  const std::size_t at = text.find(head), first = text.find(caseStart, at), end = text.find("* LOAD COMBINATIONS");
  ASSERT_TRUE(at != std::string::npos && first != std::string::npos && end != std::string::npos);
  const std::string cases = text.substr(first, end - first);
  constexpr int kCopies = 13;  // 39 repeated cases and the first one again
  std::string many;
  for (int k = 0; k < kCopies; ++k) many += cases;
  many += cases.substr(0, cases.find(caseStart, 1));
  text = text.substr(0, at) + "* LOAD CASES\n40 " + text.substr(at + head.size(), first - at - head.size()) + many +
         text.substr(end);
  spit(work_ / "g.inp", text);

  const fs::path out = dir_ / "out.txt", err = dir_ / "err.txt";
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const std::string inp = (work_ / "g.inp").string(), outDir = (work_ / "out").string();
  std::vector<std::string> args = {KELMO_CLI, "run", inp, "--out", outDir};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, KELMO_CLI, &files, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&files);

  // Wait for an analysis message of case 1 or 2 (not the start message).
  const fs::path prog = work_ / "out" / "g.prog";
  std::string seen;
  int wstatus = 0;
  // A message of the analysis of one of the first 30 cases (an iteration, a
  // step, the start or end of a case), never the start of the run: at least
  // ten cases are then left.
  auto earlyAnalysis = [](const std::string& m) {
    std::smatch k;
    return std::regex_search(m, k, std::regex(R"(^(- ANALYSIS FOR )?LOAD CASE +(\d+)/ 40)")) &&
           std::stoi(k[2].str()) <= 30;
  };
  for (;;) {
    seen = fe::progressMessage(fe::readFile(prog).value_or(""));
    if (earlyAnalysis(seen)) break;
    if (waitpid(pid, &wstatus, WNOHANG) == pid) FAIL() << "the run ended before its analysis was seen: " << slurp(out);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(earlyAnalysis(seen)) << seen;
  ASSERT_EQ(kill(pid, SIGINT), 0);
  ASSERT_EQ(waitpid(pid, &wstatus, 0), pid);
  ASSERT_TRUE(WIFEXITED(wstatus)) << wstatus;
  EXPECT_EQ(WEXITSTATUS(wstatus), 4) << slurp(out) << slurp(err);
  EXPECT_NE(slurp(work_ / "out" / "g.res").find("*** ANALYSIS STOPPED BY USER ***"), std::string::npos);
  EXPECT_EQ(slurp(work_ / "out" / "g.cancl"), "0\n");
  EXPECT_EQ(slurp(work_ / "out" / "g.stat").find("LOAD CASE :    40"), std::string::npos);
}
#endif  // _WIN32

// ---- estimations through the front end ----

fs::path estimationExample() { return fs::path(KELMO_TEST_DATA) / "../../examples/estimation/estimation.inp"; }

// The example's input with its estimation record (record 4 of the load case)
// and its 14 estimation values replaced.
std::string estimationVariant(const std::string& record4, const std::vector<std::string>& values) {
  std::string text = slurp(estimationExample());
  const std::string oldRecord = "\n3 11 0 0 0 0 0 0\n";
  const std::size_t at = text.find(oldRecord);
  const std::size_t count = text.find("\n14\n", at);
  const std::size_t end = text.find("\n* LOAD COMBINATIONS", count);
  if (at == std::string::npos || count == std::string::npos || end == std::string::npos) return {};
  std::string block = "\n" + std::to_string(values.size()) + "\n";
  for (const std::string& v : values) block += v + "\n";
  std::string out = text.substr(0, at) + "\n" + record4 + "\n" +
                    text.substr(at + oldRecord.size(), count - at - oldRecord.size());
  return out + block.substr(0, block.size() - 1) + text.substr(end);
}

// The example: both levels met their target and the total-load run
// completed, whatever the runs of the searches that missed it on the way.
TEST_F(Cli, AStiffnessEstimationEndsAsItsTotalLoadRun) {
  fs::copy_file(estimationExample(), work_ / "e.inp");
  EXPECT_EQ(run("run e.inp --out out"), 0) << out_ << err_;
  EXPECT_NE(out_.find("\n  load case 1          completed  1 ANALYSIS COMPLETED (stiffness estimation: 2 of 2 levels "
                      "met their target, 11 runs)\n"),
            std::string::npos)
      << out_;
  EXPECT_EQ(out_.find(" 10 ANALYSIS"), std::string::npos) << out_;
  EXPECT_EQ(out_.find("missed"), std::string::npos) << out_;
}

// A flexibility estimation of the example's load (X and Y only): the four
// freedoms without load are skipped at both factors, which is not how the
// case ended.
TEST_F(Cli, AFlexibilityEstimationWithUnloadedFreedoms) {
  const std::string text = estimationVariant("3 1 0 0 0 0 0 0", {"0.5", "1.0"});
  ASSERT_FALSE(text.empty());
  spit(work_ / "f.inp", text);
  EXPECT_EQ(run("run f.inp --out out"), 0) << out_ << err_;
  EXPECT_NE(slurp(work_ / "out" / "f.stat").find("    5 ANALYSIS SKIPPPED APPLIED FORCE AT CAP IS ZERO"),
            std::string::npos);
  EXPECT_NE(out_.find("\n  load case 1          completed  1 ANALYSIS COMPLETED (flexibility estimation: 4 of 12 "
                      "points completed, 8 skipped with no load on their freedom, 5 runs)\n"),
            std::string::npos)
      << out_;
  EXPECT_EQ(out_.find("SKIPP"), std::string::npos) << out_;
}

// The estimation records of a flexibility estimation are not left beside
// the reports of a later run of the same name without one.
TEST_F(Cli, NoEstimationRecordsOfAnEarlierRunAreLeft) {
  spit(work_ / "e.inp", estimationVariant("3 1 0 0 0 0 0 0", {"0.5", "1.0"}));
  EXPECT_EQ(run("run e.inp --out out"), 0) << out_ << err_;
  for (const char* f : {"e.est1", "e.est2"}) {
    EXPECT_TRUE(fs::exists(work_ / "out" / f) && fs::file_size(work_ / "out" / f) > 0) << f;
    EXPECT_NE(out_.find(f), std::string::npos) << f << "\n" << out_;
  }
  fs::copy_file(exampleInput(), work_ / "e.inp", fs::copy_options::overwrite_existing);
  EXPECT_EQ(run("run e.inp --out out"), 0) << out_ << err_;
  for (const char* f : {"e.est1", "e.est2"}) {
    EXPECT_FALSE(fs::exists(work_ / "out" / f)) << f;
    EXPECT_EQ(out_.find(f), std::string::npos) << f << "\n" << out_;
  }
}

// The example's levels with an iteration limit of 2 and a tolerance of
// 1e-4 %: both searches stop at their limit off the target, the case
// completes under its total load.
TEST_F(Cli, EstimationLevelsThatMissTheirTarget) {
  const std::string text = estimationVariant(
      "3 11 0 0 0 0 0 0", {"0.5", "1", "1", "2", "0", "0.01", "0", "0", "0", "0", "0.0001", "2", "1", "0"});
  ASSERT_FALSE(text.empty());
  spit(work_ / "m.inp", text);
  EXPECT_EQ(run("run m.inp --out out"), 0) << out_ << err_;
  EXPECT_NE(slurp(work_ / "out" / "m.log").find("MAX. ITER. REACHED"), std::string::npos);
  EXPECT_NE(out_.find("\n  load case 1          completed  1 ANALYSIS COMPLETED (stiffness estimation: 0 of 2 levels "
                      "met their target, 2 missed it after the iteration limit, 5 runs)\n"),
            std::string::npos)
      << out_;
  EXPECT_NE(out_.find("\n2 stiffness-estimation levels missed their target after the iteration limit: their "
                      "matrices are for the deflection reached, which the results report gives beside the target.\n"),
            std::string::npos)
      << out_;
}

// ---- how the front end is started ----

// POSIX only: ELF programs and their dynamic loader.
#ifndef _WIN32
// The interpreter named by an ELF program's PT_INTERP header; empty when
// there is none or the file cannot be read.
std::string interpreterOf(const std::string& path) {
  const std::string bytes = slurp(path);
  if (bytes.size() < sizeof(Elf64_Ehdr) || bytes.compare(0, 4, ELFMAG) != 0 || bytes[EI_CLASS] != ELFCLASS64)
    return {};
  Elf64_Ehdr eh;
  std::memcpy(&eh, bytes.data(), sizeof eh);
  for (int i = 0; i < eh.e_phnum; ++i) {
    const std::size_t at = eh.e_phoff + static_cast<std::size_t>(i) * eh.e_phentsize;
    if (at + sizeof(Elf64_Phdr) > bytes.size()) return {};
    Elf64_Phdr ph;
    std::memcpy(&ph, bytes.data() + at, sizeof ph);
    if (ph.p_type == PT_INTERP && ph.p_offset + ph.p_filesz <= bytes.size())
      return std::string(bytes.c_str() + ph.p_offset);
  }
  return {};
}

// Started through the dynamic loader, /proc/self/exe is the loader: the
// front end must not start it again with its own arguments (the loader
// would take "run" for the program), but run without the idle-wait policy.
TEST_F(Cli, RunsWhenStartedThroughTheDynamicLoader) {
  const std::string loader = interpreterOf(KELMO_CLI);
  if (loader.empty() || !fs::exists(loader)) GTEST_SKIP() << "the front end names no loader";
  fs::copy_file(exampleInput(), work_ / "g.inp");
  const std::string cmd = "cd " + quote(work_.string()) + " && env -u OMP_WAIT_POLICY -u GOMP_SPINCOUNT " +
                          quote(loader) + " " + quote(KELMO_CLI) + " run g.inp --out out >" +
                          quote((dir_ / "out.txt").string()) + " 2>" + quote((dir_ / "err.txt").string());
  const int rc = std::system(cmd.c_str());
  out_ = slurp(dir_ / "out.txt");
  err_ = slurp(dir_ / "err.txt");
  ASSERT_TRUE(WIFEXITED(rc));
  EXPECT_EQ(WEXITSTATUS(rc), 0) << out_ << err_;
  EXPECT_NE(out_.find("\n     ANALYSIS COMPLETED\n"), std::string::npos) << out_;
  EXPECT_NE(out_.find("\n  load combination 1   completed  1 ANALYSIS COMPLETED\n"), std::string::npos) << out_;
}
#endif  // _WIN32

// The cap model alone on a folder without its hand-over file: the model's
// message once, the exit status of a model failure.
TEST_F(Cli, TheCapModelsMessageIsShownOnce) {
  fs::create_directory(work_ / "model");
  EXPECT_EQ(run("fecap model"), 43) << out_ << err_;
  EXPECT_EQ(err_,
            "cannot open hand-over file kslab.dat '" + (fs::path("model") / "kslab.dat").string() + "'\n" +
                "kelmo: cap model stopped (status 43)\n");
  EXPECT_EQ(out_, "");
}

}  // namespace
