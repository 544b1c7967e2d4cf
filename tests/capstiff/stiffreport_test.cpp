// Stiffness-estimation reports: the stiffness table from a written unit-11
// file (reciprocals, not-estimated freedoms, kips, P = 3, a singular matrix),
// the skip of an unloaded freedom, the load-displacement and flexibility
// tables of one freedom, the level lines and the matrix report.
#include "capstiff/stiffreport.h"

#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "capstiff/flextab.h"
#include "capstiff/linpile_fixture.h"
#include "run/abort.h"
#include "run/labels.h"

namespace kelmo::test {
namespace {

// Records of the run-file list.
constexpr int kLog = 10, kStat = 11, kGraph = 12, kRes = 7, kSum = 8, kEst1 = 15, kEst2 = 16, kStiff = 20;

// Unit system 1 with KIPSOUT selects the labels seen in the expected text: LBS and IN with kips 0,
// KIP and IN with kips 1. UNITLABELS is passed the same flags, so the labels agree with the state
// set here.
void inchPound(RunContext& c, int dim, int kips) {
  c.state.UNITSYS = 1;
  c.state.KIPSOUT = kips;
  c.state.ANALDIM = dim;
  UNITLABELS(c.ustr, 1, kips);
}

// Unit 11 of a space flexibility estimation with P = 3 runs and diagonal
// flexibilities 1/(k (run + 1)) (k = 1e3 f for freedom f); freedoms 2 and 6
// not estimated (unit vectors), a coupling value that the diagonal mode drops.
void writeSpaceFlex(LinPileHand& f) {
  // Records are written freedom by freedom, with the three runs of a freedom in a row. The tables
  // read them back in that order, which is why a short file aborts at a named record of a named
  // freedom.
  Unit& u = f.c.units[unit::kEstDof];
  for (int fr = 1; fr <= 6; ++fr)
    for (int k = 1; k <= 3; ++k) {
      std::array<double, 6> v{};
      if (fr == 2 || fr == 6) {
        // The record is the same for all three runs, a unit vector at the freedom's own place, so
        // its reciprocal is 1.
        v[static_cast<std::size_t>(fr - 1)] = 1.0;
      } else {
        // Worked: freedom 1, run 1 gives 1/2000, a stiffness of 2000 LBS/IN printed as 2.00000
        // KIP/IN; freedom 5, run 3 gives 1/20000, printed as 20.0000.
        v[static_cast<std::size_t>(fr - 1)] = 1.0 / (1e3 * fr * (k + 1));
        // fr % 6 is the zero-based index of freedom fr + 1, so the 1e-9 lands off the diagonal.
        v[static_cast<std::size_t>(fr % 6)] = 1e-9;
      }
      // k labels the record with its run; a negative number marks a run without convergence, as
      // the load-point test shows.
      writeEstRecord(u, k, v);
    }
}

// Diagonal flag 1, three runs, six freedoms and one factor per run: each run becomes one N block,
// with its factor on the N line.
TEST(StiffTable, SpaceDiagonalWithNotEstimatedFreedomsInKips) {
  LinPileHand f({kLog, kGraph, kRes, kSum, kEst1});
  inchPound(f.c, 3, 1);
  writeSpaceFlex(f);
  const double levels[3] = {0.5, 1.0, 2.0};
  CAPSTIFTAB(f.c, 1, 1, 3, 6, levels);
  const std::string res = f.h.text(kRes);
  // The results hold one row of reciprocal flexibilities per level, divided by 1000 for kips.
  // Freedoms 2 and 6 read back as unit vectors, so they print 1.00000 and are named in the warning
  // under every level.
  EXPECT_EQ(res,
            "\n"
            "\n"
            "     * PILE CAP STIFFNESS ESTIMATION *\n"
            "\n"
            "    UNITS\n"
            "                K11            K22            K33            K44            K55            K66\n"
            "              KIP/IN         KIP/IN         KIP/IN       KIP-IN/RAD     KIP-IN/RAD     KIP-IN/RAD\n"
            "\n"
            "       N:    1  FACTOR :    0.5000\n"
            "                K11            K22            K33            K44            K55            K66\n"
            "               2.00000        1.00000        6.00000        8.00000        10.0000        1.00000 \n"
            "\n"
            "     WARNING : STIFFNESS VALUES FOR COMPONENT(S): K22, K66  \n"
            "     WERE NOT ESTIMATED SINCE THERE WAS NO CONVERGENCE ON PILE CAP OR APPLIED FORCE AT CAP IS ZERO\n"
            "     VALUE OF 1.0 IS PRINTED FOR THE STIFFNESS(ES)\n"
            "\n"
            "\n"
            "       N:    2  FACTOR :    1.0000\n"
            "                K11            K22            K33            K44            K55            K66\n"
            "               3.00000        1.00000        9.00000        12.0000        15.0000        1.00000 \n"
            "\n"
            "     WARNING : STIFFNESS VALUES FOR COMPONENT(S): K22, K66  \n"
            "     WERE NOT ESTIMATED SINCE THERE WAS NO CONVERGENCE ON PILE CAP OR APPLIED FORCE AT CAP IS ZERO\n"
            "     VALUE OF 1.0 IS PRINTED FOR THE STIFFNESS(ES)\n"
            "\n"
            "\n"
            "       N:    3  FACTOR :    2.0000\n"
            "                K11            K22            K33            K44            K55            K66\n"
            "               4.00000        1.00000        12.0000        16.0000        20.0000        1.00000 \n"
            "\n"
            "     WARNING : STIFFNESS VALUES FOR COMPONENT(S): K22, K66  \n"
            "     WERE NOT ESTIMATED SINCE THERE WAS NO CONVERGENCE ON PILE CAP OR APPLIED FORCE AT CAP IS ZERO\n"
            "     VALUE OF 1.0 IS PRINTED FOR THE STIFFNESS(ES)\n"
            "\n");
  // The graph block gives the estimated stiffnesses in pounds (2000.00000, not 2.00000): first a
  // row of the diagonal, then the 6x6 matrix with zero off-diagonal cells and 1 for the
  // not-estimated freedoms.
  EXPECT_EQ(f.h.text(kGraph),
            "     * PILE CAP STIFFNESS ESTIMATION *\n"
            "       N:    1  FACTOR :    0.5000\n"
            "                      2000.00000            1.00000000            5999.99999            8000.00000            10000.0000            1.00000000     \n"
            "         1            2000.00000            0.00000000            0.00000000            0.00000000            0.00000000            0.00000000     \n"
            "         2            0.00000000            1.00000000            0.00000000            0.00000000            0.00000000            0.00000000     \n"
            "         3            0.00000000            0.00000000            5999.99999            0.00000000            0.00000000            0.00000000     \n"
            "         4            0.00000000            0.00000000            0.00000000            8000.00000            0.00000000            0.00000000     \n"
            "         5            0.00000000            0.00000000            0.00000000            0.00000000            10000.0000            0.00000000     \n"
            "         6            0.00000000            0.00000000            0.00000000            0.00000000            0.00000000            1.00000000     \n"
            "       N:    2  FACTOR :    1.0000\n"
            "                      3000.00000            1.00000000            9000.00001            12000.0000            15000.0000            1.00000000     \n"
            "         1            3000.00000            0.00000000            0.00000000            0.00000000            0.00000000            0.00000000     \n"
            "         2            0.00000000            1.00000000            0.00000000            0.00000000            0.00000000            0.00000000     \n"
            "         3            0.00000000            0.00000000            9000.00001            0.00000000            0.00000000            0.00000000     \n"
            "         4            0.00000000            0.00000000            0.00000000            12000.0000            0.00000000            0.00000000     \n"
            "         5            0.00000000            0.00000000            0.00000000            0.00000000            15000.0000            0.00000000     \n"
            "         6            0.00000000            0.00000000            0.00000000            0.00000000            0.00000000            1.00000000     \n"
            "       N:    3  FACTOR :    2.0000\n"
            "                      4000.00000            1.00000000            12000.0000            16000.0000            20000.0000            1.00000000     \n"
            "         1            4000.00000            0.00000000            0.00000000            0.00000000            0.00000000            0.00000000     \n"
            "         2            0.00000000            1.00000000            0.00000000            0.00000000            0.00000000            0.00000000     \n"
            "         3            0.00000000            0.00000000            12000.0000            0.00000000            0.00000000            0.00000000     \n"
            "         4            0.00000000            0.00000000            0.00000000            16000.0000            0.00000000            0.00000000     \n"
            "         5            0.00000000            0.00000000            0.00000000            0.00000000            20000.0000            0.00000000     \n"
            "         6            0.00000000            0.00000000            0.00000000            0.00000000            0.00000000            1.00000000     \n");
}

// Full mode (flag 0) inverts the whole 3x3 flexibility matrix. With two equal columns it has no
// inverse, so identity is printed and all three components are named in the warning.
TEST(StiffTable, SingularPlaneMatrixIsShownAsNotEstimated) {
  LinPileHand f({kLog, kGraph, kRes, kSum, kEst1});
  inchPound(f.c, 2, 0);
  Unit& u = f.c.units[unit::kEstDof];
  // Full mode: columns 1 and 2 equal, so the flexibility matrix is singular.
  writeEstRecord(u, 1, std::vector<double>{1e-3, 2e-3, 0.0});
  writeEstRecord(u, 1, std::vector<double>{1e-3, 2e-3, 0.0});
  writeEstRecord(u, 1, std::vector<double>{0.0, 0.0, 5e-6});
  const double levels[1] = {1.0};
  CAPSTIFTAB(f.c, 1, 0, 1, 3, levels);
  // Full mode labels every cell of the matrix, not just the diagonal, and prints the matrix as
  // rows under a DOF heading.
  EXPECT_EQ(f.h.text(kRes),
            "\n"
            "\n"
            "     * PILE CAP STIFFNESS ESTIMATION *\n"
            "\n"
            "    UNITS\n"
            "      DOF             1                 2                 3\n"
            "         1        LBS/IN            LBS/IN             LBS/RAD\n"
            "         2        LBS/IN            LBS/IN             LBS/RAD\n"
            "         3          LBS               LBS           LBS-IN/RAD\n"
            "\n"
            "       N:    1  FACTOR :    1.0000\n"
            "      DOF             1                 2                 3\n"
            "         1           1.00000           0.00000           0.00000     \n"
            "         2           0.00000           1.00000           0.00000     \n"
            "         3           0.00000           0.00000           1.00000     \n"
            "\n"
            "     WARNING : STIFFNESS VALUES FOR COMPONENT(S): K11, K22, K33  \n"
            "     WERE NOT ESTIMATED SINCE THERE WAS NO CONVERGENCE ON PILE CAP OR APPLIED FORCE AT CAP IS ZERO\n"
            "     VALUE OF 1.0 IS PRINTED FOR THE STIFFNESS(ES)\n"
            "\n");
}

// Worked: 1/4e-4 = 2500 LBS/IN prints as 2.50000 KIP/IN, and 1/2.5e-4 = 4000 prints as 4.00000.
// Freedom 3 is a unit vector, so it prints 1.00000 and gets the K33 warning.
TEST(StiffTable, PlaneDiagonalPrintsTheGraphBlockAfterTheKipsAdjustment) {
  LinPileHand f({kLog, kGraph, kRes, kSum, kEst1});
  inchPound(f.c, 2, 1);
  Unit& u = f.c.units[unit::kEstDof];
  writeEstRecord(u, 1, std::vector<double>{4e-4, 0.0, 0.0});
  writeEstRecord(u, 1, std::vector<double>{0.0, 2.5e-4, 0.0});
  writeEstRecord(u, 1, std::vector<double>{0.0, 0.0, 1.0});
  const double levels[1] = {1.0};
  CAPSTIFTAB(f.c, 1, 1, 1, 3, levels);
  // The summary record carries the stiffness table as well.
  EXPECT_EQ(f.h.text(kSum),
            "\n"
            "\n"
            "     * PILE CAP STIFFNESS ESTIMATION *\n"
            "\n"
            "    UNITS\n"
            "                    K11               K22               K33\n"
            "                  KIP/IN            KIP/IN          KIP-IN/RAD\n"
            "\n"
            "       N:    1  FACTOR :    1.0000\n"
            "                    K11               K22               K33\n"
            "                               2.50000           4.00000           1.00000     \n"
            "\n"
            "     WARNING : STIFFNESS VALUES FOR COMPONENT(S): K33  \n"
            "     WERE NOT ESTIMATED SINCE THERE WAS NO CONVERGENCE ON PILE CAP OR APPLIED FORCE AT CAP IS ZERO\n"
            "     VALUE OF 1.0 IS PRINTED FOR THE STIFFNESS(ES)\n"
            "\n");
  // In the graph block the two estimated terms are back in pounds, 2500 and 4000, and the
  // not-estimated K33 shows as 1000 rather than the 1 of the kips table.
  EXPECT_EQ(f.h.text(kGraph),
            "     * PILE CAP STIFFNESS ESTIMATION *\n"
            "       N:    1  FACTOR :    1.0000\n"
            "                      2500.00000            4000.00000            1000.00000     \n"
            "         1            2500.00000            0.00000000            0.00000000     \n"
            "         2            0.00000000            4000.00000            0.00000000     \n"
            "         3            0.00000000            0.00000000            1000.00000     \n");
}

// Two levels need two records for freedom 1, but only one is written. CAPSTIFTAB must throw
// RunAbort with kStatusInternal and a message naming the missing record; ADD_FAILURE catches a
// normal return.
TEST(StiffTable, ShortScratchFileEndsTheRunWithAMessage) {
  LinPileHand f({kEst1});
  inchPound(f.c, 2, 0);
  writeEstRecord(f.c.units[unit::kEstDof], 1, std::vector<double>{1e-3, 0.0, 0.0});
  const double levels[2] = {1.0, 2.0};
  try {
    CAPSTIFTAB(f.c, 1, 1, 2, 3, levels);
    ADD_FAILURE() << "no abort";
  } catch (const RunAbort& e) {
    EXPECT_EQ(e.status(), kStatusInternal);
    EXPECT_NE(std::string(e.what()).find("flexibility record 2 of freedom 1"), std::string::npos) << e.what();
  }
}

// CAPSTIFDOF returns 0 for a loaded freedom and 1 for a skipped one: a load of 1e-12 still counts,
// while 9e-13 is treated as zero. A skip writes one status pair and one estimation record per
// point, four here.
TEST(StiffDof, UnloadedFreedomIsSkippedWithARecordPerLevel) {
  LinPileHand f({kStat, kGraph, kRes, kSum, kEst1});
  inchPound(f.c, 3, 0);
  std::array<double, 6> load{100.0, 1e-12, 9e-13, 0.0, 0.0, 0.0};
  EXPECT_EQ(CAPSTIFDOF(f.c, 2, 4, load), 0);
  EXPECT_EQ(CAPSTIFDOF(f.c, 3, 4, load), 1);
  EXPECT_EQ(f.h.text(kStat),
            "      DOF :     3 POINT :     1\n"
            "    5 ANALYSIS SKIPPPED APPLIED FORCE AT CAP IS ZERO\n"
            "      DOF :     3 POINT :     2\n"
            "    5 ANALYSIS SKIPPPED APPLIED FORCE AT CAP IS ZERO\n"
            "      DOF :     3 POINT :     3\n"
            "    5 ANALYSIS SKIPPPED APPLIED FORCE AT CAP IS ZERO\n"
            "      DOF :     3 POINT :     4\n"
            "    5 ANALYSIS SKIPPPED APPLIED FORCE AT CAP IS ZERO\n");
  // Each skipped point leaves a unit vector at freedom 3, the form the stiffness table later reads
  // as not estimated and prints as 1.0.
  EXPECT_EQ(f.h.text(kEst1),
            "         1       0.0000000            0.0000000            1.0000000            0.0000000            0.0000000            0.0000000    \n"
            "         2       0.0000000            0.0000000            1.0000000            0.0000000            0.0000000            0.0000000    \n"
            "         3       0.0000000            0.0000000            1.0000000            0.0000000            0.0000000            0.0000000    \n"
            "         4       0.0000000            0.0000000            1.0000000            0.0000000            0.0000000            0.0000000    \n");
  // The loaded freedom 2 only gets its graph title here. The skipped freedom 3 adds one zero line
  // per point, numbered -1 to -4, where the negative number marks a point without a result.
  EXPECT_EQ(f.h.text(kGraph),
            "     CAP FLEX., 2, FORCE Y\n"
            "     CAP FLEX., 3, FORCE Z\n"
            "        -1            0.00000000 \n"
            "        -2            0.00000000 \n"
            "        -3            0.00000000 \n"
            "        -4            0.00000000 \n");
  // Both freedoms get their DOF heading; only freedom 3 gets the not-considered line.
  EXPECT_EQ(f.h.text(kRes),
            "\n"
            "     DOF   : 2 (FORCE Y)\n"
            "\n"
            "     DOF   : 3 (FORCE Z)\n"
            "\n"
            "             DOF NOT CONSIDERED SINCE APPLIED FORCE AT CAP IS ZERO\n");
}

// Each point has two records: seven values (the force, then six displacements) and six (the
// flexibility column of the loaded freedom). Point 2 is written with run number -2, which both
// tables show as no convergence.
TEST(StiffPoints, LoadDisplacementAndFlexibilityTablesOfOneFreedom) {
  LinPileHand f({kGraph, kRes, kSum, kEst2});
  inchPound(f.c, 3, 1);
  Unit& u = f.c.units[unit::kEstPoints];
  writeEstRecord(u, 1, std::vector<double>{5000.0, 0.01, 0.0, 0.0, 0.0, 0.0, 1e-4});
  writeEstRecord(u, 1, std::vector<double>{2e-6, 0.0, 0.0, 0.0, 0.0, 2e-8});
  writeEstRecord(u, -2, std::vector<double>{0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
  writeEstRecord(u, -2, std::vector<double>{0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
  int flag = 7;
  CAPSTIFPTS(f.c, 0, 1, 2, flag);
  EXPECT_EQ(flag, 7);  // any other run mode: nothing
  // Mode 2 prints both tables and clears the flag to 0.
  CAPSTIFPTS(f.c, 2, 1, 2, flag);
  EXPECT_EQ(flag, 0);
  // Worked for kips: a force of 5000 LBS prints as 5.00000 KIP, and flexibilities of 2e-6 IN/LBS
  // and 2e-8 RAD/LBS become 2e-3 IN/KIP and 2e-5 RAD/KIP. Displacements keep their values; zeros
  // print in fixed form, other values with an exponent.
  EXPECT_EQ(f.h.text(kRes),
            "\n"
            "         N     FORCE,KIP\n"
            "               DISP X,IN      DISP Y,IN      DISP Z,IN      ROT X,RAD      ROT Y,RAD      ROT Z,RAD\n"
            "         1        5.00000 \n"
            "              1.00000E-02        0.00000        0.00000        0.00000        0.00000    1.00000E-04 \n"
            "         2     NO CONVERGENCE ON PILE CAP\n"
            "\n"
            "         N         S11            S21            S31            S41            S51            S61\n"
            "                IN/KIP         IN/KIP         IN/KIP        RAD/KIP        RAD/KIP        RAD/KIP\n"
            "         1    2.00000E-03        0.00000        0.00000        0.00000        0.00000    2.00000E-05 \n"
            "         2     NO CONVERGENCE ON PILE CAP\n");
  // The graph keeps the force in pounds, and the failed point appears as -2 with all zeros.
  EXPECT_EQ(f.h.text(kGraph),
            "         1            5000.00000        1.00000000E-02        1.00000000E-02            0.00000000            0.00000000            0.00000000            0.00000000        1.00000000E-04     \n"
            "        -2            0.00000000            0.00000000            0.00000000            0.00000000            0.00000000            0.00000000            0.00000000            0.00000000     \n");
}

// CAPSTIFHDR with 1 gives the target-deflection title. With NPILES 0, CAPTSTF sums no entries, so
// every report shows a zero matrix and the test checks only the layout around it.
TEST(StiffLevel, HeaderLevelLinesAndTheMatrixReport) {
  LinPileHand f({kLog, kGraph, kRes, kSum, kStiff, 25});
  inchPound(f.c, 2, 0);
  CAPSTIFHDR(f.c, 1);
  // 13 values: one level (0.5) and the parameter block: target mode, freedom
  // 6 (rotation in plane), target 0.002 rad.
  std::vector<double> est{0.5, 1, 6, 0, 0, 0, 0, 0, 0.002, 0.1, 5, 0, 0};
  // The printed target and computed values come from pt.target and pt.computed, not from the 0.002
  // in the parameter block; the block's freedom 6 gives the ROTATION Z line in this plane run.
  EqLoadPoint pt;
  pt.level = 1;
  pt.factor = 0.5;
  pt.computed = 0.00195;
  pt.target = 0.001;
  pt.estvec = est;
  // Only the first three values, the plane freedoms, are printed in the LOAD and DISP rows.
  pt.load = {1000.0, 200.0, -3000.0, 0.0, 0.0, 0.0};
  pt.disp = {0.01, 0.002, 0.00195, 0.0, 0.0, 0.0};
  f.c.state.NPILES = 0;
  RunStatus st{0};
  Mat6 K{};
  CAPTSTF(f.c, st, 0, pt, K);
  // The results carry both unit blocks and the long matrix title, but no N line for the level.
  EXPECT_EQ(f.h.text(kRes),
            "\n"
            "\n"
            "     * PILE CAP STIFFNESS ESTIMATION *\n"
            "     - BASED ON TARGET DEFLECTION   \n"
            "\n"
            "    UNITS, LOAD AND DISP\n"
            "   LOAD         LBS            LBS          LBS-IN\n"
            "   DISP         IN             IN             RAD\n"
            "\n"
            "    UNITS, STIFFNESS\n"
            "    DOF          1              2              3\n"
            "      1       LBS/IN         LBS/IN         LBS/RAD\n"
            "      2       LBS/IN         LBS/IN         LBS/RAD\n"
            "      3         LBS            LBS        LBS-IN/RAD\n"
            "           ROTATION Z,  TARGET =  1.00000E-03 , COMPUTED =  1.95000E-03 \n"
            "   LOAD        1000.00        200.000       -3000.00 \n"
            "   DISP    1.00000E-02    2.00000E-03    1.95000E-03 \n"
            "\n"
            "          * EQUIVALENT STIFFNESS MATRIX AT ORIGIN *\n"
            "    DOF          1              2              3\n"
            "      1        0.00000        0.00000        0.00000 \n"
            "      2        0.00000        0.00000        0.00000 \n"
            "      3        0.00000        0.00000        0.00000 \n");
  // The summary instead puts the level line N: 1 FACTOR 0.5000 before the target line and shortens
  // the title to EQV.
  EXPECT_EQ(f.h.text(kSum),
            "\n"
            "\n"
            "     * PILE CAP STIFFNESS ESTIMATION *\n"
            "     - BASED ON TARGET DEFLECTION   \n"
            "   LOAD         LBS            LBS          LBS-IN\n"
            "   DISP         IN             IN             RAD\n"
            "\n"
            "    UNITS, STIFFNESS\n"
            "    DOF          1              2              3\n"
            "      1       LBS/IN         LBS/IN         LBS/RAD\n"
            "      2       LBS/IN         LBS/IN         LBS/RAD\n"
            "      3         LBS            LBS        LBS-IN/RAD\n"
            "\n"
            "       N:    1  FACTOR :    0.5000\n"
            "           ROTATION Z,  TARGET =  1.00000E-03 , COMPUTED =  1.95000E-03 \n"
            "   LOAD        1000.00        200.000       -3000.00 \n"
            "   DISP    1.00000E-02    2.00000E-03    1.95000E-03 \n"
            "\n"
            "          * EQV. STIFFNESS MATRIX AT ORIGIN *\n"
            "    DOF          1              2              3\n"
            "      1        0.00000        0.00000        0.00000 \n"
            "      2        0.00000        0.00000        0.00000 \n"
            "      3        0.00000        0.00000        0.00000 \n");
  // The graph starts the level with its number and N line, then gives the load and displacement
  // rows, and last the matrix as a header row plus one row per freedom.
  EXPECT_EQ(f.h.text(kGraph),
            "     * PILE CAP STIFFNESS ESTIMATION *\n"
            "        1   N:    1  FACTOR :    0.5000\n"
            "       * EQUIVALENT CONCENTRATED LOAD AT ORIGIN *\n"
            "               1000.00000             200.000000            -3000.00000      \n"
            "       * DISPLACEMENT OF PILE CAP AT ORIGIN *\n"
            "           1.00000000E-02         2.00000000E-03         1.95000000E-03      \n"
            "                      0.00000000            0.00000000            0.00000000     \n"
            "         1            0.00000000            0.00000000            0.00000000     \n"
            "         2            0.00000000            0.00000000            0.00000000     \n"
            "         3            0.00000000            0.00000000            0.00000000     \n");
  // The stiffness listing holds only the short title and the bare matrix rows.
  EXPECT_EQ(f.h.text(kStiff),
            "     * EQV. STIFFNESS MATRIX AT ORIGIN *\n"
            "                 0.00000            0.00000            0.00000 \n"
            "                 0.00000            0.00000            0.00000 \n"
            "                 0.00000            0.00000            0.00000 \n");
}

}  // namespace
}  // namespace kelmo::test

namespace kelmo::test {
namespace {

// CAPSTIFHDR with 0 gives the total-applied-load title. Level 2 is written before level 1, and
// each find looks for its own block.
TEST(StiffLevel, TargetLineOnlyWithATargetAndLengthLabelsForDisplacements) {
  LinPileHand f({kLog, kGraph, kRes, kSum});
  inchPound(f.c, 3, 0);
  CAPSTIFHDR(f.c, 0);
  EqLoadPoint pt;
  pt.level = 2;
  pt.factor = 1.0;
  // Two values: level factors only, no parameter block: no target line.
  std::vector<double> levelsOnly{0.5, 1.0};
  // With only level factors in estvec nothing selects a target freedom, so the LOAD line follows
  // the N line directly.
  pt.estvec = levelsOnly;
  EQLOADOUT(f.c, pt);
  // Target on freedom 1 (a displacement): the length label after both values.
  std::vector<double> target{1.0, 1, 1, 0.01, 0, 0, 0, 0, 0, 0.1, 5, 0, 0};
  // pt.factor keeps 1.0 from the first call, so level 1 also prints FACTOR 1.0000; freedom 1 in
  // the block prints as DISPLACEMENT X, and computed 0.0099 as 9.90000E-03.
  pt.level = 1;
  pt.computed = 0.0099;
  pt.target = 0.01;
  pt.estvec = target;
  EQLOADOUT(f.c, pt);
  const std::string sum = f.h.text(kSum);
  EXPECT_NE(sum.find("     - BASED ON TOTAL APPLIED LOAD  \n"), std::string::npos) << sum;
  EXPECT_NE(sum.find("       N:    2  FACTOR :    1.0000\n   LOAD"), std::string::npos) << sum;
  EXPECT_NE(sum.find("       N:    1  FACTOR :    1.0000\n"
                     "       DISPLACEMENT X,  TARGET =  1.00000E-02 IN , COMPUTED =  9.90000E-03 IN \n"
                     "   LOAD"),
            std::string::npos)
      << sum;
}

}  // namespace
}  // namespace kelmo::test
