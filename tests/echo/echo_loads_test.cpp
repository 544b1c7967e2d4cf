// Table C of the echo report: load cases, combinations, envelopes and
// distributed-load sets, on whole engine runs of the fixtures and on load
// tables built by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "echo/echo.h"
#include "echo/echo_loads.h"
#include "run/f32.h"
#include "run/hand_context.h"
#include "run/labels.h"
#include "run/tables.h"

namespace kelmo {
namespace {

using Lines = std::vector<std::string>;

// Report lines keep their trailing blanks, so an expected line is written as its text and then
// padded here to exactly n characters. n must not be less than s.size(), because the subtraction
// is unsigned.
std::string pad(const std::string& s, std::size_t n) { return s + std::string(n - s.size(), ' '); }

// Runs the engine on a copy of the fixture in a temporary run directory and returns the lines
// written to unit 6, the echo report.
Lines echoOfRun(const std::string& input) {
  test::TempRun t;
  t.writeNames();
  t.copyInput(input);
  // EXPECT rather than ASSERT, so a run whose status differs from the fixture's expected one still
  // returns its lines for the block checks.
  EXPECT_EQ(t.run(), test::fixtureRunStatus(input));
  return t.lines(6);
}

// Returns the index of the n-th line that equals anchor as a whole, or -1 when there are fewer
// than n such lines. With n = 2, the first match takes n to 1 and the second match to 0, which
// returns. An n of 0 or less never reaches 0, so it always gives -1.
int findLine(const Lines& lines, const std::string& anchor, int n = 1) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The && short-circuits, so n counts down only on matching lines.
    if (lines[i] == anchor && --n == 0) return static_cast<int>(i);
  }
  return -1;
}

// The lines from the n-th occurrence of block[0] on equal block, byte for byte.
void expectBlock(const Lines& lines, const Lines& block, int n = 1) {
  // block.at(0) throws on an empty block instead of reading past it. Each later line is compared
  // at offset k from the anchor.
  const int at = findLine(lines, block.at(0), n);
  // ASSERT inside a void helper returns from expectBlock only; the calling test goes on to its
  // next check.
  ASSERT_GE(at, 0) << "line not found: [" << block[0] << "]";
  for (std::size_t k = 1; k < block.size(); ++k) {
    const std::size_t i = static_cast<std::size_t>(at) + k;
    // Stops at the end of the report rather than indexing past it when the block is longer than
    // what follows the anchor.
    ASSERT_LT(i, lines.size()) << "report ends before [" << block[k] << "]";
    // EXPECT, so every differing line in the block is reported, each with its offset from the
    // anchor.
    EXPECT_EQ(lines[i], block[k]) << "line " << k << " after [" << block[0] << "]";
  }
}

// Counts whole-line matches only; a line that merely contains text is not counted.
int countLines(const Lines& lines, const std::string& text) {
  int n = 0;
  for (const auto& l : lines) n += l == text ? 1 : 0;
  return n;
}

// The fixture directory; fixture paths are formed by appending "/" and the file name.
const std::string kData = KELMO_TEST_DATA;

// ---------------------------------------------------------------------------
// Whole runs.

TEST(EchoLoadsRun, SpaceFixture) {
  // Each block is anchored at its own first line, so the concentrated-load units line and the rows
  // between blocks are not compared. The horizontal and vertical equivalent loads are the sums
  // scaled by 1.5: vertical 1.5 × (−100 − 200) = −450, Y 1.5 × 10 = 15, Z 1.5 × 30 = 45.
  const Lines e = echoOfRun(kData + "/input_space.inp");
  // Case 1: two loads with scale 1.5; the equivalent load is checked by hand
  // in the cap tests (-450, 15, 45, 615, -5880, 2010).
  expectBlock(e, {
      "     * TABLE C *  LOAD AND CONTROL PARAMETERS",
      "",
      "",
      "     ** LOAD CASES **",
      "",
      "",
      "     NUMBER OF LOAD CASES :    2",
      "",
      "",
      "     LOAD CASE    :     1",
      pad("     CASE NAME    : CASE ONE DEAD LOAD", 100),
      "     LOAD TYPE    : Dead, DL                        ",
      "     SCALE FACTOR :       1.5000 ",
      "",
      "     * CONCENTRATED LOADS *",
      "",
      "    NL  VERT.LOAD HR.LOAD Y HR.LOAD Z  MOMENT X  MOMENT Y  MOMENT Z   COORD X   COORD Y   COORD Z",
  });
  // Anchored at the first load row. The row is unique in the report, so the default n = 1 finds
  // case 1.
  expectBlock(e, {
      "     1  -1.00E+02      10.0      30.0      50.0      40.0      20.0      1.00      2.00      3.00 ",
      "     2  -2.00E+02      0.00      0.00      0.00      0.00      0.00      0.50     -0.50      0.00 ",
      "",
      "",
      "     * EQUIVALENT CONCENTRATED LOAD AT ORIGIN *",
      "",
      "            VER.LOAD X,LBS     HOR.LOAD Y,LBS     HOR.LOAD Z,LBS",
      "                  -450.000           15.0000           45.0000 ",
      "",
      "            MOMENT X,LBS-IN    MOMENT Y,LBS-IN    MOMENT Z,LBS-IN",
      "                   615.000          -5880.00           2010.00 ",
      "",
      "     * DISTRIBUTED LOADS *",
      "",
      "       NL    AXIS    INI_PILE  END_PILE  INC_PILE    SET_Y    FACTOR_Y     SET_Z    FACTOR_Z",
      "        1   GLOBAL       1         4         1               1        1.5000       2        0.5000 ",
      "",
      "     NOTE: FOR GLOBAL LOADING, AXIAL COMPONENT IS CONSIDERED AS CONCENTRATED LOAD AT PILE HEAD",
      "",
      "",
      "     * THE LOADING IS STATIC *",
      "",
      "",
      "     * CONTROL PARAMETERS *",
      "         TOLERANCE ON CONVERGENCE OF PILE CAP MOVEMENT        =  1.00000E-03",
      "         ALTER. TOLERANCE CONVERGENCE PILE CAP DEFLECTION     =  1.00000E-02 IN",
      "         ALTER. TOLERANCE CONVERGENCE PILE CAP ROTATION       =  1.00000E-03",
      "         TOLERANCE ON DETERMINATION OF PILE DEFLECTIONS       =  1.00000E-04 IN",
      "         MAX NO OF ITERATIONS ALLOWED FOR FOUNDATION ANALYSIS =      100",
      "         MAXIMUM NO OF ITERATIONS ALLOWED FOR PILE ANALYSIS   =       50",
      "         FACTOR TO APPLY THE LOAD IN INCREMENTS               =  0.10000    ",
      "         MINIMUM FACTOR FOR LOAD INCREMENTS                   =  1.00000E-02",
      "         INCLUDE VARIATION OF AXIAL LOAD AT PILES",
      "         * NOT FOR USER DEFINED LOAD SETTL. CURVE",
      "         USE EI FROM PREVIOUS ITERATION          ",
      "         PRINT RESULTS AT PILE CAP, PILE HEADS AND ALONG PILES",
      "         PRINT RESULTS EVERY     3 NODE(S)",
      "",
      "",
      "     LOAD CASE    :     2",
  });
  // Case 2: specified point (flags 0 1 1 0 1 1), no levels given (the ten
  // default levels), cyclic loading.
  expectBlock(e, {
      "     NOTE: LOAD CASE WILL NOT BE ANALYZED",
      "",
      "     * SPECIFIED DISPLACEMENTS/LOADS *",
      "",
      "     - DOF 1 ,      VERT. DISP, IN            1.00000E-02 ",
      "     - DOF 2 ,      HOR.LOAD Y,LBS                500.000 ",
      "     - DOF 3 ,      HOR.DISP Z, IN              0.0200000 ",
      "     - DOF 4 ,        MOMENT X,LBS-IN          800.000 ",
      "     - DOF 5 ,        MOMENT Y,LBS-IN          700.000 ",
      "     - DOF 6 ,        MOMENT Z,LBS-IN          600.000 ",
      "     - LOCATION       COORD. X, FT                1.00000 ",
      "     - LOCATION       COORD. Y, FT                2.00000 ",
      "     - LOCATION       COORD. Z, FT                3.00000 ",
      "",
      "     * DATA FOR FOUNDATION STIFFNESS *",
      "     COMPUTED FOR EQUIVALENT      CONCENTRATED LOAD AT ORIGIN",
      "",
      "",
      "     * FOUNDATION STIFFNESS LOAD LEVELS *",
      "",
      "       NL       LOAD LEVEL",
      "        1          0.10000 ",
      "        2          0.30103 ",
      "        3          0.47712 ",
  });
  // Levels 4 to 9 are skipped. Level 10 is log10 10 = 1, just as levels 2 and 3 above are log10 2
  // = 0.30103 and log10 3 = 0.47712, the defaults checked in StiffnessLevels. Combination row 3
  // repeats case 1 with another factor, and the repeat is printed as its own row.
  expectBlock(e, {
      "       10          1.00000 ",
      "",
      "",
      "     * THE LOADING IS CYCLIC *",
      "",
      "     NO. OF CYCLES =        1.",
      "",
      "",
      "     * CONTROL PARAMETERS *",
      "         TOLERANCE ON CONVERGENCE OF PILE CAP MOVEMENT        =  2.00000E-03",
      "         TOLERANCE ON DETERMINATION OF PILE DEFLECTIONS       =  2.00000E-04 IN",
      "         MAX NO OF ITERATIONS ALLOWED FOR FOUNDATION ANALYSIS =       80",
      "         MAXIMUM NO OF ITERATIONS ALLOWED FOR PILE ANALYSIS   =       40",
      "         FACTOR TO APPLY THE LOAD IN INCREMENTS               =  0.20000    ",
      "         MINIMUM FACTOR FOR LOAD INCREMENTS                   =  2.00000E-02",
      "         PRINT RESULTS AT PILE CAP AND PILE HEADS",
      "",
      "",
      "     ** LOAD CASES ENVELOPES **",
      "",
      "         PRINT RESULTS AT PILE CAP, PILE HEADS AND ALONG PILES",
      "         PRINT RESULTS EVERY     5 NODE(S)",
      "",
      "",
      "",
      "     ** LOAD COMBINATIONS **",
      "",
      "",
      "     NUMBER OF LOAD COMB. :    1",
      "",
      "     LOAD COMB. :     1",
      pad("     COMB. NAME : COMBINATION ONE", 98),
      "     BENDING RF :  0.90000    ",
      "     SHEAR RF   :  0.75000    ",
      "",
      "       NL     LOAD NUMBER         LOAD NAME                  LOAD FACTOR",
      "        1         1          CASE ONE DEAD LOAD                  1.20000 ",
      "        2         2          CASE TWO SPECIFIED POINT            1.60000 ",
      "        3         1          CASE ONE DEAD LOAD                  0.50000 ",
  });
  // The combination's print interval has no blank before NODE(S); the
  // combination envelopes print level 1.
  expectBlock(e, {
      "         PRINT RESULTS EVERY     1NODE(S)",
      "",
      "",
      "     ** LOAD COMBINATION ENVELOPES **",
      "",
      "         PRINT RESULTS AT PILE CAP AND PILE HEADS",
      "",
      "",
      "",
      "     ** SETS OF DISTRIBUTED LOAD **",
      "",
      "",
      "     NUMBER OF SETS :    2",
      "",
      "     DIST. LOAD SET :     1",
      "       NL           DEPTH         LOAD ",
      "                    (FT)          (LBS)",
      "        1          0.0000        10.000 ",
      "        2          5.0000        20.000 ",
      "        3          20.000        0.0000 ",
      "",
      "     DIST. LOAD SET :     2",
      "",
  });
}

// The metric run: load labels read KN and lengths read M, and the depth and load headings of the
// distributed set take those labels too.
TEST(EchoLoadsRun, PlaneFixtureMetric) {
  const Lines e = echoOfRun(kData + "/input_plane.inp");
  expectBlock(e, {
      "     * CONCENTRATED LOADS *",
      "",
      "       NL     VERT.LOAD     HOR.LOAD      MOMENT      COORD X      COORD Y",
      "                  KN           KN          KN- M           M           M",
      "        1      -500.000      40.0000      60.0000      0.50000      1.00000 ",
      "",
      "",
      "     * EQUIVALENT CONCENTRATED LOAD AT ORIGIN *",
      "",
      "              VER.LOAD X, KN    HOR.LOAD Y, KN    MOMENT, KN- M",
      // 60 + 0.5 x 40 - 1.0 x (-500)
      "                  -500.000           40.0000           580.000 ",
      "",
      // Switch 0: no specified-point block (EchoLoads.PlaneSpecifiedPoint).
      "     * DISTRIBUTED LOADS *",
      "",
      "       NL    AXIS    INI_PILE  END_PILE  INC_PILE    SET_Y    FACTOR_Y",
      "        1   GLOBAL       1         2         0               1        1.0000 ",
      "",
      "     NOTE: FOR GLOBAL LOADING, AXIAL COMPONENT IS CONSIDERED AS CONCENTRATED LOAD AT PILE HEAD",
      "",
      // Fourteen values: two levels, then the target parameters (Y 0.05, 5 %, 10 iterations).
      "     * DATA FOR FOUNDATION STIFFNESS *",
      "",
      "     - BASED ON TARGET DEFLECTION   ",
      "",
      "       DISPLACEMENT Y =     0.0500000  M ",
      "       TOLERANCE (%)  =       5.0000 ",
      "       ITERATIONS     =    10 ",
      "",
      "     * FOUNDATION STIFFNESS DISPLACEMENT LEVELS *",
      "",
      "       NL       DISP. LEVEL",
      "        1          0.50000 ",
      "        2          1.00000 ",
      "",
      "",
      "     * THE LOADING IS STATIC *",
  });
  // The deflection tolerance keeps the metric length label, with its leading blank, after the
  // value.
  expectBlock(e, {
      "         TOLERANCE ON DETERMINATION OF PILE DEFLECTIONS       =  1.00000E-04  M",
  });
  // Depths and loads of a set are printed with the run's units, here M and KN.
  expectBlock(e, {
      "     DIST. LOAD SET :     1",
      "       NL           DEPTH         LOAD ",
      "                    ( M)          ( KN)",
      "        1          0.0000        5.0000 ",
      "        2          10.000        0.0000 ",
  });
  // The plane fixture has no combinations or envelopes, so their headings are not printed at all.
  EXPECT_EQ(findLine(e, "     ** LOAD COMBINATIONS **"), -1);
  EXPECT_EQ(findLine(e, "     ** LOAD CASES ENVELOPES **"), -1);
}

// The kip example lives two directories above the fixture directory. Its units line reads KIP,
// KIP-IN and FT.
TEST(EchoLoadsRun, ExampleInKips) {
  const Lines e = echoOfRun(std::string(KELMO_TEST_DATA) + "/../../examples/group4/group4.inp");
  expectBlock(e, {
      "    NL  VERT.LOAD HR.LOAD Y HR.LOAD Z  MOMENT X  MOMENT Y  MOMENT Z   COORD X   COORD Y   COORD Z",
      "           KIP       KIP       KIP      KIP-IN    KIP-IN    KIP-IN      FT        FT        FT",
      "     1   4.00E+02      0.00      0.00      0.00      0.00      0.00      0.00      0.00      0.00 ",
      "",
      "",
      "     * EQUIVALENT CONCENTRATED LOAD AT ORIGIN *",
      "",
      "            VER.LOAD X,KIP     HOR.LOAD Y,KIP     HOR.LOAD Z,KIP",
      "                   400.000           0.00000           0.00000 ",
  });
  // Case 3 is checked only by its heading lines; the name is padded to 100 characters like the
  // fixture cases.
  expectBlock(e, {"     LOAD CASE    :     3", pad("     CASE NAME    : WIND ALONG Z", 100),
                  "     LOAD TYPE    : Wind, WN                        "});
  expectBlock(e, {
      "       NL     LOAD NUMBER         LOAD NAME                  LOAD FACTOR",
      "        1         1          DEAD LOAD                           1.20000 ",
      "        2         2          WIND ALONG Y                        1.60000 ",
  });
  // countLines counts exact lines, so these are four headings spelt exactly as the one in the
  // fixture blocks.
  EXPECT_EQ(countLines(e, "     * CONTROL PARAMETERS *"), 4);
  // Without distributed-load sets, the sets section and its heading are left out of the report.
  EXPECT_EQ(findLine(e, "     ** SETS OF DISTRIBUTED LOAD **"), -1);
}

// ---------------------------------------------------------------------------
// Load tables built by hand.

struct HandEcho {
  // HandContext built with unit 6 only, the echo report that run() reads back.
  test::HandContext h{{6}};
  // Bound after h is built, which holds because h is declared first.
  RunContext& c = *h.c;
  // Defaults to a space run (dimension 3) in unit system 1.
  HandEcho(int dim = 3, int unitsys = 1) {
    c.state.ANALDIM = dim;
    c.state.UNITSYS = unitsys;
    // Unit system 1 passes 1 to UNITLABELS, system 2 passes -1, and any other system passes 0.
    UNITLABELS(c.ustr, unitsys == 1 ? 1 : (unitsys == 2 ? -1 : 0), 0);
  }
  // Keeps NLOADCASE equal to cases.size(). A scale of 1.0 gives the "SCALE FACTOR :       1.0000"
  // line that StiffnessLevels anchors on. The returned reference is invalidated by a later
  // addCase, since emplace_back may reallocate.
  LoadCase& addCase() {
    LoadTab& lt = c.input.LOADTAB;
    lt.cases.emplace_back();
    lt.NLOADCASE = static_cast<int>(lt.cases.size());
    LoadCase& lc = lt.cases.back();
    lc.scale = 1.0;
    lc.set.STATICLOAD = 1;
    return lc;
  }
  // Echoes the load table into unit 6, then splits that text into lines. getline drops the
  // newlines, so a final newline adds no empty line.
  Lines run() {
    echoLoads(c);
    Lines out;
    std::istringstream in(h.text(6));
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
};

// Plane (dimension 2) in unit system 2, which prints M and RAD labels. The single distributed row
// makes the DISTRIBUTED LOADS heading follow directly, which shows where the COORD. Y line ends.
TEST(EchoLoads, PlaneSpecifiedPoint) {
  // Every slot's displacement prescribed, all values 0, in metres.
  HandEcho t(2, 2);
  LoadCase& lc = t.addCase();
  lc.SPECPTFLAG = 1;
  lc.dist.resize(1);
  lc.dist[0].AXIS = 1;
  lc.dist[0].INI_PILE = lc.dist[0].END_PILE = 1;
  const Lines e = t.run();
  expectBlock(e, {
      "     * SPECIFIED DISPLACEMENTS/LOADS *",
      "",
      "     - DOF 1 ,      VERT. DISP,  M                0.00000 ",
      "     - DOF 2 ,      HOR. DISP.,  M                0.00000 ",
      "     - DOF 3 ,       ROTATION, RAD                0.00000 ",
      "     - LOCATION       COORD. X,  M                0.00000 ",
      // The plane COORD. Y line is ended by the next write: no blank line.
      "     - LOCATION       COORD. Y,  M                0.00000",
      "     * DISTRIBUTED LOADS *",
  });
}

// Each row sets STATICLOAD and PRINTLEVEL with a print interval of 7 and lists the lines that must
// appear once or not at all.
TEST(EchoLoads, LoadingAndPrintLevelLines) {
  struct Row {
    int staticLoad, printLevel, printEvery;
    std::vector<std::string> present, absent;
  };
  const std::string cyclic = "     * THE LOADING IS CYCLIC *", stat = "     * THE LOADING IS STATIC *";
  const std::string cap = "         PRINT RESULTS ONLY AT PILE CAP";
  const std::string heads = "         PRINT RESULTS AT PILE CAP AND PILE HEADS";
  const std::string along = "         PRINT RESULTS AT PILE CAP, PILE HEADS AND ALONG PILES";
  const std::string every = "         PRINT RESULTS EVERY     7 NODE(S)";
  // STATICLOAD 0 prints the cyclic heading with the cycle count, 1 the static heading, and 2
  // neither. PRINTLEVEL 0 prints cap only and 1 prints heads. Level 2 prints along piles and the
  // interval line. Levels 3 and −1 print along piles without the interval.
  const std::vector<Row> rows = {
      {0, 0, 7, {cyclic, "     NO. OF CYCLES =        3.", cap}, {stat, heads, along, every}},
      {1, 1, 7, {stat, heads}, {cyclic, cap, along, every}},
      {2, 2, 7, {along, every}, {stat, cyclic}},
      {1, 3, 7, {along}, {every}},
      {1, -1, 7, {along}, {every}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("STATICLOAD " + std::to_string(r.staticLoad) + ", PRINTLEVEL " + std::to_string(r.printLevel));
    HandEcho t;
    LoadCase& lc = t.addCase();
    lc.set.STATICLOAD = r.staticLoad;
    lc.set.NCYCLES = 3;
    lc.set.PRINTLEVEL = r.printLevel;
    lc.set.PRINTEVERY = r.printEvery;
    const Lines e = t.run();
    for (const auto& l : r.present) EXPECT_EQ(countLines(e, l), 1) << l;
    for (const auto& l : r.absent) EXPECT_EQ(countLines(e, l), 0) << l;
    // The settings are in SOLVCTL after the echo.
    EXPECT_EQ(t.c.solv.STATICLOAD, r.staticLoad);
    // The cycle count is compared as 3.0; the integer set on the case ends up as a floating value
    // in SOLVCTL.
    EXPECT_EQ(t.c.solv.NCYCLES, 3.0);
    EXPECT_EQ(t.c.solv.PRINTLEVEL, r.printLevel);
  }
}

TEST(EchoLoads, StiffnessLevels) {
  // Levels given as E values; the lines after the case's scale factor.
  struct Row {
    // Label given to SCOPED_TRACE so a failing row names itself.
    const char* what;
    int stiffOpt;
    std::vector<double> est;
    Lines block;
  };
  // Values 0.1, 0.2, … 1.2, more levels than the ten defaults.
  std::vector<double> twelve;
  for (int k = 1; k <= 12; ++k) twelve.push_back(0.1 * k);
  // Two levels, target switch 0 (total load), then eight parameters and the axial switch 1.
  const std::vector<double> fourteen{0.5, 1.0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 10, 1.0, 0};
  // Three levels and twelve more values (the last one unused): target on the
  // rotation about Y (dof 5).
  const std::vector<double> rotY{0.2, 0.4, 0.6, 1, 5, 0, 0, 0, 0, 0.002, 0, 2.5, 8, 0, 0};
  // Degree of freedom 9: only the end of the line.
  std::vector<double> badDof = rotY;
  // Index 4 of rotY is the degree of freedom (5 in rotY).
  badDof[4] = 9;
  // A degree of freedom and an iteration count that are not numbers.
  std::vector<double> nanDof = rotY;
  nanDof[4] = std::nan("");
  // Index 12 is the iteration count, 8 in rotY. A NaN count prints as 0 in the expected block.
  nanDof[12] = std::nan("");
  // The bad-dof and NaN rows expect a line of one blank where the target line would be, and then
  // the tolerance line.
  const std::vector<Row> rows = {
      {"E = 14, total load", 11, fourteen,
       {"     * DATA FOR FOUNDATION STIFFNESS *", "", "     - CONSIDER AXIAL LOADS IN PILES", "",
        "     - BASED ON TOTAL APPLIED LOAD  ", "", "     * FOUNDATION STIFFNESS LOAD LEVELS *", "",
        "       NL       LOAD LEVEL", "        1          0.50000 ", "        2          1.00000 ", "", ""}},
      {"E = 15, target rotation Y", 11, rotY,
       {"     * DATA FOR FOUNDATION STIFFNESS *", "", "     - BASED ON TARGET DEFLECTION   ", "",
        "       ROTATION Y     =   2.00000E-03 ", "       TOLERANCE (%)  =       2.5000 ",
        "       ITERATIONS     =     8 ", "", "     * FOUNDATION STIFFNESS DISPLACEMENT LEVELS *", "",
        "       NL       DISP. LEVEL", "        1          0.20000 ", "        2          0.40000 ",
        "        3          0.60000 ", "", ""}},
      {"E = 15, degree of freedom outside 1 to 6", 11, badDof,
       {"     * DATA FOR FOUNDATION STIFFNESS *", "", "     - BASED ON TARGET DEFLECTION   ", " ",
        "       TOLERANCE (%)  =       2.5000 "}},
      {"E = 15, values that are not numbers", 11, nanDof,
       {"     * DATA FOR FOUNDATION STIFFNESS *", "", "     - BASED ON TARGET DEFLECTION   ", " ",
        "       TOLERANCE (%)  =       2.5000 ", "       ITERATIONS     =     0 "}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    HandEcho t;
    LoadCase& lc = t.addCase();
    lc.STIFFOPT = r.stiffOpt;
    lc.est = r.est;
    Lines block = r.block;
    // The scale factor line is put first so each block is anchored at its case's scale factor
    // line; each HandEcho holds only one case.
    block.insert(block.begin(), {"     SCALE FACTOR :       1.0000 ", ""});
    expectBlock(t.run(), block);
  }
  {
    // With twelve levels, level 1 prints as 0.1000000 and the last level as 1.20000. The stored
    // levels are kept as given, all twelve of them.
    SCOPED_TRACE("E = 12: twelve load levels");
    HandEcho t;
    LoadCase& lc = t.addCase();
    lc.STIFFOPT = 1;
    lc.est = twelve;
    const Lines e = t.run();
    expectBlock(e, {"     SCALE FACTOR :       1.0000 ", "", "     * DATA FOR FOUNDATION STIFFNESS *",
                    "     COMPUTED FOR EQUIVALENT      CONCENTRATED LOAD AT ORIGIN"});
    expectBlock(e, {"        1        0.1000000 "});
    expectBlock(e, {"       12          1.20000 ", "", ""});
    EXPECT_EQ(t.c.input.LOADTAB.cases[0].est.size(), 12u);
  }
  {
    // With no levels given, echoing fills est with the ten defaults. Level 1 is 0.1 rounded
    // through f32, and level k is log10 k, so the last one is exactly 1.
    SCOPED_TRACE("E = 0: the ten default levels are stored");
    HandEcho t;
    LoadCase& lc = t.addCase();
    lc.STIFFOPT = 3;
    t.run();
    const std::vector<double>& L = t.c.input.LOADTAB.cases[0].est;
    ASSERT_EQ(L.size(), 10u);
    EXPECT_EQ(L[0], f32(0.1));
    for (int k = 2; k <= 10; ++k) EXPECT_EQ(L[static_cast<std::size_t>(k - 1)], std::log10(double(k)));
    EXPECT_EQ(t.c.solv.STIFFOPT, 3);
  }
  {
    // Switch 0 prints no stiffness section and leaves est empty, yet the switch is still copied
    // into SOLVCTL.
    SCOPED_TRACE("estimation switch 0: nothing written, levels untouched");
    HandEcho t;
    LoadCase& lc = t.addCase();
    lc.STIFFOPT = 0;
    const Lines e = t.run();
    EXPECT_EQ(findLine(e, "     * DATA FOR FOUNDATION STIFFNESS *"), -1);
    EXPECT_TRUE(t.c.input.LOADTAB.cases[0].est.empty());
    EXPECT_EQ(t.c.solv.STIFFOPT, 0);
  }
}

// Each code maps to a name padded to 32 characters. Code 12 and the out-of-range −1 both give
// Special.
TEST(EchoLoads, LoadTypeNames) {
  const std::vector<std::pair<int, std::string>> rows = {
      {0, "Dead, DL"},        {4, "Wind, WN"},  {7, "Soils, Hsl"}, {8, "Roof Live, Lr"}, {11, "Temperature, Tm"},
      {12, "Special, Sp"},    {-1, "Special, Sp"}};
  for (const auto& [code, name] : rows) EXPECT_EQ(LOADTYPENAME(code), pad(name, 32)) << code;
}

TEST(EchoLoads, CombinationMemberNameCutAndNotAnalysedNote) {
  HandEcho t;
  LoadCase& lc = t.addCase();
  // The case name is cut to 26 characters in the member row: "A NAME LONGER THAN TWENTY-".
  lc.name = pad("A NAME LONGER THAN TWENTY-SIX CHARACTERS", 80);
  lc.loadType = 12;
  LoadComb cb;
  cb.name = pad("C1", 80);
  cb.bendRF = 1.0;
  // Printed with five significant digits: 12345.678 becomes "12346.".
  cb.shearRF = 12345.678;
  cb.set.notAnalysed = 1;
  cb.set.STATICLOAD = 1;
  // A member is a case number and a factor; the negative factor −2.5 is printed as given.
  cb.members = {{1, -2.5}};
  t.c.input.LOADTAB.combs = {cb};
  t.c.input.LOADTAB.NLOADCOMB = 1;
  // notAnalysed puts the WILL NOT BE ANALYZED note between the combination's name and its
  // reduction factors.
  const Lines e = t.run();
  EXPECT_EQ(countLines(e, "     LOAD TYPE    : Special, Sp                     "), 1);
  expectBlock(e, {
      "     LOAD COMB. :     1",
      pad("     COMB. NAME : C1", 98),
      "     NOTE: LOAD COMB. WILL NOT BE ANALYZED",
      "     BENDING RF :   1.0000    ",
      "     SHEAR RF   :   12346.    ",
      "",
      "       NL     LOAD NUMBER         LOAD NAME                  LOAD FACTOR",
      "        1         1          A NAME LONGER THAN TWENTY-         -2.50000 ",
  });
}

}  // namespace
}  // namespace kelmo
