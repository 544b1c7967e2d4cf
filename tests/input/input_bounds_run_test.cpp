// Whole runs of inputs with a value past the bound of its kind or a code
// outside its list: each ends at input with status 41 and a message that
// names the line, the item and the value, before any load step, and no file
// of the run prints a NaN, an infinity or a field of asterisks. And the text
// of a refused value: as many digits as it takes to differ from its bound.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cap/non_number.h"
#include "control/end_run_fixture.h"
#include "run/abort.h"
#include "run/realtext.h"
#include "run/run_fixture.h"
#include "tables/inputbounds.h"

namespace kelmo {
namespace {

using test::LineEdit;

struct BadValue {
  const char* name;
  const char* fixture;
  std::vector<LineEdit> edits;
  const char* message;  // in the log
};

class BadValueRun : public ::testing::TestWithParam<BadValue> {};

TEST_P(BadValueRun, IsRefusedNamingLineItemAndValue) {
  const BadValue& b = GetParam();
  test::TempRun t;
  t.writeNames();
  t.writeInput(test::editedFixture(b.fixture, b.edits));
  EXPECT_EQ(t.run(), kStatusInputData);
  const std::string log = t.read(10);
  EXPECT_NE(log.find(b.message), std::string::npos) << log;
  EXPECT_NE(log.find("**** FATAL ERROR ****"), std::string::npos);
  EXPECT_EQ(log.find("STEP "), std::string::npos);
  EXPECT_EQ(t.read(11).find("ANALYSIS COMPLETED"), std::string::npos);
  for (const auto& f : std::filesystem::directory_iterator(t.dir())) {
    if (!f.is_regular_file() || f.path().filename() == "run.inp") continue;
    EXPECT_FALSE(test::printsNonNumber(t.readName(f.path().filename().string()))) << f.path();
  }
}

constexpr const char* kE2 = "11.5E6 100 5000 4000 0 7000 1.0E7 2.0E5 29.0E6 0 0";

const BadValue kBadValues[] = {
    // Each of these once ran with status 0 and printed Infinity, NaN or
    // asterisks in Table M, the summary, the graph file or the echo.
    {"SectionModulus1e300",
     "input_space_rigid.inp",
     {{95, kE2, "11.5E6 100 5000 4000 0 7000 1.0E7 2.0E5 1E300 0 0"}},
     "input data file, line 95: cross-section section, cross section 1, record E2: value 17 1e+300 exceeds the bound "
     "of 1e+15 in magnitude for a modulus (psi or kN/m2) (a typing slip?)"},
    {"SectionModulus1e-30",
     "input_space_rigid.inp",
     {{95, kE2, "11.5E6 100 5000 4000 0 7000 1.0E7 2.0E5 1E-30 0 0"}},
     "input data file, line 95: cross-section section, cross section 1, record E2: value 17 1e-30 lies below the "
     "least magnitude of 1 (other than 0) for a modulus (psi or kN/m2) (a typing slip?)"},
    {"SectionInertia1e300",
     "input_space_rigid.inp",
     {{95, kE2, "11.5E6 100 1E300 4000 0 7000 1.0E7 2.0E5 29.0E6 0 0"}},
     "input data file, line 95: cross-section section, cross section 1, record E2: value 11 1e+300 exceeds the bound "
     "of 1e+20 in magnitude for a moment of inertia (in4 or mm4) (a typing slip?)"},
    {"NonlinearSectionInertia1e300",
     "input_space_rigid.inp",
     {{108, "36 1017.9 82448 82448 2.5E11 0 0 3.6E6", "36 1017.9 1E300 82448 2.5E11 0 0 3.6E6"}},
     "input data file, line 108: cross-section section, cross section 3, record N1: Iz 1e+300 exceeds the bound of "
     "1e+20 in magnitude for a moment of inertia (in4 or mm4)"},
    {"Cohesion1.797e308",
     "input_space_rigid.inp",
     {{147, "110 500 0 0 0 0.02 0.5 400 9000", "110 1.797E308 0 0 0 0.02 0.5 400 9000"}},
     "input data file, line 147: soil-layer section, layer 1, top point record: property 2 1.797e+308 exceeds the "
     "bound of 1e+15 in magnitude for a stress or strength (psf, psi or kN/m2) (a typing slip?)"},
    // Once printed as a 31-digit number by the sand check.
    {"FrictionAngle1e30",
     "input_space_rigid.inp",
     {{152, "120 0 34 90", "120 0 1E30 90"}},
     "input data file, line 152: soil-layer section, layer 2, top point record: property 3 1e+30 exceeds the bound "
     "of 90 in magnitude for a friction angle (degrees) (a typing slip?)"},
    {"Alpha1.797e308",
     "input_space_rigid.inp",
     {{71, "0 -3 -3 0 90 0 2", "0 -3 -3 1.797E308 90 0 2"}},
     "input data file, line 71: pile-group section, pile group 1, record 3: ALPHA 1.797e+308 exceeds the bound of "
     "360 in magnitude for an angle (degrees) (a typing slip?)"},
    {"HeadSpring1e300",
     "input_space_rigid.inp",
     {{73, "1.0E8 2.0E8 0.8 1.0 0.7 1.0 0.9", "1.0E300 2.0E8 0.8 1.0 0.7 1.0 0.9"}},
     "input data file, line 73: pile-group section, pile group 2, record 2: SPz 1e+300 exceeds the bound of 1e+18 in "
     "magnitude for a rotational spring (lb-in or kN-m per radian)"},
    {"MomentCurvatureMoment1e300",
     "input_space_rigid.inp",
     {{205, "1.0E6 0.001", "1E300 0.001"}},
     "input data file, line 205: moment-curvature section, set 1, level 1, point 2: moment 1e+300 exceeds the bound "
     "of 1e+15 in magnitude for a moment (lb-in or kN-m) (a typing slip?)"},
    {"MomentCurvatureCurvature1e300",
     "input_space_rigid.inp",
     {{213, "5.0E6 0.0005", "5.0E6 1E300"}},
     "input data file, line 213: cross-section moment-curvature section, entry 1 (bending about z), level 1, point "
     "2: curvature 1e+300 exceeds the bound of 1000 in magnitude for a curvature (1/in or 1/m)"},
    // A target search once printed its factor as asterisks.
    {"ScaleFactor1e-30",
     "input_space_rigid.inp",
     {{20, "2 3 1.5 1 0.01 0.001 1 0 1", "2 3 1E-30 1 0.01 0.001 1 0 1"}},
     "input data file, line 20: load-case section, load case 1, record 5: scale factor 1e-30 lies below the least "
     "magnitude of 1e-06 (other than 0) for a factor (a typing slip?)"},
    {"FlexibleCapModulus1e-30",
     "flexcap_space.inp",
     {{7, "0 0 2 2 1.0E12 0.2", "0 0 2 2 1.0E-30 0.2"}},
     "input data file, line 7: pile-cap section, flexible-cap record: Young's modulus 1e-30 lies below the least "
     "magnitude of 1 (other than 0) for a modulus (psi or kN/m2) (a typing slip?)"},
    // Any other head connection once ran as a fixed head.
    {"HeadConnection0",
     "input_space_rigid.inp",
     {{69, "2 2 1 0 0 0 1 0 1 1", "0 2 1 0 0 0 1 0 1 1"}},
     "input data file, line 69: pile-group section, pile group 1, record 1: CONN.Z-Z 0 is not one of the values "
     "allowed (1 pinned, 2 fixed, 3 rotational spring)"},
    {"HeadConnection4",
     "input_space_rigid.inp",
     {{69, "2 2 1 0 0 0 1 0 1 1", "2 4 1 0 0 0 1 0 1 1"}},
     "input data file, line 69: pile-group section, pile group 1, record 1: CONN.Y-Y 4 is not one of the values "
     "allowed (1 pinned, 2 fixed, 3 rotational spring)"},
    {"PlaneHeadConnectionMinus1",
     "input_plane_rigid.inp",
     {{45, "3 3 1 1 0 0 1", "-1 3 1 1 0 0 1"}},
     "input data file, line 45: pile-group section, pile group 1, record 1: CONNECT -1 is not one of the values "
     "allowed (1 pinned, 2 fixed, 3 rotational spring)"},
    // A pile type of 3 once built no t-z curves, and every case ended "7
    // SINGULAR STIFFNESS MATRIX".
    {"PileType3",
     "input_space_rigid.inp",
     {{84, "50 60 1", "50 60 3"}},
     "input data file, line 84: pile-property section, property 1, record 2: pile type 3 is not one of the values "
     "allowed (1 driven pile, 2 drilled shaft)"},
    {"OptionSwitch2",
     "input_space_rigid.inp",
     {{4, "1 3 2 0 1 1 1 3 1 1 1 0 1 1 1 1 0 1 1 1 0", "1 3 2 0 1 1 1 3 1 1 1 0 1 2 1 1 0 1 1 1 0"}},
     "input data file, line 4: options section, option record: BATTERADJ (item 14) 2 is not one of the values "
     "allowed (0 no, 1 adjust depths for batter piles)"},
    {"PrintLevel3",
     "input_space_rigid.inp",
     {{20, "2 3 1.5 1 0.01 0.001 1 0 1", "3 3 1.5 1 0.01 0.001 1 0 1"}},
     "input data file, line 20: load-case section, load case 1, record 5: print level 3 is not one of the values "
     "allowed (0 the cap, 1 also the pile heads, 2 also along the piles)"},
    // A value just past its bound is printed with the digits that tell it
    // from the bound.
    {"JustPastTheLengthBound",
     "input_space_rigid.inp",
     {{7, "10 8 3 2.5 0 1", "10 8 100000.00001 2.5 0 1"}},
     "input data file, line 7: pile-cap section, pile-cap record: CAPTHICK 100000.00001 exceeds the bound of 100000 "
     "in magnitude for a length (ft, in or m) (a typing slip?)"},
    {"JustPastTheFirstStep",
     "input_space_rigid.inp",
     {{17, "0.001 0.0001 1.0 0.01", "0.001 0.0001 1.0000001 0.01"}},
     "input data file, line 17: load-case section, load case 1, record 2: the first load step is a fraction of the "
     "load and must not exceed 1, found 1.0000001"},
    {"MinimumStepJustPastTheFirst",
     "input_space_rigid.inp",
     {{17, "0.001 0.0001 1.0 0.01", "0.001 0.0001 0.25 0.25000001"}},
     "input data file, line 17: load-case section, load case 1, record 2: the minimum load step 0.25000001 must not "
     "exceed the first load step 0.25"},
};

INSTANTIATE_TEST_SUITE_P(InputBounds, BadValueRun, ::testing::ValuesIn(kBadValues),
                         [](const ::testing::TestParamInfo<BadValue>& i) {
                           std::string n = i.param.name;
                           for (char& ch : n)
                             if (ch == '.' || ch == '-') ch = '_';
                           return n;
                         });

// The text of a value: at least six significant digits, and as many more as
// it takes to read back as the same double; never a long expansion.
TEST(InputBounds, RealTextTellsAValueFromItsBound) {
  EXPECT_EQ(realText(100000.0), "100000");
  EXPECT_EQ(realText(100000.00001), "100000.00001");
  EXPECT_EQ(realText(1.0000001), "1.0000001");
  EXPECT_EQ(realText(0.25000001), "0.25000001");
  EXPECT_EQ(realText(2.5), "2.5");
  EXPECT_EQ(realText(1e6), "1e+06");
  EXPECT_EQ(realText(1e30), "1e+30");
  EXPECT_EQ(realText(1.797e308), "1.797e+308");
  EXPECT_EQ(realText(0.1), "0.1");
  EXPECT_EQ(realText(-1e-30), "-1e-30");
  // The next double above every bound prints differently from the bound.
  for (int k = 0; k <= static_cast<int>(inbound::Kind::kTolerance); ++k) {
    const double bound = inbound::limit(static_cast<inbound::Kind>(k));
    EXPECT_NE(realText(std::nextafter(bound, 1e308)), realText(bound)) << k;
  }
}

// The values at the bounds of the soil, section and spring kinds are read and
// analysed, and no file of the run prints a NaN, an infinity or a field of
// asterisks.
TEST(InputBounds, ValuesAtTheBoundsRun) {
#ifdef KELMO_SANITIZED_BUILD
  // 800 cap iterations and a 25 MB results report to scan: seconds optimized,
  // minutes in the unoptimized sanitizer build.
  GTEST_SKIP() << "too slow for the sanitizer build";
#endif
  test::TempRun t;
  t.writeNames();
  t.writeInput(test::editedFixture("input_space_rigid.inp",
                         {{73, "1.0E8 2.0E8 0.8 1.0 0.7 1.0 0.9", "1.0E18 1.0E18 0.8 1.0 0.7 1.0 0.9"},
                          {95, kE2, "11.5E6 100 1E20 1E20 0 7000 1.0E7 2.0E5 1E15 0 0"},
                          {147, "110 500 0 0 0 0.02 0.5 400 9000", "110 1E15 0 0 0 1 0.5 400 9000"},
                          {205, "1.0E6 0.001", "1E15 1000"}}));
  EXPECT_EQ(t.run(), 0) << t.read(10);
  for (const auto& f : std::filesystem::directory_iterator(t.dir())) {
    if (!f.is_regular_file() || f.path().filename() == "run.inp") continue;
    EXPECT_FALSE(test::printsNonNumber(t.readName(f.path().filename().string()))) << f.path();
  }
}

}  // namespace
}  // namespace kelmo
