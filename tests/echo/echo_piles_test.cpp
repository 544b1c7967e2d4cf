// Table D and the pile table: the echo lines of a space and a plane run, and
// the fields of PILETAB (angles in radians, the embedded-cap entry, the
// multiplier tables, the connection codes).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "echo/echo.h"
#include "echo/echo_piles.h"
#include "run/hand_context.h"
#include "context/stages.h"
#include "input/input.h"
#include "run/tables.h"

namespace kelmo {
namespace {

using test::HandContext;
using test::TempRun;
using test::fixtureRunStatus;

// π from <numbers>, used to turn the fixture's degrees into the radians stored in PILETAB.
constexpr double kPi = std::numbers::pi;
[[maybe_unused]] constexpr double kDeg = kPi / 180.0;

// Fixture path: the test data directory, a slash and the file name.
std::string dataFile(const std::string& name) { return std::string(KELMO_TEST_DATA) + "/" + name; }

// The echo report of a whole run of a fixture.
std::vector<std::string> echoOf(const std::string& fixture) {
  TempRun t;
  t.writeNames();
  t.copyInput(dataFile(fixture));
  // On a status mismatch, the text of unit 10 is added to the failure message.
  EXPECT_EQ(t.run(), fixtureRunStatus(fixture)) << t.read(10);
  return t.lines(6);
}

// `count` lines of the echo starting at the line that holds `marker`.
std::vector<std::string> block(const std::vector<std::string>& lines, const std::string& marker, std::size_t count) {
  // Matches the first line that contains marker, unlike the whole-line match of findLine.
  auto it = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(marker) != std::string::npos; });
  // A missing marker gives a one-line placeholder, so the comparison fails with a readable diff
  // instead of a crash.
  if (it == lines.end()) return {"<" + marker + " not found>"};
  // count is clamped to the lines left after the marker.
  std::vector<std::string> out(it, it + std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(count), lines.end() - it));
  return out;
}

// A fixture read and converted in a hand-built context, then Table D.
struct Echoed {
  // The context sets up unit 6 only, while the input file is opened separately as unit 5's path.
  HandContext h{{6}};  // the echo report
  RunContext& c = *h.c;
  explicit Echoed(const std::string& fixture) {
    h.t.copyInput(dataFile(fixture));
    // The input is read, passed through UNITNORM, and its unit closed before echoPileTable runs.
    // The status must still be 0 at the end.
    c.units[unit::kInput].open(h.t.path(5).string(), UnitMode::Read, "input data file", 41);
    RunStatus status(0);
    READINPUT(c, status);
    UNITNORM(c, status);
    c.units[unit::kInput].close();
    echoPileTable(c, status);
    EXPECT_EQ(status, 0);
  }
};

TEST(EchoPileTable, SpaceReportLines) {
  const auto lines = echoOf("input_space.inp");
  const std::vector<std::string> expected = {
      "     * TABLE D *   ARRANGEMENT OF PILE GROUPS",
      "",
      "     GROUP  CONN.Z-Z   CONN.Y-Y   PILE PROP  P-Y CURVE  L-S CURVE  T-R CURVE  R-F-L SET  FACT.AX.LD",
      "       1       FIX        FIX         1          0          1 G        1 G        1          1.0000",
      "       2       PIN        RES         2          1          1 U        1 U        0          0.9000",
      "       3       FIX        FIX         1          0          2 G        2 G        0          1.0000",
      "       4       FIX        FIX         2          0          2 U        1 G        2          1.0000",
      "",
      "     GROUP   CorX,FT    CorY,FT    CorZ,FT  ALPHA,DEG   BETA,DEG  THETA,DEG  GROUND,FT SPz,LBS-IN SPy,LBS-IN",
      "       1       0.000     -3.000     -3.000      0.000      90.00      0.000      2.000      0.000      0.000 ",
      "       2       0.000      3.000     -3.000      0.000      90.00      0.000      2.000  1.000E+08  2.000E+08 ",
      "       3       0.000     -3.000      3.000      10.00      80.00      5.000      2.000      0.000      0.000 ",
      "       4       0.500      3.000      3.000      0.000      90.00      0.000      1.500      0.000      0.000 ",
  };
  EXPECT_EQ(block(lines, "* TABLE D *", expected.size()), expected);
}

TEST(EchoPileTable, PlaneReportLines) {
  const auto lines = echoOf("input_plane.inp");
  const std::vector<std::string> expected = {
      "     * TABLE D *   ARRANGEMENT OF PILE GROUPS",
      "",
      "       GROUP   CONNECT   NO OF PILE   PILE PROP    P-Y CURVE    L-S CURVE    R-F-L SET",
      "         1       RES         3            1           1           1 G           0",
      "         2       PIN         2            1           1           1 G           0",
      "",
      "       GROUP     VERT, M       HOR, M    SLOPE, M/ M   GROUND, M  SPRING, KN- M  SPACING, M",
      "         1         0.00000     -1.20000      0.17633      0.00000  1.00000E+05      0.90000 ",
      "         2         0.00000      1.20000      0.00000      0.50000      0.00000      1.20000 ",
  };
  EXPECT_EQ(block(lines, "* TABLE D *", expected.size()), expected);
}

// The table holds lengths in inches and angles in radians. The report's 0.5 ft, −3 ft and 2 ft are
// 6, −36 and 24 here. Connection codes are 1 PIN, 2 FIX and 3 RES, as connectionText shows. Pile p
// sits at index p.
TEST(EchoPileTable, SpaceTableInRadiansWithCapEntry) {
  Echoed e("input_space.inp");
  const RunContext& c = e.c;
  const PileTab& t = c.piles.PILETAB;
  ASSERT_EQ(c.state.NPILES, 4);
  struct Row {
    int p;
    double corx, cory, corz, alphaDeg, betaDeg, thetaDeg, ground;
    int prop, ls, tr, genls, gentr, rfl, connz, conny;
  };
  const Row rows[] = {
      {1, 0, -36, -36, 0, 90, 0, 24, 1, 0, 0, 1, 1, 1, 2, 2},
      {2, 0, 36, -36, 0, 90, 0, 24, 2, 1, 1, 0, 0, 0, 1, 3},
      {3, 0, -36, 36, 10, 80, 5, 24, 1, 0, 0, 2, 2, 0, 2, 2},
      {4, 6, 36, 36, 0, 90, 0, 18, 2, 2, 0, 0, 1, 2, 2, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("entry " + std::to_string(r.p));
    const auto s = static_cast<std::size_t>(r.p);
    EXPECT_EQ(t.NPROW[s], 1.0);
    EXPECT_EQ(t.CORX[s], r.corx);
    EXPECT_EQ(t.HEADX[s], r.corx);
    EXPECT_EQ(t.CORY[s], r.cory);
    EXPECT_EQ(t.CORZ[s], r.corz);
    EXPECT_EQ(t.ALPHA[s], r.alphaDeg * kPi / 180.0);
    EXPECT_EQ(t.BETA[s], r.betaDeg * kPi / 180.0);
    EXPECT_EQ(t.THETA[s], r.thetaDeg * kPi / 180.0);
    // INCLIN is π/2 − BETA. For BETA 80° that is 10°.
    EXPECT_EQ(t.INCLIN[s], kPi / 2.0 - r.betaDeg * kPi / 180.0);
    EXPECT_EQ(t.ANGLE0[s], 0.0);
    EXPECT_EQ(t.GROUNDOFF[s], r.ground);
    EXPECT_EQ(t.PROPNO[s], r.prop);
    EXPECT_EQ(t.LSCURVE[s], r.ls);
    EXPECT_EQ(t.TRCURVE[s], r.tr);
    EXPECT_EQ(t.GENLS[s], r.genls);
    EXPECT_EQ(t.GENTR[s], r.gentr);
    EXPECT_EQ(t.RFLSET[s], r.rfl);
    EXPECT_EQ(t.CONNZ[s], r.connz);
    EXPECT_EQ(t.CONNY[s], r.conny);
  }
  // BETA 90° gives π/2 − π/2 = 0.
  EXPECT_EQ(t.INCLIN[1], 0.0);  // BETA 90 degrees: vertical
  EXPECT_EQ(t.SPZ[2], 1.0e8);
  EXPECT_EQ(t.SPY[2], 2.0e8);
  EXPECT_EQ(t.AXFACT[2], 0.9);
  EXPECT_EQ(t.PYSET[2], 1);
  // Multipliers: entry p in slot p-1; the Y pair is saved.
  EXPECT_EQ(c.input.PMULTTAB.PMULT[0], 0.8);
  EXPECT_EQ(c.input.PMULTTAB.YMULT[0], 1.0);
  EXPECT_EQ(c.input.PMULTTAB.PMULTZ[0], 0.7);
  EXPECT_EQ(c.input.PMULTSAVE.PMULT[3], 0.8);

  // The cap entry: a vertical pile whose head is the cap top (smallest head
  // X minus the 3 ft thickness) and whose ground is the top of layer 1.
  const std::size_t q = 5;
  // The cap entry follows the four piles at index 5. Its head X is the smallest head X, 0, minus
  // 36 in, which is −36.
  EXPECT_EQ(t.CORX[q], -36.0);
  EXPECT_EQ(t.HEADX[q], -36.0);
  EXPECT_EQ(t.CORY[q], 0.0);
  EXPECT_EQ(t.CORZ[q], 0.0);
  EXPECT_EQ(t.BETA[q], kPi / 2.0);
  EXPECT_EQ(t.ALPHA[q], 0.0);
  EXPECT_EQ(t.NPROW[q], 1.0);
  EXPECT_EQ(t.GROUNDOFF[q], 36.0);
  EXPECT_EQ(c.input.CAPEMBED.capX, -36.0);
  EXPECT_EQ(c.input.CAPEMBED.capThick, 36.0);
  EXPECT_EQ(c.input.CAPEMBED.capWidth, c.solv.CAPWIDTH);
  EXPECT_EQ(c.num.pi, 3.141592653589793);
}

// Plane rows: NPROW holds the pile count of each row (3 and 2 in the report), and lengths stay in
// metres as read. INCLIN equals ALPHA here, unlike the space form.
TEST(EchoPileTable, PlaneRowsAndCapEntry) {
  Echoed e("input_plane.inp");
  const RunContext& c = e.c;
  const PileTab& t = c.piles.PILETAB;
  ASSERT_EQ(c.state.NPILES, 2);
  EXPECT_EQ(t.NPROW[1], 3.0);
  EXPECT_EQ(t.NPROW[2], 2.0);
  EXPECT_EQ(t.ALPHA[1], 10.0 * kPi / 180.0);
  EXPECT_EQ(t.INCLIN[1], t.ALPHA[1]);
  EXPECT_EQ(t.HEADX[2], t.CORX[2]);
  EXPECT_EQ(t.HEADY[1], -1.2);
  EXPECT_EQ(t.HEADY[2], 1.2);
  EXPECT_EQ(t.PILESPACE[1], 0.9);
  EXPECT_EQ(t.SPZ[1], 1.0e5);
  EXPECT_EQ(t.CONNZ[1], 3);
  EXPECT_EQ(t.CONNZ[2], 1);
  EXPECT_EQ(c.input.PMULTTAB.PMULT[1], 0.7);
  // The cap entry follows the two rows at index 3.
  EXPECT_EQ(t.NPROW[3], 1.0);
  EXPECT_EQ(t.HEADX[3], t.CORX[3]);
  EXPECT_EQ(c.num.pi, 3.141592653589793);
}

// A hand-built space run with the given pile groups.
struct HandSpace {
  // Unit 6 only: the echo text is read back from it.
  HandContext h{{6}};
  RunContext& c = *h.c;
  explicit HandSpace(std::vector<PileGroupSpaceIn> groups) {
    c.state.ANALDIM = 3;
    // A 24 in cap and one soil layer whose top is at 5.0 fix the cap entry that the tests check.
    c.solv.CAPTHICK = 24.0;
    c.input.LAYOUTIN.NSPACE = static_cast<int>(groups.size());
    c.input.LAYOUTIN.space = std::move(groups);
    c.input.SOILIN.NLAYERS = 1;
    c.input.SOILIN.layer.assign(1, SoilLayerIn{});
    c.input.SOILIN.layer[0].xTop = 5.0;
    RunStatus status(0);
    // The status is not checked here, so tests judge only the table and the echo.
    echoPileTable(c, status);
  }
  std::string echo() { return h.text(6); }
};

// With no groups, the cap entry takes index 1 and its X is −24, the negative of the cap thickness.
// Its ground offset fits layer top minus cap X: 5 − (−24) = 29.
TEST(EchoPileTable, NoPileGroupsPrintsHeadingsAndCapIsEntryOne) {
  HandSpace s({});
  EXPECT_EQ(s.c.state.NPILES, 0);
  EXPECT_EQ(s.c.piles.PILETAB.CORX[1], -24.0);
  EXPECT_EQ(s.c.piles.PILETAB.GROUNDOFF[1], 29.0);
  EXPECT_EQ(s.c.piles.PILETAB.BETA[1], kPi / 2.0);
  // Only the headings are printed, and without the FACT.AX.LD column, so the group heading ends
  // with a blank after R-F-L SET.
  EXPECT_EQ(s.echo(),
            "\n\n\n     * TABLE D *   ARRANGEMENT OF PILE GROUPS\n\n"
            "     GROUP  CONN.Z-Z   CONN.Y-Y   PILE PROP  P-Y CURVE  L-S CURVE  T-R CURVE  R-F-L SET \n\n"
            "     GROUP   CorX,FT    CorY,FT    CorZ,FT  ALPHA,DEG   BETA,DEG  THETA,DEG  GROUND,FT SPz,LBS-IN "
            "SPy,LBS-IN\n");
}

// Codes outside 1 to 3 are printed as the bare number: 7 for Z-Z and 0 for Y-Y.
TEST(EchoPileTable, ConnectionCodesOutsideTheListPrintTheCode) {
  PileGroupSpaceIn g;
  g.CONNZ = 7;
  g.CONNY = 0;
  g.PROPNO = 1;
  g.BETA = 90.0;
  HandSpace s({g});
  const std::string text = s.echo();
  EXPECT_NE(text.find("       1         7          0         1"), std::string::npos) << text;
  EXPECT_EQ(connectionText(1), "PIN");
  EXPECT_EQ(connectionText(2), "FIX");
  EXPECT_EQ(connectionText(3), "RES");
}

}  // namespace
}  // namespace kelmo
