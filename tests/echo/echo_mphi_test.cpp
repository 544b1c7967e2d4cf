// Table J and MPHITAB: the lines of the space fixture byte for byte with the
// caller's listing copied (trimmed, blank and over-long records), the
// heading alone when the listing is missing, and the numbering of the
// tables of user sets and nonlinear cross sections.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "echo/echo.h"
#include "tables/mphi_tables.h"
#include "run/hand_context.h"
#include "context/stages.h"
#include "input/input.h"
#include "run/tables.h"

namespace kelmo {
namespace {

using test::HandContext;
using test::TempRun;
using test::fixtureRunStatus;
using Lines = std::vector<std::string>;

Lines fromMarker(const Lines& lines, const std::string& marker, std::size_t count) {
  auto it = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(marker) != std::string::npos; });
  if (it == lines.end()) return {"<" + marker + " not found>"};
  return Lines(it, it + std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(count), lines.end() - it));
}

const Lines kUserSets = {
    "     * TABLE J *   MOMENT CURVATURE SETS    ",
    "",
    "",
    "       USER DEFINED MOMENT CURVATURE",
    "",
    "       NUM OF SETS :  1",
    "",
    "",
    "       CURVE SET  1          NUM OF CURVES  1",
    "",
    "",
    "        CURVE  1              AXIAL LOAD     0.000E+00 LBS",
    "",
    "            POINT              MOMENT             CURVATURE",
    "                               LBS-IN             RADIAN/IN",
    "              1                0.00000              0.00000 ",
    "              2            1.00000E+06          1.00000E-03 ",
    "",
    "",
    "       INTERNALLY GENERATED MOMENT CURVATURE",
    "",
};

TEST(EchoMomentCurvature, SpaceFixtureCopiesTheListing) {
  TempRun t;
  t.writeNames();
  t.copyInput(std::string(KELMO_TEST_DATA) + "/input_space.inp");
  t.writeFile("run.mphi", "  CROSS SECTION 3   \n\nM-PHI 6.0E6   0.0006\n" + std::string(300, 'X') + "\n");
  ASSERT_EQ(t.run(), fixtureRunStatus("input_space.inp")) << t.read(10);
  Lines expected = kUserSets;
  for (const std::string& l : {std::string("  CROSS SECTION 3 "), std::string(" "),
                               std::string("M-PHI 6.0E6   0.0006 "), std::string(256, 'X') + " "})
    expected.push_back(l);
  expected.push_back("");
  EXPECT_EQ(fromMarker(t.lines(6), "* TABLE J *", expected.size()), expected);
}

// The listing only documents the generated sets: a missing file reads as an
// empty one and the run goes on.
TEST(EchoMomentCurvature, MissingListingGivesTheHeadingAlone) {
  TempRun t;
  t.writeNames();
  t.copyInput(std::string(KELMO_TEST_DATA) + "/input_space.inp");
  ASSERT_EQ(t.run(), fixtureRunStatus("input_space.inp")) << t.read(10);
  Lines expected = kUserSets;
  expected.push_back("");
  expected.push_back("");
  expected.push_back("");
  EXPECT_EQ(fromMarker(t.lines(6), "* TABLE J *", expected.size() + 1).back(), "     * TABLE J1 *  REDUCTION FACTORS ALONG DEPTH  ");
  EXPECT_EQ(fromMarker(t.lines(6), "* TABLE J *", expected.size()), expected);
  EXPECT_EQ(t.read(10).find("moment-curvature"), std::string::npos);
}

// One level of two points whose second moment tells the set apart.
MphiSetIn set(double tag) {
  MphiSetIn s;
  MphiLevelIn l;
  l.axial = 10.0 * tag;
  l.m = {0.0, tag};
  l.curv = {0.0, 0.001};
  s.level.push_back(l);
  return s;
}

// User sets 1 to 3, then cross sections: nonlinear, elastic, nonlinear of
// type 10 (its tables are user sets), nonlinear. Each cross section's z set
// is tagged 100 + j, its y set 200 + j.
TEST(EchoMomentCurvature, TableNumbering) {
  struct Case {
    const char* name;
    int dim, opt;
    std::vector<double> tags;  // MPHIM(2, 1, t) of tables 1 .. n, 0 for a table left empty
    int appended;
  };
  const Case cases[] = {
      {"space", 3, 1, {1, 2, 3, 101, 201, 104, 204}, 4},
      {"plane", 2, 1, {1, 2, 3, 101, 104}, 2},
      {"space, user sets not taken", 3, 0, {0, 0, 0, 101, 201, 104, 204}, 4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    HandContext h;
    RunContext& c = *h.c;
    c.state.ANALDIM = k.dim;
    c.state.MPHIOPT = k.opt;
    MphiIn& in = c.input.MPHIIN;
    in.NUSER = 3;
    for (int t = 1; t <= 3; ++t) in.user.push_back(set(t));
    XsecInTab& xs = c.input.XSECIN;
    xs.NXSEC = 4;
    xs.xsec.resize(4);
    xs.xsec[0].nonlinear = 1, xs.xsec[0].nlType = 1;
    xs.xsec[2].nonlinear = 1, xs.xsec[2].nlType = 10;
    xs.xsec[3].nonlinear = 1, xs.xsec[3].nlType = 2;
    in.NXSECSETS = 4;
    for (int j = 1; j <= 4; ++j) in.xsec.push_back(MphiXsecIn{set(100 + j), set(200 + j)});

    EXPECT_EQ(fillMphiTables(c.mphi, c.input, c.state), k.appended);
    const MphiTables& mt = c.mphi;
    EXPECT_EQ(mt.MPHINUSER, 3);
    EXPECT_EQ(mt.NTABLES, static_cast<int>(k.tags.size()));
    for (std::size_t i = 0; i < k.tags.size(); ++i) {
      const int t = static_cast<int>(i) + 1;
      if (k.tags[i] == 0.0) {
        EXPECT_EQ(mt.MPHILEV(t), 0) << t;
        continue;
      }
      ASSERT_EQ(mt.MPHILEV(t), 1) << t;
      EXPECT_EQ(mt.MPHINPT(1, t), 2) << t;
      EXPECT_EQ(mt.MPHIAXL(1, t), 10.0 * k.tags[i]) << t;
      EXPECT_EQ(mt.MPHIM(2, 1, t), k.tags[i]) << t;
      EXPECT_EQ(mt.MPHICURV(2, 1, t), 0.001) << t;
    }
    EXPECT_EQ(mt.MPHILEV(static_cast<int>(k.tags.size()) + 1), 0);
  }
}

// The space fixture: the sections of the nonlinear drilled shaft (cross
// section 3) read tables 2 and 3, which hold its two sets as read.
TEST(EchoMomentCurvature, SpaceFixtureTablesMatchTheSectionNumbers) {
  HandContext h({6, 7, 9, 10, 14, 23});
  RunContext& c = *h.c;
  h.t.copyInput(std::string(KELMO_TEST_DATA) + "/input_space.inp");
  c.units[unit::kInput].open(h.t.path(5).string(), UnitMode::Read, "input data file", 41);
  RunStatus st(0);
  READINPUT(c, st);
  UNITNORM(c, st);
  c.units[unit::kInput].close();
  INPUTECHO(c, st);
  ASSERT_EQ(st, 0);
  const Section& s = c.piles.SECTTAB(2, 1);
  ASSERT_EQ(s.SMPHIZ, 2);
  ASSERT_EQ(s.SMPHIY, 3);
  const MphiTables& mt = c.mphi;
  EXPECT_EQ(mt.NTABLES, 5);
  const MphiSetIn& z = c.input.MPHIIN.xsec[2].z;
  ASSERT_EQ(mt.MPHILEV(2), 2);
  for (int l = 1; l <= 2; ++l) {
    const MphiLevelIn& lv = z.level[static_cast<std::size_t>(l - 1)];
    EXPECT_EQ(mt.MPHIAXL(l, 2), lv.axial);
    ASSERT_EQ(mt.MPHINPT(l, 2), static_cast<int>(lv.m.size()));
    for (int p = 1; p <= mt.MPHINPT(l, 2); ++p) {
      EXPECT_EQ(mt.MPHIM(p, l, 2), lv.m[static_cast<std::size_t>(p - 1)]);
      EXPECT_EQ(mt.MPHICURV(p, l, 2), lv.curv[static_cast<std::size_t>(p - 1)]);
    }
  }
  EXPECT_EQ(mt.MPHINPT(2, 2), 3);
  EXPECT_EQ(mt.MPHIM(3, 2, 3), 0.0);  // the y set of cross section 3 has one level
  EXPECT_EQ(mt.MPHILEV(3), 1);
}

}  // namespace
}  // namespace kelmo
