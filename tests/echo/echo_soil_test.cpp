// The soil tables built from the soil-layer input, and Table F of the echo
// report.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "run/hand_context.h"
#include "echo/echo.h"
#include "run/convert.h"
#include "run/f32.h"
#include "run/format.h"
#include "run/labels.h"
#include "context/stages.h"
#include "input/input.h"
#include "run/tables.h"
#include "soil/axial/tz_shapes.h"

namespace kelmo {
namespace {

using test::HandContext;

constexpr int kEcho = 6;  // echo report (unit 32) in the run-file list
constexpr double kPi = std::numbers::pi;

// getline drops each newline, so text ending in a newline gives no empty last element, but blank
// lines inside the text are kept.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }
// Formats a number in the 14-wide, 5-digit field used for each top and bottom value in Table F.
std::string v14(double x) { return numberText(x, 14, 5); }
// The 51-column head of a property line.
std::string head(const std::string& label, const std::string& unitField) {
  // The label is padded to 31 columns after 8 blanks. Every unit field used here is 12 wide, so
  // values start at column 51 (8 + 31 + 12).
  std::string l = label;
  l.resize(31, ' ');
  return blanks(8) + l + unitField;
}

// ---------------------------------------------------------------------------
// Soil tables.

TEST(SoilTables, BuiltFromTheSpaceFixture) {
  // Reads and normalises the space fixture the way a run does, then builds only the soil tables,
  // with unit 10 as the sole output file.
  HandContext h({10});
  RunContext& c = *h.c;
  h.t.copyInput(std::string(KELMO_TEST_DATA) + "/input_space.inp");
  c.units[unit::kInput].open(h.t.path(5).string(), UnitMode::Read, "input data file", 41);
  RunStatus st;
  READINPUT(c, st);
  UNITNORM(c, st);
  ASSERT_EQ(st, 0);
  c.num.pi = kPi;  // as the pile table stores it before the soil tables
  buildSoilTables(c.soil, c.input.SOILIN, c.num.pi);

  const SoilLayers& ly = c.soil.layers;
  const SoilProf& p = c.soil.prof;
  // Each layer adds a top point and a bottom point, so 3 layers give 6 profile points. The depths
  // are in inches: 10 ft is 120, 30 ft is 360 and 80 ft is 960.
  ASSERT_EQ(ly.LAYCOUNT, 3);
  EXPECT_EQ(p.PROFNPT, 6);
  EXPECT_EQ(p.PROFNPTG, 6);
  EXPECT_EQ(ly.LAYCODE[1], 1);
  EXPECT_EQ(ly.LAYCODE[3], 9);
  // Element 0 is a placeholder, because the profile arrays are read from index 1.
  const double x[7] = {0, 0, 120, 120, 360, 360, 960};
  for (int i = 1; i <= 6; ++i) {
    EXPECT_DOUBLE_EQ(p.PROFX[i], x[i]) << i;
    EXPECT_DOUBLE_EQ(p.PROFGAMX[i], x[i]) << i;
  }
  EXPECT_DOUBLE_EQ(ly.LAYTOP[2], 120.0);
  EXPECT_DOUBLE_EQ(ly.LAYBOT[3], 960.0);
  // Layer 1, soft clay: J cleared, strength and eps50 kept.
  EXPECT_DOUBLE_EQ(p.PROFSTR[1], 500.0 / 144.0);
  EXPECT_DOUBLE_EQ(p.PROFE50[1], 0.02);
  EXPECT_EQ(p.PROFPRM[1], 0.0);
  EXPECT_DOUBLE_EQ(p.PROFFS[2], 600.0 / 144.0);
  // Layer 2, sand given by one point record of four properties: the angle in
  // radians, the bottom point all 0.
  EXPECT_DOUBLE_EQ(p.PROFPHI[3], 34.0 * kPi / 180.0);
  EXPECT_DOUBLE_EQ(p.PROFK[3], 90.0);
  EXPECT_EQ(p.PROFSTR[3], 0.0);
  EXPECT_EQ(p.PROFGAM[4], 0.0);
  EXPECT_EQ(p.PROFPHI[4], 0.0);
  // Layer 3, weak rock: the rock strength as given, k and angle cleared.
  EXPECT_DOUBLE_EQ(p.PROFSTR[5], 300.0);
  EXPECT_DOUBLE_EQ(p.PROFER[6], 6000.0);
  EXPECT_DOUBLE_EQ(p.PROFPRM[6], 60.0);
  EXPECT_DOUBLE_EQ(p.PROFQT[6], 45000.0 / 144.0);
}

// For each criterion code, one layer with every property set to 2 shows which of the six columns
// survive. Gamma, side friction and tip resistance are kept for every code.
TEST(SoilTables, ColumnsClearedByCriterionCode) {
  // Columns kept (1) or cleared (0): k, Er, strength, angle, eps50, J.
  struct Case {
    int code;
    const char* kept;
  };
  const Case cases[] = {{1, "001010"}, {2, "101010"},  {3, "001010"},  {4, "100100"}, {5, "000000"},
                        {6, "001000"}, {7, "101110"},  {8, "100100"},  {9, "011011"}, {10, "101010"},
                        {11, "000000"}, {12, "111111"}, {13, "001011"}, {14, "101011"}, {0, "111111"}};
  for (const Case& k : cases) {
    HandContext h;
    RunContext& c = *h.c;
    c.input.SOILIN.NLAYERS = 1;
    // One layer from 0 to 10 in, with 2.0 in every property at both top and bottom.
    c.input.SOILIN.layer.assign(1, SoilLayerIn{k.code, 0.0, 10.0, {}, {}});
    c.input.SOILIN.layer[0].top.fill(2.0);
    c.input.SOILIN.layer[0].bot.fill(2.0);
    buildSoilTables(c.soil, c.input.SOILIN, c.num.pi);
    const SoilProf& p = c.soil.prof;
    for (int i = 1; i <= 2; ++i) {
      const double got[6] = {p.PROFK[i], p.PROFER[i], p.PROFSTR[i], p.PROFPHI[i], p.PROFE50[i], p.PROFPRM[i]};
      for (int j = 0; j < 6; ++j) {
        // A kept angle comes back in radians: 2 degrees times pi / 180.
        const double want = k.kept[j] == '1' ? (j == 3 ? 2.0 * c.num.pi / 180.0 : 2.0) : 0.0;
        // Code 6 writes its own eps50 at both points and does not keep or clear the given 2.0, so
        // that column is checked against a fixed value.
        if (k.code == 6 && j == 4) {
          EXPECT_EQ(got[j], 5.000000237487257e-04) << "vuggy limestone eps50";
        } else {
          EXPECT_EQ(got[j], want) << "code " << k.code << " column " << j;
        }
      }
      EXPECT_EQ(p.PROFGAM[i], 2.0);
      EXPECT_EQ(p.PROFFS[i], 2.0);
      EXPECT_EQ(p.PROFQT[i], 2.0);
    }
  }
}

// ---------------------------------------------------------------------------
// Table F.

// An inch/pound run with one soil layer from 0 to 120 and pile entries
// (property type, length, user curve number), heads at 0.
struct TableFRun {
  // Files 6 (the echo report), 7 and 10 are captured. The last test reads the message written to
  // 7.
  HandContext h{{kEcho, 7, 10}};
  RunContext& c = *h.c;
  RunStatus status;

  TableFRun() {
    // Inch-pound labels and unit system 1. The metre test later replaces both.
    UNITLABELS(c.ustr, 1, 0);
    c.state.UNITSYS = 1;
    c.num.pi = kPi;
  }
  // The reference points into the layer vector, so it is valid only until the next `layer` call,
  // which may reallocate. NLAYERS is kept equal to the vector size.
  SoilLayerIn& layer(int code, double top = 0.0, double bot = 120.0) {
    c.input.SOILIN.layer.push_back(SoilLayerIn{code, top, bot, {}, {}});
    c.input.SOILIN.NLAYERS = static_cast<int>(c.input.SOILIN.layer.size());
    return c.input.SOILIN.layer.back();
  }
  void pile(int type, double length, int lsCurve) {
    // Pile p uses property p, so the type and length are stored under the same index as the pile.
    const int p = ++c.state.NPILES;
    c.piles.PILETAB.PROPNO[static_cast<std::size_t>(p)] = p;
    c.piles.PILETAB.LSCURVE[static_cast<std::size_t>(p)] = lsCurve;
    c.piles.PILEPROPS.PTYPE[static_cast<std::size_t>(p)] = type;
    c.piles.PILEPROPS.PLENGTH[static_cast<std::size_t>(p)] = length;
  }
  std::vector<std::string> run() {
    echoSoil(c, status);
    return lines(h.text(kEcho));
  }
};

TEST(TableF, NoSoilLayers) {
  TableFRun r;
  EXPECT_EQ(r.run(), (std::vector<std::string>{"", "", "", "     * TABLE F *   SOIL DATA", "",
                                               "       NO SOIL LAYERS DEFINED"}));
  EXPECT_EQ(r.c.soil.prof.PROFNPT, 0);
}

// Code 2 with unit weight 0.0625 lb/in³, which is 108 lb/ft³. Strength 10 psi is 1440 psf. K and
// eps50 are 0, so the estimates are printed with (K), (C) and (E) marks. Side friction 2 psi is
// 288 psf. The bottom at 120 in shows as 10 ft.
TEST(TableF, StiffClayWithEstimatedModulusAndStrain) {
  TableFRun r;
  r.pile(1, 100.0, 1);
  SoilLayerIn& l = r.layer(2);
  l.top[sp::kGamma] = l.bot[sp::kGamma] = 0.0625;  // 108 pcf
  l.top[sp::kStrength] = 10.0;                      // psi: class 2 of stiff clay
  l.bot[sp::kStrength] = 20.0;                      // class 3
  l.top[sp::kFs] = l.bot[sp::kFs] = 2.0;
  const std::vector<std::string> want = {
      "",
      "",
      "",
      "     * TABLE F *   SOIL DATA",
      "",
      "",
      "     SOILS INFORMATION",
      "",
      "         GROUND SURFACE          =      0.00000  FT",
      "",
      "         1 LAYER(S) OF SOIL",
      "",
      "         LAYER  1",
      "         THE SOIL IS A STIFF CLAY WITH FREE WATER",
      blanks(54) + " TOP OF LAYER    BOTTOM OF LAYER ",
      head(" X COORDINATE", blanks(7) + "(FT) ") + "       0.00000    " + "       10.0000 ",
      head(" EFFECTIVE UNIT WEIGHT", "(LBS/FT**3) ") + "       108.000    " + "       108.000 ",
      head(" UNDRAINED COHESION, C", "(LBS/FT**2) ") + "       1440.00    " + "       2880.00 ",
      head(" P-Y SUBGRADE MODULUS", "(LBS/IN**3) ") + "       500.000 (K)" + "       1000.00 (K) ",
      blanks(51) + "       200.000 (C)" + "       400.000 (C) ",
      head(" STRAIN AT 50% STRESS", blanks(12)) + "   7.00000E-03 (E)" + "   5.00000E-03 (E) ",
      head(" ULTIMATE UNIT SIDE FRICTION", "(LBS/FT**2) ") + "       288.000    " + "       288.000 ",
      head(" ULTIMATE UNIT TIP RESISTANCE", "(LBS/FT**2) ") + "       0.00000    " + "       0.00000 ",
      "",
      "       Notes :  Program estimated values for listed parameters",
      "                if zero input values were entered:",
      "                (E) STRAIN AT 50% STRESS",
      "                (K) P-Y SUBGRADE MODULUS for Static Loading",
      "                (C) P-Y SUBGRADE MODULUS for Cyclic Loading",
  };
  EXPECT_EQ(r.run(), want);
  EXPECT_EQ(r.status, 0);
}

// Only one point is left at K 0 and estimated. The static line marks just that value with (K). The
// cyclic line holds only that point's estimate, at column 51 for the top or column 69 (51 + 18)
// for the bottom.
TEST(TableF, CyclicLineHoldsOnlyTheFlaggedPoint) {
  for (int flagged = 0; flagged < 2; ++flagged) {
    TableFRun r;
    SoilLayerIn& l = r.layer(2);
    l.top[sp::kStrength] = l.bot[sp::kStrength] = 10.0;
    (flagged == 0 ? l.bot : l.top)[sp::kK] = 700.0;
    const auto out = r.run();
    const std::string kLine = head(" P-Y SUBGRADE MODULUS", "(LBS/IN**3) ");
    auto it = std::find_if(out.begin(), out.end(), [&](const std::string& s) { return startsWith(s, kLine); });
    ASSERT_NE(it, out.end());
    if (flagged == 0) {
      EXPECT_EQ(*it, kLine + "       500.000 (K)" + "       700.000 ");
      EXPECT_EQ(*(it + 1), blanks(51) + "       200.000 (C) ");
    } else {
      EXPECT_EQ(*it, kLine + "       700.000    " + "       500.000 (K) ");
      EXPECT_EQ(*(it + 1), blanks(69) + "       200.000 (C) ");
    }
  }
}

// Side and tip estimates depend on which pile types are present: driven piles give P and R marks,
// drilled shafts give S and T marks. With only 200-long drilled shafts, no tip mark is given and
// the tip line shows zeros.
TEST(TableF, SideAndTipEstimatesByPileType) {
  struct Case {
    std::vector<int> types;
    double length;  // tips at this depth: inside the layer below 120
    std::string sideMarks, tipMarks;  // marks of the first line and of the continuation
    std::vector<std::string> notes;
  };
  const Case cases[] = {
      {{1, 2}, 60.0, "PS", "RT", {"(P)", "(S)", "(R)", "(T)"}},
      {{2}, 200.0, "S", "", {"(S)"}},
      {{1}, 60.0, "P", "R", {"(P)", "(R)"}},
  };
  for (const Case& k : cases) {
    TableFRun r;
    for (int t : k.types) r.pile(t, k.length, 0);
    SoilLayerIn& l = r.layer(1);
    l.top[sp::kGamma] = l.bot[sp::kGamma] = 0.0625;
    l.top[sp::kStrength] = 2.0;
    l.bot[sp::kStrength] = 4.0;
    l.top[sp::kE50] = l.bot[sp::kE50] = 0.01;
    const auto out = r.run();
    EXPECT_EQ(r.status, 0);

    // The expected estimates come from ULTSIDETIP on the same tables.
    std::array<int, 2> sf{}, tf{};
    std::array<double, 2> fsP{}, fsS{}, qP{}, qS{};
    // The expected values come from ULTSIDETIP at the layer's top (0) and bottom (120). Index 0 is
    // the top and index 1 is the bottom.
    for (int j = 0; j < 2; ++j)
      ULTSIDETIP(r.c, 1, j == 0 ? 0.0 : 120.0, sf[j], fsP[j], fsS[j], tf[j], qP[j], qS[j], r.status);
    auto out2 = [&](const std::array<double, 2>& v, char m) {
      const std::string mark = std::string(" (") + m + ")";
      // Each value is converted from psi to psf and through FORCEOUT, then printed in a 14-wide
      // field followed by its mark.
      return v14(FORCEOUT(r.c.state, PSITOPSF(r.c.state, v[0]))) + mark + v14(FORCEOUT(r.c.state, PSITOPSF(r.c.state, v[1]))) + mark + " ";
    };
    auto value = [&](char m) -> const std::array<double, 2>& {
      return m == 'P' ? fsP : m == 'S' ? fsS : m == 'R' ? qP : qS;
    };
    const std::string side = head(" ULTIMATE UNIT SIDE FRICTION", "(LBS/FT**2) ");
    const std::string tip = head(" ULTIMATE UNIT TIP RESISTANCE", "(LBS/FT**2) ");
    std::vector<std::string> want = {side + out2(value(k.sideMarks[0]), k.sideMarks[0])};
    if (k.sideMarks.size() > 1) want.push_back(blanks(51) + out2(value(k.sideMarks[1]), k.sideMarks[1]));
    // With no tip estimate, four blanks take the place of the mark after the top value.
    if (k.tipMarks.empty()) want.push_back(tip + v14(0.0) + blanks(4) + v14(0.0) + " ");
    if (!k.tipMarks.empty()) want.push_back(tip + out2(value(k.tipMarks[0]), k.tipMarks[0]));
    if (k.tipMarks.size() > 1) want.push_back(blanks(51) + out2(value(k.tipMarks[1]), k.tipMarks[1]));
    want.push_back("");
    want.push_back("       Notes :  Program estimated values for listed parameters");
    want.push_back("                if zero input values were entered:");
    const std::map<std::string, std::string> noteText = {
        {"(P)", "(P) ULTIMATE UNIT SIDE FRICTION for Driven Piles"},
        {"(S)", "(S) ULTIMATE UNIT SIDE FRICTION for Drilled Shafts"},
        {"(R)", "(R) ULTIMATE UNIT TIP RESISTANCE for Driven Piles"},
        {"(T)", "(T) ULTIMATE UNIT TIP RESISTANCE for Drilled Shafts"}};
    for (const std::string& n : k.notes) want.push_back(blanks(16) + noteText.at(n));
    ASSERT_GE(out.size(), want.size());
    // The estimate lines and the notes close the table, so only the last `want.size()` lines of
    // the report are compared.
    EXPECT_EQ(std::vector<std::string>(out.end() - static_cast<long>(want.size()), out.end()), want);
  }
}

// Checks the description line and the labels between the unit-weight line and the side-friction
// line for each code. Code 15 has no description line, and code 12 is run with two different
// strength values.
TEST(TableF, LinesAndDescriptionsByCriterionCode) {
  // Labels of the property lines between the X and unit-weight lines and the
  // side-friction line, by code.
  struct Case {
    int code;
    double strength;
    const char* description;
    std::vector<std::string> labels;
  };
  const std::string none;
  const Case cases[] = {
      {1, 1.0, "THE SOIL IS A SOFT CLAY", {" UNDRAINED COHESION, C", " STRAIN AT 50% STRESS"}},
      {4, 1.0, "THE SOIL IS A SAND", {" FRICTION ANGLE", " P-Y SUBGRADE MODULUS"}},
      {6, 1.0, "THE LAYER IS A VUGGY LIMESTONE", {" UNIAXIAL COMPRESSIVE STRENGTH"}},
      {7, 1.0, "THE SOIL IS A SILT",
       {" UNDRAINED COHESION, C", " FRICTION ANGLE", " P-Y SUBGRADE MODULUS", " STRAIN AT 50% STRESS"}},
      {9, 1.0, "THE LAYER IS A WEAK ROCK",
       {" UNIAXIAL COMPRESSIVE STRENGTH", " YOUNG MODULUS,ER", " KRM", " RQD"}},
      {10, 1.0, "THE SOIL IS A STIFF CLAY WITHOUT FREE WATER, USING INITIAL K VALUE",
       {" UNDRAINED COHESION, C", " P-Y SUBGRADE MODULUS", " STRAIN AT 50% STRESS"}},
      {12, 1.0, "THE SOIL IS AN ELASTIC SUBGRADE WITH MAXIMUM STRESS TRANSFER",
       {" MAXIMUM STRESS TRANSFER", " ELASTIC SUBGRADE MODULUS"}},
      {12, 0.0, "THE SOIL IS AN ELASTIC SUBGRADE", {" ELASTIC SUBGRADE MODULUS"}},
      {14, 1.0, "THE SOIL IS A MOD. SOFT CLAY WITH INITIAL K VALUE",
       {" UNDRAINED COHESION, C", " P-Y SUBGRADE MODULUS", " STRAIN AT 50% STRESS", " J FACTOR"}},
      {15, 1.0, nullptr, {}},
  };
  for (const Case& k : cases) {
    TableFRun r;
    SoilLayerIn& l = r.layer(k.code);
    l.top.fill(1.0);
    l.bot.fill(1.0);
    // For code 12, a strength of 0 removes both the maximum-stress-transfer line and the longer
    // description.
    l.top[sp::kStrength] = l.bot[sp::kStrength] = k.strength;
    const auto out = r.run();
    ASSERT_GE(out.size(), 18u) << k.code;
    EXPECT_EQ(out[12], "         LAYER  1");
    std::size_t i = 13;
    if (k.description != nullptr) {
      EXPECT_EQ(out[i++], blanks(9) + k.description) << k.code;
    }
    EXPECT_EQ(out[i++], blanks(54) + " TOP OF LAYER    BOTTOM OF LAYER ") << k.code;
    EXPECT_TRUE(startsWith(out[i++], blanks(8) + " X COORDINATE")) << k.code;
    EXPECT_TRUE(startsWith(out[i++], blanks(8) + " EFFECTIVE UNIT WEIGHT")) << k.code;
    for (const std::string& label : k.labels) {
      ASSERT_LT(i, out.size());
      std::string padded = label;
      padded.resize(31, ' ');
      EXPECT_TRUE(startsWith(out[i++], blanks(8) + padded)) << k.code << ": " << label;
    }
    ASSERT_LT(i + 1, out.size());
    EXPECT_TRUE(startsWith(out[i], blanks(8) + " ULTIMATE UNIT SIDE FRICTION")) << k.code;
    EXPECT_TRUE(startsWith(out[i + 1], blanks(8) + " ULTIMATE UNIT TIP RESISTANCE")) << k.code;
  }
}

// The layer count is printed one character wide: 1 shows as "1", and 10 does not fit and shows as
// a star.
TEST(TableF, TenLayersShowAStarCount) {
  TableFRun r;
  for (int i = 0; i < 10; ++i) r.layer(12, 10.0 * i, 10.0 * (i + 1));
  const auto out = r.run();
  ASSERT_GT(out.size(), 10u);
  EXPECT_EQ(out[10], "         * LAYER(S) OF SOIL");
}

TEST(TableF, MetreKilonewtonLabels) {
  TableFRun r;
  // Metre-kilonewton labels with unit system 2. The values set below are printed as given, so the
  // top at 1.5 is also the ground surface.
  UNITLABELS(r.c.ustr, -1, 0);
  r.c.state.UNITSYS = 2;
  SoilLayerIn& l = r.layer(12, 1.5, 3.0);
  l.top[sp::kGamma] = l.bot[sp::kGamma] = 18.0;
  const auto out = r.run();
  ASSERT_GT(out.size(), 17u);
  EXPECT_EQ(out[8], "         GROUND SURFACE          =      1.50000   M");
  EXPECT_EQ(out[15], head(" X COORDINATE", blanks(7) + "( M) ") + "       1.50000    " + "       3.00000 ");
  EXPECT_EQ(out[16], head(" EFFECTIVE UNIT WEIGHT", "( KN/ M**3) ") + "       18.0000    " + "       18.0000 ");
}

// With the layers out of order, the side-friction lookup at layer 1's bottom (200) fails with
// status 25. The table stops after the strain line, and the message goes to file 7.
TEST(TableF, StatusFromTheEstimatesEndsTheTable) {
  // Layer 1 reaches below the deepest point of the profile (the layers are
  // out of order): the side friction lookup at its bottom fails.
  TableFRun r;
  r.pile(1, 60.0, 0);
  r.layer(1, 100.0, 200.0);
  r.layer(1, 0.0, 50.0);
  const auto out = r.run();
  EXPECT_EQ(r.status, 25);
  ASSERT_FALSE(out.empty());
  EXPECT_TRUE(startsWith(out.back(), blanks(8) + " STRAIN AT 50% STRESS")) << out.back();
  const std::string res = r.h.t.read(7);
  EXPECT_NE(res.find("THE INPUT MAX. LOAD TRANSFER"), std::string::npos);
}

}  // namespace
}  // namespace kelmo
