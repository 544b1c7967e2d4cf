// The end of the analysis: Table N and the plot file of whole runs, text and
// unformatted.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "control/end_run_fixture.h"
#include "run/hand_context.h"

namespace kelmo {
namespace {

using test::TempRun;

// Builds a whole run in a temporary directory in a fixed order: the names file, then the input
// text, then the run itself, whose return code replaces the initial -1 in status. lines() splits
// the text of one record into lines so blocks can be compared line by line.
struct WholeRun {
  TempRun t;
  int status = -1;
  explicit WholeRun(const std::string& input) {
    t.writeNames();
    t.writeInput(input);
    status = t.run();
  }
  std::vector<std::string> lines(int record) const { return test::splitLines(t.read(record)); }
};

// `count` lines from line `from` (0-based).
std::vector<std::string> slice(const std::vector<std::string>& l, std::size_t from, std::size_t count) {
  // A start past the end yields a single marker line, so comparing with an expected block fails
  // with a readable difference instead of an empty vector; the end is clipped to the size, so a
  // short tail returns fewer lines.
  if (from >= l.size()) return {"<past the end>"};
  return {l.begin() + static_cast<std::ptrdiff_t>(from),
          l.begin() + static_cast<std::ptrdiff_t>(std::min(l.size(), from + count))};
}

// Index of the first line equal to `line` at or after `from`.
std::size_t find(const std::vector<std::string>& l, const std::string& line, std::size_t from = 0) {
  // The search is linear and exact; no match returns l.size(), which callers compare against to
  // test for absence and may pass back as `from` to chain searches in file order.
  for (std::size_t i = from; i < l.size(); ++i)
    if (l[i] == line) return i;
  return l.size();
}

// Checks the file header, pile 1's section block, the first records of its p-y, axial and torsion
// blocks, and pile 2's battered section header from a space run.
TEST(PlotFile, SpaceRunHeaderAndFirstRecordsOfEveryBlock) {
  WholeRun r(test::fixtureText("plot_space.inp"));
  ASSERT_EQ(r.status, 0) << r.t.read(test::kLogRec);
  const auto l = r.lines(test::kPlotRec);
  // File header, then the section block of pile 1: length, head, the
  // orientation of a vertical pile, stations at the increment middles.
  const std::vector<std::string> section = {
      "         2         3         1",
      "         1         4         0",
      "             480.00000    ",
      "             0.0000000      -36.000000       0.0000000    ",
      "             1.0000000      6.12323400E-17   0.0000000    ",
      "           -6.12323400E-17   1.0000000       0.0000000    ",
      "             0.0000000      -0.0000000       1.0000000    ",
      "         1   60.0000",
      "             24.000000       100.00000       5000.0000       4000.0000       29000000.       7000.0000    ",
      "         2  180.0000",
  };
  EXPECT_EQ(slice(l, 0, section.size()), section);
  // The p-y block: node 1 lies over an increment whose middle is above the
  // ground surface (6 ft below the head): no points; node 2 carries 33. Node
  // 2 lies in the second layer, whose equivalent depth takes the resistance
  // of the layer above as the analysis of the load case has integrated it.
  const std::size_t py = find(l, "         1         5         1");
  // The first lines of the block are matched exactly, down to the printed digits of each
  // deflection and resistance pair.
  const std::vector<std::string> pyBlock = {
      "         1         5         1",
      "         1    0.0000",
      "         0         0         1",
      "         2  120.0000",
      "         1        33         1",
      "         1  -5.7600002      -42392.993    ",
      "         2  -4.8000000      -42392.993    ",
      "         3  -3.8400001      -39354.169    ",
  };
  EXPECT_EQ(slice(l, py, pyBlock.size()), pyBlock);
  // Starting at py makes the axial header found here the one after pile 1's p-y block; the third
  // field is 1, 2 or 3 for p-y, axial and torsion blocks in these tests.
  const std::size_t tz = find(l, "         1         5         2", py);
  const std::vector<std::string> tzBlock = {
      "         1         5         2",
      "         1    0.0000",
      "         0         0",
      "         2  120.0000",
      "         1        19",
      "         1  -10.000000      -18990.928    ",
      "         2 -0.50000000      -18990.928    ",
  };
  EXPECT_EQ(slice(l, tz, tzBlock.size()), tzBlock);
  const std::size_t tr = find(l, "         1         5         3", tz);
  const std::vector<std::string> trBlock = {
      "         1         5         3",
      "         1    0.0000",
      "         0         0",
      "         2  120.0000",
      "         1        19",
      "         1 -0.83333333      -227891.14    ",
  };
  EXPECT_EQ(slice(l, tr, trBlock.size()), trBlock);
  // Pile 2 is battered: alpha 30, beta 80 degrees.
  const std::size_t s2 = find(l, "         2         4         0", tr);
  // Pile 2's section header is searched from the torsion block, so it must follow pile 1's blocks.
  const std::vector<std::string> section2 = {
      "         2         4         0",
      "             480.00000    ",
      "             12.000000       36.000000       0.0000000    ",
      "            0.98480775      0.15038373      8.68240888E-02",
      "           -0.17364818      0.85286853      0.49240388    ",
      "             0.0000000     -0.50000000      0.86602540    ",
      "         1   72.0000",
  };
  EXPECT_EQ(slice(l, s2, section2.size()), section2);
  // Blocks in order: sections, p-y, axial, torsion for each pile.
  EXPECT_LT(py, tz);
  // Together with the check above, the block headers must appear in the order p-y, axial, torsion.
  EXPECT_LT(tz, tr);
  // Pile 2 also gets a torsion block, found after its section header.
  EXPECT_NE(find(l, "         2         5         3", s2), l.size());
}

// A plane run prints two coordinates per row and 2-by-2 orientation rows, and writes p-y and axial
// blocks but no torsion block.
TEST(PlotFile, PlaneRunHasNoTorsionBlock) {
  WholeRun r(test::fixtureText("plot_plane.inp"));
  ASSERT_EQ(r.status, 0) << r.t.read(test::kLogRec);
  const auto l = r.lines(test::kPlotRec);
  const std::vector<std::string> head = {
      "         2         2         2",
      "         1         4         0",
      "             15.000000    ",
      "             0.0000000      -1.2000000    ",
      "            0.17364818      0.98480775    ",
      "           -0.98480775      0.17364818    ",
      "         1    1.8750",
      "            0.60000000      0.28274300      6.36000000E-03   20000000.    ",
      "         2    5.6250",
  };
  EXPECT_EQ(slice(l, 0, head.size()), head);
  // Three listed deflections: five points, mirrored through the origin.
  const std::size_t py = find(l, "         1         5         1");
  const std::vector<std::string> pyBlock = {
      "         1         5         1",
      "         1    0.0000",
      "         1         5         1",
      "         1 -5.00000000E-02  -68.956630    ",
      "         2 -2.00000000E-02  -50.807679    ",
      "         3  5.00000000E-03   32.006832    ",
      "         4  2.00000000E-02   50.807679    ",
      "         5  5.00000000E-02   68.956630    ",
      "         2    3.7500",
  };
  EXPECT_EQ(slice(l, py, pyBlock.size()), pyBlock);
  const std::size_t tz = find(l, "         1         5         2", py);
  const std::vector<std::string> tzBlock = {
      "         1         5         2",
      "         1    0.0000",
      "         1        19",
      "         1 -0.25400001      -71.900750    ",
  };
  EXPECT_EQ(slice(l, tz, tzBlock.size()), tzBlock);
  // Searching from 0 and getting l.size() shows neither pile has a torsion header anywhere in the
  // file.
  EXPECT_EQ(find(l, "         1         5         3"), l.size());
  EXPECT_EQ(find(l, "         2         5         3"), l.size());
  // Pile 2 follows pile 1's axial block directly.
  const std::size_t s2 = find(l, "         2         4         0", tz);
  ASSERT_NE(s2, l.size());
  // s2 is the header, s2 + 1 the length, s2 + 2 the head coordinates, s2 + 3 the first orientation
  // row.
  EXPECT_EQ(l[s2 + 2], "            0.20000000       1.2000000    ");
  EXPECT_EQ(l[s2 + 3], "            6.12323400E-17   1.0000000    ");
}

// Items of a text record: integers (no point) and reals.
struct TextItems {
  // Parallel to v: entry j tells whether token j had neither a point nor an E.
  std::vector<bool> isInt;
  std::vector<double> v;
};
TextItems itemsOf(const std::string& line) {
  TextItems t;
  std::istringstream in(line);
  for (std::string tok; in >> tok;) {
    // For example "480.00000" and "6.12323400E-17" count as reals, "33" as an integer.
    const bool real = tok.find_first_of(".E") != std::string::npos;
    t.isInt.push_back(!real);
    // Integers are parsed as doubles too and cast back to int when compared.
    t.v.push_back(std::strtod(tok.c_str(), nullptr));
  }
  return t;
}

class Unformatted : public ::testing::TestWithParam<const char*> {};

// Runs each fixture twice, the second time with the option record's last field changed from 0 to
// 1, and checks that every raw record of the second plot file holds the same values as the
// matching text line of the first.
TEST_P(Unformatted, SameValuesInFramedRecords) {
  const std::string text = test::fixtureText(GetParam());
  const std::string opt = GetParam() == std::string("plot_space.inp") ? "1 3 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 "
                                                                       : "2 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 ";
  WholeRun formatted(text);
  WholeRun binary(test::replaced(text, opt + "0", opt + "1"));
  ASSERT_EQ(formatted.status, 0);
  ASSERT_EQ(binary.status, 0);
  const auto lines = formatted.lines(test::kPlotRec);
  const auto recs = test::rawRecords(binary.t.read(test::kPlotRec));
  ASSERT_EQ(recs.size(), lines.size());
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const TextItems t = itemsOf(lines[k]);
    std::size_t bytes = 0;
    // Expected record length: 4 bytes per integer, 8 per real; "         1   60.0000" gives 4 + 8
    // = 12.
    for (bool i : t.isInt) bytes += i ? 4 : 8;
    ASSERT_EQ(recs[k].size(), bytes) << "record " << k + 1 << ": " << lines[k];
    std::size_t off = 0;
    for (std::size_t j = 0; j < t.v.size(); ++j) {
      if (t.isInt[j]) {
        EXPECT_EQ(test::intAt(recs[k], off), static_cast<int>(t.v[j])) << "record " << k + 1;
        off += 4;
      } else {
        const double v = test::realAt(recs[k], off);
        // The tolerance is 1e-7 relative (at least 1e-7) plus 5e-5 absolute, enough for the
        // rounding of the printed text against the stored value.
        EXPECT_NEAR(v, t.v[j], 1e-7 * std::max(1.0, std::fabs(v)) + 5e-5) << "record " << k + 1 << ": " << lines[k];
        off += 8;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(PlotFile, Unformatted, ::testing::Values("plot_space.inp", "plot_plane.inp"));

TEST(PlotFile, NotWrittenWithoutThePlotOption) {
  const std::string text = test::fixtureText("plot_space.inp");
  // Clears the plot flag in the record ahead of the PILE CAP line, then drops everything from the
  // PLOT section on; if that section were absent, npos would keep the whole text.
  std::string noPlot = test::replaced(text, "0 0 0 0 0 0 0 0 1 0\nPILE CAP", "0 0 0 0 0 0 0 0 0 0\nPILE CAP");
  noPlot = noPlot.substr(0, noPlot.find("PLOT\n4 0 0"));
  WholeRun r(noPlot);
  ASSERT_EQ(r.status, 0) << r.t.read(test::kLogRec);
  // The plot record is still created, only left empty, and the echo carries no Table N.
  EXPECT_TRUE(r.t.exists(test::kPlotRec));
  EXPECT_EQ(r.t.read(test::kPlotRec), "");
  EXPECT_EQ(r.t.read(test::kEchoRec).find("* TABLE N *"), std::string::npos);
}

TEST(PlotFile, MoreDeflectionsThanThePlotCurvesHoldIsAnInputError) {
  // 25 deflections fit the plot curves; 26 do not.
  std::string list;
  // The list is "0.1" through "0.26", one per line.
  for (int k = 1; k <= 26; ++k) list += "0." + std::to_string(k) + "\n";
  const std::string text = test::fixtureText("plot_plane.inp");
  // Cutting at "0.26" keeps the first 25 entries, which must run; all 26 must fail as an input
  // error with status 41 and a log message naming the deflection count record.
  WholeRun ok(test::replaced(text, "4 1 0\n3\n0.005\n0.02\n0.05\n", "4 1 0\n25\n" + list.substr(0, list.rfind("0.26"))));
  EXPECT_EQ(ok.status, 0) << ok.t.read(test::kLogRec);
  WholeRun bad(test::replaced(text, "4 1 0\n3\n0.005\n0.02\n0.05\n", "4 1 0\n26\n" + list));
  EXPECT_EQ(bad.status, 41);
  EXPECT_NE(bad.t.read(test::kLogRec).find("plot section, deflection count record"), std::string::npos)
      << bad.t.read(test::kLogRec);
}

// The Table N title must be preceded by five blank lines and followed by two blanks and the
// generated-curve header.
TEST(TableN, TitleBeforeTheGeneratedCurves) {
  WholeRun r(test::fixtureText("pyreport_space.inp"));
  ASSERT_EQ(r.status, 0) << r.t.read(test::kLogRec);
  const auto e = r.lines(test::kEchoRec);
  const std::size_t at = find(e, "     * TABLE N *   PRINTED P-Y CURVES");
  ASSERT_NE(at, e.size());
  // Guards the unsigned subtraction at - 5 below, which would wrap for a title near the top.
  ASSERT_GE(at, 5u);
  for (std::size_t k = at - 5; k < at; ++k) EXPECT_EQ(e[k], "");
  EXPECT_EQ(slice(e, at + 1, 5),
            (std::vector<std::string>{"", "", "     * GENERATED P-Y CURVES *", "", "     NUMBER OF CURVES  :    7"}));
  // Without the plot option the plot file stays empty.
  EXPECT_EQ(r.t.read(test::kPlotRec), "");
}

}  // namespace
}  // namespace kelmo
