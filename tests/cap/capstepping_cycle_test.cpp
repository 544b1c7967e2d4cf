// Whole space runs of two symmetric groups under a purely vertical load,
// where a cap freedom whose answer is zero (a lateral translation coupled
// with a rotation) is resisted by p-y curves with a steep start at zero
// (soft clay, p growing with the cube root of y). Newton on such a curve
// overshoots zero (on a pure cube-root curve from u to -2u), so the noise of
// the symmetric solution grows until it settles in a two-cycle, u to -u,
// where the secant of the curve is twice its tangent: ErrRot is 2 (the
// increment twice the step's total), the total stays near zero but above
// the absolute floors, and the relative test never passes. The step fails
// at the iteration limit; the alternative test with absolute limits on the
// increments accepts the step before the cycle forms and the case
// completes.
//
// Fixtures: cycle_embedded_spring.inp (the example group4 with its cap
// embedded by the lateral-spring method in a soft clay from X = -3 ft, inch
// units) and cycle_battered_si.inp (four battered fixed-head piles and two
// pinned vertical ones, heads 1 m below the ground, metre units); both with
// CAPTOL 1E-4.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "control/end_run_fixture.h"

namespace kelmo::test {
namespace {

constexpr int kStatusRec = 11;

// The three values of the last "- ErrRot" line of the log before `before`.
struct RotLine {
  double err = -1, inc = -1, tot = -1;
};

RotLine lastRotLine(const std::string& log, std::size_t before) {
  RotLine r;
  const std::size_t at = log.rfind("- ErrRot ", before);
  if (at == std::string::npos) return r;
  const std::string line = log.substr(at, log.find('\n', at) - at);
  const std::size_t e = line.find("ErrRot"), i = line.find("IncRot"), t = line.find("TotRot");
  if (e == std::string::npos || i == std::string::npos || t == std::string::npos) return r;
  r.err = std::strtod(line.c_str() + e + 6, nullptr);
  r.inc = std::strtod(line.c_str() + i + 6, nullptr);
  r.tot = std::strtod(line.c_str() + t + 6, nullptr);
  return r;
}

// The case on one thread: the reports are the same on any count, and the
// many short pile loops of an embedded cap run fastest so on a busy machine.
std::string oneThread(const std::string& text) { return withThreadRequest(text, 1, 1); }

int countOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

struct CycleCase {
  const char* fixture;
  const char* steps;       // record 2 of the case as written
  const char* oneAttempt;  // the same with the minimum step equal to the first: no retry
  const char* endsAs;      // the status line of the case with no retry
  const char* record5;     // record 5 as written
  const char* remedied;    // record 5 with the alternative test and its two limits
};

const std::vector<CycleCase> kCases = {
    {"cycle_embedded_spring.inp", "1.0E-4 1.0E-6 0.25 0.01", "1.0E-4 1.0E-6 0.25 0.25",
     "    2 SOLUTION AT    25.00 % OF THE TOTAL LOAD", "1 1 1.0 0 0 0 0 0 0", "1 1 1.0 1 1E-5 1E-6 0 0 0"},
    {"cycle_battered_si.inp", "1.0E-4 1.0E-6 0.25 0.01", "1.0E-4 1.0E-6 0.25 0.25",
     "    3 NO CONVERGENCE ON PILE CAP", "1 1 1.0 0 0 0 0 0 0", "1 1 1.0 1 1E-6 1E-6 0 0 0"},
};

// The failed step's last iteration is the two-cycle: an error of 2 on a
// rotation whose step total stays between the floors and 1e-7 rad.
TEST(CapSteppingCycle, ZeroFreedomTwoCycleFailsTheStep) {
  for (const CycleCase& k : kCases) {
    SCOPED_TRACE(k.fixture);
    const auto t = wholeRun(oneThread(replaced(fixtureText(k.fixture), k.steps, k.oneAttempt)));
    EXPECT_EQ(resultLines(t->read(kStatusRec)), std::vector<std::string>{k.endsAs});
    const std::string log = t->read(kLogRec);
    const std::size_t warn = log.find("PILE CAP DISPL DOES NOT CONVERGE AFTER,  100  ITERATIONS");
    ASSERT_NE(warn, std::string::npos);
    EXPECT_NE(log.rfind("ITERATION  101", warn), std::string::npos);
    const RotLine r = lastRotLine(log, warn);
    EXPECT_NEAR(r.err, 2.0, 1e-3);
    EXPECT_NEAR(r.inc, 2.0 * r.tot, 1e-3 * r.tot);
    EXPECT_GT(r.tot, 1e-9);
    EXPECT_LT(r.tot, 1e-7);
  }
}

// With the alternative test on (limits 1E-5 in or 1E-6 m, and 1E-6 rad)
// every step converges within a few iterations and the case completes.
TEST(CapSteppingCycle, AlternativeTestCompletesTheCase) {
  for (const CycleCase& k : kCases) {
    SCOPED_TRACE(k.fixture);
    const auto t = wholeRun(oneThread(replaced(fixtureText(k.fixture), k.record5, k.remedied)));
    EXPECT_EQ(resultLines(t->read(kStatusRec)), std::vector<std::string>{"    1 ANALYSIS COMPLETED"});
    const std::string log = t->read(kLogRec);
    EXPECT_EQ(log.find("DOES NOT CONVERGE"), std::string::npos);
    EXPECT_EQ(countOf(log, "     STEP "), 4);  // 0.25, 0.5, 0.75, 1: no step failed
    EXPECT_LT(countOf(log, "- ErrRot "), 20);
    EXPECT_EQ(countOf(log, "- ErrRot   0.20000E+01"), 0);
  }
}

}  // namespace
}  // namespace kelmo::test
