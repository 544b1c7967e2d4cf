// Whole runs whose results the reports cannot print: a converged case whose
// pile results are not finite or of 1E100 or more fails with status line 7
// before anything of it is printed, and no file of the run prints NaN, an
// infinity, a field of asterisks or such a magnitude. Also the estimation
// factors and the echo fields that legal inputs once overflowed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cap/run_scan.h"
#include "control/end_run_fixture.h"
#include "run/abort.h"

namespace kelmo {
namespace {

using test::fixtureText;
using test::replaced;
using test::resultLines;
using test::unprintableFiles;
using test::wholeRun;

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

struct Overflow {
  const char* name;
  const char* fixture;
  const char* from;
  const char* to;
  std::vector<std::string> lines;  // the result lines of the status file
  int tablesL;                     // Table L of the cases and envelopes (one fewer than without the fault)
};

class OverflowedResult : public ::testing::TestWithParam<Overflow> {};

// A resistance factor of 1E-300 (a factor, which no bound refuses when it is
// small) makes the combination's demand-to-capacity ratios overflow while its
// cap solution converges: it once printed "1.1005+279" and "Infinity" in
// Table M, the summary and the graph data with "1 ANALYSIS COMPLETED".
TEST_P(OverflowedResult, FailsTheCaseWithStatusSevenAndPrintsNothingOfIt) {
  const Overflow& o = GetParam();
  {
    auto t = wholeRun(replaced(fixtureText(o.fixture), o.from, o.to));
    EXPECT_EQ(resultLines(t->read(11)), o.lines);
    const std::string res = t->read(test::kResultsRec), log = t->read(test::kLogRec);
    const std::string warning = "** WARNING **  RESULTS OF PILE GROUP     1 BEYOND THE RANGE OF THE ARITHMETIC";
    EXPECT_EQ(count(res, warning), 1) << res;
    EXPECT_EQ(count(log, warning), 1);
    EXPECT_NE(res.find("(NOT FINITE OR TOO LARGE TO PRINT): NO RESULTS FOR THIS CASE"), std::string::npos);
    // No Table L of the failed combination (seven without the fault).
    EXPECT_EQ(count(res, "* TABLE L *"), o.tablesL);
    EXPECT_EQ(unprintableFiles(t->dir()), std::vector<std::string>{});
  }
}

const Overflow kOverflows[] = {
    {"Space",
     "userpy_space_rigid.inp",
     "COMBINATION ONE\n0.9 0.75 2\n",
     "COMBINATION ONE\n1E-300 0.75 2\n",
     {"    1 ANALYSIS COMPLETED", "    1 ANALYSIS COMPLETED", "    1 CALCULATED AND PRINTED",
      "    1 CALCULATED AND PRINTED", "    7 SINGULAR STIFFNESS MATRIX ", "    1 CALCULATED AND PRINTED",
      "    1 CALCULATED AND PRINTED"},
     6},
    {"Plane",
     "plane_full.inp",
     "ONE COMBINATION\n1.0 1.0 2\n",
     "ONE COMBINATION\n1.0 1E-300 2\n",
     {"    1 ANALYSIS COMPLETED", "    1 ANALYSIS COMPLETED", "    1 CALCULATED AND PRINTED",
      "    1 CALCULATED AND PRINTED", "    7 SINGULAR STIFFNESS MATRIX ", "    1 CALCULATED AND PRINTED",
      "    1 CALCULATED AND PRINTED"},
     6},
};

INSTANTIATE_TEST_SUITE_P(ResultCheck, OverflowedResult, ::testing::ValuesIn(kOverflows),
                         [](const ::testing::TestParamInfo<Overflow>& i) { return std::string(i.param.name); });

// The envelopes of the combinations take nothing of the failed combination:
// its only member failed, so they print the zeros of their reset, as the
// envelopes of a set without a result always did.
TEST(ResultCheck, FailedCaseLeavesTheEnvelopesAlone) {
  const std::string input = replaced(fixtureText("userpy_space_rigid.inp"), "COMBINATION ONE\n0.9 0.75 2\n",
                                     "COMBINATION ONE\n1E-300 0.75 2\n");
  auto t = wholeRun(input);
  const std::string res = t->read(test::kResultsRec);
  const auto env = res.find("COMB. NAME     : MAXIMUM ENVELOPE");
  ASSERT_NE(env, std::string::npos);
  // The head forces of pile group 1 in the maximum envelope.
  const auto head = res.find("FOR. X,", env);
  ASSERT_NE(head, std::string::npos);
  const auto from = res.find('\n', head) + 1;
  const std::string row = res.substr(from, res.find('\n', from) - from);
  EXPECT_EQ(row.find_first_of("123456789"), std::string::npos) << row;
  EXPECT_NE(row.find("0.0000"), std::string::npos) << row;
}

// An estimation level the factor fields (F10.4) cannot hold is refused at
// the echo; 1E5 once printed "**********" in the results and graph data.
TEST(ResultCheck, EstimationLevelBeyondTheFactorFieldsIsRefused) {
  const std::string input = replaced(fixtureText("plane_est.inp"), "\n14\n0.5\n", "\n14\n1E5\n");
  auto t = wholeRun(input, kStatusInputData);
  EXPECT_NE(t->read(test::kLogRec).find("load case 1: estimation value 1, 1.00000E+05, must lie below 10000 in "
                                        "magnitude, the largest factor the reports print"),
            std::string::npos)
      << t->read(test::kLogRec);
  EXPECT_EQ(unprintableFiles(t->dir()), std::vector<std::string>{});
}

// A scale factor of 1E-30 makes the target search ask for a factor near
// 1E29, which the log, trace and status file once printed as "************":
// the level fails with a warning naming the factor.
TEST(ResultCheck, TargetFactorBeyondTheFactorFieldsFailsTheLevel) {
  const std::string input =
      replaced(fixtureText("plane_est.inp"), "PLANE CASE ONE\n1 11 0 0 0 0 1 0\n1 1 1.0 0",
               "PLANE CASE ONE\n1 11 0 0 0 0 1 0\n1 1 1E-30 0");
  auto t = wholeRun(input);
  const std::string log = t->read(test::kLogRec);
  EXPECT_NE(log.find("** WARNING **  THE TARGET SEARCH NEEDS A LOAD FACTOR OF"), std::string::npos) << log;
  EXPECT_NE(log.find("(10000 OR MORE IN MAGNITUDE): THE LEVEL FAILS"), std::string::npos);
  EXPECT_EQ(unprintableFiles(t->dir()), std::vector<std::string>{});
}

// A user p-y curve at X = 0.0001 ft once printed its depth as "**********"
// in the echo (the number rule's exponent form in ten columns).
TEST(ResultCheck, SmallUserPyDepthPrintsAsANumber) {
  const std::string input = replaced(fixtureText("userpy_space_rigid.inp"), "\n1 150\n20\n", "\n1 150\n0.0001\n");
  auto t = wholeRun(input);
  const std::string echo = t->read(test::kEchoRec);
  EXPECT_NE(echo.find("DISTANCE FROM ORIGIN (X-COORD.)   1.0000E-04 FT"), std::string::npos) << echo;
  EXPECT_EQ(unprintableFiles(t->dir()), std::vector<std::string>{});
}

}  // namespace
}  // namespace kelmo
