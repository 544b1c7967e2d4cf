// Whole runs of inputs that must be refused before any load step runs: a
// first load step above 1, magnitudes beyond any physical value, and a user
// p-y set that ends above the deepest node of a pile that uses it. Each run
// ends with the input status (41) and its message in the log, and no file of
// the run prints a NaN, an infinity or a field of asterisks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cap/non_number.h"
#include "run/abort.h"
#include "run/decimal_comma.h"
#include "run/run_fixture.h"

namespace kelmo {
namespace {

std::vector<std::string> fixtureLines(const std::string& name) {
  std::ifstream in(std::string(KELMO_TEST_DATA) + "/" + name, std::ios::binary);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

// One line of a fixture replaced; the test fails when the line is not `from`.
struct Edit {
  int line;  // 1-based
  const char* from;
  const char* to;
};

std::string edited(const std::string& name, const std::vector<Edit>& edits) {
  auto lines = fixtureLines(name);
  for (const Edit& e : edits) {
    EXPECT_EQ(lines.at(static_cast<std::size_t>(e.line - 1)), e.from) << name << " line " << e.line;
    lines.at(static_cast<std::size_t>(e.line - 1)) = e.to;
  }
  return joined(lines);
}

// Every file the run left in its folder (but the input) that prints a NaN,
// an infinity or a field of asterisks.
std::vector<std::string> filesPrintingNonNumbers(const test::TempRun& t) {
  std::vector<std::string> out;
  for (const auto& f : std::filesystem::directory_iterator(t.dir())) {
    if (!f.is_regular_file() || f.path().filename() == "run.inp") continue;
    if (test::printsNonNumber(t.readName(f.path().filename().string()))) out.push_back(f.path().filename().string());
  }
  return out;
}

struct Refusal {
  const char* name;
  const char* fixture;
  std::vector<Edit> edits;
  const char* message;  // in the log
};

class RefusedRun : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusedRun, EndsWithItsMessageAndNoStep) {
  const Refusal& r = GetParam();
  test::TempRun t;
  t.writeNames();
  const std::string input = edited(r.fixture, r.edits);
  t.writeInput(input);
  EXPECT_EQ(t.run(), kStatusInputData);
  EXPECT_EQ(t.read(5), input);
  const std::string log = t.read(10);
  EXPECT_NE(log.find(r.message), std::string::npos) << log;
  EXPECT_NE(log.find("**** FATAL ERROR ****"), std::string::npos);
  // No case ran: no step in the log, no status line of a case.
  EXPECT_EQ(log.find("STEP "), std::string::npos);
  EXPECT_EQ(t.read(11).find("SOLUTION AT"), std::string::npos);
  EXPECT_EQ(t.read(11).find("ANALYSIS COMPLETED"), std::string::npos);
  EXPECT_EQ(filesPrintingNonNumbers(t), std::vector<std::string>{});
}

const Refusal kRefusals[] = {
    // 2.5 typed for 0.25 once ran no step: every case "2 SOLUTION AT 0.00 %".
    {"RigidCapFirstStepAboveOne",
     "input_space_rigid.inp",
     {{17, "0.001 0.0001 1.0 0.01", "0.001 0.0001 2.5 0.01"}},
     "input data file, line 17: load-case section, load case 1, record 2: the first load step is a fraction of the "
     "load and must not exceed 1, found 2.5"},
    {"FlexibleCapFirstStepAboveOne",
     "flexcap_space.inp",
     {{12, "1.0E-5 1.0E-5 0.25 0.01", "1.0E-5 1.0E-5 2.5 0.01"}},
     "input data file, line 12: load-case section, load case 1, record 2: the first load step is a fraction of the "
     "load and must not exceed 1, found 2.5"},
    {"CombinationMinimumAboveFirstStep",
     "input_space_rigid.inp",
     {{50, "0.001 0.0001 1.0 0.01", "0.001 0.0001 0.25 0.5"}},
     "input data file, line 50: load-combination section, combination 1, record 2: the minimum load step 0.5 must "
     "not exceed the first load step 0.25"},
    // 1e300 once printed NaN, Infinity and overflowed fields in the log, the
    // trace and the results report, with status 0.
    {"LoadFactorOf1e300",
     "input_space_rigid.inp",
     {{57, "1 1.2", "1 1e300"}},
     "input data file, line 57: load-combination section, combination 1, member 1: load factor 1e+300 exceeds the "
     "bound of 1e+06 in magnitude for a factor (a typing slip?)"},
    {"CapThicknessOf1e300",
     "input_space_rigid.inp",
     {{7, "10 8 3 2.5 0 1", "10 8 1e300 2.5 0 1"}},
     "input data file, line 7: pile-cap section, pile-cap record: CAPTHICK 1e+300 exceeds the bound of 100000 in "
     "magnitude for a length (ft, in or m) (a typing slip?)"},
    {"FlexibleCapForceOf1e300",
     "flexcap_space.inp",
     {{19, "400000 0 0 0 0 0 0 0 0", "1e300 0 0 0 0 0 0 0 0"}},
     "input data file, line 19: load-case section, load case 1, concentrated load 1: vertical load 1e+300 exceeds "
     "the bound of 1e+12 in magnitude for a force (lb or kN, or per in or m) (a typing slip?)"},
    // A set for the upper 30 ft of a 40 ft pile: the case once halved its
    // step again and again and ended "3 NO CONVERGENCE ON PILE CAP".
    {"ShortUserPySet",
     "userpy_space_rigid.inp",
     {{181, "60", "30"}},
     "input data file, line 72: pile-group section, pile group 2: user p-y curve set 1 reaches X = 30 FT, above the pile's "
     "deepest node at X = 40 FT; the set's last curve must lie at or below the pile tip"},
    // The same in a plane analysis in metres.
    {"ShortUserPySetPlane",
     "input_plane_rigid.inp",
     {{93, "20", "10"}},
     "input data file, line 45: pile-group section, pile group 1: user p-y curve set 1 reaches X = 10 M, above the pile's "
     "deepest node at X = 15 M; the set's last curve must lie at or below the pile tip"},
    // A gap between soil layers was filled with values interpolated between
    // its neighbours under the lower layer's criterion, and one between pile
    // sections with the section below, without a word.
    {"SoilLayerGap",
     "../../examples/group4/group4.inp",
     {{93, "10 30", "12 30"}},
     "input data file, line 93: soil-layer section, layer 2, record 2: the top X 12 lies below the bottom X 10 of "
     "layer 1, leaving a gap without soil; make the top equal to the bottom above, or add a layer in the gap"},
    {"PileSectionGap",
     "../../examples/group4/group4.inp",
     {{74, "1 1", "1 2"}, {76, "0 60 1", "0 30 1\n30.5 60 1"}},
     "input data file, line 77: pile-property section, property 1, section 2: the section starts at 30.5, below the "
     "end 30 of section 1, leaving a gap without a section; make the start equal to the end above, or add a section "
     "in the gap"},
    {"SoilLayerOverlap",
     "../../examples/group4/group4.inp",
     {{93, "10 30", "8 30"}},
     "input data file, line 93: soil-layer section, layer 2, record 2: the top X 8 lies above the bottom X 10 of "
     "layer 1 (layers follow one another downwards)"},
};

INSTANTIATE_TEST_SUITE_P(InputRefusal, RefusedRun, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& i) { return std::string(i.param.name); });

// Under a host's decimal-comma locale the messages print their numbers as
// in the C locale: a length of the report's unit and a refused value.
TEST(InputRefusal, MessagesUnderADecimalCommaLocale) {
  const Refusal cases[] = {
      {"ShortUserPySet",
       "userpy_space_rigid.inp",
       {{181, "60", "29.5"}},
       "input data file, line 72: pile-group section, pile group 2: user p-y curve set 1 reaches X = 29.5 FT, above "
       "the pile's deepest node at X = 40 FT; the set's last curve must lie at or below the pile tip"},
      {"LoadFactor",
       "input_space_rigid.inp",
       {{57, "1 1.2", "1 -1.5e300"}},
       "input data file, line 57: load-combination section, combination 1, member 1: load factor -1.5e+300 exceeds "
       "the bound of 1e+06 in magnitude for a factor (a typing slip?)"},
  };
  KELMO_DECIMAL_COMMA_LOCALE(german, test::LocaleScope::CLibrary);
  for (const Refusal& r : cases) {
    SCOPED_TRACE(r.name);
    test::TempRun t;
    t.writeNames();
    t.writeInput(edited(r.fixture, r.edits));
    EXPECT_EQ(t.run(), kStatusInputData);
    EXPECT_NE(t.read(10).find(r.message), std::string::npos) << t.read(10);
  }
}

// A set whose last curve lies exactly at the deepest node runs as before,
// and no pile reports curves that do not reach it.
TEST(InputRefusal, UserPySetReachingTheTipRuns) {
  test::TempRun t;
  t.writeNames();
  t.writeInput(edited("userpy_space_rigid.inp", {{181, "60", "40"}}));
  EXPECT_EQ(t.run(), 0) << t.read(10);
  EXPECT_EQ(t.read(10).find("P-Y CURVES DO NOT EXTEND"), std::string::npos);
  EXPECT_EQ(t.read(10).find("FATAL ERROR"), std::string::npos);
}

// Layers and sections that follow one another without a gap run, split or
// whole, and so do ends that differ only by the rounding of written numbers.
TEST(InputRefusal, ContiguousLayersAndSectionsRun) {
  const std::vector<Edit> split = {{74, "1 1", "1 2"}, {76, "0 60 1", "0 30 1\n30 60 1"},
                                   {86, "3", "4"},
                                   {93, "10 30", "10 20\n2 9\n60 0 32 60 0 0 0 0 0\n62 0 34 60 0 0 0 0 0\n0 4\n20 30"}};
  const std::vector<Edit> rounded = {{93, "10 30", "10.000001 30"}};
  for (const auto& edits : {split, rounded}) {
    test::TempRun t;
    t.writeNames();
    t.writeInput(edited("../../examples/group4/group4.inp", edits));
    EXPECT_EQ(t.run(), 0) << t.read(10);
    EXPECT_EQ(t.read(10).find("FATAL ERROR"), std::string::npos) << t.read(10);
    EXPECT_EQ(test::count(t.read(11), "1 ANALYSIS COMPLETED"), 4) << t.read(11);
  }
}

// The largest magnitudes the bounds allow are read and analysed: a case
// under a load factor of 1e6 ends failed with its status line, and no file
// of the run prints a NaN, an infinity or a field of asterisks.
TEST(InputRefusal, LargestFactorAllowedPrintsNoNonNumber) {
  test::TempRun t;
  t.writeNames();
  t.writeInput(edited("input_space_rigid.inp", {{57, "1 1.2", "1 1e6"}, {58, "2 1.6", "2 -1e6"}}));
  EXPECT_EQ(t.run(), 0) << t.read(10);
  EXPECT_EQ(filesPrintingNonNumbers(t), std::vector<std::string>{});
}

}  // namespace
}  // namespace kelmo
