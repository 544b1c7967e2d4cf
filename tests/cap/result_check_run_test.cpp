// Whole runs that once printed what the reports cannot hold: no file of the
// run prints NaN, an infinity, a field of asterisks or a magnitude of 1E100
// or more. The inputs that overflowed a combination's results are refused at
// input; the estimation factors and the echo fields that legal inputs once
// overflowed.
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
using test::unprintableFiles;
using test::wholeRun;

struct Overflow {
  const char* name;
  const char* fixture;
  const char* from;
  const char* to;
  const char* message;  // the refusal in the log
};

class OverflowedResult : public ::testing::TestWithParam<Overflow> {};

// A resistance factor of 1E-300 once made a combination's demand-to-capacity
// ratios overflow while its cap solution converged: it printed "1.1005+279"
// and "Infinity" in Table M, the summary and the graph data with "1 ANALYSIS
// COMPLETED". The least factor the input admits (1E-6) keeps the ratios far
// below 1E100 (the capacities are taken only above 1E-14), so the input is
// refused where it is read; the case-end check behind it is tested on the
// result store (context/result_envelope_test.cpp).
TEST_P(OverflowedResult, TinyResistanceFactorIsRefusedWhereItIsRead) {
  const Overflow& o = GetParam();
  auto t = wholeRun(replaced(fixtureText(o.fixture), o.from, o.to), kStatusInputData);
  const std::string log = t->read(test::kLogRec);
  EXPECT_NE(log.find(o.message), std::string::npos) << log;
  EXPECT_EQ(unprintableFiles(t->dir()), std::vector<std::string>{});
}

const Overflow kOverflows[] = {
    {"Space", "userpy_space_rigid.inp", "COMBINATION ONE\n0.9 0.75 2\n", "COMBINATION ONE\n1E-300 0.75 2\n",
     "input data file, line 52: load-combination section, combination 1, record 4: bending resistance factor "
     "1e-300 lies below the least magnitude of 1e-06 (other than 0) for a factor"},
    {"Plane", "plane_full.inp", "ONE COMBINATION\n1.0 1.0 2\n", "ONE COMBINATION\n1.0 1E-300 2\n",
     "shear resistance factor 1e-300 lies below the least magnitude of 1e-06 (other than 0) for a factor"},
};

INSTANTIATE_TEST_SUITE_P(ResultCheck, OverflowedResult, ::testing::ValuesIn(kOverflows),
                         [](const ::testing::TestParamInfo<Overflow>& i) { return std::string(i.param.name); });

// An estimation level the factor fields (F10.4) cannot hold is refused where
// it is read, naming its line; 1E5 once printed "**********" in the results
// and graph data.
TEST(ResultCheck, EstimationLevelBeyondTheFactorFieldsIsRefused) {
  const std::string input = replaced(fixtureText("plane_est.inp"), "\n14\n0.5\n", "\n14\n1E5\n");
  auto t = wholeRun(input, kStatusInputData);
  EXPECT_NE(t->read(test::kLogRec).find("input data file, line 22: load-case section, load case 1, estimation value "
                                        "1: value 100000 must lie below 10000 in magnitude, the largest factor the "
                                        "reports print"),
            std::string::npos)
      << t->read(test::kLogRec);
  EXPECT_EQ(unprintableFiles(t->dir()), std::vector<std::string>{});
}

// The least scale factor the input admits (1E-6) makes the target search ask
// for a factor near 1E6, which the log, trace and status file once printed as
// "************": the level fails with a warning naming the factor.
TEST(ResultCheck, TargetFactorBeyondTheFactorFieldsFailsTheLevel) {
  const std::string input =
      replaced(fixtureText("plane_est.inp"), "PLANE CASE ONE\n1 11 0 0 0 0 1 0\n1 1 1.0 0",
               "PLANE CASE ONE\n1 11 0 0 0 0 1 0\n1 1 1E-6 0");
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
