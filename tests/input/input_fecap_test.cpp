// The points the flexible cap's model places are checked when the input is
// read: a pile head or the cap origin outside the cap, the load ring of a
// torsion leaving it, a coordinate or a Poisson's ratio that the model's
// deck (five significant digits) would carry out of its range. Each ends
// the run with the input status (41) and a message naming the input line,
// before any deck is written. A thick cap without a torsion has no ring
// and is accepted. The torsion is the moment about X of the load as the
// analysis computes it, the axial parts of the distributed loads included:
// a bent cap under a lateral distributed load runs whatever its axial
// option, and is refused only where the load really turns it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "control/end_run_fixture.h"
#include "run/abort.h"
#include "run/run_fixture.h"

namespace kelmo::test {
namespace {

struct Change {
  const char* from;  // a whole line of the fixture, unique in it
  const char* to;
};

std::string edited(const std::vector<Change>& changes) {
  std::string text = fixtureText("flexcap_space.inp");
  for (const Change& c : changes) text = replaced(text, "\n" + std::string(c.from) + "\n", "\n" + std::string(c.to) + "\n");
  return text;
}

// The flexible-cap fixture's cap is 10 x 10 x 3 ft (line 6) at cap position
// 0, 0 in (line 7); its piles stand at +-3 ft (lines 63, 66, 69, 72); case 3
// pushes along Z at the origin (line 41).
struct CapPointRefusal {
  const char* name;
  std::vector<Change> changes;
  const char* message;  // in the log, after "input data file, "
};

const CapPointRefusal kRefusals[] = {
    {"PileOutsideTheCap",
     {{"0 -3 -3 0 90 0 0", "0 -6 -3 0 90 0 0"}},
     "line 63: pile-group section, pile group 1, record 3: the pile head at CorY -6, CorZ -3 FT (-72, -36 IN) lies "
     "outside the cap's outline (Y -60 to 60, Z -60 to 60 IN) of the flexible cap"},
    // 150 in for an 18 ft cap once ended the run naming "the point (84, 0)"
    // of the model's deck.
    {"CapOriginOutsideTheCap",
     {{"10 10 3 0 0 0", "18 10 3 0 0 0"}, {"0 0 2 2 1.0E12 0.2", "150 0 2 2 1.0E12 0.2"}},
     "line 7: pile-cap section, flexible-cap record: the cap position 150, 0 IN puts the cap origin, where the case "
     "loads act, outside the cap's outline (Y 42 to 258, Z -60 to 60 IN)"},
    // A cap 6 ft thick and 10 ft wide: the ring of radius 72 in leaves it.
    {"TorsionRingOutsideTheCap",
     {{"10 10 3 0 0 0", "10 10 6 0 0 0"}, {"0 0 0 40000 0 0 0 0 0", "0 0 0 40000 0 100000 0 0 0"}},
     "line 6: pile-cap section, pile-cap record: load case 3 puts a moment about X on the flexible cap, which the "
     "model carries on eight load points at 72 IN from the cap origin (the least of the cap's length, width and "
     "thickness); the point (72, 0 IN) lies outside the cap's outline (Y -60 to 60, Z -60 to 60 IN); to go on, "
     "analyse a rigid cap (item 4 of the option record at 0) or remove the moment about X from load case 3"},
    // 8333.3333 ft = 99999.9996 in is within the range, but the deck carries
    // it as 0.10000E+06; the cap reaches from the origin to 99999.9999 in.
    {"CoordinateTheDeckRoundsOutOfRange",
     {{"10 10 3 0 0 0", "8333.33333 10 3 0 0 0"},
      {"0 0 2 2 1.0E12 0.2", "49999.9999 0 2 2 1.0E12 0.2"},
      {"0 -3 -3 0 90 0 0", "0 8333.3333 -3 0 90 0 0"}},
     "line 63: pile-group section, pile group 1, record 3: the pile head at CorY 8333.3333, CorZ -3 FT lies beyond the "
     "coordinates the cap model's files carry (-9999.9999 to 99999.9999 IN) as the cap model's deck carries it "
     "(100000, -36 IN)"},
    // The deck once carried 0.999996 as 0.10000E+01, refused by the model.
    {"PoissonRatioTheDeckRoundsToOne",
     {{"0 0 2 2 1.0E12 0.2", "0 0 2 2 1.0E12 0.999996"}},
     "line 7: pile-cap section, flexible-cap record: Poisson's ratio must lie between -1 and 1 (exclusive), found "
     "0.999996 (1 to the five significant digits of the cap model's deck)"},
};

class FlexibleCapPoint : public ::testing::TestWithParam<CapPointRefusal> {};

TEST_P(FlexibleCapPoint, IsRefusedNamingTheInputLine) {
  const CapPointRefusal& r = GetParam();
  const auto t = wholeRun(edited(r.changes), kStatusInputData);
  const std::string log = t->read(kLogRec);
  EXPECT_NE(log.find(std::string("input data file, ") + r.message), std::string::npos) << log;
  EXPECT_FALSE(std::filesystem::exists(t->dir() / "kslab.dat"));
  EXPECT_FALSE(std::filesystem::exists(t->dir() / "fecap-deck.dat"));
}

INSTANTIATE_TEST_SUITE_P(InputFecap, FlexibleCapPoint, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<CapPointRefusal>& i) { return std::string(i.param.name); });

// Without a moment about X there is no load ring: the thick cap writes its
// decks (deck mode). The edge of the cap holds a pile.
TEST(InputFecap, ThickCapWithoutTorsionAndPileOnTheEdgeAreAccepted) {
  const auto t = wholeRun(edited({{"1 3 0 1 0 0 0 0 0 0 0 0 0 0 1 0 1 0 0 0 0", "1 3 0 2 0 0 0 0 0 0 0 0 0 0 1 0 1 0 0 0 0"},
                                  {"10 10 3 0 0 0", "10 10 6 0 0 0"},
                                  {"0 -3 -3 0 90 0 0", "0 -5 -3 0 90 0 0"}}));
  EXPECT_TRUE(std::filesystem::exists(t->dir() / "fecap-deck.dat"));
  EXPECT_NE(t->readName("fecap-deck.dat").find(" -0.60000E+02"), std::string::npos);
}

// A bent cap 12 x 1.0 x 0.9 m on four vertical 508 mm pipe piles in a row
// along Y (line 33 the first), 2000 kN down at the origin (line 18), and a
// stream load along Y on the piles (20 kN/m at the head, 0 at 5 m; line 20)
// with the distributed-load axial option on (line 13). The torsion ring
// (radius 0.9 m, the thickness) leaves the 1 m width: any moment about X is
// refused.
const char* const kBentCap = R"(BENT CAP 12 X 1.0 X 0.9 M ON FOUR VERTICAL PILES IN A ROW, DISTRIBUTED LOAD ALONG Y
UNITS: M, KN, MM (SECTIONS), KN/M3, KPA
* OPTIONS
2 3 0 1 0 0 0 0 0 0 0 0 0 0 1 0 1 0 0 0 0
* PILE CAP
12 1.0 0.9 0 0 0
0 0 6 1 2.7E7 0.2
* LOAD CASES
1 0 0 0 0
0 0 0 1 1 100 100
1.0E-4 1.0E-6 0.25 0.01
STREAM FLOW ON THE PILES
0 0 0 0 0 0 1 0
1 1 1.0 0 0 0 0 0 0
0
1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1
1
2000 0 0 0 0 0 0 0 0
1
0 1 1 4 1 1 1.0 0 0
0
* LOAD COMBINATIONS
0 0 0 0 0
* DISTRIBUTED LOAD SETS
1
2
0 20
5 0
* PILE GROUPS
4
2 2 1 0 0 0 0 0 1 1
0 0 1.0 1.0 1.0 1.0 1.0
0 -4.5 0 0 90 0 0
2 2 1 0 0 0 0 0 1 1
0 0 1.0 1.0 1.0 1.0 1.0
0 -1.5 0 0 90 0 0
2 2 1 0 0 0 0 0 1 1
0 0 1.0 1.0 1.0 1.0 1.0
0 1.5 0 0 90 0 0
2 2 1 0 0 0 0 0 1 1
0 0 1.0 1.0 1.0 1.0 1.0
0 4.5 0 0 90 0 0
* PILE PROPERTIES
1
0 1
30 15 1
0 15 1
* CROSS SECTIONS
1
0 1 0
'PIPE 508 X 12.7'
508 482.6 0 0 0 0 0 0
7.7E7 19762 6.064E8 6.064E8 0 9.338E4 1075 2045 2.0E8 0 0
0 0 0 0 0
'NONE'
* SOIL LAYERS
2
0 1
0 4
2 9
7 25 0 0 0 0 0 0 0
7 35 0 0 0 0 0 0 0
0 8
4 30
2 9
10 0 34 0 0 0 0 0 0
10 0 37 0 0 0 0 0 0
* GENERATED AXIAL CURVES
1
1
* GENERATED TORSION CURVES
1
1
* CROSS SECTION MOMENT CURVATURE
0
)";

std::string bentCap(const std::vector<Change>& changes) {
  std::string text = kBentCap;
  for (const Change& c : changes)
    text = replaced(text, "\n" + std::string(c.from) + "\n", "\n" + std::string(c.to) + "\n");
  return text;
}

// The front end's run of `input` in the folder of t; its exit status, and
// what it printed in `out`.
int frontEndRun(const TempRun& t, const std::string& input, std::string& out) {
  t.writeFile("bent.inp", input);
  const int status =
      runProgram(KELMO_CLI, "run bent.inp --out out", t.dir(), t.dir() / "out.txt", t.dir() / "err.txt");
  out = t.readName("out.txt") + t.readName("err.txt");
  return status;
}

// Loads that put no moment about X on the cap: the lateral distributed load
// on the vertical piles, with its axial option on or off, and on a pile
// battered along Y in the row (its axial part pulls along the pile through
// the cap's axis). Each runs, its case solved by the cap model.
TEST(InputFecap, BentCapUnderALateralDistributedLoadRuns) {
  const struct {
    const char* name;
    std::vector<Change> changes;
  } runs[] = {
      {"axial option on", {}},
      {"axial option off", {{"0 0 0 0 0 0 1 0", "0 0 0 0 0 0 0 0"}}},
      {"battered pile in the row", {{"0 -4.5 0 0 90 0 0", "0 -4.5 0 0 80 0 0"}}},
  };
  for (const auto& r : runs) {
    SCOPED_TRACE(r.name);
    TempRun t;
    std::string out;
    EXPECT_EQ(frontEndRun(t, bentCap(r.changes), out), 0) << out;
    EXPECT_NE(out.find("\n  load case 1          no status  solved by the flexible cap model: see its files\n"),
              std::string::npos)
        << out;
    EXPECT_TRUE(std::filesystem::exists(t.dir() / "out" / "fecap-result.out"));
  }
}

// A real torsion on the bent cap, thicker than half its width, is refused
// naming the pile-cap record and the way on: a concentrated moment about X,
// or a pile battered along Y off the row's axis, whose distributed load's
// axial part has a lever arm about X (with the axial option only).
TEST(InputFecap, RealTorsionOnTheBentCapIsRefusedWithTheWayOn) {
  const std::string ring =
      ", which the model carries on eight load points at 0.9 M from the cap origin (the least of the cap's length, "
      "width and thickness); the point (0, 0.9 M) lies outside the cap's outline (Y -6 to 6, Z -0.5 to 0.5 M); to go "
      "on, analyse a rigid cap (item 4 of the option record at 0) or remove the moment about X from load case 1";
  const struct {
    const char* name;
    std::vector<Change> changes;
    std::string message;
  } refusals[] = {
      {"moment about X",
       {{"2000 0 0 0 0 0 0 0 0", "2000 0 0 0 0 50 0 0 0"}},
       "input data file, line 6: pile-cap section, pile-cap record: load case 1 puts a moment about X on the flexible "
       "cap" + ring},
      {"axial part off the axis",
       {{"0 -4.5 0 0 90 0 0", "0 -4.5 0.3 0 80 0 0"}},
       "input data file, line 6: pile-cap section, pile-cap record: load case 1 puts a moment about X on the flexible "
       "cap through the axial part of its distributed loads" + ring},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.name);
    TempRun t;
    std::string out;
    EXPECT_EQ(frontEndRun(t, bentCap(r.changes), out), kStatusInputData) << out;
    EXPECT_NE(out.find(r.message + "\n"), std::string::npos) << out;
    EXPECT_NE(t.readName("out/bent.log").find(r.message + "\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(t.dir() / "out" / "kslab.dat"));
  }
  // Without the axial option the battered pile's load has no axial part at
  // the head: nothing turns the cap, and it runs.
  TempRun t;
  std::string out;
  const std::string optionOff =
      bentCap({{"0 -4.5 0 0 90 0 0", "0 -4.5 0.3 0 80 0 0"}, {"0 0 0 0 0 0 1 0", "0 0 0 0 0 0 0 0"}});
  EXPECT_EQ(frontEndRun(t, optionOff, out), 0) << out;
  EXPECT_NE(out.find("solved by the flexible cap model"), std::string::npos) << out;
}

}  // namespace
}  // namespace kelmo::test
