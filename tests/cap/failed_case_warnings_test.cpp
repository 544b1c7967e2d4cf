// The pile warnings of a case that ends on a failed step describe the state
// the case reports (the last converged step), in whole runs of both cap
// solvers: a group past its capacity, whose failed steps leap along a near
// singular tangent (no axial force past the end of an axial curve) to
// displacements of 1e33 in and more before the tangent turns exactly
// singular. Compression never warns pull-out, uplift never warns bearing,
// and every warned displacement is one that a converged step reached.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "control/end_run_fixture.h"
#include "run/run_fixture.h"

namespace kelmo::test {
namespace {

constexpr int kStatusRec = 11, kWarnRec = 21;

// The displacements and rotations of the warning records in a text.
std::vector<double> warnedValues(const std::string& text) {
  std::vector<double> v;
  for (const std::string& l : splitLines(text))
    for (const char* label : {"AX. DISP.=", "ROTATION ="}) {
      const auto p = l.find(label);
      if (p != std::string::npos) v.push_back(std::stod(l.substr(p + 10, 12)));
    }
  return v;
}

std::string trimmed(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The lines of a text after the first line equal to `head`, trailing blanks
// dropped.
std::vector<std::string> linesAfter(const std::string& text, const std::string& head, std::size_t n) {
  std::vector<std::string> out;
  const std::vector<std::string> lines = splitLines(text);
  for (std::size_t k = 0; k < lines.size(); ++k)
    if (lines[k] == head) {
      for (std::size_t j = k + 1; j < lines.size() && out.size() < n; ++j) out.push_back(trimmed(lines[j]));
      break;
    }
  return out;
}

// Four vertical piles (space) or two rows of two (plane) with user axial
// curves of +-200 kips, under an uplift of 1000 kips: case 1 takes the whole
// load in one step and has no smaller step; case 2 halves the step down to
// 0.1. Both end singular; neither has a converged state past a curve end.
TEST(FailedCaseWarnings, UpliftNeverWarnsBearing) {
  for (const char* input : {"space_uplift.inp", "plane_uplift.inp"}) {
    SCOPED_TRACE(input);
    const auto t = wholeRun(fixtureText(input));
    EXPECT_EQ(resultLines(t->read(kStatusRec)),
              (std::vector<std::string>{"    7 SINGULAR STIFFNESS MATRIX ", "    7 SINGULAR STIFFNESS MATRIX "}));
    for (int rec : {kResultsRec, kLogRec}) {
      const std::string text = t->read(rec);
      EXPECT_NE(text.find("DETERMINANT OF STIFFNESS MATRIX IS ZERO"), std::string::npos) << rec;
      EXPECT_EQ(text.find("BEARING"), std::string::npos) << rec;
      EXPECT_EQ(warnedValues(text), std::vector<double>{}) << rec;
    }
  }
}

// The plane twin of the example under ten times its dead load (two rows of
// two 24-in pipe piles, 4000 kips of compression): the case converges up to
// about 0.3 of the load, then every step fails singular. Its committed state
// has no pile past a curve end, so it warns of none.
TEST(FailedCaseWarnings, PlaneCompressionNeverWarnsPullOut) {
  const auto t = wholeRun(fixtureText("plane_tenfold.inp"));
  EXPECT_EQ(resultLines(t->read(kStatusRec)), std::vector<std::string>{"    7 SINGULAR STIFFNESS MATRIX "});
  for (int rec : {kResultsRec, kLogRec}) {
    const std::string text = t->read(rec);
    EXPECT_EQ(text.find("PULL OUT"), std::string::npos) << rec;
    EXPECT_EQ(warnedValues(text), std::vector<double>{}) << rec;
  }
}

// Curves extended by their end loads and an eccentric load past the group's
// capacity (4800 kips at Y = 2 ft with 64 kips along Y). The step at a
// quarter of the load converges with the piles on the loaded side past the
// bearing end (3.21 in, at the curve's largest load); every larger step
// fails. The case ends singular and reports exactly those warnings, the
// warning scratch file holding their records.
TEST(FailedCaseWarnings, CapacityPassedKeepsTheWarningsOfTheConvergedStep) {
  const std::string disp = "                    AX. DISP.=  0.3210E+01 >   0.2133E+01     AX. FORCE=  0.3005E+06";
  struct Run {
    const char* input;
    const char* shortWarning;  // in the log
    const char* longWarning;   // its first line in the results report
    std::vector<std::string> records;
  };
  const std::vector<Run> runs = {
      {"space_capacity_extend.inp",
       "     ** WARNING **  SOME PILES REACHED MAXIMUM IN BEARING!",
       "     ** WARNING **  SOME PILES MAY FAIL IN BEARING!",
       {"", "     ** WARNING **  REACHED MAXIMUM LOAD IN BEARING    PILE GROUP    2", disp, "",
        "     ** WARNING **  REACHED MAXIMUM LOAD IN BEARING    PILE GROUP    4", disp}},
      {"plane_capacity_extend.inp",
       "     ** WARNING **  SOME PILES, MAY FAIL IN BEARING!",
       "     ** WARNING **  SOME PILES, MAY FAIL IN BEARING!",
       {"", "     ** WARNING **  MAXIMUM LOAD REACHED IN BEARING    PILE GROUP    2", disp}},
  };
  for (const Run& r : runs) {
    SCOPED_TRACE(r.input);
    const auto t = wholeRun(fixtureText(r.input));
    EXPECT_EQ(resultLines(t->read(kStatusRec)), std::vector<std::string>{"    7 SINGULAR STIFFNESS MATRIX "});
    const std::string log = t->read(kLogRec), res = t->read(kResultsRec);
    EXPECT_EQ(linesAfter(log, r.shortWarning, r.records.size()), r.records) << log;
    const auto copied = linesAfter(res, r.longWarning, 2 + r.records.size());
    ASSERT_EQ(copied.size(), 2 + r.records.size()) << res;
    EXPECT_EQ(std::vector<std::string>(copied.begin() + 2, copied.end()), r.records) << res;
    std::vector<std::string> file;
    for (const std::string& l : splitLines(t->read(kWarnRec))) file.push_back(trimmed(l));
    EXPECT_EQ(file, r.records);
    EXPECT_EQ(res.find("PULL OUT"), std::string::npos);
  }
}

// The same run on one thread and on four writes the same files (the
// progress file names the threads in use; the log's timing lines are
// masked).
TEST(FailedCaseWarnings, SameOnOneAndFourThreads) {
  const std::string text = fixtureText("space_capacity_extend.inp");
  auto withThreads = [&](int threads) {
    return replaced(text, "\n0 0 0 1 1 100 100\n", "\n0 0 " + std::to_string(threads) + " 1 1 100 100\n");
  };
  const int saved = omp_get_max_threads();
  omp_set_num_threads(1);
  const auto one = wholeRun(withThreads(1));
  omp_set_num_threads(4);
  const auto four = wholeRun(withThreads(4));
  omp_set_num_threads(saved);
  expectSameRunFiles(*one, *four);
  EXPECT_NE(runFiles(*one)[kWarnRec - 6].find("PILE GROUP    4"), std::string::npos);
}

}  // namespace
}  // namespace kelmo::test
