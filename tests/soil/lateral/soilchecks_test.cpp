// Checks of the soil input that the sand, silt, liquefied-sand and elastic
// p-y curves need: bad values end the run with a message naming the layer.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run/abort.h"
#include "run/hand_context.h"
#include "soil/lateral/soilchecks.h"

namespace kelmo::test {
namespace {

struct Lay {
  int code;
  double phiTop, phiBot, kTop, kBot;
  bool bottom = true;  // the layer has bottom values (two point records)
};

struct Case {
  const char* name;
  int unitsys;
  std::vector<Lay> layers;
  const char* message;  // nullptr: accepted
};

void fill(RunContext& c, const Case& k) {
  c.state.UNITSYS = k.unitsys;
  SoilIn& in = c.input.SOILIN;
  in.layer.clear();
  double x = 0.0;
  for (const Lay& l : k.layers) {
    SoilLayerIn s{l.code, x, x + 10.0, {}, {}};
    s.top[sp::kGamma] = 0.05;
    s.top[sp::kPhi] = l.phiTop;
    s.top[sp::kK] = l.kTop;
    if (l.bottom) {
      s.bot[sp::kGamma] = 0.05;
      s.bot[sp::kPhi] = l.phiBot;
      s.bot[sp::kK] = l.kBot;
    }
    in.layer.push_back(s);
    x += 10.0;
  }
  in.NLAYERS = static_cast<int>(in.layer.size());
}

TEST(SoilChecks, FrictionAngleAndModulusByLayer) {
  const std::vector<Case> cases = {
      {"good", 1, {{1, 0, 0, 0, 0}, {4, 30, 35, 0, 0}, {7, 25, 25, 0, 0}, {8, 30, 40, 90, 90}, {12, 0, 0, 50, 60}},
       nullptr},
      {"sand top", 1, {{1, 0, 0, 0, 0}, {4, 0, 35, 0, 0}},
       "input data file: soil-layer section, layer 2 (sand, criterion code 4): the friction angle at the top of "
       "the layer is 0 degrees; it must lie above 0 and below 90 degrees"},
      {"silt bottom", 1, {{7, 30, 0, 0, 0}},
       "input data file: soil-layer section, layer 1 (silt, criterion code 7): the friction angle at the bottom of "
       "the layer is 0 degrees"},
      {"api negative", 2, {{8, -5, 30, 0, 0}}, "layer 1 (API sand, criterion code 8): the friction angle at the top"},
      {"api ninety", 1, {{8, 30, 90, 0, 0}}, "the friction angle at the bottom of the layer is 90 degrees"},
      {"one point record", 1, {{4, 30, 0, 0, 0, false}}, nullptr},
      {"generic without k", 3, {{4, 30, 30, 10, 0}},
       "layer 1 (sand, criterion code 4): the p-y modulus k at the bottom of the layer is 0; the generic unit "
       "system has no default modulus, so k must be above 0"},
      {"generic with k", 3, {{7, 30, 30, 10, 20}}, nullptr},
      {"elastic zero", 1, {{12, 0, 0, 0, 50}},
       "layer 1 (elastic subgrade, criterion code 12): the subgrade modulus k at the top of the layer is 0; it must "
       "be above 0"},
      {"elastic negative", 2, {{1, 0, 0, 0, 0}, {12, 0, 0, 50, -3.5}},
       "layer 2 (elastic subgrade, criterion code 12): the subgrade modulus k at the bottom of the layer is -3.5"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    HandContext h;
    fill(*h.c, k);
    if (!k.message) {
      EXPECT_NO_THROW(checkPySoilInput(*h.c));
      continue;
    }
    try {
      checkPySoilInput(*h.c);
      ADD_FAILURE() << "accepted";
    } catch (const RunAbort& e) {
      EXPECT_EQ(e.status(), kStatusInputData);
      EXPECT_NE(std::string(e.what()).find(k.message), std::string::npos) << e.what();
    }
  }
}

TEST(SoilChecks, LiquefiedSandNeedsPositiveDiameters) {
  HandContext h;
  RunContext& c = *h.c;
  fill(c, {"", 2, {{1, 0, 0, 0, 0}, {11, 0, 0, 0, 0}}, nullptr});
  c.state.NPILES = 2;
  c.piles.PILETAB.PROPNO[1] = 1;
  c.piles.PILETAB.PROPNO[2] = 2;
  c.piles.PILEPROPS.NSECT[1] = 1;
  c.piles.PILEPROPS.NSECT[2] = 2;
  c.piles.SECTTAB(1, 1).SDIAM = {0.6, 0.6};
  c.piles.SECTTAB(2, 1).SDIAM = {0.6, 0.6};
  c.piles.SECTTAB(2, 2).SDIAM = {0.6, 0.6};
  EXPECT_NO_THROW(checkPySoilInput(c));
  c.piles.SECTTAB(2, 2).SDIAM = {0.6, 0.0};
  // The message names the line of the record that gives the diameter.
  c.piles.SECTTAB(2, 2).SXSEC = 3;
  c.input.LINES.xsecDiam = {{0, 0}, {0, 0}, {40, 42}};
  try {
    checkPySoilInput(c);
    ADD_FAILURE() << "accepted";
  } catch (const RunAbort& e) {
    EXPECT_EQ(e.status(), kStatusInputData);
    EXPECT_STREQ(e.what(),
                 "input data file, line 42: cross-section section, cross section 3: soil layer 2 (liquefied sand, "
                 "criterion code 11) takes the logarithm of the pile diameter, but pile property 2 (pile group 2), "
                 "section 2 has a diameter of 0 at its bottom; it must be above 0");
  }
  // The cap width when the cap takes passive resistance from the curves.
  c.piles.SECTTAB(2, 2).SDIAM = {0.6, 0.6};
  c.state.CAPPASSOPT = 1;
  c.solv.CAPWIDTH = 0.0;
  EXPECT_THROW(checkPySoilInput(c), RunAbort);
  c.solv.CAPWIDTH = 2.0;
  EXPECT_NO_THROW(checkPySoilInput(c));
  // Without a liquefied-sand layer diameters are not this check's business.
  c.input.SOILIN.layer[1].LAYCODE = 1;
  c.solv.CAPWIDTH = 0.0;
  EXPECT_NO_THROW(checkPySoilInput(c));
}

// A whole run of the space fixture with the friction angle of its sand layer
// set to 0: the run ends with the input-data status and the message in the
// log, before the soil table is echoed.
TEST(SoilChecks, WholeRunEndsBeforeTheSoilEcho) {
  std::ifstream f(std::string(KELMO_TEST_DATA) + "/input_space.inp");
  std::stringstream ss;
  ss << f.rdbuf();
  std::string text = ss.str();
  const std::string sandTop = "\n120 0 34 90\n";
  ASSERT_NE(text.find(sandTop), std::string::npos);
  text.replace(text.find(sandTop), sandTop.size(), "\n120 0 0 90\n");
  TempRun t;
  t.writeNames();
  t.writeInput(text);
  EXPECT_EQ(t.run(), kStatusInputData);
  const std::string log = t.read(10);
  EXPECT_NE(log.find("input data file, line 153: soil-layer section, layer 2 (sand, criterion code 4): the friction "
                     "angle at the top of the layer is 0 degrees"),
            std::string::npos)
      << log;
  EXPECT_EQ(t.read(6).find("SOIL DATA"), std::string::npos);
}

}  // namespace
}  // namespace kelmo::test

namespace kelmo::test {
namespace {

// The space fixture with its sand layer given each of these criteria runs
// through (its flexible cap's model solving the cases), and no report holds
// a value that is not a number. One test per criterion, so the whole runs
// spread over the test workers.
class SoilChecksRun : public ::testing::TestWithParam<const char*> {};

TEST_P(SoilChecksRun, WholeRunWithTheCriterion) {
  const char* code = GetParam();
  std::ifstream f(std::string(KELMO_TEST_DATA) + "/input_space.inp");
  std::stringstream ss;
  ss << f.rdbuf();
  std::string text = ss.str();
  const std::string layer = "\n0 4\n10 30\n";
  ASSERT_NE(text.find(layer), std::string::npos);
  text.replace(text.find(layer), layer.size(), std::string("\n0 ") + code + "\n10 30\n");
  TempRun t;
  t.writeNames();
  t.writeInput(text);
  // A criterion whose pile solutions stop with a run status (silt without
  // a friction angle) ends the flexible cap's model, and so the run, with
  // the model's status and the pile's status named in the log.
  const int status = t.run();
  if (status != fixtureRunStatus("input_space.inp")) {
    EXPECT_EQ(status, kStatusCapModel) << t.read(10);
    EXPECT_NE(t.read(10).find("ended with run status"), std::string::npos) << t.read(10);
  }
  for (int rec : {6, 7, 9}) {
    const std::string out = t.read(rec);
    EXPECT_EQ(out.find("nan"), std::string::npos) << rec;
    EXPECT_EQ(out.find("NaN"), std::string::npos) << rec;
  }
}

INSTANTIATE_TEST_SUITE_P(EachCriterion, SoilChecksRun, ::testing::Values("4", "7", "8", "11", "12"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string("Code") + info.param;
                         });

}  // namespace
}  // namespace kelmo::test

namespace kelmo::test {
namespace {

// Stiff clay in the generic unit system has no default strain: a layer of
// code 2, 3 or 10 whose E50 is not above 0 at its top (or at its bottom, when
// the layer has bottom values) is an input error naming the layer. Nor has it
// a default modulus: codes 2 and 10 (cut off by the line k zeq y) need k above
// 0, code 3 does not read k. Unit systems 1 and 2 take the defaults (of a
// zero or negative input alike) and accept it.
TEST(SoilChecks, StiffClayNeedsAStrainInGenericUnits) {
  struct Case {
    const char* name;
    int unitsys, code;
    double top, bot;
    bool bottom;
    const char* message;  // nullptr: accepted
    double kTop = 500.0, kBot = 500.0;
  };
  const Case cases[] = {
      {"given", 3, 3, 0.005, 0.007, true, nullptr},
      {"default in psi", 1, 3, 0.0, 0.0, true, nullptr},
      {"default in kPa", 2, 10, 0.0, -1.0, true, nullptr},
      {"soft clay takes 0.001", 3, 1, 0.0, 0.0, true, nullptr},
      {"one point record", 3, 2, 0.005, 0.0, false, nullptr},
      {"code 3 top", 3, 3, 0.0, 0.005, true,
       "input data file: soil-layer section, layer 2 (stiff clay without free water, criterion code 3): the strain "
       "at 50 % stress (E50) at the top of the layer is 0; the generic unit system has no default strain for stiff "
       "clay, so E50 must be above 0"},
      {"code 2 bottom", 3, 2, 0.005, -0.25, true,
       "layer 2 (stiff clay with free water, criterion code 2): the strain at 50 % stress (E50) at the bottom of the "
       "layer is -0.25"},
      {"code 10 top", 0, 10, 0.0, 0.0, true,
       "layer 2 (stiff clay with initial k, criterion code 10): the strain at 50 % stress (E50) at the top"},
      {"k default in psi", 1, 2, 0.005, 0.005, true, nullptr, 0.0, -50.0},
      {"k default in kPa", 2, 10, 0.005, 0.005, true, nullptr, -1.0, 0.0},
      {"code 3 reads no k", 3, 3, 0.005, 0.005, true, nullptr, 0.0, 0.0},
      {"k one point record", 3, 10, 0.005, 0.0, false, nullptr, 500.0, 0.0},
      {"code 2 k top", 3, 2, 0.005, 0.005, true,
       "input data file: soil-layer section, layer 2 (stiff clay with free water, criterion code 2): the p-y "
       "modulus k at the top of the layer is 0; the generic unit system has no default modulus for stiff clay, so "
       "k must be above 0",
       0.0, 500.0},
      {"code 10 k bottom", 3, 10, 0.005, 0.005, true,
       "layer 2 (stiff clay with initial k, criterion code 10): the p-y modulus k at the bottom of the layer is "
       "-200; the generic unit system has no default modulus for stiff clay",
       500.0, -200.0},
      {"code 14 k of 0 gives its zero curve", 3, 14, 0.0, 0.0, true, nullptr, 0.0, 0.0},
      {"code 14 k default in psi", 1, 14, 0.0, 0.0, true, nullptr, -5.0, -5.0},
      {"code 14 negative k", 3, 14, 0.0, 0.0, true,
       "layer 2 (soft clay with initial k, criterion code 14): the p-y modulus k at the bottom of the layer is -5; "
       "the generic unit system has no default modulus for soft clay with initial k, so k must not be negative",
       0.0, -5.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    HandContext h;
    RunContext& c = *h.c;
    c.state.UNITSYS = k.unitsys;
    SoilIn& in = c.input.SOILIN;
    SoilLayerIn soft{1, 0.0, 10.0, {}, {}};
    soft.top[sp::kStrength] = soft.bot[sp::kStrength] = 2.0;
    SoilLayerIn stiff{k.code, 10.0, 20.0, {}, {}};
    stiff.top[sp::kStrength] = 10.0;
    stiff.top[sp::kE50] = k.top;
    stiff.top[sp::kK] = k.kTop;
    if (k.bottom) {
      stiff.bot[sp::kStrength] = 12.0;
      stiff.bot[sp::kE50] = k.bot;
      stiff.bot[sp::kK] = k.kBot;
    }
    in.layer = {soft, stiff};
    in.NLAYERS = 2;
    if (!k.message) {
      EXPECT_NO_THROW(checkPySoilInput(c));
      continue;
    }
    try {
      checkPySoilInput(c);
      ADD_FAILURE() << "accepted";
    } catch (const RunAbort& e) {
      EXPECT_EQ(e.status(), kStatusInputData);
      EXPECT_NE(std::string(e.what()).find(k.message), std::string::npos) << e.what();
    }
  }
}

// A whole run of the space fixture in the generic unit system with its first
// layer made stiff clay without a strain at the bottom: the run ends with the
// input-data status and the message in the log, before the soil echo, instead
// of analysing a layer that resists nothing.
TEST(SoilChecks, WholeRunRefusesStiffClayWithoutStrainInGenericUnits) {
  std::ifstream f(std::string(KELMO_TEST_DATA) + "/input_space.inp");
  std::stringstream ss;
  ss << f.rdbuf();
  std::string text = ss.str();
  auto replace = [&](const std::string& from, const std::string& to) {
    ASSERT_NE(text.find(from), std::string::npos) << from;
    text.replace(text.find(from), from.size(), to);
  };
  replace("OPTIONS\n1 3 2", "OPTIONS\n3 3 2");
  replace("\n0 1\n0 10\n2 9\n", "\n0 3\n0 10\n2 9\n");
  replace("\n115 700 0 0 0 0.01 ", "\n115 700 0 0 0 0 ");
  TempRun t;
  t.writeNames();
  t.writeInput(text);
  EXPECT_EQ(t.run(), kStatusInputData);
  const std::string log = t.read(10);
  EXPECT_NE(log.find("input data file, line 149: soil-layer section, layer 1 (stiff clay without free water, "
                     "criterion code 3): the strain at 50 % stress (E50) at the bottom of the layer is 0; the generic unit system has no "
                     "default strain for stiff clay, so E50 must be above 0"),
            std::string::npos)
      << log;
  EXPECT_EQ(t.read(6).find("SOIL DATA"), std::string::npos);

  // With the strain given, the same run in generic units goes past the soil
  // echo to the end of its input.
  std::string good = text;
  good.replace(good.find("\n115 700 0 0 0 0 "), 17, "\n115 700 0 0 0 0.01 ");
  TempRun g;
  g.writeNames();
  g.writeInput(good);
  EXPECT_EQ(g.run(), fixtureRunStatus("input_space.inp")) << g.read(10);
}

}  // namespace
}  // namespace kelmo::test
