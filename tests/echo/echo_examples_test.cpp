// Tables F (soil data) and K (group reduction factors) of the example
// inputs, the combination of the Y and Z pairs, and the checks of the pile
// layout that the group factors rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "echo/echo.h"
#include "run/abort.h"
#include "run/hand_context.h"
#include "context/stages.h"
#include "input/input.h"
#include "run/tables.h"

namespace kelmo {
namespace {

constexpr int kEcho = 6;     // unit 32
constexpr int kResults = 7;  // unit 16
constexpr int kLog = 10;     // unit 10

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// The lines of the echo report from the Table K title on.
std::vector<std::string> tableK(const std::vector<std::string>& echo) {
  for (std::size_t i = 0; i < echo.size(); ++i) {
    if (echo[i].find("* TABLE K *") != std::string::npos) return {echo.begin() + static_cast<long>(i), echo.end()};
  }
  return {};
}

struct ExampleRun {
  test::HandContext h{{kEcho, kResults, kLog}};
  RunContext& c = *h.c;
  RunStatus st;
  explicit ExampleRun(const char* file) {
    h.t.copyInput(std::string(KELMO_TEST_DATA) + file);
    c.units[unit::kInput].open(h.t.path(5).string(), UnitMode::Read, "input data file", 41);
    READINPUT(c, st);
    UNITNORM(c, st);
  }
};

TEST(TableK, SpaceExampleByDefinedMovementAndTheCombination) {
  ExampleRun r("/input_space.inp");
  ASSERT_EQ(r.c.state.GRPREDMETH, 3);
  INPUTECHO(r.c, r.st);
  ASSERT_EQ(r.st, 0);
  const auto k = tableK(lines(r.h.text(kEcho)));
  ASSERT_EQ(k.size(), 21u);
  EXPECT_EQ(k[0], "     * TABLE K *   REDUCTION FACTORS        ");
  // SBAVGOPT 1 with method 3: no diameter line.
  EXPECT_EQ(k[2], "       REDUCTION FACTORS FOR CLOSELY-SPACED PILE GROUPS ALONG Y-DIRECTION");
  EXPECT_EQ(k[3], "       ESTIMATED BASED ON DEFINED MOVEMENT IN THE Y-DIRECTION OF (+)");
  EXPECT_EQ(k[5], "            GROUP NO     P-FACTOR     Y-FACTOR        ");
  EXPECT_EQ(k[7], "                1           0.5433       1.0000 ");
  EXPECT_EQ(k[10], "                4           0.6876       1.0000 ");
  EXPECT_EQ(k[12], "       REDUCTION FACTORS FOR CLOSELY-SPACED PILE GROUPS ALONG Z-DIRECTION");
  EXPECT_EQ(k[13], "       ESTIMATED BASED ON DEFINED MOVEMENT IN THE Z-DIRECTION OF (+)");
  EXPECT_EQ(k[17], "                1           0.5482       1.0000 ");
  // The analysis starts from the combination for the defined movement
  // (0.5, 0.25); the printed Y pair is kept in PMULTSAVE.
  const double L = std::sqrt(0.5 * 0.5 + 0.25 * 0.25), ny = 0.5 / L, nz = 0.25 / L;
  const PMultTab& m = r.c.input.PMULTTAB;
  const PMultSave& sv = r.c.input.PMULTSAVE;
  for (int i = 0; i < 4; ++i) {
    const auto s = static_cast<std::size_t>(i);
    EXPECT_NEAR(m.PMULT[s], std::hypot(sv.PMULT[s] * ny, m.PMULTZ[s] * nz), 1e-15) << i;
    EXPECT_NEAR(m.YMULT[s], std::hypot(ny, nz), 1e-15) << i;
  }
  EXPECT_NEAR(sv.PMULT[0], 0.5433, 5e-5);
  EXPECT_NEAR(m.PMULTZ[0], 0.5482, 5e-5);
}

TEST(TableK, PlaneExampleWithInputFactors) {
  ExampleRun r("/input_plane.inp");
  ASSERT_EQ(r.c.state.GRPREDMETH, 4);
  INPUTECHO(r.c, r.st);
  ASSERT_EQ(r.st, 0);
  const auto k = tableK(lines(r.h.text(kEcho)));
  EXPECT_EQ(k, (std::vector<std::string>{"     * TABLE K *   REDUCTION FACTORS        ", "",
                                         "       REDUCTION FACTORS FOR CLOSELY-SPACED PILE GROUPS",
                                         "                                        ",
                                         "            GROUP NO     P-FACTOR     Y-FACTOR        ", "",
                                         "                1           0.8000       1.0000 ",
                                         "                2           0.7000       1.0000 "}));
}

TEST(TableK, PlaneRowWithoutPilesIsAnInputError) {
  ExampleRun r("/input_plane.inp");
  r.c.input.LAYOUTIN.plane[1].NPROW = 0;
  try {
    INPUTECHO(r.c, r.st);
    FAIL() << "no input error";
  } catch (const RunAbort& e) {
    EXPECT_NE(std::string(e.what()).find("pile group 2"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("at least 1 pile"), std::string::npos) << e.what();
  }
}

TEST(TableK, CoincidentPilesAreReportedInTheResultsAndTheLog) {
  ExampleRun r("/input_space.inp");
  auto& sp = r.c.input.LAYOUTIN.space;
  ASSERT_GE(sp.size(), 3u);
  sp[2].CORY = sp[0].CORY;  // pile groups 1 and 3 at the same position
  sp[2].CORZ = sp[0].CORZ;
  INPUTECHO(r.c, r.st);
  ASSERT_EQ(r.st, 0);
  const std::string warn =
      "\n     ** WARNING **\n     PILE GROUPS    1 AND    3 HAVE PILES AT THE SAME POSITION;\n"
      "     NO GROUP REDUCTION IS APPLIED BETWEEN THEM\n";
  EXPECT_NE(r.h.text(kResults).find(warn), std::string::npos);
  EXPECT_NE(r.h.t.read(kLog).find(warn), std::string::npos);
  // Neither pile gets a zero factor from its twin.
  EXPECT_GT(r.c.input.PMULTSAVE.PMULT[0], 0.1);
  EXPECT_GT(r.c.input.PMULTSAVE.PMULT[2], 0.1);
}

// The lines of the echo report from the Table F title to the end of its
// notes.
std::vector<std::string> tableF(const std::vector<std::string>& echo) {
  std::vector<std::string> out;
  bool on = false;
  for (const auto& l : echo) {
    if (l.find("* TABLE F *") != std::string::npos) on = true;
    if (on && l.find("* DATA TO PRINT") != std::string::npos) break;
    if (on && l.find("* TABLE G *") != std::string::npos) break;
    if (on) out.push_back(l);
  }
  return out;
}

bool holds(const std::vector<std::string>& v, const std::string& line) {
  return std::find(v.begin(), v.end(), line) != v.end();
}

TEST(TableF, SpaceExampleWithEstimatedSideFriction) {
  ExampleRun r("/input_space.inp");
  INPUTECHO(r.c, r.st);
  ASSERT_EQ(r.st, 0);
  const auto f = tableF(lines(r.h.text(kEcho)));
  ASSERT_GE(f.size(), 40u);
  EXPECT_EQ(f[0], "     * TABLE F *   SOIL DATA");
  EXPECT_EQ(f[5], "         GROUND SURFACE          =      0.00000  FT");
  EXPECT_EQ(f[7], "         3 LAYER(S) OF SOIL");
  EXPECT_EQ(f[10], "         THE SOIL IS A SOFT CLAY");
  // Layer 1 bottom (X = 120 in): the strength of the layer (the sand below
  // has none), 700 psf; average unit weight 112.5 pcf over z = 120 in:
  // psi = 700 / 937.5, alpha = 0.5 psi^-0.5 = 0.6339, alpha c = 443.7 psf;
  // drilled shaft 0.55 c = 385 psf.
  EXPECT_EQ(f[16], "         ULTIMATE UNIT SIDE FRICTION   (LBS/FT**2)        400.000           443.706 (P) ");
  EXPECT_EQ(f[17], "                                                                            385.000 (S) ");
  // Layer 2 top, sand of 34 degrees: 0.8 x 937.5 psf x tan(34 deg - 0.087)
  // = 499.2 psf; drilled shaft beta = 1.5 - 0.135 sqrt(10 ft), beta x 937.5
  // = 1207.2 psf.
  EXPECT_EQ(f[26], "         P-Y SUBGRADE MODULUS          (LBS/IN**3)        90.0000           0.00000 (K) ");
  EXPECT_EQ(f[27], "         ULTIMATE UNIT SIDE FRICTION   (LBS/FT**2)        499.192 (P)       0.00000 ");
  EXPECT_EQ(f[28], "                                                          1207.23 (S) ");
  EXPECT_TRUE(holds(f, "         THE LAYER IS A WEAK ROCK"));
  EXPECT_TRUE(holds(f, "                (K) P-Y SUBGRADE MODULUS for Static Loading"));
}

TEST(TableF, PlaneExampleInMetreKilonewton) {
  ExampleRun r("/input_plane.inp");
  INPUTECHO(r.c, r.st);
  ASSERT_EQ(r.st, 0);
  const auto f = tableF(lines(r.h.text(kEcho)));
  EXPECT_EQ(f[5], "         GROUND SURFACE          =      0.00000   M");
  EXPECT_TRUE(holds(f, "         THE SOIL-RESISTANCE CURVES SPECIFIED BY THE USER"));
  EXPECT_TRUE(holds(f, "         THE SOIL IS A STIFF CLAY WITHOUT FREE WATER"));
  // Stiff clay c = 50 and 80 kPa: drilled shaft 0.55 c, tip 9 c.
  EXPECT_TRUE(holds(f, "         ULTIMATE UNIT SIDE FRICTION   ( KN/ M**2)        27.5000 (S)       44.0000 (S) "));
  EXPECT_TRUE(holds(f, "         ULTIMATE UNIT TIP RESISTANCE  ( KN/ M**2)        450.000 (T)       720.000 (T) "));
}

}  // namespace
}  // namespace kelmo
