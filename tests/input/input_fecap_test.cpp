// The points the flexible cap's model places are checked when the input is
// read: a pile head or the cap origin outside the cap, the load ring of a
// torsion leaving it, a coordinate or a Poisson's ratio that the model's
// deck (five significant digits) would carry out of its range. Each ends
// the run with the input status (41) and a message naming the input line,
// before any deck is written. A thick cap without a torsion has no ring
// and is accepted.
#include <gtest/gtest.h>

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
     "thickness); the point (72, 0 IN) lies outside the cap's outline (Y -60 to 60, Z -60 to 60 IN)"},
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

}  // namespace
}  // namespace kelmo::test
