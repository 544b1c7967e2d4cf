// Whole runs of inputs with a negative material value: a strength, unit
// weight, modulus, subgrade modulus, strain, section dimension, area,
// inertia, rigidity, capacity, spring, size, multiplier or resistance factor,
// or a tolerance or iteration limit of a load case.
// Each once ran (a pile group's axial factor of -1 or a cohesion of -1 psf
// with status 0, the flexible cap model diverging) or ended far from its
// cause (a soil value 2 of -1 in examples/estimation blamed the pile's
// torsional rigidity, naming no line). Each must now end at input with the
// input status (41) and a message naming the line and the value, before any
// load step. Values whose sign has a meaning (bar positions in a section,
// coordinates, loads, load factors) still run. And the refusals of the
// estimation levels the reports cannot print name their line.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "control/end_run_fixture.h"
#include "run/abort.h"
#include "run/run_fixture.h"

namespace kelmo {
namespace {

using test::LineEdit;

constexpr const char* kFlex = "flexcap_space.inp";
constexpr const char* kSpace = "input_space_rigid.inp";
constexpr const char* kPlane = "input_plane_rigid.inp";
constexpr const char* kEstimation = "../../examples/estimation/estimation.inp";

// Records of input_space_rigid.inp.
constexpr const char* kSoil1Top = "110 500 0 0 0 0.02 0.5 400 9000";
constexpr const char* kSoil2Top = "120 0 34 90";
constexpr const char* kSoil3Top = "140 300 0 0 5000 0.0005 50 2000 40000";
constexpr const char* kElasticE1 = "24 0 0 0 0 0 0 0";
constexpr const char* kElasticE2 = "11.5E6 100 5000 4000 0 7000 1.0E7 2.0E5 29.0E6 0 0";
constexpr const char* kGroup2Rec2 = "1.0E8 2.0E8 0.8 1.0 0.7 1.0 0.9";
constexpr const char* kShaftN12 = "0 0 0 0 0 0 0 1 1.5 0.01 0.1";

struct NegativeRow {
  const char* name;
  const char* fixture;
  std::vector<LineEdit> edits;
  int line;             // the line the message must name
  const char* message;  // after "input data file, line N: "
};

class NegativeValue : public ::testing::TestWithParam<NegativeRow> {};

TEST_P(NegativeValue, IsRefusedWhereItIsRead) {
  const NegativeRow& row = GetParam();
  test::TempRun t;
  t.writeNames();
  t.writeInput(test::editedFixture(row.fixture, row.edits));
  EXPECT_EQ(t.run(), kStatusInputData);
  const std::string log = t.read(10);
  const std::string expected = "input data file, line " + std::to_string(row.line) + ": " + row.message;
  EXPECT_NE(log.find(expected + "\n"), std::string::npos) << "expected: " << expected << "\nlog:\n" << log;
  EXPECT_NE(log.find("**** FATAL ERROR ****"), std::string::npos) << log;
  EXPECT_EQ(log.find("STEP "), std::string::npos) << log;
  EXPECT_EQ(t.read(11).find("ANALYSIS COMPLETED"), std::string::npos);
}

const NegativeRow kNegativeRows[] = {
    // The findings: each ran, or ended naming no line.
    {"PileGroupAxialFactor", kFlex, {{62, "0 0 1.0 1.0 1.0 1.0 1.0", "0 0 1.0 1.0 1.0 1.0 -1"}}, 62,
     "pile-group section, pile group 1, record 2: FACT.AX.LD -1 must not be negative for a multiplier, ratio or "
     "resistance factor"},
    {"Cohesion", kFlex, {{91, "50 400 0 0 0 0.02 0.5 0 0", "50 -1 0 0 0 0.02 0.5 0 0"}}, 91,
     "soil-layer section, layer 1, top point record: property 2 -1 must not be negative for a stress or strength "
     "(psf, psi or kN/m2)"},
    {"EstimationSoilValue2", kEstimation, {{71, "7 35 0 0 0 0 0 0 0", "7 -1 0 0 0 0 0 0 0"}}, 71,
     "soil-layer section, layer 1, bottom point record: property 2 -1 must not be negative for a stress or strength "
     "(psf, psi or kN/m2)"},
    // Soil values.
    {"UnitWeight", kSpace, {{147, kSoil1Top, "-110 500 0 0 0 0.02 0.5 400 9000"}}, 147,
     "soil-layer section, layer 1, top point record: property 1 -110 must not be negative for a unit weight (pcf or "
     "kN/m3)"},
    {"FrictionAngle", kSpace, {{152, kSoil2Top, "120 0 -34 90"}}, 152,
     "soil-layer section, layer 2, top point record: property 3 -34 must not be negative for a friction angle "
     "(degrees)"},
    {"SoilModulusK", kSpace, {{152, kSoil2Top, "120 0 34 -90"}}, 152,
     "soil-layer section, layer 2, top point record: property 4 -90 must not be negative for a subgrade modulus (pci "
     "or kN/m3)"},
    {"RockModulus", kSpace, {{156, kSoil3Top, "140 300 0 0 -5000 0.0005 50 2000 40000"}}, 156,
     "soil-layer section, layer 3, top point record: property 5 -5000 must not be negative for a modulus (psi or "
     "kN/m2)"},
    {"StrainE50", kSpace, {{156, kSoil3Top, "140 300 0 0 5000 -0.0005 50 2000 40000"}}, 156,
     "soil-layer section, layer 3, top point record: property 6 -0.0005 must not be negative for a strain"},
    {"Rqd", kSpace, {{156, kSoil3Top, "140 300 0 0 5000 0.0005 -50 2000 40000"}}, 156,
     "soil-layer section, layer 3, top point record: property 7 -50 must not be negative for a multiplier, ratio or "
     "resistance factor"},
    {"TipResistance", kSpace, {{147, kSoil1Top, "110 500 0 0 0 0.02 0.5 400 -9000"}}, 147,
     "soil-layer section, layer 1, top point record: property 9 -9000 must not be negative for a stress or strength "
     "(psf, psi or kN/m2)"},
    // Elastic cross sections.
    {"SectionDiameter", kSpace, {{94, kElasticE1, "-24 0 0 0 0 0 0 0"}}, 94,
     "cross-section section, cross section 1, record E1: value 1 -24 must not be negative for a section dimension "
     "(in or mm)"},
    {"ShearModulus", kSpace, {{95, kElasticE2, "-11.5E6 100 5000 4000 0 7000 1.0E7 2.0E5 29.0E6 0 0"}}, 95,
     "cross-section section, cross section 1, record E2: value 9 -1.15e+07 must not be negative for a modulus (psi or "
     "kN/m2)"},
    {"Area", kSpace, {{95, kElasticE2, "11.5E6 -100 5000 4000 0 7000 1.0E7 2.0E5 29.0E6 0 0"}}, 95,
     "cross-section section, cross section 1, record E2: value 10 -100 must not be negative for an area (in2 or "
     "mm2)"},
    {"Inertia", kSpace, {{95, kElasticE2, "11.5E6 100 5000 -4000 0 7000 1.0E7 2.0E5 29.0E6 0 0"}}, 95,
     "cross-section section, cross section 1, record E2: value 12 -4000 must not be negative for a moment of inertia "
     "(in4 or mm4)"},
    {"TorsionalRigidity", kSpace, {{95, kElasticE2, "11.5E6 100 5000 4000 0 -7000 1.0E7 2.0E5 29.0E6 0 0"}}, 95,
     "cross-section section, cross section 1, record E2: value 14 -7000 must not be negative for a rigidity (lb-in2 "
     "or kN-m2)"},
    {"MomentCapacity", kSpace, {{95, kElasticE2, "11.5E6 100 5000 4000 0 7000 -1.0E7 2.0E5 29.0E6 0 0"}}, 95,
     "cross-section section, cross section 1, record E2: value 15 -1e+07 must not be negative for a moment "
     "capacity (lb-in or kN-m)"},
    {"ShearCapacity", kSpace, {{95, kElasticE2, "11.5E6 100 5000 4000 0 7000 1.0E7 -2.0E5 29.0E6 0 0"}}, 95,
     "cross-section section, cross section 1, record E2: value 16 -200000 must not be negative for a shear capacity "
     "(lb or kN)"},
    // Nonlinear cross sections.
    {"NonlinearYoungsModulus",
     kSpace,
     {{108, "36 1017.9 82448 82448 2.5E11 0 0 3.6E6", "36 1017.9 82448 82448 2.5E11 0 0 -3.6E6"}},
     108,
     "cross-section section, cross section 3, record N1: Young's modulus -3.6e+06 must not be negative for a modulus "
     "(psi or kN/m2)"},
    {"ConcreteStrength", kSpace, {{110, "0 4000 29.0E6 60000 0 0 0 0 0 0", "0 -4000 29.0E6 60000 0 0 0 0 0 0"}}, 110,
     "cross-section section, cross section 3, record N3: concrete strength -4000 must not be negative for a stress "
     "or strength (psf, psi or kN/m2)"},
    {"RebarArea",
     kSpace,
     {{112, "0 0 0 0 8 0.79 1.0 3.0 29.0E6 60000 1", "0 0 0 0 8 -0.79 1.0 3.0 29.0E6 60000 1"}},
     112,
     "cross-section section, cross section 3, record N5: rebar area -0.79 must not be negative for an area (in2 or "
     "mm2)"},
    {"StrainHardeningStrain", kSpace, {{126, kShaftN12, "0 0 0 0 0 0 0 1 1.5 -0.01 0.1"}}, 126,
     "cross-section section, cross section 3, record N12: ESH -0.01 must not be negative for a strain"},
    {"StrengthRatio", kSpace, {{126, kShaftN12, "0 0 0 0 0 0 0 1 -1.5 0.01 0.1"}}, 126,
     "cross-section section, cross section 3, record N12: FU/FY -1.5 must not be negative for a multiplier, ratio or "
     "resistance factor"},
    // Pile groups.
    {"HeadSpring", kSpace, {{73, kGroup2Rec2, "-1.0E8 2.0E8 0.8 1.0 0.7 1.0 0.9"}}, 73,
     "pile-group section, pile group 2, record 2: SPz -1e+08 must not be negative for a rotational spring (lb-in "
     "or kN-m per radian)"},
    {"PMultiplier", kSpace, {{73, kGroup2Rec2, "1.0E8 2.0E8 0.8 1.0 -0.7 1.0 0.9"}}, 73,
     "pile-group section, pile group 2, record 2: p-multiplier Z -0.7 must not be negative for a multiplier, ratio "
     "or resistance factor"},
    {"RowSpacing", kPlane, {{46, "1.0E5 0.9 0.8 1.0 1.0", "1.0E5 -0.9 0.8 1.0 1.0"}}, 46,
     "pile-group section, pile group 1, record 2: SPACING -0.9 must not be negative for a size (ft, in or m)"},
    {"RowAxialFactor", kPlane, {{46, "1.0E5 0.9 0.8 1.0 1.0", "1.0E5 0.9 0.8 1.0 -1.0"}}, 46,
     "pile-group section, pile group 1, record 2: FACT. AXIAL LOAD -1 must not be negative for a multiplier, ratio or "
     "resistance factor"},
    // The cap.
    {"CapThickness", kSpace, {{7, "10 8 3 2.5 0 1", "10 8 -3 2.5 0 1"}}, 7,
     "pile-cap section, pile-cap record: CAPTHICK -3 must not be negative for a size (ft, in or m)"},
    {"EmbeddedCapK50", kSpace, {{12, "1 2 10 100.0 50.0 0.5", "1 2 10 -100.0 50.0 0.5"}}, 12,
     "pile-cap section, embedded-cap record: K50 -100 must not be negative for a subgrade modulus (pci or kN/m3)"},
    {"FlexibleCapModulus", kFlex, {{7, "0 0 2 2 1.0E12 0.2", "0 0 2 2 -1.0E12 0.2"}}, 7,
     "pile-cap section, flexible-cap record: Young's modulus -1e+12 must not be negative for a modulus (psi or "
     "kN/m2)"},
    // Resistance factors of a combination and reduction factors along depth.
    {"BendingResistanceFactor", kSpace, {{52, "0.9 0.75 2", "-0.9 0.75 2"}}, 52,
     "load-combination section, combination 1, record 4: bending resistance factor -0.9 must not be negative for a "
     "multiplier, ratio or resistance factor"},
    {"ReductionYFactor", kSpace, {{266, "10 0.8 0.9", "10 0.8 -0.9"}}, 266,
     "reduction-factor section, set 1, point 2: y-factor -0.9 must not be negative for a multiplier, ratio or "
     "resistance factor"},
    // The solver settings of a load case: tolerances and iteration limits.
    {"CapIterationLimit", kSpace, {{16, "0 0 4 1 1 100 50", "0 0 4 1 1 -100 50"}}, 16,
     "load-case section, load case 1, record 1: the cap iteration limit must not be negative, found -100"},
    {"PileIterationLimit", kSpace, {{16, "0 0 4 1 1 100 50", "0 0 4 1 1 100 -1"}}, 16,
     "load-case section, load case 1, record 1: the pile iteration limit must not be negative, found -1"},
    {"CapTolerance", kSpace, {{17, "0.001 0.0001 1.0 0.01", "-0.001 0.0001 1.0 0.01"}}, 17,
     "load-case section, load case 1, record 2: cap tolerance -0.001 must not be negative for a relative tolerance"},
    {"PileTolerance", kSpace, {{17, "0.001 0.0001 1.0 0.01", "0.001 -0.0001 1.0 0.01"}}, 17,
     "load-case section, load case 1, record 2: pile deflection tolerance -0.0001 must not be negative for a "
     "tolerance on lengths (in or m)"},
    {"AlternativeRotationTolerance", kSpace, {{20, "2 3 1.5 1 0.01 0.001 1 0 1", "2 3 1.5 1 0.01 -0.001 1 0 1"}}, 20,
     "load-case section, load case 1, record 5: alternative rotation tolerance -0.001 must not be negative for a "
     "tolerance on rotations (radians)"},
};

INSTANTIATE_TEST_SUITE_P(InputNegative, NegativeValue, ::testing::ValuesIn(kNegativeRows),
                         [](const ::testing::TestParamInfo<NegativeRow>& i) { return std::string(i.param.name); });

// Values whose sign has a meaning keep it: negative bar and strand positions
// (the fixture's own), a negative load factor and scale factor, negative
// coordinates and a negative distributed load, and 0 for a soil value that is
// not given, all run to the end of the analysis.
TEST(InputNegative, SignedValuesStillRun) {
  test::TempRun t;
  t.writeNames();
  t.writeInput(test::editedFixture(kSpace, {{58, "2 1.6", "2 -1.6"},
                                            {20, "2 3 1.5 1 0.01 0.001 1 0 1", "2 3 -1.5 1 0.01 0.001 1 0 1"},
                                            {64, "5 20", "5 -20"},
                                            {147, kSoil1Top, "110 500 0 0 0 0.02 0.5 0 0"}}));
  EXPECT_EQ(t.run(), 0) << t.read(10);
  EXPECT_EQ(t.read(10).find("FATAL ERROR"), std::string::npos);
}

// The levels of an estimation (the values before its twelve parameters) and
// the factors of a flexibility estimation are printed in the reports' factor
// fields: one of 10000 or more in magnitude is refused naming its own line,
// with its sign.
struct LevelRow {
  const char* name;
  std::vector<std::pair<const char*, const char*>> replacements;  // in examples/estimation
  int line;
  const char* message;  // after "input data file, line N: "
};

class EstimationLevel : public ::testing::TestWithParam<LevelRow> {};

TEST_P(EstimationLevel, IsRefusedNamingItsLine) {
  const LevelRow& row = GetParam();
  std::string input = test::fixtureText(kEstimation);
  for (const auto& [from, to] : row.replacements) input = test::replaced(input, from, to);
  test::TempRun t;
  t.writeNames();
  t.writeInput(input);
  EXPECT_EQ(t.run(), kStatusInputData);
  const std::string log = t.read(10);
  const std::string expected = "input data file, line " + std::to_string(row.line) + ": " + row.message;
  EXPECT_NE(log.find(expected + "\n"), std::string::npos) << "expected: " << expected << "\nlog:\n" << log;
  EXPECT_EQ(log.find("STEP "), std::string::npos) << log;
}

// The fourteen estimation values of examples/estimation (lines 20 to 33): two
// levels and the twelve parameters of a target search.
constexpr const char* kEstimationValues = "\n14\n0.5\n1\n1\n2\n0\n0.01\n0\n0\n0\n0\n2\n8\n1\n0\n* LOAD";

const LevelRow kLevelRows[] = {
    {"TargetLevel", {{"\n14\n0.5\n", "\n14\n1E5\n"}}, 20,
     "load-case section, load case 1, estimation value 1: value 100000 must lie below 10000 in magnitude, the largest "
     "factor the reports print"},
    {"NegativeTargetLevel", {{"\n14\n0.5\n1\n", "\n14\n0.5\n-10000\n"}}, 21,
     "load-case section, load case 1, estimation value 2: value -10000 must lie below 10000 in magnitude, the largest "
     "factor the reports print"},
    // Twelve values or fewer: every value is a level.
    {"PlainLevel", {{kEstimationValues, "\n2\n0.5\n20000\n* LOAD"}}, 21,
     "load-case section, load case 1, estimation value 2: value 20000 must lie below 10000 in magnitude, the largest "
     "factor the reports print"},
    {"FlexibilityFactor",
     {{"\n3 11 0 0 0 0 0 0\n", "\n3 1 0 0 0 0 0 0\n"}, {kEstimationValues, "\n2\n-12345.5\n1\n* LOAD"}},
     20,
     "load-case section, load case 1, estimation value 1: value -12345.5 must lie below 10000 in magnitude, the "
     "largest factor the reports print"},
};

INSTANTIATE_TEST_SUITE_P(InputNegative, EstimationLevel, ::testing::ValuesIn(kLevelRows),
                         [](const ::testing::TestParamInfo<LevelRow>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace kelmo
