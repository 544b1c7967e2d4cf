// The echo of the requested p-y curves and Table G (input p-y curves), and
// the user p-y curve table USERPYSET that Table G is written from.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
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

using test::HandContext;
using test::TempRun;
using test::fixtureRunStatus;

std::string dataFile(const std::string& name) { return std::string(KELMO_TEST_DATA) + "/" + name; }

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> splitLines(const std::string& t) {
  std::vector<std::string> out;
  std::istringstream in(t);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// The fixture read and converted in a hand-built context (unit system
// replaced when `unitsys` is not 0), then the two echo routines alone.
struct Echoed {
  HandContext h{{6}};  // the echo report
  RunContext& c = *h.c;
  explicit Echoed(const std::string& fixture, int unitsys = 0) {
    std::vector<std::string> lines = splitLines(readText(dataFile(fixture)));
    if (unitsys != 0) lines[3] = std::to_string(unitsys) + lines[3].substr(lines[3].find(' '));
    // The flexible cap's position is in the model's unit, not converted: in
    // metres the fixture's 5 and 4 in, which keep the piles on the cap.
    if (unitsys == 2 && lines.size() > 12 && lines[12] == "5.0 4.0 8 6 3.0E6 0.2") lines[12] = "0.127 0.1016 8 6 3.0E6 0.2";
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    h.t.writeInput(text);
    c.units[unit::kInput].open(h.t.path(5).string(), UnitMode::Read, "input data file", kStatusInputData);
    RunStatus status(0);
    READINPUT(c, status);
    UNITNORM(c, status);
    c.units[unit::kInput].close();
    // Only the two routines' lines: the report headers go.
    c.units[unit::kEcho].open(h.t.path(6).string(), UnitMode::Write, "test");
    echoPyRequests(c, status);
    echoUserPy(c, status);
    EXPECT_EQ(status, 0);
  }
  std::vector<std::string> echo() { return splitLines(h.text(6)); }
};

const std::vector<std::string> kTableGInchPound = {
    "",
    "",
    "",
    "     * TABLE G *   INPUT P-Y CURVES",
    "",
    "       NUM OF SETS :  2",
    "",
    "",
    "       SET  1          NUM OF CURVES  3",
    "",
    "",
    "        CURVE       1      DISTANCE FROM ORIGIN (X-COORD.)      0.00000 FT",
    " ",
    "            POINT             P LBS                 Y IN",
    "              1                0.00000              0.00000 ",
    "              2                100.000              0.50000 ",
    "              3                150.000              1.00000 ",
    "",
    "        CURVE       2      DISTANCE FROM ORIGIN (X-COORD.)      20.0000 FT",
    " ",
    "            POINT             P LBS                 Y IN",
    "              1                0.00000              0.00000 ",
    "              2                120.000              0.25000 ",
    "              3                300.000              1.00000 ",
    "              4                320.500              2.00000 ",
    "",
    "        CURVE       3      DISTANCE FROM ORIGIN (X-COORD.)      40.0000 FT",
    " ",
    "            POINT             P LBS                 Y IN",
    "              1                0.00000              0.00000 ",
    "              2                400.000              1.00000 ",
    "",
    "",
    "       SET  2          NUM OF CURVES  1",
    "",
    "",
    "        CURVE       1      DISTANCE FROM ORIGIN (X-COORD.)      12.5000 FT",
    " ",
    "            POINT             P LBS                 Y IN",
    "              1                0.00000              0.00000 ",
    "              2                12345.7          1.00000E-03 ",
};

const std::vector<std::string> kRequestsFeet = {
    "",
    "",
    "     * DATA TO PRINT GENERATED P-Y CURVES *",
    "",
    "      NUMBER OF CURVES TO PRINT :     3",
    "",
    "       CURVE NUMBER     PILE GROUP         DEPTH (FT)   ",
    "            1               1                 5.00000 ",
    "            2               2                 12.0000 ",
    "            3               4                 35.5000 ",
};

TEST(EchoPyReq, RequestsAndTableGInchPound) {
  Echoed e("userpy_space.inp");
  std::vector<std::string> expected = kRequestsFeet;
  expected.insert(expected.end(), kTableGInchPound.begin(), kTableGInchPound.end());
  EXPECT_EQ(e.echo(), expected);
  // USERPYSET holds the curves in internal units: depths in inches, p and y
  // as given.
  const UserPyTables& t = e.c.userpy;
  EXPECT_EQ(t.NPYSETS, 2);
  EXPECT_EQ(t.PYSETNCRV(1), 3);
  EXPECT_EQ(t.PYSETNCRV(2), 1);
  EXPECT_EQ(t.PYSETNPT(2, 1), 4);
  EXPECT_EQ(t.PYSETY(0, 2, 1), 240.0);
  EXPECT_EQ(t.PYSETY(0, 3, 1), 480.0);
  EXPECT_EQ(t.PYSETP(4, 2, 1), 320.5);
  EXPECT_EQ(t.PYSETY(4, 2, 1), 2.0);
  EXPECT_EQ(t.PYSETP(2, 1, 2), 12345.678);
}

TEST(EchoPyReq, MetreKilonewtonLabelsAndUnconvertedDepths) {
  Echoed e("userpy_space.inp", 2);
  const auto lines = e.echo();
  ASSERT_EQ(lines.size(), kRequestsFeet.size() + kTableGInchPound.size());
  EXPECT_EQ(lines[6], "       CURVE NUMBER     PILE GROUP         DEPTH ( M)   ");
  EXPECT_EQ(lines[8], "            2               2                 12.0000 ");
  EXPECT_EQ(lines[10 + 18], "        CURVE       2      DISTANCE FROM ORIGIN (X-COORD.)      20.0000  M");
  EXPECT_EQ(lines[10 + 20], "            POINT             P  KN                 Y  M");
  EXPECT_EQ(e.c.userpy.PYSETY(0, 2, 1), 20.0);
}

TEST(EchoPyReq, NoSetsNoTableGAndNoRequestsTitleOnly) {
  HandContext h{{6}};
  RunContext& c = *h.c;
  c.state.USERPYOPT = 1;
  c.state.PYOUTMODE = 1;
  c.input.PYUSERIN.NSETS = 0;
  c.input.PYREQ.NPYREQ = 0;
  // Left from an earlier fill: the table is rebuilt from the input.
  c.userpy.NPYSETS = 3;
  c.userpy.PYSETNCRV(1) = 2;
  RunStatus status(0);
  echoPyRequests(c, status);
  echoUserPy(c, status);
  EXPECT_EQ(c.userpy.NPYSETS, 0);
  EXPECT_EQ(c.userpy.PYSETNCRV(1), 0);
  EXPECT_EQ(h.text(6), "\n\n     * DATA TO PRINT GENERATED P-Y CURVES *\n");
}

// A curve of 50 points (the most the input may give) is kept whole and
// echoed point by point.
TEST(EchoPyReq, FiftyPointsPerCurve) {
  HandContext h{{6}};
  RunContext& c = *h.c;
  c.state.USERPYOPT = 1;
  PyUserIn& in = c.input.PYUSERIN;
  in.NSETS = 1;
  in.set.resize(1);
  in.set[0].curve.resize(1);
  UserPyCurveIn& cv = in.set[0].curve[0];
  for (int m = 0; m < 50; ++m) {
    cv.y.push_back(0.01 * m);
    cv.p.push_back(2.0 * m);
  }
  RunStatus status(0);
  echoUserPy(c, status);
  EXPECT_EQ(c.userpy.PYSETNPT(1, 1), 50);
  EXPECT_EQ(c.userpy.PYSETP(50, 1, 1), 98.0);
  EXPECT_EQ(c.userpy.PYSETY(50, 1, 1), 0.49);
  const auto lines = splitLines(h.text(6));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "             50                98.0000              0.49000 ");
}

// In a whole run the requests and Table G follow Table F, in this order.
TEST(EchoPyReq, PlacedAfterTableFInAWholeRun) {
  TempRun t;
  t.writeNames();
  t.copyInput(dataFile("userpy_space.inp"));
  ASSERT_EQ(t.run(), fixtureRunStatus("userpy_space.inp")) << t.read(10);
  const auto lines = t.lines(6);
  auto find = [&](const std::string& s) {
    return std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(s) != std::string::npos; });
  };
  const auto f = find("* TABLE F *");
  const auto r = find("* DATA TO PRINT GENERATED P-Y CURVES *");
  ASSERT_NE(f, lines.end());
  ASSERT_NE(r, lines.end());
  EXPECT_LT(f, r);
  std::vector<std::string> expected = kRequestsFeet;
  expected.insert(expected.end(), kTableGInchPound.begin(), kTableGInchPound.end());
  const std::vector<std::string> got(r - 2, std::min(lines.end(), r - 2 + static_cast<std::ptrdiff_t>(expected.size())));
  EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace kelmo
