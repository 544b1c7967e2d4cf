// The plane pile summary tables read back from hand-written pile-extremes
// records: the pile-axis tables byte for byte with the kips labels (the
// stress column included), on the summary report and the summary scratch;
// the rows and extremes of the effects tables.
#include "writers/pilesummary2d.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "writers/resulttables.h"
#include "tables/results.h"
#include "run/hand_context.h"
#include "run/labels.h"
#include "run/tables.h"

namespace kelmo {
namespace {

using test::HandContext;
constexpr int kSum = 8, kSumSc = 26;

std::string field(const char* fmt, double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, fmt, v);
  return buf;
}

// Records 1-4: pile number and three or four values; records 5-8: pile
// number and 25 extremes, the length label and 25 positions.
std::string topRecord(int pile, const std::vector<double>& v) {
  std::string r = "     " + field("%6.0f", pile) + "      ";
  for (double x : v) r += field("%12.4E", x) + "  ";
  return r + "\n";
}
std::string extremesRecord(int pile, double base) {
  std::string r = " " + field("%8.0f", pile) + "  ";
  for (int q = 1; q <= 25; ++q) r += "  " + field("%12.5E", base * q);
  return r + "\n";
}
std::string positionsRecord(double base) {
  std::string r = "     x(FT) ";
  for (int q = 1; q <= 25; ++q) r += "   " + field("%11.4f", base * q);
  return r + "\n";
}

// Two rows; row 2 has the larger pile-axis displacements and the smaller
// forces. Printed effects: deflection and moment.
struct Summary {
  HandContext h{{kSum, kSumSc}};
  RunContext& c = *h.c;
  PrintFlags flags{};
  Summary() {
    c.state.UNITSYS = 1;
    c.state.ANALDIM = 2;
    c.state.NPILES = 2;
    UNITLABELS(c.ustr, 1, 1);
    COLHEADERS(c.colhead, c.ustr, 2);
    flags[rq::kDispy - 1] = flags[rq::kMomentz - 1] = 1;
    std::string text;
    for (int p = 1; p <= 2; ++p) {
      text += topRecord(p, {0.5 * p, 0.25 * p, -0.001 * p});
      text += topRecord(p, {120.0 * p, 8.5 * p, -300.0 * p, 12.0 * p});
      text += topRecord(p, {0.4 * p, 0.3 * p, -0.001 * p});
      text += topRecord(p, {100.0 / p, 7.25 / p, -250.0 / p, 11.0 / p});
      text += extremesRecord(p, -1.0 * p) + positionsRecord(0.5 * p);
      text += extremesRecord(p, 2.0 / p) + positionsRecord(1.5 / p);
    }
    // Written through the unit, as the result pass writes them: only a
    // scratch file written by the run is read back.
    openExtremes(c);
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) c.units[unit::kExtremes].line(l);
  }
};

TEST(PileSum2d, PileAxisTablesInKipsByteForByte) {
  Summary s;
  PILESUM2D(s.c, s.flags);
  const std::string sum = s.h.text(kSum), sc = s.h.t.read(kSumSc);
  const std::string local =
      "\n"
      "\n"
      "       THE PILE COORDINATE SYSTEM (LOCAL AXES)\n"
      "       ---------------------------------------\n"
      "\n"
      "       * PILE TOP DISPLACEMENTS *\n"
      "\n"
      "       PILE GROUP  DISP. x,IN   DISP. y,IN   ROT. z,RAD\n"
      "       **********  ***********  ***********  ***********\n"
      "            1           0.4000       0.3000  -1.0000E-03   \n"
      "            2           0.8000       0.6000  -2.0000E-03   \n"
      "\n"
      "         MINIMUM        0.4000       0.3000  -2.0000E-03   \n"
      "         Pile G.        1            1            2\n"
      "         MAXIMUM        0.8000       0.6000  -1.0000E-03   \n"
      "         Pile G.        2            2            1\n"
      "\n"
      "       * PILE TOP REACTIONS *\n"
      "\n"
      "       PILE GROUP   AXIAL,KIP   LAT. y,KIP   MOM z,KIP-IN  STRESS,KIP/IN**2\n"
      "       **********  ***********  ***********  ************  ****************\n"
      "            1           100.00       7.2500      -250.00       11.000   \n"
      "            2           50.000       3.6250      -125.00       5.5000   \n"
      "\n"
      "         MINIMUM        50.000       3.6250      -250.00       5.5000   \n"
      "         Pile G.        2            2            1            2\n"
      "         MAXIMUM        100.00       7.2500      -125.00       11.000   \n"
      "         Pile G.        1            1            2            1\n"
      "\n";
  const auto at = sum.find("\n\n       THE PILE COORDINATE SYSTEM");
  ASSERT_NE(at, std::string::npos) << sum;
  EXPECT_EQ(sum.substr(at, local.size()), local);
  const std::string local30 =
      "\n"
      "       * PILE TOP REACTIONS, LOCAL *\n"
      "                    AXIAL,KIP   LAT. y,KIP   MOM z,KIP-IN  STRESS,KIP/IN**2\n"
      "                   ***********  ***********  ************  ****************\n"
      "         MINIMUM        50.000       3.6250      -250.00       5.5000   \n"
      "         Pile G.        2            2            1            2\n"
      "         MAXIMUM        100.00       7.2500      -125.00       11.000   \n"
      "         Pile G.        1            1            2            1\n";
  EXPECT_NE(sc.find(local30), std::string::npos) << sc;
}

// The text after a title line and the empty line and four column-heading
// lines that follow it, up to the next empty line and two more lines.
std::string afterHeadings(const std::string& text, const std::string& title) {
  auto at = text.find(title);
  if (at == std::string::npos) return "";
  for (int k = 0; k < 6; ++k) at = text.find('\n', at) + 1;
  const auto end = text.find("\n\n", at);
  const auto stop = text.find('\n', text.find('\n', end + 2) + 1);
  return text.substr(at, stop + 1 - at);
}

// The effects tables of the deflection (quantity 2) and the moment (9): per
// row the printed extremes and the line of their positions, then the
// extremes over the rows with their rows; the minima also on the summary
// scratch. Row p has the minimum -p q at 0.5 p q and the maximum 2 q / p at
// 1.5 q / p.
TEST(PileSum2d, EffectsTablesRowsAndExtremes) {
  Summary s;
  PILESUM2D(s.c, s.flags);
  const std::string sum = s.h.text(kSum), sc = s.h.t.read(kSumSc);
  EXPECT_EQ(afterHeadings(sum, "       * MINIMUM VALUES AND LOCATIONS *\n"),
            "        1      -2.0000     -9.0000 \n"
            "     x(FT)      1.0000      4.5000 \n"
            "        2      -4.0000     -18.000 \n"
            "     x(FT)      2.0000      9.0000 \n"
            "\n"
            "      Min.     -4.0000     -18.000 \n"
            "   Pile N.       2           2       \n");
  EXPECT_EQ(afterHeadings(sum, "       * MAXIMUM VALUES AND LOCATIONS *\n"),
            "        1       4.0000      18.000 \n"
            "     x(FT)      3.0000      13.500 \n"
            "        2       2.0000      9.0000 \n"
            "     x(FT)      1.5000      6.7500 \n"
            "\n"
            "      Max.      4.0000      18.000 \n"
            "   Pile N.       1           1       \n");
  EXPECT_NE(sc.find("      Min.     -4.0000     -18.000 \n"
                    "   Pile N.       2           2       \n"
                    "      Max.      4.0000      18.000 \n"
                    "   Pile N.       1           1       \n"),
            std::string::npos)
      << sc;
}

}  // namespace
}  // namespace kelmo
