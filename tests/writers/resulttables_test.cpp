// Result-table routines and the pile summary tables: the print selection,
// the heading and node rows of a pile's table, the graph-data rows, the
// pile-extremes scratch records and the summary tables read back from them.
#include "writers/resulttables.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "writers/pilesummary.h"
#include "run/abort.h"
#include "run/decimal_comma.h"
#include "run/hand_context.h"
#include "run/labels.h"
#include "run/reader.h"
#include "run/tables.h"

namespace kelmo {
namespace {

using test::HandContext;
// Records of the run-file list: results 16, summary 18, graph data 14,
// pile extremes 13, summary scratch 30.
constexpr int kRes = 7, kSum = 8, kGraph = 12, kExtr = 17, kSumSc = 26;

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

PrintFlags flagsOf(std::initializer_list<int> qs) {
  PrintFlags f{};
  for (int q : qs) f[static_cast<std::size_t>(q - 1)] = 1;
  return f;
}

// Inch/pound run with forces in kips, space wording.
void kipsSpace(RunContext& c) {
  c.state.UNITSYS = 1;
  c.state.KIPSOUT = 1;
  UNITLABELS(c.ustr, 1, 1);
  COLHEADERS(c.colhead, c.ustr, 3);
}

// A pile of three increments (rows 4 to 7): displacement y 0.05 per row
// (0.05 and 0.1 print in exponent form through SREAL),
// moment z -123456, 0, 123456, 246912 lb-in, stress 2500 psi, ratio 0.1000001.
NodeVals smallPile() {
  NodeVals v;
  for (int r = 4; r <= 7; ++r) {
    v(rq::kDispy, r) = 0.05 * (r - 3);
    v(rq::kMomentz, r) = 123456.0 * (r - 5);
    v(rq::kStress, r) = 2500.0;
    v(rq::kDemCapMoment, r) = 0.1000001;
  }
  return v;
}

const PrintFlags kSel = flagsOf({rq::kDispy, rq::kMomentz, rq::kStress, rq::kDemCapMoment});

TEST(ResultTablesPrintFlags, SourceAndExclusions) {
  RunContext c;
  LoadTab& lt = c.input.LOADTAB;
  lt.cases.resize(2);
  lt.combs.resize(1);
  lt.cases[1].flags.fill(1);
  lt.combs[0].flags.fill(1);
  lt.ENVSEL[0].flags.fill(1);
  lt.ENVSEL[1].flags = flagsOf({2, 24});
  PrintFlags f;
  auto on = [&](std::initializer_list<int> qs) {
    for (int q = 1; q <= 25; ++q) {
      bool want = false;
      for (int k : qs) want = want || k == q;
      EXPECT_EQ(f[static_cast<std::size_t>(q - 1)], want ? 1 : 0) << "quantity " << q;
    }
  };
  // Load case 2, space, axial variation on with a pile lacking an axial curve:
  // everything but the combination-only ratios.
  lt.ICASE = 2;
  PRINTFLAGS(lt, 0, -1, 1, 3, f);
  on({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23});
  // Plane, axial-variation switch off.
  PRINTFLAGS(lt, 0, -1, 0, 2, f);
  on({2, 9, 12, 15, 19, 20, 22});
  // Every pile has an axial curve: no axial quantities even with the switch on.
  PRINTFLAGS(lt, 0, 1, 1, 3, f);
  on({2, 3, 4, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 20, 21, 22, 23});
  // A combination prints its ratios; its envelopes take the combination ENVSEL.
  lt.ICOMB = 1;
  PRINTFLAGS(lt, 0, -1, 1, 3, f);
  EXPECT_EQ(f[23], 1);
  EXPECT_EQ(f[24], 1);
  PRINTFLAGS(lt, 1, -1, 1, 3, f);
  on({2, 24});
  // Load-case envelopes never print the ratios.
  lt.ICOMB = 0;
  PRINTFLAGS(lt, 1, -1, 1, 3, f);
  EXPECT_EQ(f[23], 0);
  EXPECT_EQ(f[0], 1);
}

TEST(ResultTablesHeader, SpaceKipsAndPlaneMetric) {
  {
    HandContext h({kRes});
    kipsSpace(*h.c);
    TABHEADER(*h.c, kSel, 0);
    EXPECT_EQ(lines(h.text(kRes)), (std::vector<std::string>{
                                       "",
                                       "       x        DISPL.      MOMENT       TOTAL     DEM./CAP.  ",
                                       "                 y-DIR       z-DIR      STRESS      MOMENT    ",
                                       "      FT          IN        KIP-IN     KIP/IN**2              ",
                                       "  **********  **********  **********  **********  **********  ",
                                   }));
  }
  {
    // Plane wording, metre/kN, summary report (mode 1) and scratch (mode 2):
    // quantity 3 is blank in plane analysis, the pile column leads.
    HandContext h({kSum, kSumSc});
    RunContext& c = *h.c;
    c.state.UNITSYS = 2;
    UNITLABELS(c.ustr, -1, 0);
    COLHEADERS(c.colhead, c.ustr, 2);
    const PrintFlags f = flagsOf({rq::kDispy, rq::kMomentz, rq::kStress});
    TABHEADER(c, f, 1);
    TABHEADER(c, f, 2);
    const std::vector<std::string> want{
        "",
        "    PILE     DISPL.      BENDING      TOTAL    ",
        "              y-DIR      MOMENT      STRESS    ",
        "                M         KN- M      KN/ M**2  ",
        "   ******  **********  **********  **********  ",
    };
    EXPECT_EQ(lines(h.text(kSum)), want);
    EXPECT_EQ(lines(h.t.read(kSumSc)), want);
  }
}

TEST(ResultTablesNodeList, RowsStepsAndUnits) {
  struct Case {
    int n, every;
    std::vector<std::string> rows;
  };
  const std::string r4 = "       0.0000  5.0000E-02     -123.46      2.5000      0.1000";
  const std::string r6 = "       2.0000      0.1500      123.46      2.5000      0.1000";
  const std::string r7 = "       3.0000      0.2000      246.91      2.5000      0.1000";
  const std::string r5 = "       1.0000  1.0000E-01      0.0000      2.5000      0.1000";
  const std::vector<Case> cases{
      {7, 2, {r4, r6}},          // every second row from the head
      {7, 1, {r4, r5, r6, r7}},  // every row
      {7, 0, {r4}},              // head only
      {7, 9, {r4, r7}},          // head and tip
      {4, 3, {r4}},              // no increments: one row
      {3, 1, {}},                // nothing below the head row
  };
  for (const Case& k : cases) {
    HandContext h({kRes});
    kipsSpace(*h.c);
    NODELIST(*h.c, kSel, k.n, k.every, 12.0, smallPile());
    EXPECT_EQ(lines(h.text(kRes)), k.rows) << "n " << k.n << " every " << k.every;
  }
}

TEST(ResultTablesPlotRows, FlagsInternalUnitsAndTinyValues) {
  HandContext h({kGraph, kRes});
  kipsSpace(*h.c);
  NodeVals v = smallPile();
  v(rq::kDispy, 5) = 1e-60;
  v(rq::kStress, 4) = -1e-60;
  // Plane load case, axial-variation switch off.
  PLOTROWS(*h.c, 5, -1, 0, 0, 2, 12.0, v);
  NODELIST(*h.c, kSel, 5, 1, 12.0, v);
  // The same pile on the results report: feet and kip-in.
  EXPECT_EQ(lines(h.text(kRes)).at(0), "       0.0000  5.0000E-02     -123.46      0.0000      0.1000");
  const auto out = lines(h.t.read(kGraph));
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0], "        25    0    1    0    0    0    0    0    0    1    0    0    1    0    0    1    0"
                    "    0    0    1    1    0    1    0    0    0");
  // Position in inches and the moment in lb-in: no conversion on unit 14; the
  // tiny values are written as 0.
  EXPECT_EQ(out[1], "         0.0000000      5.00000000E-02  -123456.00       0.0000000       0.0000000    "
                    "   0.0000000       0.0000000       0.0000000    ");
  EXPECT_EQ(out[2], "         12.000000       0.0000000       0.0000000       0.0000000       0.0000000    "
                    "   2500.0000       0.0000000       0.0000000    ");
}

// One pile's eight scratch records: head values in HEADRES order (i + 1) *
// 1000 + 0.5, forces through FORCEOUT (kips), extremes over rows 4 .. 7.
TEST(ResultTablesScratch, RecordsOfOnePile) {
  HandContext h({});
  RunContext& c = *h.c;
  kipsSpace(c);
  openExtremes(c);
  std::array<double, hr::kRows> head{};
  for (int i = 0; i < hr::kRows; ++i) head[static_cast<std::size_t>(i)] = 1000.0 * (i + 1) + 0.5;
  PILEHEADOUT(c, 3, head);
  NodeVals v = smallPile();
  v(rq::kDispy, 6) = -0.25;  // minimum at 2 ft, maximum at the tip (3 ft)
  v(rq::kStress, 6) = 2500.0;  // ties keep the upper row: position 0
  PILEEXTOUT(c, 3, 7, 12.0, v);
  const auto out = lines(h.text(kExtr));
  ASSERT_EQ(out.size(), 8u);
  EXPECT_EQ(out[0], "          3        1000.5        2000.5        3000.5        4000.5        5000.5        6000.5    ");
  EXPECT_EQ(out[1], "          3        7.0005        8.0005        9.0005        10.001        11.001        12.001"
                    "        13.001    ");
  EXPECT_EQ(out[2], "          3        14001.        15001.        16001.        17001.        18001.        19001.    ");
  EXPECT_EQ(out[3], "          3        20.000        21.000        22.000        23.000        24.000        25.000"
                    "        26.000    ");
  auto cols = [](const std::string& lead, const std::vector<std::string>& vals) {
    std::string s = lead;
    for (const auto& x : vals) s += x;
    return s;
  };
  const std::string z5 = "   0.00000E+00";
  std::vector<std::string> mn(25, z5), mx(25, z5), pmn(25, "        0.0000"), pmx(25, "        0.0000");
  mn[1] = "  -0.25000E+00";
  mx[1] = "   0.20000E+00";
  mn[8] = "  -0.12346E+03";  // kip-in
  mx[8] = "   0.24691E+03";
  mn[18] = mx[18] = "   0.25000E+01";  // ksi
  mn[23] = mx[23] = "   0.10000E+00";
  pmn[1] = "        2.0000";
  pmx[1] = "        3.0000";
  pmx[8] = "        3.0000";
  EXPECT_EQ(out[4], cols("        3  ", mn));
  EXPECT_EQ(out[5], cols("     x(FT) ", pmn));
  EXPECT_EQ(out[6], cols("        3  ", mx));
  EXPECT_EQ(out[7], cols("     x(FT) ", pmx));
}

// Two piles on the scratch file: pile 1 the head values above and the small
// pile, pile 2 the negated head values and a pile with no increments.
struct ResultTablesTwoPiles : ::testing::Test {
  HandContext h{kSum, kSumSc};
  void SetUp() override {
    RunContext& c = *h.c;
    kipsSpace(c);
    c.state.NPILES = 2;
    openExtremes(c);
    std::array<double, hr::kRows> head{};
    for (int i = 0; i < hr::kRows; ++i) head[static_cast<std::size_t>(i)] = 1000.0 * (i + 1) + 0.5;
    PILEHEADOUT(c, 1, head);
    PILEEXTOUT(c, 1, 7, 12.0, smallPile());
    for (double& x : head) x = -x;
    PILEHEADOUT(c, 2, head);
    PILEEXTOUT(c, 2, 4, 12.0, smallPile());
  }
};

TEST_F(ResultTablesTwoPiles, GlobalDisplacementTable) {
  PILETOPTAB(*h.c, 1, 1, kSel);
  EXPECT_EQ(lines(h.text(kSum)),
            (std::vector<std::string>{
                "       * PILE TOP DISPLACEMENTS *",
                "",
                "      PILE GROUP   DISP. X,IN   DISP. Y,IN   DISP. Z,IN   ROT. X,RAD   ROT. Y,RAD   ROT. Z,RAD",
                "      **********  ***********  ***********  ***********  ***********  ***********  ***********",
                "          1            1000.5       2000.5       3000.5       4000.5       5000.5       6000.5 ",
                "          2           -1000.5      -2000.5      -3000.5      -4000.5      -5000.5      -6000.5 ",
                "",
                "       MINIMUM        -1000.5      -2000.5      -3000.5      -4000.5      -5000.5      -6000.5 ",
                "       Pile N.          2            2            2            2            2            2",
                "       MAXIMUM         1000.5       2000.5       3000.5       4000.5       5000.5       6000.5 ",
                "       Pile N.          1            1            1            1            1            1",
            }));
  EXPECT_EQ(lines(h.t.read(kSumSc)),
            (std::vector<std::string>{
                "",
                "       * PILE TOP DISPLACEMENTS, GLOBAL *",
                "                   DISP. X,IN   DISP. Y,IN   DISP. Z,IN   ROT. X,RAD   ROT. Y,RAD   ROT. Z,RAD",
                "                  ***********  ***********  ***********  ***********  ***********  ***********",
                "       MINIMUM        -1000.5      -2000.5      -3000.5      -4000.5      -5000.5      -6000.5 ",
                "       Pile N.          2            2            2            2            2            2",
                "       MAXIMUM         1000.5       2000.5       3000.5       4000.5       5000.5       6000.5 ",
                "       Pile N.          1            1            1            1            1            1",
            }));
}

TEST_F(ResultTablesTwoPiles, StressTableOnlyOnTheSummaryReport) {
  PILETOPTAB(*h.c, 2, 3, kSel);
  EXPECT_EQ(lines(h.text(kSum)), (std::vector<std::string>{
                                     "",
                                     "      PILE GROUP   STRESS,KIP/IN**2",
                                     "      **********  ****************",
                                     "          1            26.000 ",
                                     "          2           -26.000 ",
                                     "",
                                     "       MINIMUM        -26.000 ",
                                     "       Pile N.          2",
                                     "       MAXIMUM         26.000 ",
                                     "       Pile N.          1",
                                 }));
  EXPECT_EQ(h.t.read(kSumSc), "");
}

TEST_F(ResultTablesTwoPiles, EffectsTablesPrintTheFlaggedColumns) {
  PILETOPTAB(*h.c, 3, 2, kSel);
  const auto out = lines(h.text(kSum));
  const std::vector<std::string> want{
      "",
      "       * MAXIMUM VALUES AND LOCATIONS *",
      "",
      "    PILE     DISPL.      MOMENT       TOTAL     DEM./CAP.  ",
      "              y-DIR       z-DIR      STRESS      MOMENT    ",
      "               IN        KIP-IN     KIP/IN**2              ",
      "   ******  **********  **********  **********  **********  ",
      "        1       0.2000      246.91      2.5000    0.100000 ",
      "     x(FT)      3.0000      3.0000      0.0000      0.0000 ",
      "        2     0.050000     -123.46      2.5000    0.100000 ",
      "     x(FT)      0.0000      0.0000      0.0000      0.0000 ",
      "",
      "      Max.      0.2000      246.91      2.5000    0.100000 ",
      "   Pile N.       1           1           1           1       ",
  };
  EXPECT_EQ(out, want);
  // The scratch gets no heading of its own for the maxima, only the two lines.
  EXPECT_EQ(lines(h.t.read(kSumSc)), (std::vector<std::string>(want.end() - 2, want.end())));
}

TEST_F(ResultTablesTwoPiles, WholeSummaryReadsEveryPile) {
  PILESUM(*h.c, kSel);
  const auto out = lines(h.text(kSum));
  // Nine pile rows per pile and table set: 2 piles x (5 pile-top rows + 4 effect rows).
  int rows1 = 0, rows2 = 0;
  for (const auto& l : out) {
    if (l.rfind("          1 ", 0) == 0 || l.rfind("        1 ", 0) == 0) ++rows1;
    if (l.rfind("          2 ", 0) == 0 || l.rfind("        2 ", 0) == 0) ++rows2;
  }
  EXPECT_EQ(rows1, 7);
  EXPECT_EQ(rows2, 7);
  EXPECT_EQ(out.back(), "   Pile N.       1           1           1           1       ");
}

TEST(ResultTablesSummary, ShortScratchIsAnEngineFault) {
  HandContext h({kSum});
  RunContext& c = *h.c;
  kipsSpace(c);
  c.state.NPILES = 2;  // only one pile's records on the file
  openExtremes(c);
  std::array<double, hr::kRows> head{};
  PILEHEADOUT(c, 1, head);
  PILEEXTOUT(c, 1, 4, 12.0, smallPile());
  try {
    PILETOPTAB(c, 1, 1, kSel);
    FAIL() << "a missing pile was skipped";
  } catch (const RunAbort& e) {
    EXPECT_EQ(e.status(), kStatusInternal);
    EXPECT_NE(std::string(e.what()).find("pile entry 2"), std::string::npos) << e.what();
  }
  // The row of the pile before the fault is on the report, and nothing after it.
  const auto out = lines(h.text(kSum));
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back().rfind("          1 ", 0), 0u) << out.back();
}

// Scratch records are bounded like input lines: up to the reader's line
// limit a record is read whole (without its line end), past it, or at the
// end of the file, the run ends with a fault naming the file, pile and record.
TEST(ResultTablesSummary, ScratchRecordsAreBounded) {
  const std::size_t max = FreeReader::kMaxLine;
  struct Case {
    std::string file;
    std::string record;  // the record read, or the fault's words
    bool fault;
  };
  const std::vector<Case> cases = {
      {"abc \nnext\n", "abc ", false},
      {"last without line end", "last without line end", false},
      {std::string(max, 'x') + "\n", std::string(max, 'x'), false},
      {std::string(max + 1, 'x') + "\n", "longer than 65536 characters", true},
      {std::string(10 * max, 'x'), "longer than 65536 characters", true},
      {"", "missing", true},
  };
  for (const Case& k : cases) {
    std::istringstream in(k.file);
    std::string rec;
    try {
      extremesRecord(in, rec, "run.extr", 3, 5);
      EXPECT_FALSE(k.fault) << k.record;
      EXPECT_EQ(rec, k.record);
    } catch (const RunAbort& e) {
      EXPECT_TRUE(k.fault) << e.what();
      EXPECT_EQ(e.status(), kStatusInternal);
      EXPECT_EQ(std::string(e.what()), "PILETOPTAB: pile-extremes scratch file run.extr, pile entry 3, record 5: " + k.record);
    }
  }
}

// A summary table over a scratch file whose record is far too long ends with
// the fault instead of reading the record whole.
TEST(ResultTablesSummary, OverlongScratchRecordIsAnEngineFault) {
  HandContext h({kSum});
  RunContext& c = *h.c;
  kipsSpace(c);
  c.state.NPILES = 1;
  openExtremes(c);
  c.units[unit::kExtremes].close();
  std::ofstream(c.files.record(kExtr), std::ios::binary) << std::string(3 * FreeReader::kMaxLine, ' ') << "\n";
  try {
    PILETOPTAB(c, 1, 1, kSel);
    FAIL() << "an over-long record was read";
  } catch (const RunAbort& e) {
    EXPECT_EQ(e.status(), kStatusInternal);
    EXPECT_NE(std::string(e.what()).find("pile entry 1, record 1: longer than 65536 characters"), std::string::npos)
        << e.what();
  }
}

// The fields of a scratch record as the result pass writes them (fixed
// point, E or D exponents, an exponent of three digits without its letter,
// blanks anywhere, a blank field for 0) are read under a host's
// decimal-comma locale as in the C locale, and a field the pass never writes
// is unreadable in both.
TEST(ResultTablesSummary, ScratchFieldsReadAsInTheCLocale) {
  KELMO_DECIMAL_COMMA_LOCALE(german, test::LocaleScope::AlsoCxxGlobal);
  const struct {
    const char* pile;   // columns 6 to 11
    const char* field;  // the first value, columns 16 to 29
    const char* printed;  // as the table prints it (F13.4 or E13.4), or nullptr: unreadable
  } cases[] = {
      {"     1", "   4.30082E-02", "     0.043008"},
      {"     1", "       0.18902", "       0.1890"},
      {"     1", "   0.32016+102", "   3.2016+101"},
      {"     1", "  -0.32016-118", "       0.0000"},
      {"     1", "   -1.2500D+03", "      -1250.0"},
      {"    +1", "          +2.5", "       2.5000"},
      {"     1", "     1 234.5  ", "       1234.5"},
      {"     1", "              ", "       0.0000"},
      {"     1", "           1,5", nullptr},
      {"     1", "         1.5.0", nullptr},
      {"     1", " *************", nullptr},
      {"   1,0", "           1.5", nullptr},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.field);
    HandContext h({kSum});
    RunContext& c = *h.c;
    kipsSpace(c);
    c.state.NPILES = 1;
    openExtremes(c);
    c.units[unit::kExtremes].close();
    std::string first = "     " + std::string(k.pile) + "    " + k.field;
    for (int i = 1; i < 6; ++i) first += "           0.0";
    std::ofstream out(c.files.record(kExtr), std::ios::binary);
    out << first << "\n";
    for (int r = 2; r <= 8; ++r) out << "     record " << r << "\n";
    out.close();
    try {
      PILETOPTAB(c, 1, 1, kSel);
      ASSERT_NE(k.printed, nullptr) << "read";
      std::string row;
      for (const auto& l : lines(h.text(kSum)))
        if (l.rfind("          1     ", 0) == 0) row = l;
      EXPECT_EQ(row.substr(16, 13), k.printed) << row;
    } catch (const RunAbort& e) {
      EXPECT_EQ(k.printed, nullptr) << e.what();
      EXPECT_EQ(e.status(), kStatusInternal);
      EXPECT_NE(std::string(e.what()).find("pile entry 1, record 1: unreadable"), std::string::npos) << e.what();
    }
  }
}

TEST(ResultTablesSummary, TrackExtremesKeepTheEarlierPileOnTies) {
  std::array<int, 2> pmn{}, pmx{};
  std::array<double, 2> mn{}, mx{};
  TRACKINIT(1, 2, pmn, pmx, std::array<double, 2>{5.0, 1.0}, mn, mx);
  TRACKINIT(2, 2, pmn, pmx, std::array<double, 2>{5.0, -2.0}, mn, mx);
  TRACKINIT(3, 2, pmn, pmx, std::array<double, 2>{5.0, 3.0}, mn, mx);
  EXPECT_EQ(pmn, (std::array<int, 2>{1, 2}));
  EXPECT_EQ(pmx, (std::array<int, 2>{1, 3}));
  EXPECT_EQ(mn, (std::array<double, 2>{5.0, -2.0}));
  EXPECT_EQ(mx, (std::array<double, 2>{5.0, 3.0}));
  TRACKINIT(4, 0, pmn, pmx, std::array<double, 2>{-9.0, -9.0}, mn, mx);  // n 0: nothing
  EXPECT_EQ(mn[0], 5.0);
}

}  // namespace
}  // namespace kelmo
