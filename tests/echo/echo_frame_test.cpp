// The frame of the echo report, Table B and the cap width that the analysis
// uses, on whole engine runs of the fixtures and on contexts built by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "echo/echo.h"
#include "run/hand_context.h"
#include "run/labels.h"
#include "run/tables.h"

namespace kelmo {
namespace {

using Lines = std::vector<std::string>;

// Appends blanks until the string is n characters long, so s must be no longer than n. For
// example, pad("T", 80) gives "T" followed by 79 blanks.
std::string pad(const std::string& s, std::size_t n) { return s + std::string(n - s.size(), ' '); }
// For an empty or all-blank string, find_last_not_of returns npos and npos + 1 wraps to 0, so the
// whole string is erased and "" comes back.
std::string rtrim(std::string s) { return s.erase(s.find_last_not_of(' ') + 1); }

// Runs the whole engine on a copy of the input in a temporary run and returns the lines of file 6,
// which these tests read as the echo report.
Lines echoOfRun(const std::string& input) {
  test::TempRun t;
  t.writeNames();
  t.copyInput(input);
  // EXPECT rather than ASSERT, so the lines are still returned and the block checks still report
  // when the exit status differs from the one expected for the fixture.
  EXPECT_EQ(t.run(), test::fixtureRunStatus(input));
  return t.lines(6);
}

// Index of the first line equal to anchor but for trailing blanks, or -1.
int findLine(const Lines& lines, const std::string& anchor) {
  // Both sides are trimmed, so a report line padded with blanks matches an anchor written without
  // them; the first match wins.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (rtrim(lines[i]) == rtrim(anchor)) return static_cast<int>(i);
  }
  // -1 signals absence; callers either ASSERT_GE on it or compare it with a count.
  return -1;
}

// The lines from the first occurrence of block[0] on equal block, byte for
// byte (a line that ends in a blank-skip item is compared without its
// trailing blanks).
void expectBlock(const Lines& lines, const Lines& block) {
  // block.at(0) throws on an empty block, so every block needs its anchor line.
  const int at = findLine(lines, block.at(0));
  ASSERT_GE(at, 0) << "line not found: [" << block[0] << "]";
  for (std::size_t k = 1; k < block.size(); ++k) {
    // Line k of the block is matched against report line at + k, so the block must be contiguous
    // in the report.
    const std::size_t i = static_cast<std::size_t>(at) + k;
    // Stops this block with a message once the report ends, rather than indexing past its end.
    ASSERT_LT(i, lines.size()) << "report ends before [" << block[k] << "]";
    // ANALYSIS TYPE lines are written in the block without their trailing blanks, so only the
    // report side is trimmed here.
    if (block[k].starts_with("     ANALYSIS TYPE = ")) {
      EXPECT_EQ(rtrim(lines[i]), block[k]);
    } else {
      // All other lines must match exactly, trailing blanks included, since the expected strings
      // carry the report's field widths.
      EXPECT_EQ(lines[i], block[k]) << "line " << k << " after [" << block[0] << "]";
    }
  }
}

// KELMO_TEST_DATA is the fixture directory given at build time; the group4 example is reached
// relative to it.
const std::string kData = KELMO_TEST_DATA;
const std::string kBanner = "                *****     INPUT INFORMATION     *****";

// ---------------------------------------------------------------------------
// Whole runs.

TEST(EchoFrameRun, ExampleFrameAndTableB) {
  const Lines e = echoOfRun(kData + "/../../examples/group4/group4.inp");
  expectBlock(e, {
      kBanner,
      "",
      "",
      "     FOUR 24-IN STEEL PIPE PILES, 2 X 2 AT 6 FT, IN CLAY OVER SAND OVER STIFF CLAY   ",
      "",
      "     ANALYSIS TYPE = 3D ANALYSIS",
      "",
      "     GENERATE LOAD-DISP (AND T-R) CURVES BASED ON SOIL PROFILE",
      "",
      "     UNITS SYSTEM  = ENGL",
      "",
      "",
      "",
      "     * TABLE B *  PILE CAP OPTIONS",
      "",
      "     LENGTH,YY    ( FT ) =    10.00       ",
      "     WIDTH, ZZ    ( FT ) =    10.00       ",
      "     THICKNESS,XX ( FT ) =    3.000    ",
      "",
      "     * PILE CAP DIMENSIONS ARE NOT CONSIDERED",
      "       FOR THE PILE GROUP ANALYSIS ",
      "",
      "",
      "",
      "",
      "     * TABLE C *  LOAD AND CONTROL PARAMETERS",
  });
  // Six blank lines ahead of the banner.
  const int at = findLine(e, kBanner);
  // At least 7, so the six lines above the banner checked below lie at indices 1 and up.
  ASSERT_GE(at, 7);
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(e[static_cast<std::size_t>(at - k)], "") << k;
}

// The title line is 80 characters: a longer first line of the input is cut.
TEST(EchoFrameRun, LongTitleIsCutTo80Characters) {
  std::ifstream in(kData + "/../../examples/group4/group4.inp");
  std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  rest.erase(0, rest.find('\n'));
  test::TempRun t;
  t.writeNames();
  // The new title is longer than 80 characters; the expected echo below keeps only its first 80,
  // ending in "STIF".
  t.writeInput("GROUP OF FOUR 24-IN STEEL PIPE PILES, 2 X 2 AT 6 FT, IN CLAY OVER SAND OVER STIFF CLAY" + rest);
  // This input is written by hand, so status 0 is required instead of the fixture's recorded
  // status.
  ASSERT_EQ(t.run(), 0);
  const Lines e = t.lines(6);
  expectBlock(e, {
      kBanner,
      "",
      "",
      "     GROUP OF FOUR 24-IN STEEL PIPE PILES, 2 X 2 AT 6 FT, IN CLAY OVER SAND OVER STIF",
      "",
      "     ANALYSIS TYPE = 3D ANALYSIS",
  });
}

TEST(EchoFrameRun, SpaceFixtureEmbeddedCapWithGivenParameters) {
  const Lines e = echoOfRun(kData + "/input_space.inp");
  expectBlock(e, {
      "     ANALYSIS TYPE = 3D ANALYSIS",
      "",
      "     ADJUST DEPTH FOR BATTER PILES",
      "",
      "     GENERATE LOAD-DISP (AND T-R) CURVES BASED ON SOIL PROFILE",
      "",
      "     EXTEND INTERPOLATION FOR L-DP (AND T-R) CURVES",
      "",
      "     UNITS SYSTEM  = ENGL",
      "",
      "",
      "",
      "     * TABLE B *  PILE CAP OPTIONS",
      "",
      "     LENGTH,YY    ( FT ) =    10.00       ",
      "     WIDTH, ZZ    ( FT ) =    8.000       ",
      "     THICKNESS,XX ( FT ) =    3.000    ",
      "     EQ. DIAMETER ( FT ) =    2.500    ",
      "",
      "     * PILE CAP IS EMBEDDED AND PASSIVE EARTH",
      "       RESISTANCE IN FRONT OF PILE CAP WILL BE CONSIDERED",
      "",
      "     - USING EQUIVALENT LATERAL SPRING",
      "       INCREMENTS =    10",
      "     - USE FHD MODEL, PARAMETERS:    ",
      "       K50    (LBS/IN/IN) =    100.0       ",
      "       F ULT  (LBS/IN)    =    50.00       ",
      "       Y MAX  (IN)        =   0.5000    ",
      "",
      "",
      "",
      "     * TABLE C *  LOAD AND CONTROL PARAMETERS",
  });
}

// The title line is 5 blanks plus an 80-character title field, so the expected line is padded to
// 85.
TEST(EchoFrameRun, PlaneFixtureMetric) {
  const Lines e = echoOfRun(kData + "/input_plane.inp");
  expectBlock(e, {
      kBanner,
      "",
      "",
      pad("     PLANE ANALYSIS FIXTURE: TWO ROWS, METRIC", 85),
      "",
      "     ANALYSIS TYPE = 2D ANALYSIS",
      "",
      "     UNITS SYSTEM  = METR",
      "",
      "",
      "",
      "     * TABLE B *  PILE CAP OPTIONS",
      "",
      "     LENGTH,YY    (  M ) =    4.000       ",
      "     WIDTH, ZZ    (  M ) =    2.000       ",
      "     THICKNESS,XX (  M ) =    1.500    ",
      "",
      "     * PILE CAP IS EMBEDDED AND PASSIVE EARTH",
      "       RESISTANCE IN FRONT OF PILE CAP WILL BE CONSIDERED",
      "",
      "",
      "",
      "",
      "     * TABLE C *  LOAD AND CONTROL PARAMETERS",
  });
}

// ---------------------------------------------------------------------------
// Contexts built by hand.

struct HandFrame {
  // Only file 6 is opened, so echoFrame's report is the only output that is read.
  test::HandContext h{{6}};
  RunContext& c = *h.c;
  explicit HandFrame(int dim = 3, int unitsys = 1) {
    c.state.ANALDIM = dim;
    c.state.UNITSYS = unitsys;
    // The second argument is 1 for unit system 1, -1 for 2 and 0 for any other value.
    UNITLABELS(c.ustr, unitsys == 1 ? 1 : (unitsys == 2 ? -1 : 0), 0);
    // An 80-character title makes the echoed title line exactly 85 characters, which the test
    // checks exactly at index 9.
    c.titles.title[0] = pad("T", 80);
    // A value echoFrame must overwrite; each row checks that it becomes "END ".
    c.titles.endWord = "XXXX";
  }
  // Runs echoFrame once and splits file 6 into lines. A second call would read text that already
  // holds the first frame.
  Lines run() {
    echoFrame(c);
    Lines out;
    std::istringstream in(h.text(6));
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
};

// The rows show that the value 1 prints a line and 0 or 2 print none. The EXTEND line appears only
// when GENCURVEOPT is also 1: row 1 has EXTINTERP 1 and no such line. Unit systems 1, 2 and 3
// print ENGL, METR and OPEN.
TEST(EchoFrame, OptionLines) {
  const std::string batter = "     ADJUST DEPTH FOR BATTER PILES";
  const std::string gen = "     GENERATE LOAD-DISP (AND T-R) CURVES BASED ON SOIL PROFILE";
  const std::string ext = "     EXTEND INTERPOLATION FOR L-DP (AND T-R) CURVES";
  struct Row {
    int batterAdj, genCurve, extInterp, unitsys;
    Lines tail;  // the lines after the ANALYSIS TYPE line
  };
  const std::vector<Row> rows = {
      {0, 0, 1, 1, {"", "     UNITS SYSTEM  = ENGL"}},
      {0, 1, 0, 2, {"", gen, "", "     UNITS SYSTEM  = METR"}},
      {1, 1, 1, 3, {"", batter, "", gen, "", ext, "", "     UNITS SYSTEM  = OPEN"}},
      {2, 2, 1, 1, {"", "     UNITS SYSTEM  = ENGL"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("BATTERADJ " + std::to_string(r.batterAdj) + ", GENCURVEOPT " + std::to_string(r.genCurve) +
                 ", EXTINTERP " + std::to_string(r.extInterp));
    HandFrame t(3, r.unitsys);
    t.c.state.BATTERADJ = r.batterAdj;
    t.c.state.GENCURVEOPT = r.genCurve;
    t.c.state.EXTINTERP = r.extInterp;
    const Lines e = t.run();
    // No cap: nothing follows the units line.
    Lines want = {"", "", "", "", "", "", kBanner, "", "", pad("     T", 85), "", "     ANALYSIS TYPE = 3D ANALYSIS"};
    want.insert(want.end(), r.tail.begin(), r.tail.end());
    ASSERT_EQ(e.size(), want.size());
    // All lines are compared trimmed, with the title line then checked exactly to prove its
    // 85-character width.
    for (std::size_t k = 0; k < want.size(); ++k) EXPECT_EQ(rtrim(e[k]), rtrim(want[k])) << k;
    EXPECT_EQ(e[9], want[9]);
    EXPECT_EQ(t.c.titles.endWord, "END ");
  }
}

// The rows cover three cases. A space cap with CAPPASSOPT 0 gets its diagonal, sqrt(36^2 + 48^2) =
// 60. An embedded cap with a diameter gets the diameter, 30. A plane cap with no embedding keeps
// its width, 48. With a zero-size cap and CAPPASSOPT 0, no Table B is written.
TEST(EchoFrame, CapWidthReplacement) {
  // Internal lengths in inches: 36 x 48 in is a 3 x 4 ft cap.
  struct Row {
    const char* what;
    int dim, capPass;
    double length, width, thick, eqDiam;
    bool tableB;
    double widthAfter;
  };
  const std::vector<Row> rows = {
      {"no cap, space: no Table B, diagonal 0", 3, 0, 0, 0, 0, 0, false, 0.0},
      {"no cap, option 0 with diameter", 3, 0, 0, 0, 0, 30, false, 0.0},
      {"space diagonal", 3, 0, 36, 48, 12, 0, true, 60.0},
      {"space, embedded, equivalent diameter", 3, 1, 36, 48, 12, 30, true, 30.0},
      {"space, diameter without embedding", 3, 0, 36, 48, 12, 30, true, 60.0},
      {"plane keeps the width", 2, 0, 36, 48, 12, 0, true, 48.0},
      {"plane, embedded, equivalent diameter", 2, 2, 36, 48, 12, 30, true, 30.0},
      {"embedded cap of no size writes Table B", 3, 1, 0, 0, 0, 0, true, 0.0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    HandFrame t(r.dim);
    t.c.state.CAPPASSOPT = r.capPass;
    t.c.solv.CAPLENGTH = r.length;
    t.c.solv.CAPWIDTH = r.width;
    t.c.solv.CAPTHICK = r.thick;
    t.c.solv.CAPEQDIAM = r.eqDiam;
    const Lines e = t.run();
    EXPECT_EQ(findLine(e, "     * TABLE B *  PILE CAP OPTIONS") >= 0, r.tableB);
    EXPECT_EQ(t.c.solv.CAPWIDTH, r.widthAfter);
    // 48 inches is 4 ft, so Table B prints the width given as input even when CAPWIDTH is replaced
    // by 60.
    if (r.tableB && r.width == 48) {
      // The WIDTH line shows the input width.
      EXPECT_GE(findLine(e, "     WIDTH, ZZ    ( FT ) =    4.000       "), 0);
    }
  }
}

// Under CAPPASSOPT 2, method 0 prints LOAD and method 1 prints SPRING with NINC increments. Soil
// model 0 prints soil data, 1 prints FHD from soil parameters, and 5 prints the three FHD
// parameters. K50 = 12345.6 shows as 1.2346E+04.
TEST(EchoFrame, EmbeddedCapMethodLines) {
  struct Row {
    int method, soilModel;
    Lines block;  // from the embedded-cap lines on
  };
  const std::string embedded = "       RESISTANCE IN FRONT OF PILE CAP WILL BE CONSIDERED";
  const std::vector<Row> rows = {
      {0, 0, {embedded, "", "     - USING EQUIVALENT LATERAL LOAD", "     - USE SOIL MODEL FROM SOIL DATA"}},
      {1, 1, {embedded, "", "     - USING EQUIVALENT LATERAL SPRING", "       INCREMENTS =     4",
              "     - USE FHD MODEL BASED ON SOIL PARAMETERS"}},
      {0, 5, {embedded, "", "     - USING EQUIVALENT LATERAL LOAD", "     - USE FHD MODEL, PARAMETERS:    ",
              "       K50    (LBS/IN/IN) =   1.2346E+04   ", "       F ULT  (LBS/IN)    =    25.00       ",
              "       Y MAX  (IN)        =   0.2000    "}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("method " + std::to_string(r.method) + ", soil model " + std::to_string(r.soilModel));
    HandFrame t;
    t.c.state.CAPPASSOPT = 2;
    t.c.solv.CAPLENGTH = 36;
    // Resets the embedded-cap input to value-initialized fields before setting the fields each row
    // uses.
    t.c.input.CAPEMBED = {};
    t.c.input.CAPEMBED.CAPEMBMETH = r.method;
    t.c.input.CAPEMBED.soilModel = r.soilModel;
    t.c.input.CAPEMBED.NINC = 4;
    t.c.input.CAPEMBED.K50 = 12345.6;
    t.c.input.CAPEMBED.FULT = 25;
    t.c.input.CAPEMBED.YMAX = 0.2;
    const Lines e = t.run();
    expectBlock(e, r.block);
    // The block's last line must be the report's last line, so nothing follows the method lines.
    EXPECT_EQ(e.back(), r.block.back());
  }
  {
    SCOPED_TRACE("option 1: no method lines");
    HandFrame t;
    t.c.state.CAPPASSOPT = 1;
    t.c.solv.CAPLENGTH = 36;
    const Lines e = t.run();
    // Under option 1, the embedded-cap lines are followed only by a blank line and no method or
    // model lines.
    EXPECT_EQ(e[e.size() - 2], embedded);
    EXPECT_EQ(e.back(), "");
  }
}

}  // namespace
}  // namespace kelmo
