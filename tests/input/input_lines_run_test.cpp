// Every refusal of the input data file names the line of the record it
// judges: whole runs over one input edit per family of checks (items of the
// reader, counts, references between sections, magnitude bounds, the
// soil-layer and rock checks that run after the reading, the estimation
// checks, the reach of a user p-y set, the diameters and row counts the echo
// checks), each ending with the input status (41) and "line N" with the right
// N. An empty file says that it is empty. A user p-y set whose last curve lies
// at the pile tip runs.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "control/end_run_fixture.h"
#include "run/abort.h"
#include "run/run_fixture.h"

namespace kelmo {
namespace {

using test::LineEdit;

// group4 on one user p-y set ending at the 41.7 ft pile tip (7 increments).
constexpr const char* kG4 = "group4_userpy.inp";
constexpr const char* kPlane = "input_plane_rigid.inp";

struct LineRow {
  const char* name;
  const char* fixture;  // nullptr: an empty input data file
  std::vector<LineEdit> edits;
  int line;             // the line the message must name (0: none)
  const char* message;  // after "input data file, line N: " (the whole message when line is 0)
};

class RefusalLine : public ::testing::TestWithParam<LineRow> {};

TEST_P(RefusalLine, NamesTheLineOfTheRecordItJudges) {
  const LineRow& row = GetParam();
  test::TempRun t;
  t.writeNames();
  t.writeInput(row.fixture != nullptr ? test::editedFixture(row.fixture, row.edits) : std::string());
  EXPECT_EQ(t.run(), kStatusInputData);
  const std::string log = t.read(10);
  const std::string expected =
      row.line > 0 ? "input data file, line " + std::to_string(row.line) + ": " + row.message : row.message;
  EXPECT_NE(log.find(expected), std::string::npos) << "expected: " << expected << "\nlog:\n" << log;
  EXPECT_EQ(log.find("line 0"), std::string::npos) << log;
  EXPECT_EQ(log.find("STEP "), std::string::npos) << log;
}

const LineRow kLineRows[] = {
    // Reader items and records.
    {"ReaderItem", kG4, {{10, "0 0 0 1 1 100 100", "0 0 0 2 1 100 100"}}, 10,
     "load-case section, load case 1, record 1: loading 2 is not a loading (1 static, 0 cyclic)"},
    {"ReaderEndOfFile", kG4, {{127, "0", "1"}}, 127, "end of file while reading"},
    {"MagnitudeBound", kG4, {{6, "10 10 3 0 0 0", "10 10 1e300 0 0 0"}}, 6,
     "pile-cap section, pile-cap record: CAPTHICK 1e+300 exceeds the bound"},
    // Counts.
    {"Count", kG4, {{86, "3", "30"}}, 86,
     "soil-layer section, count record: number of soil layers 30 exceeds the limit of 20"},
    // References between sections, checked once the file is read.
    {"Reference", kG4, {{60, "2 2 1 1 0 0 0 0 1 1", "2 2 9 1 0 0 0 0 1 1"}}, 60,
     "pile-group section, pile group 1: property number 9 refers to no pile property (valid: 1 to 1)"},
    // The reach of a user p-y set named with a positive number.
    {"UserPyReach", kG4, {{115, "41.7", "41.69"}}, 60,
     "pile-group section, pile group 1: user p-y curve set 1 reaches X = 41.69 FT, above the pile's deepest node "
     "at X = 41.7 FT; the set's last curve must lie at or below the pile tip"},
    // Soil-layer checks of the echo: the point record that holds the value.
    {"SandFrictionAngleTop", kG4, {{95, "60 0 32 60 0 0 0 0 0", "60 0 0 60 0 0 0 0 0"}}, 95,
     "soil-layer section, layer 2 (sand, criterion code 4): the friction angle at the top of the layer is 0 "
     "degrees; it must lie above 0 and below 90 degrees"},
    {"SandFrictionAngleBottom", kG4, {{96, "62 0 34 60 0 0 0 0 0", "62 0 90 60 0 0 0 0 0"}}, 96,
     "soil-layer section, layer 2 (sand, criterion code 4): the friction angle at the bottom of the layer is 90"},
    {"ElasticSubgradeModulus", kG4, {{87, "0 1", "0 12"}}, 90,
     "soil-layer section, layer 1 (elastic subgrade, criterion code 12): the subgrade modulus k at the top of the "
     "layer is 0; it must be above 0"},
    {"GenericStiffClayStrain",
     kG4,
     {{4, "1 3 0 0 1 0 0 1 0 0 0 0 0 0 1 0 1 0 0 0 0", "3 3 0 0 1 0 0 1 0 0 0 0 0 0 1 0 0 0 0 0 0"},
      {101, "70 3000 0 0 0 0.004 0 0 0", "70 3000 0 0 0 0 0 0 0"}},
     101,
     "soil-layer section, layer 3 (stiff clay without free water, criterion code 3): the strain at 50 % stress "
     "(E50) at the bottom of the layer is 0"},
    // Rock checks of the reader: the point record that holds the value.
    {"RockStrengthTop", kG4, {{97, "0 3", "0 6"}, {100, "65 2000 0 0 0 0.005 0 0 0", "65 0 0 0 0 0.005 0 0 0"}},
     100,
     "soil-layer section, layer 3 (vuggy limestone, criterion code 6): the uniaxial compressive strength "
     "(property 2) at the top of the layer is 0"},
    {"RockStrengthBottom", kG4, {{97, "0 3", "0 6"}, {101, "70 3000 0 0 0 0.004 0 0 0", "70 0 0 0 0 0.004 0 0 0"}},
     101,
     "soil-layer section, layer 3 (vuggy limestone, criterion code 6): the uniaxial compressive strength "
     "(property 2) at the bottom of the layer is 0"},
    // Estimation checks: record 4 for the kind, the value's line for a parameter.
    {"FlexibilityEstimationWithFlexibleCap",
     kG4,
     {{4, "1 3 0 0 1 0 0 1 0 0 0 0 0 0 1 0 1 0 0 0 0", "1 3 0 1 1 0 0 1 0 0 0 0 0 0 1 0 1 0 0 0 0"},
      {6, "10 10 3 0 0 0", "10 10 3 0 0 0\n0 0 2 2 3.6E6 0.2"},
      {13, "0 0 0 0 0 0 0 0", "0 1 0 0 0 0 0 0"}},
     14,
     "load-case section, load case 1, record 4: flexibility estimation (STIFFOPT 1) is not available with the "
     "flexible pile cap (FECAPMODE 1)"},
    {"StiffnessEstimationWithFlexibleCap",
     kG4,
     {{4, "1 3 0 0 1 0 0 1 0 0 0 0 0 0 1 0 1 0 0 0 0", "1 3 0 1 1 0 0 1 0 0 0 0 0 0 1 0 1 0 0 0 0"},
      {6, "10 10 3 0 0 0", "10 10 3 0 0 0\n0 0 2 2 3.6E6 0.2"},
      {13, "0 0 0 0 0 0 0 0", "0 11 0 0 0 0 0 0"},
      {20, "0", "2\n0.5\n1.0"}},
     14,
     "load-case section, load case 1, record 4: stiffness estimation (STIFFOPT 11) is not available with the "
     "flexible pile cap (FECAPMODE 1)"},
    {"EstimationParameter",
     kG4,
     {{13, "0 0 0 0 0 0 0 0", "0 11 0 0 0 0 0 0"}, {20, "0", "13\n1.0\n2\n2\n0\n1\n0\n0\n0\n0\n5\n10\n0\n0"}},
     22,
     "load-case section, load case 1, estimation parameter 1: the target switch must be 0 (total load) or 1 "
     "(target deflection), found 2"},
    {"LiquefiedSandBottomDiameter",
     kG4,
     {{87, "0 1", "0 11"},
      {82, "11.2E6 36.91 2549.3 2549.3 0 5.71E10 13.8E6 553700 29.0E6 0 0",
       "11.2E6 36.91 2549.3 2549.3 0 5.71E10 13.8E6 553700 29.0E6 0 1\n0 0 0 0 0 0 0 0\n"
       "11.2E6 36.91 2549.3 2549.3 0 5.71E10 13.8E6 553700 29.0E6 0"}},
     83,
     "cross-section section, cross section 1: soil layer 1 (liquefied sand, criterion code 11) takes the logarithm "
     "of the pile diameter, but pile property 1 (pile group 1), section 1 has a diameter of 0 at its bottom"},
    // Checks of the echo on the pile groups and cross sections.
    {"LastSectionDiameter", kG4, {{81, "24 23 0 0 0 0 0 0", "0 0 0 0 0 0 0 0"}}, 81,
     "cross-section section, cross section 1 (the last section 1 of pile property 1, pile group 1): the diameter "
     "at the top must be positive"},
    // Checks of the generated axial and torsion curves: the record of the
    // area, GJ and modulus.
    {"AxialStiffness", kG4,
     {{82, "11.2E6 36.91 2549.3 2549.3 0 5.71E10 13.8E6 553700 29.0E6 0 0",
       "11.2E6 0 2549.3 2549.3 0 5.71E10 13.8E6 553700 29.0E6 0 0"}},
     82,
     "PILE PROPERTY 1, SECTION 1: THE AXIAL STIFFNESS (AREA x MODULUS) AT ITS TOP IS NOT POSITIVE (CROSS SECTION 1)"},
    {"TorsionalRigidity", kG4,
     {{82, "11.2E6 36.91 2549.3 2549.3 0 5.71E10 13.8E6 553700 29.0E6 0 0",
       "11.2E6 36.91 2549.3 2549.3 0 0 13.8E6 553700 29.0E6 0 0"}},
     82,
     "torque-rotation curve 1 (pile group 1): the torsional rigidity GJ of pile property 1, section 1, is zero "
     "(not above 1e-6) in cross section 1"},
    {"PlaneRowOfNoPile", kPlane, {{45, "3 3 1 1 0 0 1", "3 0 1 1 0 0 1"}}, 45,
     "pile-group section, pile group 1, record 1: NO OF PILE 0 is below the minimum of 1"},
    // An empty file names the file and says that it is empty.
    {"EmptyFile", nullptr, {}, 0, "input data file 'run.inp' is empty, expected title line 1"},
};

INSTANTIATE_TEST_SUITE_P(InputLines, RefusalLine, ::testing::ValuesIn(kLineRows),
                         [](const ::testing::TestParamInfo<LineRow>& i) { return std::string(i.param.name); });

// The two depths of a user p-y reach refusal, as printed.
std::vector<std::string> reachDepths(const std::string& log) {
  static const std::regex re("reaches X = ([^ ]+) FT, above the pile's deepest node at X = ([^ ]+) FT");
  std::smatch m;
  if (!std::regex_search(log, m, re)) return {};
  return {m[1].str(), m[2].str()};
}

// A set whose last curve lies at the tip of 7 increments of 41.7 ft (the tip
// node a rounding error below it), also with the heads 0.7 ft lower and the
// set ending at 42.4 ft, or a hair (1e-8 ft) above the tip, runs every case
// to completion, and no pile reports curves that do not reach it.
TEST(UserPyReach, ASetEndingAtThePileTipRuns) {
  const std::vector<std::vector<LineEdit>> variants = {
      {},
      {{62, "0 -3 -3 0 90 0 0", "0.7 -3 -3 0 90 0 0"},
       {65, "0 3 -3 0 90 0 0", "0.7 3 -3 0 90 0 0"},
       {68, "0 -3 3 0 90 0 0", "0.7 -3 3 0 90 0 0"},
       {71, "0 3 3 0 90 0 0", "0.7 3 3 0 90 0 0"},
       {115, "41.7", "42.4"}},
      {{115, "41.7", "41.69999999"}},
  };
  for (const auto& edits : variants) {
    test::TempRun t;
    t.writeNames();
    t.writeInput(test::editedFixture(kG4, edits));
    EXPECT_EQ(t.run(), 0) << t.read(10);
    const std::string log = t.read(10);
    EXPECT_EQ(log.find("P-Y CURVES DO NOT EXTEND"), std::string::npos) << log;
    EXPECT_EQ(log.find("FATAL ERROR"), std::string::npos) << log;
    const std::string stat = t.read(11);
    EXPECT_EQ(stat.find("NO CONVERGENCE"), std::string::npos) << stat;
    std::size_t completed = 0;
    for (std::size_t at = stat.find("1 ANALYSIS COMPLETED"); at != std::string::npos;
         at = stat.find("1 ANALYSIS COMPLETED", at + 1))
      ++completed;
    EXPECT_EQ(completed, 4u) << stat;  // three cases and the combination
  }
}

// A set ending visibly above the tip (0.01 ft), or just beyond the rounding
// tolerance (1e-7 ft), is refused, and the message prints two different
// depths, with more digits than usual when ten would print them alike (heads
// at X = 10000 ft, the set ending 1e-6 ft above the tip).
TEST(UserPyReach, ASetEndingAboveTheTipIsRefusedWithTwoDifferentDepths) {
  const std::vector<LineEdit> deep = {{62, "0 -3 -3 0 90 0 0", "10000 -3 -3 0 90 0 0"},
                                      {65, "0 3 -3 0 90 0 0", "10000 3 -3 0 90 0 0"},
                                      {68, "0 -3 3 0 90 0 0", "10000 -3 3 0 90 0 0"},
                                      {71, "0 3 3 0 90 0 0", "10000 3 3 0 90 0 0"}};
  for (const char* last : {"41.69", "41.6999999", "10041.699999"}) {
    std::vector<LineEdit> edits = {{115, "41.7", last}};
    if (std::string(last).size() > 10) edits.insert(edits.begin(), deep.begin(), deep.end());
    test::TempRun t;
    t.writeNames();
    t.writeInput(test::editedFixture(kG4, edits));
    EXPECT_EQ(t.run(), kStatusInputData) << last;
    const std::string log = t.read(10);
    const std::vector<std::string> d = reachDepths(log);
    ASSERT_EQ(d.size(), 2u) << log;
    EXPECT_NE(d[0], d[1]) << log;
    EXPECT_EQ(d[0], last) << log;
    EXPECT_NE(log.find("input data file, line 60: pile-group section, pile group 1: user p-y curve set 1"),
              std::string::npos)
        << log;
  }
}

}  // namespace
}  // namespace kelmo
