// The plane result tables: Table M of a case and the plane summary tables
// byte for byte, the envelope headings with their cap table and status
// lines, the print levels of the sets, and one against two threads.
#include "writers/envewr2d.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "writers/pilesummary2d.h"
#include "run/hand_context.h"
#include "run/labels.h"
#include "run/tables.h"

namespace kelmo {
namespace {

using test::HandContext;
// Records of the run-file list: results 16, summary 18, status 19, graph
// data 14, pile extremes 13, summary scratch 30.
constexpr int kRes = 7, kSum = 8, kStat = 11, kGraph = 12, kExtr = 17, kSumSc = 26;

// A metric plane run of two rows of a property of 2 increments of 1.5 m
// (node rows 4 to 6). Row p holds deflections 0.001 p r, moments 10 p (r - 5)
// kN m and shears -5 p at row r; head values in HEADRES rows 0-6 and 13-18.
struct PlaneTables {
  HandContext h{{kRes, kSum, kStat, kGraph, kSumSc}};
  RunContext& c = *h.c;
  explicit PlaneTables(int rows = 2) {
    c.state.UNITSYS = 2;
    c.state.ANALDIM = 2;
    c.state.NPILES = rows;
    UNITLABELS(c.ustr, -1, 0);
    COLHEADERS(c.colhead, c.ustr, 2);
    c.solv.PRINTLEVEL = 1;
    c.solv.PRINTEVERY = 1;
    c.solv.timing.maxThreads = 4;
    LoadTab& lt = c.input.LOADTAB;
    lt.ICASE = 1;
    lt.cases.resize(2);
    for (auto& k : lt.cases) {
      k.flags.fill(0);
      k.flags[rq::kDispy - 1] = k.flags[rq::kMomentz - 1] = k.flags[rq::kSheary - 1] = 1;
    }
    PileProps& pp = c.piles.PILEPROPS;
    pp.NINC[1] = 2;
    pp.INCLEN[1] = 1.5;
    pp.PLENGTH[1] = 3.0;
    for (int p = 1; p <= rows; ++p) {
      c.piles.PILETAB.PROPNO[static_cast<std::size_t>(p)] = 1;
      c.piles.PILETAB.LSCURVE[static_cast<std::size_t>(p)] = 1;
      for (int r = 4; r <= 6; ++r) {
        c.results.PILERES(p, rq::kDispy, r) = 0.001 * p * r;
        c.results.PILERES(p, rq::kMomentz, r) = 10.0 * p * (r - 5);
        c.results.PILERES(p, rq::kSheary, r) = -5.0 * p;
      }
      const double head[20] = {0.002 * p, 0.004 * p, -0.0001 * p, 1000.0 * p, 50.0 * p, -20.0 * p, 12345.0 * p,
                               0, 0, 0, 0, 0, 0,
                               0.002 * p, 0.004 * p, -0.0001 * p, 1000.0 * p, 50.0 * p, -20.0 * p, 12345.0 * p};
      for (int i = 0; i < 20; ++i) c.results.HEADRES(p, i) = head[i];
    }
  }
  std::string text(int rec) { return h.text(rec); }
};

// Table M of a load case: per row the pile-top table in both axes and the
// node table of the case's printed quantities, every node.
TEST(Envewr2d, TableMOfACaseByteForByte) {
  PlaneTables t;
  ENVEWR2D(t.c, 0, 0);
  const std::string expected =
      "\n"
      "\n"
      "       * PILE GROUP *     1\n"
      "\n"
      "\n"
      "        * PILE TOP DISPLACEMENTS AND REACTIONS *\n"
      "\n"
      "\n"
      "       THE GLOBAL STRUCTURAL COORDINATE SYSTEM\n"
      "       ---------------------------------------\n"
      "\n"
      "        DISP.X, M   DISP.Y, M     SLOPE     FOR.X, KN   FOR.Y, KN   BM, KN- M   STRESS, KN/ M**2\n"
      "\n"
      "        2.0000E-03  4.0000E-03 -1.0000E-04      1000.0      50.000     -20.000      1.2345E+04 \n"
      "\n"
      "\n"
      "       THE PILE COORDINATE SYSTEM (LOCAL AXES)\n"
      "       ---------------------------------------\n"
      "\n"
      "        DISP.x, M   DISP.y, M     SLOPE     AXIAL, KN    LAT, KN    BM, KN- M   STRESS, KN/ M**2\n"
      "\n"
      "        2.0000E-03  4.0000E-03 -1.0000E-04      1000.0      50.000     -20.000      1.2345E+04 \n"
      "\n"
      "\n"
      "        * EFFECTS FOR LATERALLY LOADED PILE *   \n"
      "\n"
      "\n"
      "       x        DISPL.      BENDING      SHEAR    \n"
      "                 y-DIR      MOMENT       FORCE    \n"
      "       M           M         KN- M         KN     \n"
      "  **********  **********  **********  **********  \n"
      "       0.0000  4.0000E-03     -10.000     -5.0000\n"
      "       1.5000  5.0000E-03      0.0000     -5.0000\n"
      "       3.0000  6.0000E-03      10.000     -5.0000\n"
      "\n"
      "\n"
      "       * PILE GROUP *     2\n"
      "\n"
      "\n"
      "        * PILE TOP DISPLACEMENTS AND REACTIONS *\n"
      "\n"
      "\n"
      "       THE GLOBAL STRUCTURAL COORDINATE SYSTEM\n"
      "       ---------------------------------------\n"
      "\n"
      "        DISP.X, M   DISP.Y, M     SLOPE     FOR.X, KN   FOR.Y, KN   BM, KN- M   STRESS, KN/ M**2\n"
      "\n"
      "        4.0000E-03  8.0000E-03 -2.0000E-04      2000.0      100.00     -40.000      2.4690E+04 \n"
      "\n"
      "\n"
      "       THE PILE COORDINATE SYSTEM (LOCAL AXES)\n"
      "       ---------------------------------------\n"
      "\n"
      "        DISP.x, M   DISP.y, M     SLOPE     AXIAL, KN    LAT, KN    BM, KN- M   STRESS, KN/ M**2\n"
      "\n"
      "        4.0000E-03  8.0000E-03 -2.0000E-04      2000.0      100.00     -40.000      2.4690E+04 \n"
      "\n"
      "\n"
      "        * EFFECTS FOR LATERALLY LOADED PILE *   \n"
      "\n"
      "\n"
      "       x        DISPL.      BENDING      SHEAR    \n"
      "                 y-DIR      MOMENT       FORCE    \n"
      "       M           M         KN- M         KN     \n"
      "  **********  **********  **********  **********  \n"
      "       0.0000  8.0000E-03     -20.000     -10.000\n"
      "       1.5000  1.0000E-02      0.0000     -10.000\n"
      "       3.0000  1.2000E-02      20.000     -10.000\n";
  EXPECT_EQ(t.text(kRes), expected);
  // No envelope heading and no status line for the case just solved.
  EXPECT_EQ(t.h.t.read(kStat), "");
}

// The summary table of the pile-top reactions in global axes, on the summary
// report and on the summary scratch: three forces and the head stress of
// record 2, the extremes over the rows and the rows where they occur.
TEST(Envewr2d, PlaneSummaryTableByteForByte) {
  PlaneTables t;
  ENVEWR2D(t.c, 0, 0);
  const std::string on18 =
      "\n"
      "       * PILE TOP REACTIONS *\n"
      "\n"
      "       PILE GROUP  FOR. X, KN   FOR. Y, KN   MOM Z, KN- M  STRESS, KN/ M**2\n"
      "       **********  ***********  ***********  ************  ****************\n"
      "            1           1000.0       50.000      -20.000   1.2345E+04   \n"
      "            2           2000.0       100.00      -40.000   2.4690E+04   \n"
      "\n"
      "         MINIMUM        1000.0       50.000      -40.000   1.2345E+04   \n"
      "         Pile G.        1            1            2            1\n"
      "         MAXIMUM        2000.0       100.00      -20.000   2.4690E+04   \n"
      "         Pile G.        2            2            1            2\n"
      "\n";
  const std::string on30 =
      "\n"
      "       * PILE TOP REACTIONS, GLOBAL *\n"
      "                   FOR. X, KN   FOR. Y, KN   MOM Z, KN- M  STRESS, KN/ M**2\n"
      "                   ***********  ***********  ************  ****************\n"
      "         MINIMUM        1000.0       50.000      -40.000   1.2345E+04   \n"
      "         Pile G.        1            1            2            1\n"
      "         MAXIMUM        2000.0       100.00      -20.000   2.4690E+04   \n"
      "         Pile G.        2            2            1            2\n"
      "\n";
  t.c.units.closeAll();
  EXPECT_NE(t.h.t.read(kSum).find(on18), std::string::npos) << t.h.t.read(kSum);
  EXPECT_NE(t.h.t.read(kSumSc).find(on30), std::string::npos) << t.h.t.read(kSumSc);
}

// The maximum envelope of the combinations: the headings on every unit, the
// cap table from the cap envelope, the status lines; print level 1 gives the
// pile-top tables but no node tables. The load-case envelope at print level
// 0: no pile tables at all, while the graph data, the records and the
// summary still follow.
TEST(Envewr2d, EnvelopesHeadingsCapTableAndPrintLevels) {
  {
    PlaneTables t;
    LoadTab& lt = t.c.input.LOADTAB;
    lt.ICOMB = 1;
    lt.combs.resize(1);
    lt.ENVSEL[1].printLevel = 1;
    t.c.results.CAPENVMAX = {0, 3000.0, -12.5, 450.0, 0, 0, 0, 0.0025, 1.5e-5, 1.6667e-4, 0, 0, 0};
    ENVEWR2D(t.c, 2, 2);
    const std::string r16 = t.text(kRes);
    const std::string head =
        "\n\n\n"
        "     LOAD COMB. ENV : 2\n"
        "     COMB. NAME     : MAXIMUM ENVELOPE\n"
        "\n\n\n"
        "     * TABLE L *   COMPUTATION ON PILE CAP\n"
        "\n\n"
        "     * EQUIVALENT CONCENTRATED LOAD AT ORIGIN *\n"
        "\n"
        "             VERT. LOAD,  KN    HORI. LOAD,  KN    MOMENT, KN- M\n"
        "                   3000.00          -12.5000           450.000 \n"
        "\n\n"
        "     * DISPLACEMENT OF GROUPED PILE FOUNDATION AT ORIGIN *\n"
        "\n"
        "                VERTICAL, M      HORIZONTAL, M    ROTATION,RAD\n"
        "               2.50000E-03       1.50000E-05       1.66670E-04 \n"
        "\n\n\n"
        "     * TABLE M *   COMPUTATION ON INDIVIDUAL PILE\n";
    EXPECT_EQ(r16.substr(0, head.size()), head);
    EXPECT_EQ(t.h.t.read(kSum).substr(0, head.size()), head);
    EXPECT_EQ(t.h.t.read(kStat), "LOAD COMB. ENV : 2\n      MAXIMUM ENVELOPE\n    1 CALCULATED AND PRINTED\n");
    const std::string g14 = t.h.t.read(kGraph);
    const std::string g = std::string("LOAD COMB. ENV : 2\n"
                          "     * TABLE L *   COMPUTATION ON PILE CAP\n"
                          "* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *\n"
                          "        3000.00000            -12.5000000             450.000000      \n"
                          "* DISPLACEMENT OF PILE CAP AT ORIGIN *\n"
                          "    2.50000000E-03         1.50000000E-05         1.66670000E-04      \n"
                          "* TABLE M *   COMPUTATION ON INDIVIDUAL PILE\n");
    EXPECT_EQ(g14.substr(0, g.size()), g);
    EXPECT_NE(r16.find("* PILE GROUP *     2"), std::string::npos);
    EXPECT_EQ(r16.find("* EFFECTS FOR LATERALLY LOADED PILE *"), std::string::npos);
  }
  {
    PlaneTables t;
    t.c.input.LOADTAB.ENVSEL[0].printLevel = 0;
    ENVEWR2D(t.c, 1, 1);
    const std::string r16 = t.text(kRes);
    EXPECT_EQ(r16.find("* PILE GROUP *"), std::string::npos);
    EXPECT_NE(r16.find("LOAD CASE ENV : 1"), std::string::npos);
    EXPECT_EQ(t.h.t.read(kStat), "LOAD CASE ENV : 1\n      MINIMUM ENVELOPE\n    1 CALCULATED AND PRINTED\n");
    EXPECT_NE(t.h.t.read(kGraph).find("* PILE GROUP *     2"), std::string::npos);
    EXPECT_NE(t.h.t.read(kSum).find("* MAXIMUM VALUES AND LOCATIONS *"), std::string::npos);
    EXPECT_FALSE(t.h.t.read(kExtr).empty());
  }
}

// The two sections of every row on one and on two threads: the same files.
TEST(Envewr2d, OneAndTwoThreadsWriteTheSameFiles) {
  std::vector<std::string> files[2];
  for (int threads : {1, 2}) {
    PlaneTables t;
    t.c.solv.THREADREQ = threads;
    ENVEWR2D(t.c, 0, 0);
    EXPECT_EQ(t.c.solv.timing.threadsMax, threads);
    t.c.units.closeAll();
    for (int rec : {kRes, kSum, kSumSc, kGraph, kExtr}) files[threads - 1].push_back(t.h.t.read(rec));
  }
  EXPECT_EQ(files[0], files[1]);
}

// Seventy rows (two ordered blocks of rows) on one, three and four threads:
// the rows are written in their order, the same files on every count.
TEST(Envewr2d, ManyRowsOnSeveralThreadsWriteTheSameFiles) {
  constexpr int kRows = 70;
  std::vector<std::string> one;
  for (int threads : {1, 3, 4}) {
    PlaneTables t(kRows);
    t.c.solv.THREADREQ = threads;
    ENVEWR2D(t.c, 0, 0);
    EXPECT_EQ(t.c.solv.timing.threadsMax, threads);
    t.c.units.closeAll();
    std::vector<std::string> files;
    for (int rec : {kRes, kSum, kSumSc, kGraph, kExtr}) files.push_back(t.h.t.read(rec));
    if (threads == 1) {
      // Every row once, in row order, on the results report.
      std::size_t at = 0;
      for (int p = 1; p <= kRows; ++p) {
        char group[40];
        std::snprintf(group, sizeof group, "* PILE GROUP *%6d", p);
        const std::size_t next = files[0].find(group, at);
        ASSERT_NE(next, std::string::npos) << "row " << p;
        at = next + 1;
      }
      one = files;
    } else {
      EXPECT_EQ(files, one) << threads << " threads";
    }
  }
}

}  // namespace
}  // namespace kelmo
