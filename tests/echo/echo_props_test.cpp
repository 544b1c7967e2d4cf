// Table E, PILEPROPS and SECTTAB: report lines of the fixtures byte for byte,
// the section values and moment-curvature table numbers of hand-built runs,
// and the catalogue of cross sections.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "echo/echo.h"
#include "run/hand_context.h"
#include "run/abort.h"
#include "run/f32.h"
#include "run/tables.h"

namespace kelmo {
namespace {

using test::HandContext;
using test::TempRun;
using test::fixtureRunStatus;

// Runs the whole program on a fixture in a fresh temporary directory and expects the fixture's
// known run status, printing the text of run file 10 if the status differs. It returns the lines
// of run file 6, the echo report, whatever the status was.
std::vector<std::string> echoOf(const std::string& fixture) {
  TempRun t;
  t.writeNames();
  t.copyInput(std::string(KELMO_TEST_DATA) + "/" + fixture);
  EXPECT_EQ(t.run(), fixtureRunStatus(fixture)) << t.read(10);
  return t.lines(6);
}

// Returns at most `count` lines, starting at the first line that contains `marker`. When no line
// matches, it returns one placeholder line naming the marker, so the comparison fails with a
// readable message and does not index past the end.
std::vector<std::string> block(const std::vector<std::string>& lines, const std::string& marker, std::size_t count) {
  auto it = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(marker) != std::string::npos; });
  if (it == lines.end()) return {"<" + marker + " not found>"};
  // The length is capped by the lines left after the match, so a block near the end of the report
  // comes back shorter instead of reading past `end()`.
  return std::vector<std::string>(it, it + std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(count), lines.end() - it));
}

// Compares three parts of the space fixture's report exactly, spaces included: the Table E head
// with the property and section ranges, the properties table with its elastic and nonlinear parts,
// and the tapered cross section 2 with top and bottom columns.
TEST(EchoProperties, SpaceTableLines) {
  const auto lines = echoOf("input_space.inp");
  const std::vector<std::string> head = {
      "     * TABLE E *   PILE GEOMETRY AND PROPERTIES ",
      "                   PILE TYPE = 1 - DRIVEN PILE",
      "                             = 2 - DRILLED SHAFT",
      "",
      "       PROP   SECTS   INC     PILE TYPE      LENGTH, FT",
      "         1      2      50          1             60.000 ",
      "         2      1      40          2             40.000 ",
      "",
      "     * PILE SECTIONS *",
      "",
      "       PROP    SECT      FROM,FT         TO,FT    CROSS SECT",
      "         1       1        0.00000        30.0000       1 ",
      "         1       2        30.0000        60.0000       2 ",
      "         2       1        0.00000        40.0000       3 ",
  };
  EXPECT_EQ(block(lines, "* TABLE E *", head.size()), head);
  const std::vector<std::string> props = {
      "     * PILE CROSS SECTIONS PROPERTIES *",
      "",
      "              ELASTIC SECTIONS         ",
      "",
      "    SECT         DIAM,IN   AREA,IN**2   Iz,IN**4    Iy,IN**4   GJ,LBS-IN**2   Mn,LBS-IN    Vn,LBS",
      "      1           24.000      100.00      5000.0      4000.0       7000.0  1.0000E+07  2.0000E+05 ",
      "      2  TOP      30.000      90.000      9000.0      9000.0   1.8000E+04  2.0000E+07  3.0000E+05 ",
      "         BOT      20.000      60.000      3000.0      3000.0       6000.0  1.0000E+07  2.0000E+05 ",
      "",
      "              NONLINEAR SECTIONS       ",
      "",
      "    SECT    DIAM,IN  AREA,IN**2  Iz,IN**4   Iy,IN**4  GJ,LBS-IN**2   EIz IND  EIy IND   Mn,LBS-IN    Vn,LBS",
      "      3      36.000     1017.9     0.0000     0.0000   2.5000E+11      0        0         0.0000     0.0000 ",
      "      4      18.000     254.50     0.0000     0.0000       0.0000      0        0         0.0000     0.0000 ",
  };
  EXPECT_EQ(block(lines, "* PILE CROSS SECTIONS PROPERTIES *", props.size()), props);
  const std::vector<std::string> tapered = {
      "      CROSS SECTION       :     2",
      "      SECTION NAME        : TAPERED PIPE                    ",
      "",
      "      TYPE                :  ELASTIC",
      "      CROSS SECTION TYPE  : CIRCULAR PIPE    ",
      "      TAPERED SECTION                TOP                  BOTTOM",
      "      EXTERNAL DIAMETER   :       30.0000 IN             20.0000 IN",
      "      INTERNAL DIAMETER   :       28.0000 IN             18.0000 IN",
      "      YOUNG MODULUS       :   2.90000E+07 LBS/IN**2         2.90000E+07 LBS/IN**2",
      "      SHEAR MODULUS       :   1.15000E+07 LBS/IN**2         1.15000E+07 LBS/IN**2",
  };
  // The marker includes the padded number 2, so the block starts at cross section 2's entry and
  // not at cross section 1's.
  EXPECT_EQ(block(lines, "CROSS SECTION       :     2", tapered.size()), tapered);
}

// The plane fixture in millimetres and kilonewtons has a single inertia column and a single EI
// index, where the space report has separate Iz and Iy columns.
TEST(EchoProperties, PlaneTableLines) {
  const auto lines = echoOf("input_plane.inp");
  const std::vector<std::string> props = {
      "              ELASTIC SECTIONS         ",
      "",
      "       SECT           DIAM,MM     AREA,MM**2      I,MM**4     Mn, KN- M      Vn, KN",
      "         1             600.000   2.82743E+05   6.36000E+09       500.000       300.000 ",
      "",
      "              NONLINEAR SECTIONS       ",
      "",
      "       SECT           DIAM,MM     AREA,MM**2      I,MM**4     EI INDEX      Mn, KN- M      Vn, KN",
      "         2             600.000   2.82743E+05   6.36000E+09         0       600.000       400.000 ",
  };
  EXPECT_EQ(block(lines, "ELASTIC SECTIONS", props.size()), props);
}

// Hand-built runs: properties and cross sections given directly.
CrossSectionIn elastic(double d, double iz, double e) {
  // Builds an untapered elastic cross section: Iy is set equal to Iz and the area is fixed at 1.
  // An Iz of 0 stands for an inertia that was not given, which the section table then computes
  // from the diameter.
  CrossSectionIn x;
  x.top[xv::kDiam] = d;
  x.top[xv::kIz] = iz;
  x.top[xv::kIy] = iz;
  x.top[xv::kEmod] = e;
  x.top[xv::kArea] = 1.0;
  // Bottom is a copy of top taken at this point, so any field a caller sets on `top` afterwards
  // stays 0 at the bottom unless it is set there too.
  x.bot = x.top;
  return x;
}
// Uses D 1, Iz 2 and E 3, then marks the section nonlinear with type `type`. `mz` and `my` are the
// moment-curvature table numbers given for the section; 0 means none was given.
CrossSectionIn nonlinearX(int type, int mz = 0, int my = 0) {
  CrossSectionIn x = elastic(1.0, 2.0, 3.0);
  x.nonlinear = 1;
  x.nlType = type;
  x.mphiZ = mz;
  x.mphiY = my;
  return x;
}

// Builds, without an input file, the one pile, one property context that echoProperties reads.
// Property 1 has one section per cross section in list order, and the report goes to unit 6.
struct Hand {
  HandContext h{{6}};
  RunContext& c = *h.c;
  std::optional<RunAbort> abort;
  Hand(int dim, std::vector<CrossSectionIn> xs, int userSets = 0) {
    c.state.ANALDIM = dim;
    // The number of user moment-curvature sets. The tables generated for nonlinear sections are
    // numbered after these, so with 3 sets the first one generated is 4.
    c.input.MPHIIN.NUSER = userSets;
    c.input.XSECIN.NXSEC = static_cast<int>(xs.size());
    c.input.XSECIN.xsec = std::move(xs);
    // Property 1: one section per cross section, 10 long each.
    PropIn p;
    // The increment length is the property length divided by NINC. With two cross sections that is
    // 20 / 8 = 2.5.
    p.NINC = 8;
    // Each section is 10 long, so k cross sections give a length of 10k. Two cross sections give
    // sections 1 (0 to 10) and 2 (10 to 20).
    p.PLENGTH = 10.0 * c.input.XSECIN.NXSEC;
    p.PTYPE = 1;
    for (int k = 1; k <= c.input.XSECIN.NXSEC; ++k) p.sect.push_back({10.0 * (k - 1), 10.0 * k, k});
    p.NSECT = static_cast<int>(p.sect.size());
    c.input.PROPIN.NPILEPROP = 1;
    c.input.PROPIN.prop.assign(1, p);
    c.state.NPILES = 1;
    // Pile tables are indexed from 1: pile 1 uses property 1.
    c.piles.PILETAB.PROPNO[1] = 1;
  }
  // A RunAbort is caught and stored so tests can check its status and message. The report text
  // written before the abort is returned either way.
  std::string run() {
    RunStatus status(0);
    try {
      echoProperties(c, status);
    } catch (const RunAbort& a) {
      abort = a;
    }
    return h.text(6);
  }
};

// Cross section 1 omits Iz. Cross section 2 is tapered with a bottom diameter of 1.5, an omitted
// bottom Iz, and its own bottom modulus and GJ.
TEST(EchoProperties, SectionValuesAndIncrementLength) {
  CrossSectionIn tap = elastic(2.0, 50.0, 4.0);
  tap.tapered = 1;
  tap.bot[xv::kDiam] = 1.5;
  tap.bot[xv::kIz] = 0.0;  // not given at the bottom
  tap.bot[xv::kEmod] = 5.0;
  tap.bot[xv::kGJ] = 7.0;
  Hand hd(3, {elastic(1.0, 0.0, 3.0e6), tap});
  const std::string text = hd.run();
  const PileTables& t = hd.c.piles;
  // 20 / 8 = 2.5, as derived in Hand.
  EXPECT_EQ(t.PILEPROPS.INCLEN[1], 2.5);
  EXPECT_EQ(t.PILEPROPS.NSECT[1], 2);
  const Section& s1 = t.SECTTAB(1, 1);
  // With D = 1, the estimated 0.0491 · D^4 is just 0.0491, held at single precision. Iy gets the
  // same value because `elastic` copied the 0 into Iy.
  EXPECT_EQ(s1.SIZ[kTop], f32(0.0491));  // Iz not given: 0.0491 D^4
  EXPECT_EQ(s1.SIY[kBot], f32(0.0491));
  // The section's EI is the estimated inertia times the given modulus, 3.0e6.
  EXPECT_EQ(s1.SEIZ[kTop], f32(0.0491) * 3.0e6);
  const Section& s2 = t.SECTTAB(1, 2);
  EXPECT_EQ(s2.SFROM, 10.0);
  EXPECT_EQ(s2.STO, 20.0);
  EXPECT_EQ(s2.SXSEC, 2);
  EXPECT_EQ(s2.SDIAM[kTop], 2.0);
  EXPECT_EQ(s2.SDIAM[kBot], 1.5);
  EXPECT_EQ(s2.SIZ[kTop], 50.0);
  // The bottom estimate uses the bottom diameter: 0.0491 · 1.5^4, about 0.2486.
  EXPECT_EQ(s2.SIZ[kBot], f32(0.0491) * 1.5 * 1.5 * 1.5 * 1.5);
  // The given top values: Iz 50 times E 4 gives 200.
  EXPECT_EQ(s2.SEIZ[kTop], 200.0);
  EXPECT_EQ(s2.SEMOD[kBot], 5.0);
  EXPECT_EQ(s2.SGJ[kBot], 7.0);
  // An elastic cross section has no moment-curvature table, so the number stays 0.
  EXPECT_EQ(s2.SMPHIZ, 0);
  // The properties table still shows the given Iz of 0.
  EXPECT_NE(text.find("      1           1.0000      1.0000      0.0000      0.0000"), std::string::npos) << text;
}

// Five cross sections and 3 user sets, run in 3D and in 2D. In 3D each generated section gets a Z
// table and then a Y table: cross section 2 gets 4 and 5, cross section 5 gets 6 and 7. In 2D only
// Z tables are made, so the numbers are 4 and 5 and Y stays 0.
TEST(EchoProperties, MomentCurvatureTableNumbers) {
  for (int dim : {3, 2}) {
    SCOPED_TRACE(dim);
    Hand hd(dim, {elastic(1, 1, 1), nonlinearX(2), nonlinearX(10, 2, 1), elastic(1, 1, 1), nonlinearX(4)}, 3);
    const std::string text = hd.run();
    const auto& x = hd.c.input.XSECIN.xsec;
    const PileTables& t = hd.c.piles;
    if (dim == 3) {
      EXPECT_EQ(x[1].mphiZ, 4);
      EXPECT_EQ(x[1].mphiY, 5);
      EXPECT_EQ(x[4].mphiZ, 6);
      EXPECT_EQ(x[4].mphiY, 7);
      // Section 5 of property 1 is cross section 5, which is x[4], so it carries that cross
      // section's Y table number.
      EXPECT_EQ(t.SECTTAB(1, 5).SMPHIY, 7);
    } else {
      EXPECT_EQ(x[1].mphiZ, 4);
      EXPECT_EQ(x[1].mphiY, 0);
      EXPECT_EQ(x[4].mphiZ, 5);
      EXPECT_EQ(t.SECTTAB(1, 5).SMPHIY, 0);
    }
    EXPECT_EQ(x[2].mphiZ, 2);  // user-defined EI keeps its tables
    EXPECT_EQ(t.SECTTAB(1, 3).SMPHIZ, 2);
    EXPECT_EQ(t.SECTTAB(1, 3).SMPHIY, 1);
    // Elastic cross section 1 gets no table number.
    EXPECT_EQ(t.SECTTAB(1, 1).SMPHIZ, 0);
    if (dim == 3) {
      // Type 10 with both tables prints no inertia and its table numbers.
      EXPECT_NE(text.find("      3      1.0000     1.0000     0.0000     0.0000       0.0000      2        1    "),
                std::string::npos)
          << text;
    } else {
      EXPECT_NE(text.find("         3             1.00000       1.00000       0.00000         2"), std::string::npos)
          << text;
    }
  }
}

// A type 10 cross section with no tables given prints its given inertias of 2.0 with table numbers
// 0. Since every cross section is nonlinear, the elastic part is left out.
TEST(EchoProperties, UserEiWithoutTablePrintsItsInertia) {
  Hand hd(3, {nonlinearX(10, 0, 0)});
  const std::string text = hd.run();
  EXPECT_NE(text.find("      1      1.0000     1.0000     2.0000     2.0000       0.0000      0        0    "),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("ELASTIC SECTIONS"), std::string::npos);  // only nonlinear cross sections
  EXPECT_NE(text.find("      YOUNG MODULUS       :       3.00000 LBS/IN**2\n"), std::string::npos) << text;
}

// The second and last section has diameter 0. The echo aborts with the input-data status, and the
// message names the property and the cross section.
TEST(EchoProperties, LastSectionWithoutDiameterIsRejected) {
  Hand hd(3, {elastic(1, 1, 1), elastic(0, 1, 1)});
  hd.run();
  ASSERT_TRUE(hd.abort);
  EXPECT_EQ(hd.abort->status(), kStatusInputData);
  EXPECT_NE(std::string(hd.abort->what()).find("property 1"), std::string::npos) << hd.abort->what();
  EXPECT_NE(std::string(hd.abort->what()).find("cross section 2"), std::string::npos) << hd.abort->what();
}

// Each case echoes a single cross section and checks for substrings that must appear and must not
// appear in the catalogue entry.
TEST(EchoCrossSections, CatalogueCases) {
  struct Case {
    const char* name;
    int dim;
    CrossSectionIn x;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  CrossSectionIn h = elastic(10, 1, 29000);
  // Shape 4 is echoed as an H section, which the first case checks for.
  h.shape = 4;
  h.tapered = 1;
  h.bot[xv::kDiam] = 8;
  // The shear modulus is set on top only after `elastic` copied top to bottom, so the bottom shows
  // 0.00000. In the plane case the shear modulus line is left out entirely.
  h.top[xv::kShearMod] = 11000;
  CrossSectionIn r = nonlinearX(1);
  r.extWidth = 12;
  r.extDepth = 18;
  CrossSectionIn s = nonlinearX(2);
  s.confined = 1;
  s.transType = 1;
  s.nTrans = 4;
  const std::vector<Case> cases = {
      {"tapered H, space", 3, h,
       {"      CROSS SECTION TYPE  : H SECTION        \n      TAPERED SECTION                TOP                  BOTTOM\n"
        "      EQUIVALENT DIAMETER :       10.0000 IN             8.00000 IN\n",
        "      WEB THICKNESS       :       0.00000 IN             0.00000 IN\n"
        "      YOUNG MODULUS       :       29000.0 LBS/IN**2             29000.0 LBS/IN**2\n"
        "      SHEAR MODULUS       :       11000.0 LBS/IN**2             0.00000 LBS/IN**2\n"},
       {}},
      {"tapered H, plane", 2, h, {"      YOUNG MODULUS       :       29000.0 LBS/IN**2             29000.0 LBS/IN**2\n"},
       {"SHEAR MODULUS"}},
      {"rectangular concrete", 3, r,
       {"      CROSS SECTION TYPE  : RECTANGULAR CONCRETE PILE  \n"
        "      EQUIVALENT DIAMETER :       1.00000 IN\n      EXTERNAL WIDTH      :       12.0000 IN\n"
        "      EXTERNAL DEPTH      :       18.0000 IN\n      CONCRETE FC         :       0.00000 LBS/IN**2\n"
        "      EQ. YOUNG MODULUS   :       3.00000 LBS/IN**2\n"},
       {"NUMBER REBARS"}},
      {"confined shaft with hoops", 3, s,
       {"      CONFINED SECTION       \n      TRANSV. REINF. TYPE :       HOOP        \n"
        "      NUMBER TR. REBARS   :             4 \n      DIAMETER TR. REINF. :"},
       {"NUMBER LEGS"}},
  };
  // Each case gets its own Hand, so no report text carries over from one case to the next.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Hand hd(k.dim, {k.x});
    const std::string text = hd.run();
    for (const auto& p : k.present) EXPECT_NE(text.find(p), std::string::npos) << text;
    // An absent string guards against lines that belong to other section options, such as rebar
    // counts or hoop legs.
    for (const auto& a : k.absent) EXPECT_EQ(text.find(a), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace kelmo
