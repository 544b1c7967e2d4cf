// The input data file reader (READINPUT) and the conversion to internal units
// (UNITNORM) on the fixtures of tests/data: the tables they fill, the unit
// conversions of each unit system, and the failures of bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "run/hand_context.h"
#include "run/abort.h"
#include "context/stages.h"
#include "input/input.h"
#include "run/tables.h"

namespace kelmo {
namespace {

using test::HandContext;

// Reads a whole fixture from the test-data folder in binary mode, so line ends reach the reader
// byte for byte. A file that cannot be opened yields no characters, and the result is then an
// empty string.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(KELMO_TEST_DATA) + "/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Splits on '\n' only. Because fixtures are read in binary mode, a '\r' before the '\n' stays at
// the end of its line. A final line without a newline is still kept, and text that ends in '\n'
// gives no empty last entry: "a\nb\n" gives {"a", "b"}.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// Joins the first n lines, each ended by '\n'. An n beyond the count is clamped, and n == 0 gives
// the empty string that the cut tests use. For example, {"a", "b", "c"} with n = 2 gives "a\nb\n".
std::string joinLines(const std::vector<std::string>& lines, std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n && i < lines.size(); ++i) s += lines[i] + "\n";
  return s;
}

// The option record (line 4) with item 1 (UNITSYS) set to u.
std::string withUnitSystem(const std::string& text, int u) {
  // Index 3 is the fourth line, the option record.
  auto lines = splitLines(text);
  // Keeps everything from the first space onwards and puts u in front: "1 3 2 ..." with u = 2
  // becomes "2 3 2 ...". The record must hold a space after its first item, or substr is given
  // npos + 0 and throws std::out_of_range.
  lines[3] = std::to_string(u) + lines[3].substr(lines[3].find(' '));
  // Joins every line, so a fixture that ended in a newline keeps it.
  return joinLines(lines, lines.size());
}

// Reads `text` as the input data file of a hand-built context and converts
// it; an abort is kept in `abort`.
struct Reading {
  // The hand-built context, with unit 10 as the log that logText reads back. The reader writes the
  // input file through h.t and opens it by path.
  HandContext h{{10}};  // the log
  // Empty after a read that finished, or a copy of the RunAbort the reader or converter threw. It
  // is reset at the start of every read, so it never carries over from an earlier read.
  std::optional<RunAbort> abort;
  // The last log text fetched by logText; it is stale until logText runs again.
  std::string log;

  // A default Reading leaves sized_ false, so read never calls sizeTablesFromInput on it.
  Reading() = default;
  // A run's own context, its per-entry tables sized once the input is read
  // (far cheaper to make than one at every limit, for tests that read
  // hundreds of inputs).
  explicit Reading(RunContext::SizedByInput sized) : h(sized, {10}), sized_(true) {}

  // Dereferences the context that h owns; it is valid from construction on, but it holds input
  // only after read.
  RunContext& c() { return *h.c; }

  // Writes the text as the input file, opens it on the input unit, reads it, sizes the tables for
  // a sized context, then converts units unless convert is false. With convert false the tables
  // keep the values as written, in the input's own units.
  void read(const std::string& text, bool convert = true) {
    h.t.writeInput(text);
    // The input unit must be opened on the file just written; the reader takes its lines from the
    // unit, not from the string.
    h.c->units[unit::kInput].open(h.t.path(5).string(), UnitMode::Read, "input data file", kStatusInputData);
    // The check after READINPUT expects the reader to leave this status at 0 when it returns
    // normally.
    RunStatus status(7);
    // Clears the previous outcome first, so a second read on the same Reading reports only its own
    // abort.
    abort.reset();
    try {
      READINPUT(*h.c, status);
      EXPECT_EQ(status, 0);
      // Sizing comes after READINPUT, because the sizes come from the counts just read, and before
      // UNITNORM, which works on the sized tables.
      if (sized_) h.c->sizeTablesFromInput();
      // UNITNORM runs only if READINPUT returned; an abort in the reader skips conversion
      // entirely.
      if (convert) UNITNORM(*h.c, status);
    } catch (const RunAbort& a) {
      // Only RunAbort is caught; any other exception leaves read and fails the test through gtest.
      abort = a;
    }
    // Closed after either path, so the next read can reopen the unit on the new file.
    h.c->units[unit::kInput].close();
  }
  // Fetches the current text of unit 10 and keeps it in log as well as returning it.
  std::string logText() { return log = h.text(10); }

 private:
  // True only through the SizedByInput constructor; it decides whether read sizes the tables
  // between reading and conversion.
  bool sized_ = false;
};

// Pads to the 80 columns in which the reader stores titles and names. Inputs must be at most 80
// characters: the unsigned subtraction would wrap for a longer string and the string constructor
// would throw.
std::string pad80(const std::string& s) { return s + std::string(80 - s.size(), ' '); }

// ---------------------------------------------------------------------------
// Space fixture, inch/pound.

class SpaceFixture : public ::testing::Test {
 protected:
  // Every test of this fixture starts from input_space.inp, read and converted in inch/pound
  // units.
  void SetUp() override {
    r.read(fixture("input_space.inp"));
    // A fatal failure in SetUp stops the test before its body runs. The streamed what() is
    // evaluated only when the assertion fails, that is only when abort holds a value, so the
    // dereference there is guarded; the same holds for each "ASSERT_FALSE(r.abort) <<
    // r.abort->what()" below.
    ASSERT_FALSE(r.abort) << r.abort->what();
  }
  Reading r;
  // A shortcut to the input tables of the context this fixture read.
  const InputTables& in() { return r.c().input; }
};

// Checks the title lines, the option record, the solver values and the cap records of the space
// fixture after conversion.
TEST_F(SpaceFixture, OptionsCapAndConditionalCapRecords) {
  const RunContext& c = r.c();
  EXPECT_EQ(c.titles.title[0], pad80("SPACE FIXTURE: FOUR PILES, EMBEDDED AND FLEXIBLE CAP, ALL OPTIONAL SECTIONS"));
  EXPECT_EQ(c.titles.title[1], pad80("second title line"));
  EXPECT_EQ(c.titles.endWord, "END ");
  // Compared exactly, so the stored pi must be this very double and not the full-precision value
  // of pi.
  EXPECT_EQ(c.num.pi, 3.1415901184082031);
  EXPECT_EQ(c.state.ANALDIM, 3);
  EXPECT_EQ(c.state.CAPPASSOPT, 2);
  EXPECT_EQ(c.state.FECAPMODE, 1);
  EXPECT_EQ(c.state.GRPREDMETH, 3);
  EXPECT_EQ(c.state.REDFACOPT, 1);
  EXPECT_EQ(c.state.PLOTUNFMT, 0);
  // Exact double compares are used throughout this file: each value must survive reading and
  // conversion to the last bit.
  EXPECT_EQ(c.solv.GRPREDMOVE[0], 0.5);
  EXPECT_EQ(c.solv.GRPREDMOVE[1], 0.25);
  EXPECT_EQ(c.solv.STIFFOPT, 1);
  // Cap lengths in feet become inches; the discarded block is skipped.
  EXPECT_EQ(c.solv.CAPLENGTH, 120.0);
  // The pile-cap record "10 8 3 2.5 0 1" gives lengths 10, 8, 3 and 2.5 ft; times 12 these are
  // 120, 96, 36 and 30 in.
  EXPECT_EQ(c.solv.CAPWIDTH, 96.0);
  EXPECT_EQ(c.solv.CAPTHICK, 36.0);
  EXPECT_EQ(c.solv.CAPEQDIAM, 30.0);
  // The embedded-cap record is read here because the option record selects an embedded cap.
  EXPECT_EQ(in().CAPEMBED.CAPEMBMETH, 1);
  EXPECT_EQ(in().CAPEMBED.soilModel, 2);
  EXPECT_EQ(in().CAPEMBED.NINC, 10);
  EXPECT_EQ(in().CAPEMBED.YMAX, 0.5);  // used as read
  // Flexible-cap values are checked as read; the cap position 5 and 4 keeps its written value.
  EXPECT_EQ(in().FECAPOPT.P1, 5.0);
  EXPECT_EQ(in().FECAPOPT.NX, 8);
  EXPECT_EQ(in().FECAPOPT.NY, 6);
  EXPECT_EQ(in().FECAPOPT.E, 3.0e6);
  EXPECT_EQ(in().FECAPOPT.NU, 0.2);
  EXPECT_EQ(in().PLOTCTL.NPTAXTQ, 19);
  // The p-multiplier table has 2501 entries after reading; the assert guards the index 2500 on the
  // next line.
  ASSERT_EQ(in().PMULTTAB.PMULT.size(), 2501u);
  EXPECT_EQ(in().PMULTTAB.YMULTZ[2500], 1.0);
  EXPECT_EQ(in().PMULTSAVE.PMULT[0], 1.0);
  // Unit 24 exists once the input is read, before any analysis runs.
  EXPECT_TRUE(r.h.t.exists(24));  // the plot file
}

// Checks the envelope flags and both load cases of the space fixture, including a concentrated
// load continued over two lines and a specified point.
TEST_F(SpaceFixture, LoadCases) {
  const LoadTab& lt = in().LOADTAB;
  ASSERT_EQ(lt.NLOADCASE, 2);
  EXPECT_EQ(lt.ENVSEL[0].sw, 1);
  EXPECT_EQ(lt.ENVSEL[0].printLevel, 2);
  EXPECT_EQ(lt.ENVSEL[0].printEvery, 5);
  // Flags are indexed from 0; the next two checks pick one set and one cleared flag around index
  // 23.
  EXPECT_EQ(lt.ENVSEL[0].flags[3], 0);
  EXPECT_EQ(lt.ENVSEL[0].flags[24], 0);
  EXPECT_EQ(lt.ENVSEL[0].flags[23], 1);

  const LoadCase& a = lt.cases[0];
  EXPECT_EQ(a.name, pad80("CASE ONE DEAD LOAD"));
  EXPECT_EQ(a.set.THREADREQ, 4);
  EXPECT_EQ(a.set.STATICLOAD, 1);
  EXPECT_EQ(a.set.NCYCLES, 1);
  EXPECT_EQ(a.set.CAPITER, 100);
  EXPECT_EQ(a.set.LLPITER, 50);
  // CAPTOL and MINSTEP are tolerances and fractions, which UNITNORM leaves as written.
  EXPECT_EQ(a.set.CAPTOL, 0.001);
  EXPECT_EQ(a.set.MINSTEP, 0.01);
  EXPECT_EQ(a.distAxialOpt, 1);
  EXPECT_EQ(a.SPECPTFLAG, 0);
  EXPECT_EQ(a.set.PRINTLEVEL, 2);
  EXPECT_EQ(a.set.PRINTEVERY, 3);
  EXPECT_EQ(a.scale, 1.5);
  EXPECT_EQ(a.set.DISPLIMSW, 1);
  EXPECT_EQ(a.set.ALTTOLR, 0.001);
  EXPECT_EQ(a.set.AXVARSW, 1);
  // Case one is analysed; case two sets notAnalysed to 1.
  EXPECT_EQ(a.set.notAnalysed, 0);
  EXPECT_EQ(a.set.EIPREVSW, 1);
  EXPECT_EQ(a.flags[22], 1);
  EXPECT_EQ(a.flags[23], 0);
  ASSERT_EQ(a.conc.size(), 2u);
  // Forces as read, coordinates from feet to inches.
  EXPECT_EQ(a.conc[0], (ConcLoad{-100, 10, 20, 30, 40, 50, 12, 24, 36}));
  // A record continued over two lines after trailing commas.
  EXPECT_EQ(a.conc[1], (ConcLoad{-200, 0, 0, 0, 0, 0, 6, -6, 0}));
  // One distributed load, whose set numbers must refer to the two distributed-load sets checked in
  // the next test.
  ASSERT_EQ(a.dist.size(), 1u);
  EXPECT_EQ(a.dist[0].AXIS, 1);
  EXPECT_EQ(a.dist[0].END_PILE, 4);
  EXPECT_EQ(a.dist[0].SET_Y, 1);
  EXPECT_EQ(a.dist[0].FACTOR_Y, 1.5);
  EXPECT_EQ(a.dist[0].SET_Z, 2);
  EXPECT_EQ(a.dist[0].FACTOR_Z, 0.5);
  // The estimation values are kept as read, without conversion.
  EXPECT_EQ(a.est, (std::vector<double>{0.5, 1.0}));

  const LoadCase& b = lt.cases[1];
  // The second case uses a load type and stiffness option different from the first, and it reads
  // no concentrated loads or estimation values.
  EXPECT_EQ(b.loadType, 2);
  EXPECT_EQ(b.STIFFOPT, 11);
  EXPECT_EQ(b.estSettings, (std::array<int, 2>{1, 2}));
  EXPECT_EQ(b.set.notAnalysed, 1);
  EXPECT_TRUE(b.conc.empty());
  EXPECT_TRUE(b.est.empty());
  // ASSERT rather than EXPECT: without a specified point the arrays below would only hold zeros.
  ASSERT_EQ(b.SPECPTFLAG, 1);
  // Six slots, each with a flag, a displacement and a load; the coordinates are converted from
  // feet, so 1, 2 and 3 ft give 12, 24 and 36 in.
  EXPECT_EQ(b.specPt.flag, (std::array<int, 6>{0, 1, 1, 0, 1, 1}));
  EXPECT_EQ(b.specPt.disp, (std::array<double, 6>{0.01, 0, 0, 0.02, 0, 0}));
  EXPECT_EQ(b.specPt.load, (std::array<double, 6>{0, 500, 600, 0, 700, 800}));
  EXPECT_EQ(b.specPt.coord, (std::array<double, 3>{12, 24, 36}));
}

// Checks the single load combination and the two distributed-load sets.
TEST_F(SpaceFixture, CombinationsAndDistributedLoadSets) {
  const LoadTab& lt = in().LOADTAB;
  ASSERT_EQ(lt.NLOADCOMB, 1);
  EXPECT_EQ(lt.ENVSEL[1].sw, 1);
  EXPECT_EQ(lt.ENVSEL[1].printEvery, 3);
  EXPECT_EQ(lt.ENVSEL[1].flags[0], 0);
  const LoadComb& cb = lt.combs[0];
  EXPECT_EQ(cb.name, pad80("COMBINATION ONE"));
  EXPECT_EQ(cb.bendRF, 0.9);
  EXPECT_EQ(cb.shearRF, 0.75);
  // Record 4's count of 2 is kept apart in nMembersRec4, while the members themselves follow the
  // count of record 8.
  EXPECT_EQ(cb.nMembersRec4, 2);
  EXPECT_EQ(cb.set.THREADREQ, 2);
  EXPECT_EQ(cb.set.PRINTLEVEL, 2);
  EXPECT_EQ(cb.set.PRINTEVERY, 1);
  EXPECT_EQ(cb.set.AXVARSW, 1);
  // Record 8's count (3) is the one kept.
  ASSERT_EQ(cb.members.size(), 3u);
  EXPECT_EQ(cb.members[1].caseNo, 2);
  EXPECT_EQ(cb.members[1].factor, 1.6);
  EXPECT_EQ(cb.members[2].factor, 0.5);

  const DistSets& ds = in().DISTSETS;
  ASSERT_EQ(ds.NSETS, 2);
  // Depths 0, 5 and 20 ft become 0, 60 and 240 in; the loads beside them are not converted.
  EXPECT_EQ(ds.set[0].depth, (std::vector<double>{0, 60, 240}));
  EXPECT_EQ(ds.set[0].load, (std::vector<double>{10, 20, 0}));
  // A set read with no points keeps an empty depth vector.
  EXPECT_TRUE(ds.set[1].depth.empty());
}

// Checks the layout of four space pile groups and the two pile properties.
TEST_F(SpaceFixture, PileGroupsAndProperties) {
  const LayoutIn& lay = in().LAYOUTIN;
  ASSERT_EQ(lay.NSPACE, 4);
  EXPECT_EQ(lay.NPLANE, 0);
  // NPILES in the state is set from the four space groups read.
  EXPECT_EQ(r.c().state.NPILES, 4);
  const PileGroupSpaceIn& g = lay.space[1];
  EXPECT_EQ(g.CONNZ, 1);
  EXPECT_EQ(g.CONNY, 3);
  EXPECT_EQ(g.PROPNO, 2);
  EXPECT_EQ(g.PYSET, 1);
  EXPECT_EQ(g.TRCURVE, 1);
  // Spring stiffnesses and factors keep the values as written.
  EXPECT_EQ(g.SPZ, 1.0e8);
  EXPECT_EQ(g.SPY, 2.0e8);
  EXPECT_EQ(g.PMULTZ, 0.7);
  EXPECT_EQ(g.AXFACT, 0.9);
  EXPECT_EQ(g.CORY, 36.0);
  EXPECT_EQ(g.CORZ, -36.0);
  EXPECT_EQ(lay.space[2].GENLS, 2);
  EXPECT_EQ(lay.space[2].ALPHA, 10.0);  // angles stay in degrees
  EXPECT_EQ(lay.space[2].BETA, 80.0);
  EXPECT_EQ(lay.space[2].THETA, 5.0);
  EXPECT_EQ(lay.space[3].CORX, 6.0);
  EXPECT_EQ(lay.space[3].GROUND, 18.0);
  EXPECT_EQ(lay.space[3].RFLSET, 2);

  const PropInTab& pt = in().PROPIN;
  ASSERT_EQ(pt.NPILEPROP, 2);
  EXPECT_EQ(pt.prop[0].NSECT, 2);
  EXPECT_EQ(pt.prop[0].NINC, 50);
  // The property record "50 60 1" gives 50 increments, a length of 60 ft, which is 720 in, and
  // pile type 1.
  EXPECT_EQ(pt.prop[0].PLENGTH, 720.0);
  EXPECT_EQ(pt.prop[0].PTYPE, 1);
  // Section record "30 60 2" becomes 360 to 720 in with cross section 2; each section must start
  // where the one above ends.
  EXPECT_EQ(pt.prop[0].sect[1].SFROM, 360.0);
  EXPECT_EQ(pt.prop[0].sect[1].STO, 720.0);
  EXPECT_EQ(pt.prop[0].sect[1].SXSEC, 2);
  EXPECT_EQ(pt.prop[1].PTYPE, 2);
  EXPECT_EQ(pt.prop[1].sect[0].SXSEC, 3);
}

// Checks the four cross sections: elastic, tapered, nonlinear concrete with rebars, and one with
// strands and a void.
TEST_F(SpaceFixture, CrossSections) {
  const XsecInTab& xt = in().XSECIN;
  ASSERT_EQ(xt.NXSEC, 4);
  const CrossSectionIn& e = xt.xsec[0];
  EXPECT_EQ(e.nonlinear, 0);
  EXPECT_EQ(e.name, pad80("ELASTIC GENERAL 24"));
  EXPECT_EQ(e.tapered, 0);
  EXPECT_EQ(e.top[xv::kDiam], 24.0);
  EXPECT_EQ(e.top[xv::kIy], 4000.0);
  EXPECT_EQ(e.top[xv::kEmod], 29.0e6);
  // For an untapered section the bottom values equal the top values, so one record serves both
  // ends.
  EXPECT_EQ(e.bot, e.top);

  const CrossSectionIn& t = xt.xsec[1];
  EXPECT_EQ(t.shape, 1);
  // A tapered section reads its own bottom record, which is why its bottom diameter of 20 differs
  // from the top.
  EXPECT_EQ(t.tapered, 1);
  EXPECT_EQ(t.top[xv::kIntDiam], 28.0);
  EXPECT_EQ(t.bot[xv::kDiam], 20.0);
  EXPECT_EQ(t.bot[xv::kArea], 60.0);
  // Slots not given in the record stay at 0.
  EXPECT_EQ(t.bot[xv::kV18], 0.0);
  EXPECT_EQ(t.aiscKind, 12);
  EXPECT_EQ(t.wallThick, 0.375);
  EXPECT_EQ(t.diamSw, 1);
  // The shape name is stored padded to 80 columns, like the titles.
  EXPECT_EQ(t.aiscName, pad80("HSS 30X0.375"));

  const CrossSectionIn& s = xt.xsec[2];
  EXPECT_EQ(s.nonlinear, 1);
  EXPECT_EQ(s.nlType, 2);
  EXPECT_EQ(s.top[xv::kArea], 1017.9);
  // Nonlinear sections also give the same area at top and bottom.
  EXPECT_EQ(s.bot[xv::kArea], 1017.9);
  EXPECT_EQ(s.bot[xv::kEmod], 3.6e6);
  EXPECT_EQ(s.bot[xv::kIntDiam], 0.0);
  EXPECT_EQ(s.extDiam, 36.0);
  EXPECT_EQ(s.fc, 4000.0);
  EXPECT_EQ(s.steelFy, 60000.0);
  EXPECT_EQ(s.rebarLayout, 0);
  ASSERT_EQ(s.nRebar, 8);
  ASSERT_EQ(s.rebarXY.size(), 8u);  // a circular layout still reads the coordinates
  EXPECT_EQ(s.rebarXY[1], (std::array<double, 2>{8.8, 8.8}));
  EXPECT_EQ(s.rebarArea, 0.79);
  EXPECT_EQ(s.rebarCover, 3.0);
  EXPECT_EQ(s.confined, 1);
  EXPECT_EQ(s.nTrans, 12);
  EXPECT_EQ(s.legsZ, 2);
  EXPECT_EQ(s.transSpacing, 6.0);
  // The extra values of a nonlinear record are kept in the order read.
  EXPECT_EQ(s.extra, (std::vector<double>{1.5, 2.5}));
  EXPECT_EQ(s.strainHard, 1);
  EXPECT_EQ(s.fuFy, 1.5);
  EXPECT_EQ(s.esh, 0.01);
  EXPECT_EQ(s.esu, 0.1);

  // The last section uses strands; it has no rebars, and its strand coordinates are read from four
  // points.
  const CrossSectionIn& p = xt.xsec[3];
  EXPECT_EQ(p.nlType, 4);
  EXPECT_EQ(p.voidDiam, 6.0);
  EXPECT_EQ(p.nRebar, 0);
  EXPECT_EQ(p.strandLayout, 2);
  ASSERT_EQ(p.strandXY.size(), 4u);
  EXPECT_EQ(p.strandXY[2], (std::array<double, 2>{-6, 0}));
  EXPECT_EQ(p.strandArea, 0.153);
  EXPECT_EQ(p.strandFu, 270000.0);
  EXPECT_EQ(p.prestress, 30000.0);
}

// Checks the three soil layers: unit weights in pcf become lb/in3 by dividing by 12 three times,
// and stresses in psf become psi by dividing by 12 twice.
TEST_F(SpaceFixture, SoilLayers) {
  const SoilIn& so = in().SOILIN;
  ASSERT_EQ(so.NLAYERS, 3);
  const SoilLayerIn& a = so.layer[0];
  EXPECT_EQ(a.LAYCODE, 1);
  EXPECT_EQ(a.xTop, 0.0);
  // Layer depths are converted from feet: 10 ft becomes 120 in.
  EXPECT_EQ(a.xBot, 120.0);
  EXPECT_EQ(a.top[sp::kGamma], 110.0 / 12.0 / 12.0 / 12.0);
  EXPECT_EQ(a.top[sp::kStrength], 500.0 / 12.0 / 12.0);
  // E50 is a strain and is left as written.
  EXPECT_EQ(a.top[sp::kE50], 0.02);
  EXPECT_EQ(a.bot[sp::kFs], 600.0 / 12.0 / 12.0);
  EXPECT_EQ(a.bot[sp::kQt], 9500.0 / 12.0 / 12.0);
  // One point record of four properties: the rest stays 0.
  const SoilLayerIn& b = so.layer[1];
  // The friction angle stays in degrees and k keeps its value; both are read from the one point
  // record.
  EXPECT_EQ(b.top[sp::kPhi], 34.0);
  EXPECT_EQ(b.top[sp::kK], 90.0);
  EXPECT_EQ(b.top[sp::kEr], 0.0);
  EXPECT_EQ(b.bot, SoilValues{});
  // Weak rock keeps its strength, not its side friction.
  const SoilLayerIn& w = so.layer[2];
  EXPECT_EQ(w.LAYCODE, 9);
  EXPECT_EQ(w.top[sp::kStrength], 300.0);
  EXPECT_EQ(w.bot[sp::kStrength], 350.0);
  EXPECT_EQ(w.top[sp::kFs], 2000.0 / 12.0 / 12.0);
  EXPECT_EQ(w.top[sp::kGamma], 140.0 / 12.0 / 12.0 / 12.0);
}

// Checks the optional sections: requested p-y curves, user p-y sets, generated curve lists, user
// axial and torque curves, moment-curvature data, reduction factors, soil movement and plot
// control.
TEST_F(SpaceFixture, OptionalSections) {
  const InputTables& t = in();
  ASSERT_EQ(t.PYREQ.NPYREQ, 2);
  EXPECT_EQ(t.PYREQ.req[0].pile, 1);
  EXPECT_EQ(t.PYREQ.req[0].depth, 60.0);
  EXPECT_EQ(t.PYREQ.req[0].y, (std::vector<double>{0.1, 0.2, 0.5}));
  // The second request gives no deflections, so its y stays empty.
  EXPECT_TRUE(t.PYREQ.req[1].y.empty());

  ASSERT_EQ(t.PYUSERIN.NSETS, 1);
  // The state's set count follows the user p-y section.
  EXPECT_EQ(r.c().state.NPYSETS, 1);
  ASSERT_EQ(t.PYUSERIN.set[0].curve.size(), 2u);
  // Curve depths are converted from feet (60 ft gives 720 in), while p and y stay as written.
  EXPECT_EQ(t.PYUSERIN.set[0].curve[1].depth, 720.0);
  EXPECT_EQ(t.PYUSERIN.set[0].curve[0].p, (std::vector<double>{0, 100, 150}));
  EXPECT_EQ(t.PYUSERIN.set[0].curve[1].y, (std::vector<double>{0, 1}));

  EXPECT_EQ(t.GENLIST.axial, (std::vector<int>{1, 3}));
  EXPECT_EQ(t.GENLIST.torsion, (std::vector<int>{1, 4}));

  ASSERT_EQ(t.CURVEIN.axial.size(), 2u);
  EXPECT_EQ(t.CURVEIN.axial[0].v1, (std::vector<double>{-100, 0, 100}));
  EXPECT_EQ(t.CURVEIN.axial[1].v2, (std::vector<double>{0, 0.2}));
  ASSERT_EQ(t.CURVEIN.torque.size(), 1u);
  EXPECT_EQ(t.CURVEIN.torque[0].v1[1], 1000.0);

  ASSERT_EQ(t.MPHIIN.NUSER, 1);
  EXPECT_EQ(t.MPHIIN.user[0].level[0].m, (std::vector<double>{0, 1.0e6}));
  // One moment-curvature entry per cross section, four in all; each entry holds data about z and
  // about y.
  ASSERT_EQ(t.MPHIIN.NXSECSETS, 4);
  const MphiSetIn& z = t.MPHIIN.xsec[2].z;
  ASSERT_EQ(z.level.size(), 2u);
  EXPECT_EQ(z.level[0].axial, -100.0);
  // The level's kept count of 8 is stored as a double.
  EXPECT_EQ(z.level[1].kept, 8.0);
  EXPECT_EQ(z.level[1].curv, (std::vector<double>{0, 0.0006, 0.001}));
  EXPECT_EQ(t.MPHIIN.xsec[2].y.level.size(), 1u);
  EXPECT_EQ(t.MPHIIN.xsec[3].y.level[0].m[1], 4.0e6);

  // Two reduction-factor sets of 3 and 5 points; depths are converted from feet, factors are not.
  ASSERT_EQ(t.REDFACSET.RFNSET, 2);
  EXPECT_EQ(t.REDFACSET.set[0].RFNPT, 3);
  EXPECT_EQ(t.REDFACSET.set[1].RFNPT, 5);
  EXPECT_EQ(t.REDFACSET.set[0].RFDEPTH, (std::vector<double>{0, 120, 240}));
  EXPECT_EQ(t.REDFACSET.set[1].RFDEPTH[4], 240.0);
  EXPECT_EQ(t.REDFACSET.set[1].RFPFAC[4], 0.6);
  EXPECT_EQ(t.REDFACSET.set[0].RFYFAC[2], 0.7);

  ASSERT_EQ(t.SMOVIN.SMNPT, 3);
  EXPECT_EQ(t.SMOVIN.SMDEPTH[1], 120.0);
  EXPECT_EQ(t.SMOVIN.SMOVY[0], 0.5);  // movements keep their unit
  // The SAVE arrays copy the movements as read, so later code can rebuild SMOVY and SMOVZ from
  // them.
  EXPECT_EQ(t.SMOVIN.SMOVYSAVE[0], 0.5);
  EXPECT_EQ(t.SMOVIN.SMOVZSAVE[1], 0.05);

  EXPECT_EQ(t.PLOTCTL.NINTERVAL, 20);
  EXPECT_EQ(t.PLOTCTL.pyDefl, (std::vector<double>{0.1, 0.5, 1.0}));
  EXPECT_EQ(t.PLOTCTL.nList2, 2);
  EXPECT_EQ(t.PLOTCTL.list2, (std::vector<double>{7, 8}));
}

// Checks the heading echo in the log: the title block, then one READING line for each heading of
// the space fixture.
TEST_F(SpaceFixture, LogEchoesTitleAndEveryHeading) {
  const auto lines = splitLines(r.logText());
  std::vector<std::string> reading;
  for (const auto& l : lines) {
    // rfind with position 0 only matches at the start, so this is a prefix test.
    if (l.rfind("     READING ", 0) == 0) reading.push_back(l);
  }
  // 21 headings in the space fixture; the example read later in the file echoes 13.
  ASSERT_EQ(reading.size(), 21u);
  // The first READING line is printed unpadded, while every section heading after it is padded to
  // 80 columns.
  EXPECT_EQ(reading[0], "     READING * TITLE AND VERSION");
  EXPECT_EQ(reading[1], "     READING " + pad80("OPTIONS"));
  EXPECT_EQ(reading[20], "     READING " + pad80("PLOT"));
  // The title block: a blank line, the title, two blank lines, the first READING line.
  std::size_t i = 0;
  while (i < lines.size() && lines[i] != reading[0]) ++i;
  // Needs at least four lines before the first READING line for the indices i - 4 to i - 1 below.
  ASSERT_GE(i, 4u);
  // The title is echoed indented by 12 spaces and padded to 80 columns.
  EXPECT_EQ(lines[i - 3], std::string(12, ' ') + pad80(
                                   "SPACE FIXTURE: FOUR PILES, EMBEDDED AND FLEXIBLE CAP, ALL OPTIONAL SECTIONS"));
  EXPECT_EQ(lines[i - 4], "");
  EXPECT_EQ(lines[i - 2], "");
  EXPECT_EQ(lines[i - 1], "");
}

// ---------------------------------------------------------------------------
// Unit conversions by unit system.

TEST(InputUnits, SpaceFixtureInEveryUnitSystem) {
  const std::string text = fixture("input_space.inp");
  for (int u : {1, 2, 3}) {
    SCOPED_TRACE("UNITSYS " + std::to_string(u));
    Reading r;
    // The cap position is in the model's unit, not converted: in metres the
    // fixture's 5 and 4 in, which keep the piles on the flexible cap.
    std::string input = text;
    const std::string position = "\n5.0 4.0 8 6 3.0E6 0.2\n";
    // Fails at once if the fixture's flexible-cap record changes, instead of silently leaving the
    // record untouched.
    ASSERT_NE(input.find(position), std::string::npos);
    if (u == 2) input.replace(input.find(position), position.size(), "\n0.127 0.1016 8 6 3.0E6 0.2\n");
    r.read(withUnitSystem(input, u));
    ASSERT_FALSE(r.abort) << r.abort->what();
    const InputTables& in = r.c().input;
    // Only system 2 is metric; generic units (3) expect the same factors as inch/pound here.
    const bool metric = u == 2;
    // Lengths written in ft or m: ft(10) is 120 in for systems 1 and 3, and 10 m in system 2.
    auto ft = [&](double x) { return metric ? x : x * 12.0; };
    // Section dimensions written in in or mm: metric values are divided by 1000 to metres, while
    // inches stay.
    auto mm = [&](double x) { return metric ? x / 1000.0 : x; };
    auto mm2 = [&](double x) { return metric ? x / 1000.0 / 1000.0 : x; };
    auto mm4 = [&](double x) { return metric ? x / 1000.0 / 1000.0 / 1000.0 / 1000.0 : x; };
    // Stresses in psf become psi by dividing by 12 twice, so psf(700) is about 4.861; kN/m2 stays.
    // The exact compares require the converter's result to match these chains of divisions to the
    // last bit.
    auto psf = [&](double x) { return metric ? x : x / 12.0 / 12.0; };
    auto pcf = [&](double x) { return metric ? x : x / 12.0 / 12.0 / 12.0; };
    EXPECT_EQ(r.c().state.UNITSYS, u);
    EXPECT_EQ(r.c().solv.CAPLENGTH, ft(10));
    // The Z coordinate of a concentrated load is a length, converted like the cap.
    EXPECT_EQ(in.LOADTAB.cases[0].conc[0][cl::kZ], ft(3));
    EXPECT_EQ(in.LOADTAB.cases[1].specPt.coord[2], ft(3));
    EXPECT_EQ(in.DISTSETS.set[0].depth[2], ft(20));
    EXPECT_EQ(in.LAYOUTIN.space[0].GROUND, ft(2));
    EXPECT_EQ(in.PROPIN.prop[1].PLENGTH, ft(40));
    EXPECT_EQ(in.PROPIN.prop[1].sect[0].STO, ft(40));
    // Section values: dimensions, areas, moments of inertia (both axes in space).
    const CrossSectionIn& t = in.XSECIN.xsec[1];
    EXPECT_EQ(t.top[xv::kDiam], mm(30));
    EXPECT_EQ(t.bot[xv::kIntDiam], mm(18));
    // Areas go from mm2 to m2 (1e-6) and moments of inertia from mm4 to m4 (1e-12) in metric only.
    EXPECT_EQ(t.bot[xv::kArea], mm2(60));
    EXPECT_EQ(t.top[xv::kIz], mm4(9000));
    EXPECT_EQ(t.bot[xv::kIy], mm4(3000));
    EXPECT_EQ(t.top[xv::kGJ], 18000.0);  // rigidities keep their unit
    EXPECT_EQ(t.wallThick, mm(0.375));
    const CrossSectionIn& s = in.XSECIN.xsec[2];
    EXPECT_EQ(s.bot[xv::kDiam], mm(36));
    EXPECT_EQ(s.extDiam, mm(36));
    EXPECT_EQ(s.rebarArea, mm2(0.79));
    EXPECT_EQ(s.rebarDiam, mm(1.0));
    EXPECT_EQ(s.rebarCover, mm(3.0));
    EXPECT_EQ(s.transArea, mm2(0.2));
    EXPECT_EQ(s.transSpacing, mm(6.0));
    EXPECT_EQ(s.rebarXY[0][0], mm(12.5));
    // Concrete strength and the nonlinear extra values are not converted in any system.
    EXPECT_EQ(s.fc, 4000.0);
    EXPECT_EQ(s.extra[0], 1.5);
    const CrossSectionIn& p = in.XSECIN.xsec[3];
    EXPECT_EQ(p.voidDiam, mm(6));
    EXPECT_EQ(p.strandDiam, mm(0.5));
    EXPECT_EQ(p.strandArea, mm2(0.153));
    EXPECT_EQ(p.strandCover, mm(2.0));
    EXPECT_EQ(p.strandXY[1][1], mm(6));
    // Soil.
    EXPECT_EQ(in.SOILIN.layer[0].xBot, ft(10));
    EXPECT_EQ(in.SOILIN.layer[0].top[sp::kGamma], pcf(110));
    EXPECT_EQ(in.SOILIN.layer[0].bot[sp::kStrength], psf(700));
    EXPECT_EQ(in.SOILIN.layer[0].top[sp::kPhi], 0.0);
    // The weak-rock layer keeps its strength and Er, but its qt is converted as a stress.
    EXPECT_EQ(in.SOILIN.layer[2].top[sp::kStrength], 300.0);
    EXPECT_EQ(in.SOILIN.layer[2].bot[sp::kQt], psf(45000));
    EXPECT_EQ(in.SOILIN.layer[2].top[sp::kEr], 5000.0);
    // Depths of the optional sections.
    EXPECT_EQ(in.PYREQ.req[1].depth, ft(12));
    EXPECT_EQ(in.PYUSERIN.set[0].curve[1].depth, ft(60));
    // The deflections of user p-y curves stay as written; only the curve depth is converted.
    EXPECT_EQ(in.PYUSERIN.set[0].curve[0].y[1], 0.5);
    EXPECT_EQ(in.REDFACSET.set[1].RFDEPTH[1], ft(5));
    EXPECT_EQ(in.SMOVIN.SMDEPTH[2], ft(20));
    EXPECT_EQ(in.SMOVIN.SMOVZ[0], 0.1);
  }
}

// ---------------------------------------------------------------------------
// Plane fixture, metre/kN.

TEST(InputPlane, MetricPlaneFixture) {
  Reading r;
  r.read(fixture("input_plane.inp"));
  ASSERT_FALSE(r.abort) << r.abort->what();
  const RunContext& c = r.c();
  const InputTables& in = c.input;
  EXPECT_EQ(c.state.UNITSYS, 2);
  EXPECT_EQ(c.state.ANALDIM, 2);
  EXPECT_EQ(c.state.NPILES, 2);
  // GRPREDMOVE compares as a whole array of two.
  EXPECT_EQ(c.solv.GRPREDMOVE, (std::array<double, 2>{1.0, 0.0}));
  EXPECT_EQ(c.solv.CAPLENGTH, 4.0);
  EXPECT_EQ(c.solv.CAPTHICK, 1.5);
  EXPECT_EQ(in.CAPEMBED.CAPEMBMETH, 0);  // CAPPASSOPT 1: no embedded-cap record
  // No flexible-cap record, so NX stays 0.
  EXPECT_EQ(in.FECAPOPT.NX, 0);

  const LoadTab& lt = in.LOADTAB;
  EXPECT_EQ(lt.ENVSEL[0].sw, 0);
  // PrintFlags{} is all zeros: with the envelope switch off, no flags are set.
  EXPECT_EQ(lt.ENVSEL[0].flags, PrintFlags{});
  EXPECT_EQ(lt.NLOADCOMB, 0);
  const LoadCase& a = lt.cases[0];
  EXPECT_EQ(a.name, pad80("PLANE CASE ONE"));
  EXPECT_EQ(a.STIFFOPT, 14);
  EXPECT_EQ(a.SPECPTFLAG, 0);  // no specified-point records
  // No specified point, so the coordinate array stays at zeros.
  EXPECT_EQ(a.specPt.coord, (std::array<double, 3>{}));
  // The estimation count of this case is 14; the indices 5 and 11 below lie within it.
  ASSERT_EQ(a.est.size(), 14u);
  EXPECT_EQ(a.est[5], 0.05);
  EXPECT_EQ(a.est[11], 10.0);
  EXPECT_EQ(a.conc[0][cl::kX], 0.5);
  EXPECT_EQ(a.dist[0].INC_PILE, 0);
  // Metric depths stay in metres.
  EXPECT_EQ(in.DISTSETS.set[0].depth[1], 10.0);

  const PileGroupPlaneIn& g = in.LAYOUTIN.plane[0];
  EXPECT_EQ(in.LAYOUTIN.NPLANE, 2);
  // Plane groups use CONNECT, rows and SPACING instead of the space groups' Y and Z fields.
  EXPECT_EQ(g.CONNECT, 3);
  EXPECT_EQ(g.NPROW, 3);
  EXPECT_EQ(g.GENLS, 1);
  EXPECT_EQ(g.SPRING, 1.0e5);
  EXPECT_EQ(g.SPACING, 0.9);
  EXPECT_EQ(g.HOR, -1.2);
  EXPECT_EQ(g.SLOPE, 10.0);
  EXPECT_EQ(in.LAYOUTIN.plane[1].GROUND, 0.5);

  const CrossSectionIn& w = in.XSECIN.xsec[0];
  EXPECT_EQ(w.shape, 5);
  EXPECT_EQ(w.aiscName, pad80("W14X89"));
  // 12.7 mm wall thickness becomes 0.0127 m.
  EXPECT_EQ(w.wallThick, 12.7 / 1000.0);
  EXPECT_EQ(w.top[xv::kDiam], 0.6);
  EXPECT_EQ(w.top[xv::kExtDepth], 0.35);
  // The area 282743 mm2 becomes 0.282743 m2 by two divisions by 1000.
  EXPECT_EQ(w.top[xv::kArea], 282743.0 / 1000.0 / 1000.0);
  EXPECT_EQ(w.top[xv::kIz], 6.36e9 / 1000.0 / 1000.0 / 1000.0 / 1000.0);
  EXPECT_EQ(w.top[xv::kIy], 2.0e9);  // plane: the moment of inertia about y is left as read
  // Untapered again: bottom equals top.
  EXPECT_EQ(w.bot, w.top);
  const CrossSectionIn& u = in.XSECIN.xsec[1];
  // Type 10 takes its moment-curvature tables from user sets, unlike other nonlinear types.
  EXPECT_EQ(u.nlType, 10);
  EXPECT_EQ(u.top[xv::kIz], 6.36e9 / 1000.0 / 1000.0 / 1000.0 / 1000.0);
  EXPECT_EQ(u.top[xv::kEmod], 25000000.0);

  const SoilIn& so = in.SOILIN;
  EXPECT_EQ(so.layer[0].LAYCODE, 5);
  // A layer of code 5 reads no soil values, so both ends stay zero.
  EXPECT_EQ(so.layer[0].top, SoilValues{});
  EXPECT_EQ(so.layer[1].top[sp::kGamma], 18.0);
  EXPECT_EQ(so.layer[1].bot[sp::kE50], 0.004);
  EXPECT_EQ(so.layer[1].bot[sp::kFs], 0.0);

  EXPECT_EQ(in.GENLIST.axial, (std::vector<int>{2}));
  EXPECT_TRUE(in.GENLIST.torsion.empty());
  EXPECT_TRUE(in.CURVEIN.axial.empty());
  ASSERT_EQ(in.CURVEIN.torque.size(), 1u);  // read in plane analysis too
  EXPECT_EQ(in.MPHIIN.NXSECSETS, 0);
  EXPECT_EQ(in.REDFACSET.RFNSET, 0);
  EXPECT_EQ(in.SMOVIN.SMNPT, 2);
  // Soil movements keep their written unit in metric too.
  EXPECT_EQ(in.SMOVIN.SMOVY[0], 0.01);
  EXPECT_EQ(in.PLOTCTL.NINTERVAL, 10);
  EXPECT_TRUE(in.PLOTCTL.pyDefl.empty());
  // PLOTUNFMT and the plot file are set from this fixture's plot options.
  EXPECT_EQ(c.state.PLOTUNFMT, 1);
  EXPECT_TRUE(r.h.t.exists(24));
  // The blank heading of the combination section is echoed as read.
  const auto log = splitLines(r.logText());
  EXPECT_NE(std::find(log.begin(), log.end(), "     READING " + std::string(80, ' ')), log.end());
}

// A run on the same context starts from cleared staging records.
TEST(InputPlane, StagingRecordsAreClearedForEveryRun) {
  Reading r;
  r.read(fixture("input_space.inp"));
  ASSERT_FALSE(r.abort);
  // Makes sure the first read left a non-zero value, so the zero checks below show a real
  // clearing.
  ASSERT_NE(r.c().input.SOILIN.layer[0].top[sp::kGamma], 0.0);
  r.read(fixture("input_plane.inp"));
  ASSERT_FALSE(r.abort) << r.abort->what();
  const InputTables& in = r.c().input;
  EXPECT_EQ(in.SOILIN.layer[0].top, SoilValues{});
  EXPECT_EQ(in.SOILIN.layer[0].bot, SoilValues{});
  EXPECT_EQ(in.SOILIN.layer[1].top[sp::kQt], 0.0);
  // The plane fixture has no space groups, so any non-zero count would have come from the first
  // read.
  EXPECT_EQ(in.LAYOUTIN.NSPACE, 0);
  EXPECT_EQ(in.REDFACSET.RFNSET, 0);
  EXPECT_EQ(in.CAPEMBED.NINC, 0);
}

// ---------------------------------------------------------------------------
// Bad input.

// Every prefix of a valid file ends the run with a message and the input status.
TEST(InputBad, EveryCutOfTheFixturesFails) {
  for (const char* name : {"input_space.inp", "input_plane.inp"}) {
    const auto lines = splitLines(fixture(name));
    for (std::size_t n = 0; n < lines.size(); ++n) {
      SCOPED_TRACE(std::string(name) + " cut after line " + std::to_string(n));
      // A sized context, far cheaper to build, because this loop reads hundreds of inputs.
      Reading r(RunContext::SizedByInput{});
      r.read(joinLines(lines, n));
      // ASSERT stops at the first cut that is accepted, instead of reporting every later line.
      ASSERT_TRUE(r.abort);
      EXPECT_EQ(r.abort->status(), kStatusInputData);
      // The empty file has no line to name: it says that it is empty.
      const std::string head = n == 0 ? "input data file '" : "input data file, line ";
      // rfind at position 0 returning 0 means the message starts with head.
      EXPECT_EQ(std::string(r.abort->what()).rfind(head, 0), 0u) << r.abort->what();
      if (n == 0) {
        EXPECT_NE(std::string(r.abort->what()).find("' is empty, expected title line 1"), std::string::npos);
      }
    }
  }
}

// One faulty line in a valid fixture and the message it must give.
struct Fault {
  // Also the test name through the instantiation's name lambda, so it must be unique within its
  // table and hold only letters, digits and underscores.
  const char* name;
  int line;          // 1-based line of the fixture to change
  const char* from;  // its text in the fixture
  const char* to;    // its replacement; empty: the line is removed
  const char* message;
};

void expectFault(const std::string& file, const Fault& f) {
  SCOPED_TRACE(f.name);
  auto lines = splitLines(fixture(file));
  // Lines are 1-based, so line must lie between 1 and the line count.
  ASSERT_LE(static_cast<std::size_t>(f.line), lines.size());
  // Checks the old text first, so a change to the fixture fails here instead of producing a
  // misleading message.
  ASSERT_EQ(lines[static_cast<std::size_t>(f.line - 1)], f.from);
  // An empty replacement removes the line instead of leaving a blank one.
  if (*f.to == '\0') {
    lines.erase(lines.begin() + (f.line - 1));
  } else {
    lines[static_cast<std::size_t>(f.line - 1)] = f.to;
  }
  Reading r;
  // Every line is joined back, so the edited file keeps its full length apart from a removal.
  r.read(joinLines(lines, lines.size()));
  ASSERT_TRUE(r.abort);
  EXPECT_EQ(r.abort->status(), kStatusInputData);
  // Matches the whole message, not just a part of it.
  EXPECT_EQ(std::string(r.abort->what()), f.message);
}

// The smallest load step itself is taken, as first and as minimum step.
TEST(InputLoadSteps, SmallestStepIsAccepted) {
  auto lines = splitLines(fixture("input_space.inp"));
  ASSERT_EQ(lines[17], "0.001 0.0001 0.1 0.01");
  lines[17] = "0.001 0.0001 0.0001 1e-4";
  Reading r;
  r.read(joinLines(lines, lines.size()));
  ASSERT_FALSE(r.abort) << r.abort->what();
  EXPECT_EQ(r.c().input.LOADTAB.cases[0].set.FIRSTSTEP, 1e-4);
  EXPECT_EQ(r.c().input.LOADTAB.cases[0].set.MINSTEP, 1e-4);
}

// The bounds themselves are taken: a value at its bound is read as written.
TEST(InputBounds, ValuesAtTheBoundsAreAccepted) {
  auto lines = splitLines(fixture("input_space.inp"));
  ASSERT_EQ(lines[6], "10 8 3 2.5 0 1");
  lines[6] = "10 8 1e5 2.5 0 1";
  ASSERT_EQ(lines[24], "-100 10 20 30 40 50 1 2 3");
  // Force -1e12, moments 1e15 and -1e15, and coordinate -1e5 each sit on their bound, with both
  // signs tested.
  lines[24] = "-1e12 10 1e15 30 40 -1e15 -1e5 2 3";
  ASSERT_EQ(lines[57], "1 1.2");
  // A negative factor at the bound -1e6, since the bound is on the magnitude.
  lines[57] = "1 -1e6";
  // A rigid cap: the flexible cap's model carries a torsion (this load has
  // one) on a ring that a cap 1e5 ft thick and 8 ft wide cannot hold.
  ASSERT_EQ(lines[3], "1 3 2 1 1 1 1 3 1 1 1 0 1 1 1 1 0 1 1 1 0");
  // Only the fourth item of the option record changes, from 1 to 0.
  lines[3] = "1 3 2 0 1 1 1 3 1 1 1 0 1 1 1 1 0 1 1 1 0";
  ASSERT_EQ(lines[12], "5.0 4.0 8 6 3.0E6 0.2");
  // The flexible-cap record is removed last, after every edit by index, so the earlier indices
  // still point at their lines.
  lines.erase(lines.begin() + 12);
  Reading r;
  r.read(joinLines(lines, lines.size()));
  ASSERT_FALSE(r.abort) << r.abort->what();
  const InputTables& in = r.c().input;
  // 1e5 ft × 12 = 1.2e6 in.
  EXPECT_EQ(r.c().solv.CAPTHICK, 1e5 * 12.0);  // converted to inches
  EXPECT_EQ(in.LOADTAB.cases[0].conc[0][0], -1e12);
  EXPECT_EQ(in.LOADTAB.cases[0].conc[0][2], 1e15);
  EXPECT_EQ(in.LOADTAB.cases[0].conc[0][5], -1e15);
  EXPECT_EQ(in.LOADTAB.combs[0].members[0].factor, -1e6);
}

// Each Fault of the table below becomes one test of the space fixture.
class SpaceFaults : public ::testing::TestWithParam<Fault> {};

TEST_P(SpaceFaults, EndsWithMessage) { expectFault("input_space.inp", GetParam()); }

// One row per refused input: the fixture line, its expected text, the replacement and the full
// message. Some messages name a line other than the one changed, because the fault shows up only
// where a later record is read or checked.
const Fault kSpaceFaults[] = {
    {"UnitSystem", 4, "1 3 2 1 1 1 1 3 1 1 1 0 1 1 1 1 0 1 1 1 0", "4 3 2 1 1 1 1 3 1 1 1 0 1 1 1 1 0 1 1 1 0",
     "input data file, line 4: options section, option record: UNITSYS 4 is not a unit system (1 inch/pound, "
     "2 metre/kN, 3 generic)"},
    {"AnalysisDimension", 4, "1 3 2 1 1 1 1 3 1 1 1 0 1 1 1 1 0 1 1 1 0", "1 1 2 1 1 1 1 3 1 1 1 0 1 1 1 1 0 1 1 1 0",
     "input data file, line 4: options section, option record: ANALDIM 1 is not an analysis type (2 plane, 3 space)"},
    // The group reduction has methods 0 to 4 only.
    {"GroupReductionMethod", 4, "1 3 2 1 1 1 1 3 1 1 1 0 1 1 1 1 0 1 1 1 0", "1 3 2 1 1 1 1 5 1 1 1 0 1 1 1 1 0 1 1 1 0",
     "input data file, line 4: options section, option record: GRPREDMETH 5 is not a group-reduction method (0 none, "
     "1 to 4)"},
    {"NegativeGroupReductionMethod", 4, "1 3 2 1 1 1 1 3 1 1 1 0 1 1 1 1 0 1 1 1 0",
     "1 3 2 1 1 1 1 -1 1 1 1 0 1 1 1 1 0 1 1 1 0",
     "input data file, line 4: options section, option record: GRPREDMETH -1 is not a group-reduction method (0 none, "
     "1 to 4)"},
    {"WrongType", 4, "1 3 2 1 1 1 1 3 1 1 1 0 1 1 1 1 0 1 1 1 0", "1 3 2.5 1 1 1 1 3 1 1 1 0 1 1 1 1 0 1 1 1 0",
     "input data file, line 4: expected an integer for CAPPASSOPT (item 3) of options section, option record, "
     "found '2.5'"},
    {"EmbeddedCapIncrements", 12, "1 2 10 100.0 50.0 0.5", "1 2 0 100.0 50.0 0.5",
     "input data file, line 12: pile-cap section, embedded-cap record: number of increments 0 is below the minimum "
     "of 1"},
    {"EmbeddedCapSpringsWithoutThickness", 7, "10 8 3 2.5 0 1", "10 8 0 2.5 0 1",
     "input data file, line 7: pile-cap section, pile-cap record: the embedded cap's lateral springs need a positive "
     "CAPTHICK, found 0"},
    {"FlexibleCapDivisions", 13, "5.0 4.0 8 6 3.0E6 0.2", "5.0 4.0 8 0 3.0E6 0.2",
     "input data file, line 13: pile-cap section, flexible-cap record: NY 0 is below the minimum of 1"},
    {"LoadCaseCount", 15, "2 1 2 5 0", "101 1 2 5 0",
     "input data file, line 15: load-case section, count record: number of load cases 101 exceeds the limit of 100"},
    {"CyclicWithoutCycles", 17, "0 0 4 1 1 100 50", "0 0 4 0 0 100 50",
     "input data file, line 17: load-case section, load case 1, record 1: cyclic loading needs at least 1 cycle, "
     "found 0"},
    // Only 1 (static) and 0 (cyclic) are loadings; the builders would
    // silently take any other value for cyclic.
    {"LoadCaseLoadingWord", 17, "0 0 4 1 1 100 50", "0 0 4 2 1 100 50",
     "input data file, line 17: load-case section, load case 1, record 1: loading 2 is not a loading (1 static, "
     "0 cyclic)"},
    {"CombinationLoadingWord", 50, "0 0 2 1 1 100 50", "0 0 2 -1 1 100 50",
     "input data file, line 50: load-combination section, combination 1, record 1: loading -1 is not a loading "
     "(1 static, 0 cyclic)"},
    // Load steps of 0 or less would step the load factor forever.
    {"ZeroFirstLoadStep", 18, "0.001 0.0001 0.1 0.01", "0.001 0.0001 0 0.01",
     "input data file, line 18: load-case section, load case 1, record 2: the first load step must be above 0, "
     "found 0"},
    {"NegativeMinimumLoadStep", 34, "0.002 0.0002 0.2 0.02", "0.002 0.0002 0.2 -0.02",
     "input data file, line 34: load-case section, load case 2, record 2: the minimum load step must be above 0, "
     "found -0.02"},
    {"CombinationFirstLoadStep", 51, "0.001 0.0001 0.1 0.01", "0.001 0.0001 -0.5 0.01",
     "input data file, line 51: load-combination section, combination 1, record 2: the first load step must be above "
     "0, found -0.5"},
    {"CombinationMinimumLoadStep", 51, "0.001 0.0001 0.1 0.01", "0.001 0.0001 0.1 0",
     "input data file, line 51: load-combination section, combination 1, record 2: the minimum load step must be "
     "above 0, found 0"},
    // Steps above 0 but below 1e-4 would step the load factor for an endless
    // count of steps (1e-30 a step: progress 0.0000 for ever).
    {"TinyFirstLoadStep", 18, "0.001 0.0001 0.1 0.01", "0.001 0.0001 1e-30 0.01",
     "input data file, line 18: load-case section, load case 1, record 2: the first load step must be at least "
     "0.0001, found 1e-30"},
    {"TinyMinimumLoadStep", 18, "0.001 0.0001 0.1 0.01", "0.001 0.0001 0.1 1e-30",
     "input data file, line 18: load-case section, load case 1, record 2: the minimum load step must be at least "
     "0.0001, found 1e-30"},
    {"TinyBothLoadSteps", 18, "0.001 0.0001 0.1 0.01", "0.001 0.0001 1e-30 1e-30",
     "input data file, line 18: load-case section, load case 1, record 2: the first load step must be at least "
     "0.0001, found 1e-30"},
    {"CombinationJustBelowSmallestStep", 51, "0.001 0.0001 0.1 0.01", "0.001 0.0001 0.1 9.9999e-5",
     "input data file, line 51: load-combination section, combination 1, record 2: the minimum load step must be "
     "at least 0.0001, found 9.9999e-05"},
    // The steps are fractions of the case load: a first step above 1 (2.5
    // typed for 0.25) once ran no step at all.
    {"FirstLoadStepAboveOne", 18, "0.001 0.0001 0.1 0.01", "0.001 0.0001 2.5 0.01",
     "input data file, line 18: load-case section, load case 1, record 2: the first load step is a fraction of the "
     "load and must not exceed 1, found 2.5"},
    {"CombinationFirstLoadStepAboveOne", 51, "0.001 0.0001 0.1 0.01", "0.001 0.0001 1.5 0.01",
     "input data file, line 51: load-combination section, combination 1, record 2: the first load step is a "
     "fraction of the load and must not exceed 1, found 1.5"},
    {"MinimumAboveFirstLoadStep", 34, "0.002 0.0002 0.2 0.02", "0.002 0.0002 0.2 0.5",
     "input data file, line 34: load-case section, load case 2, record 2: the minimum load step 0.5 must not exceed "
     "the first load step 0.2"},
    // Magnitudes beyond any foundation are typing slips (tables/inputbounds.h).
    {"CapThicknessBeyondBound", 7, "10 8 3 2.5 0 1", "10 8 1e300 2.5 0 1",
     "input data file, line 7: pile-cap section, pile-cap record: CAPTHICK 1e+300 exceeds the bound of 100000 in "
     "magnitude for a length (ft, in or m) (a typing slip?)"},
    {"FlexibleCapModulusBeyondBound", 13, "5.0 4.0 8 6 3.0E6 0.2", "5.0 4.0 8 6 3.0E16 0.2",
     "input data file, line 13: pile-cap section, flexible-cap record: Young's modulus 3e+16 exceeds the bound of "
     "1e+15 in magnitude for a modulus (psi or kN/m2) (a typing slip?)"},
    {"ConcentratedForceBeyondBound", 25, "-100 10 20 30 40 50 1 2 3", "-1e13 10 20 30 40 50 1 2 3",
     "input data file, line 25: load-case section, load case 1, concentrated load 1: vertical load -1e+13 exceeds "
     "the bound of 1e+12 in magnitude for a force (lb or kN, or per in or m) (a typing slip?)"},
    // The line named is the one that holds the value.
    {"ConcentratedMomentBeyondBound", 26, "-200, 0, 0, 0, 0, 0,", "-200, 0, 2e15, 0, 0, 0,",
     "input data file, line 26: load-case section, load case 1, concentrated load 2: moment Z 2e+15 exceeds the "
     "bound of 1e+15 in magnitude for a moment (lb-in or kN-m) (a typing slip?)"},
    {"LoadCoordinateBeyondBound", 27, "  0.5, -0.5, 0", "  0.5, -2e5, 0",
     "input data file, line 27: load-case section, load case 1, concentrated load 2: coordinate Y -200000 exceeds "
     "the bound of 100000 in magnitude for a length (ft, in or m) (a typing slip?)"},
    {"ScaleFactorBeyondBound", 21, "2 3 1.5 1 0.01 0.001 1 0 1", "2 3 1.5e7 1 0.01 0.001 1 0 1",
     "input data file, line 21: load-case section, load case 1, record 5: scale factor 1.5e+07 exceeds the bound of "
     "1e+06 in magnitude for a factor (a typing slip?)"},
    {"EstimationValueBeyondBound", 31, "0.5", "1e7",
     "input data file, line 31: load-case section, load case 1, estimation value 1: value 1e+07 exceeds the bound "
     "of 1e+06 in magnitude for a factor (a typing slip?)"},
    {"SpecifiedPointRotationBeyondBound", 44, "0.01 0 0 500 0 600", "0.01 0 0 500 2000 600",
     "input data file, line 44: load-case section, load case 2, record 11b: displacement of slot 3 2000 exceeds the "
     "bound of 1000 in magnitude for a rotation (radians) (a typing slip?)"},
    {"SpecifiedPointMomentBeyondBound", 44, "0.01 0 0 500 0 600", "0.01 0 0 500 0 -2e15",
     "input data file, line 44: load-case section, load case 2, record 11b: load of slot 3 -2e+15 exceeds the bound "
     "of 1e+15 in magnitude for a moment (lb-in or kN-m) (a typing slip?)"},
    {"CombinationFactorBeyondBound", 58, "1 1.2", "1 1e300",
     "input data file, line 58: load-combination section, combination 1, member 1: load factor 1e+300 exceeds the "
     "bound of 1e+06 in magnitude for a factor (a typing slip?)"},
    {"DistributedLoadBeyondBound", 64, "0 10", "0 1e13",
     "input data file, line 64: distributed-load-set section, set 1, point 1: load 1e+13 exceeds the bound of 1e+12 "
     "in magnitude for a force (lb or kN, or per in or m) (a typing slip?)"},
    {"PileCoordinateBeyondBound", 72, "0 -3 -3 0 90 0 2", "0 -3 -3e300 0 90 0 2",
     "input data file, line 72: pile-group section, pile group 1, record 3: CorZ -3e+300 exceeds the bound of "
     "100000 in magnitude for a length (ft, in or m) (a typing slip?)"},
    {"PileLengthBeyondBound", 85, "50 60 1", "50 6e5 1",
     "input data file, line 85: pile-property section, property 1, record 2: pile length 600000 exceeds the bound "
     "of 100000 in magnitude for a length (ft, in or m) (a typing slip?)"},
    {"UserPyResistanceBeyondBound", 172, "0.5 100", "0.5 1e20",
     "input data file, line 172: user p-y curve section, set 1, curve 1, point 2: p 1e+20 exceeds the bound of "
     "1e+12 in magnitude for a force (lb or kN, or per in or m) (a typing slip?)"},
    // Any other switch would control an unset point, or read no point.
    {"SpecifiedPointSwitch", 36, "2 11 1 2 0 0 0 1", "2 11 1 2 0 0 0 2",
     "input data file, line 36: load-case section, load case 2, record 4: specified-point switch 2 is not a switch "
     "(0 no specified point, 1 a specified point)"},
    {"NegativeSpecifiedPointSwitch", 20, "0 0 0 0 0 0 1 0", "0 0 0 0 0 0 1 -1",
     "input data file, line 20: load-case section, load case 1, record 4: specified-point switch -1 is not a switch "
     "(0 no specified point, 1 a specified point)"},
    {"NegativeLoadCount", 24, "2", "-1",
     "input data file, line 24: load-case section, load case 1, record 8: number of concentrated loads -1 must not be "
     "negative"},
    {"EstimationValues", 30, "2", "26",
     "input data file, line 30: load-case section, load case 1, record 10: number of estimation values 26 exceeds the "
     "limit of 25"},
    {"MemberCase", 59, "2 1.6", "3 1.6",
     "input data file, line 59: load-combination section, combination 1, member 2: load-case number 3 refers to no "
     "load case (valid: 1 to 2)"},
    // Without its heading the count record is taken as the heading, and the
    // records shift until a value of the wrong type stops the reader.
    {"MissingHeading", 47, "LOAD COMBINATIONS", "",
     "input data file, line 50: expected an integer for print flag 8 of load-combination section, envelope print "
     "flags, found '0.001'"},
    {"DistributedLoadPile", 29, "1 1 1 4 1 1 1.5 2 0.5", "1 1 1 5 1 1 1.5 2 0.5",
     "input data file, line 29: load-case section, load case 1, distributed load 1: END_PILE 5 refers to no pile "
     "group (valid: 0, or 1 to 4)"},
    {"DistributedLoadSet", 29, "1 1 1 4 1 1 1.5 2 0.5", "1 1 1 4 1 1 1.5 3 0.5",
     "input data file, line 29: load-case section, load case 1, distributed load 1: SET_Z 3 refers to no "
     "distributed-load set (valid: 0, or 1 to 2)"},
    {"DistributedLoadIncrement", 29, "1 1 1 4 1 1 1.5 2 0.5", "1 1 1 4 -1 1 1.5 2 0.5",
     "input data file, line 29: load-case section, load case 1, distributed load 1: INC_PILE -1 must not be "
     "negative"},
    // The echo prints 1 as global; the profiles take 0 as the pile's axes.
    {"DistributedLoadAxis", 29, "1 1 1 4 1 1 1.5 2 0.5", "1 2 1 4 1 1 1.5 2 0.5",
     "input data file, line 29: load-case section, load case 1, distributed load 1: AXIS 2 is not an axis choice "
     "(0 the pile's own axes, 1 global axes)"},
    {"DistSetPoints", 63, "3", "102",
     "input data file, line 63: distributed-load-set section, set 1: number of points 102 exceeds the limit of 101"},
    {"PileGroupProperty", 70, "2 2 1 0 0 0 1 0 1 1", "2 2 3 0 0 0 1 0 1 1",
     "input data file, line 70: pile-group section, pile group 1: property number 3 refers to no pile property "
     "(valid: 1 to 2)"},
    // The sign of a set number chooses how the set is used: a refused number
    // is printed with its sign, and the valid numbers include the negative ones.
    {"PileGroupPySet", 73, "1 3 2 1 1 1 0 0 0 0", "1 3 2 2 1 1 0 0 0 0",
     "input data file, line 73: pile-group section, pile group 2: p-y curve set 2 refers to no user p-y curve set "
     "(valid: 0, 1 to 1, or -1 to -1)"},
    {"PileGroupNegativePySet", 73, "1 3 2 1 1 1 0 0 0 0", "1 3 2 -2 1 1 0 0 0 0",
     "input data file, line 73: pile-group section, pile group 2: p-y curve set -2 refers to no user p-y curve set "
     "(valid: 0, 1 to 1, or -1 to -1)"},
    {"PileGroupPySetMostNegative", 73, "1 3 2 1 1 1 0 0 0 0", "1 3 2 -2147483648 1 1 0 0 0 0",
     "input data file, line 73: pile-group section, pile group 2: p-y curve set -2147483648 refers to no user p-y "
     "curve set (valid: 0, 1 to 1, or -1 to -1)"},
    {"PileGroupUserAxialCurve", 73, "1 3 2 1 1 1 0 0 0 0", "1 3 2 1 3 1 0 0 0 0",
     "input data file, line 73: pile-group section, pile group 2: L-S curve 3 refers to no user axial "
     "load-settlement curve (valid: 0, or 1 to 2)"},
    {"PileGroupGeneratedAxial", 76, "2 2 1 0 0 0 0 0 2 2", "2 2 1 0 0 0 0 0 3 2",
     "input data file, line 76: pile-group section, pile group 3: generated axial curve 3 refers to no generated "
     "axial curve (valid: 1 to 2)"},
    {"PileGroupTorsionCurve", 73, "1 3 2 1 1 1 0 0 0 0", "1 3 2 1 1 2 0 0 0 0",
     "input data file, line 73: pile-group section, pile group 2: T-R curve 2 refers to no user torque-rotation "
     "curve (valid: 0, or 1 to 1)"},
    {"PileGroupGeneratedTorsion", 70, "2 2 1 0 0 0 1 0 1 1", "2 2 1 0 0 0 1 0 1 0",
     "input data file, line 70: pile-group section, pile group 1: generated torsion curve 0 refers to no generated "
     "torque-rotation curve (valid: 1 to 2)"},
    {"PileGroupReductionSet", 79, "2 2 2 0 2 0 2 0 0 1", "2 2 2 0 2 0 3 0 0 1",
     "input data file, line 79: pile-group section, pile group 4: R-F-L set 3 refers to no reduction-factor set "
     "(valid: 0, or 1 to 2)"},
    {"Sections", 84, "1 2", "1 21",
     "input data file, line 84: pile-property section, property 1, record 1: number of sections 21 exceeds the limit "
     "of 20"},
    {"Increments", 85, "50 60 1", "101 60 1",
     "input data file, line 85: pile-property section, property 1, record 2: number of increments 101 exceeds the "
     "limit of 100"},
    {"ZeroIncrements", 85, "50 60 1", "0 60 1",
     "input data file, line 85: pile-property section, property 1, record 2: number of increments 0 is below the "
     "minimum of 1"},
    {"PileLength", 89, "40 40.0 2", "40 0 2",
     "input data file, line 89: pile-property section, property 2, record 2: the pile length must be positive"},
    {"SectionCrossSection", 87, "30 60 2", "30 60 5",
     "input data file, line 87: pile-property section, property 1, section 2: cross-section number 5 refers to no "
     "cross section (valid: 1 to 4)"},
    {"CrossSectionCount", 92, "4", "101",
     "input data file, line 92: cross-section section, count record: number of cross sections 101 exceeds the limit "
     "of 100"},
    {"Rebars", 113, "0 0 0 0 8 0.79 1.0 3.0 29.0E6 60000 1", "0 0 0 0 101 0.79 1.0 3.0 29.0E6 60000 1",
     "input data file, line 113: cross-section section, cross section 3, record N5: number of rebars 101 exceeds the "
     "limit of 100"},
    {"SectionWithoutLength", 86, "0 30 1", "30 30 1",
     "input data file, line 86: pile-property section, property 1, section 1: the section ends at 30, not below its "
     "start at 30"},
    {"OverlappingSections", 87, "30 60 2", "20 60 2",
     "input data file, line 87: pile-property section, property 1, section 2: the section starts at 20, above the "
     "end 30 of section 1 (sections follow one another down the pile)"},
    {"SectionGap", 87, "30 60 2", "31 60 2",
     "input data file, line 87: pile-property section, property 1, section 2: the section starts at 31, below the "
     "end 30 of section 1, leaving a gap without a section; make the start equal to the end above, or add a section "
     "in the gap"},
    {"CriterionCode", 145, "0 1", "0 15",
     "input data file, line 145: soil-layer section, layer 1, record 1: p-y criterion code 15 is not a criterion "
     "(1 to 14)"},
    {"LayerWithoutThickness", 146, "0 10", "10 10",
     "input data file, line 146: soil-layer section, layer 1, record 2: the bottom X 10 does not lie below the top "
     "X 10"},
    {"OverlappingLayers", 151, "10 30", "5 30",
     "input data file, line 151: soil-layer section, layer 2, record 2: the top X 5 lies above the bottom X 10 of "
     "layer 1 (layers follow one another downwards)"},
    {"LayerGap", 151, "10 30", "12 30",
     "input data file, line 151: soil-layer section, layer 2, record 2: the top X 12 lies below the bottom X 10 of "
     "layer 1, leaving a gap without soil; make the top equal to the bottom above, or add a layer in the gap"},
    {"SoilLayers", 144, "3", "21",
     "input data file, line 144: soil-layer section, count record: number of soil layers 21 exceeds the limit of 20"},
    {"SoilPointRecords", 147, "2 9", "3 9",
     "input data file, line 147: soil-layer section, layer 1, record 3: number of point records 3 exceeds the limit "
     "of 2"},
    {"SoilProperties", 152, "1 4", "1 10",
     "input data file, line 152: soil-layer section, layer 2, record 3: number of properties 10 exceeds the limit of "
     "9"},
    {"RequestedCurvePile", 164, "2 12.0", "5 12.0",
     "input data file, line 164: requested p-y curve section, curve 2: pile-group number 5 refers to no pile group "
     "(valid: 1 to 4)"},
    {"UserPyCurves", 168, "1 2", "1 21",
     "input data file, line 168: user p-y curve section, set 1: number of curves 21 exceeds the limit of 20"},
    {"UserPySetWithoutCurves", 168, "1 2", "1 0",
     "input data file, line 168: user p-y curve section, set 1: number of curves 0 is below the minimum of 1"},
    {"UserPyCurveOfOnePoint", 170, "3", "1",
     "input data file, line 170: user p-y curve section, set 1, curve 1, point count record: number of points 1 is "
     "below the minimum of 2"},
    {"UserPyDeflectionsIncrease", 177, "1 300", "0 300",
     "input data file, line 177: user p-y curve section, set 1, curve 2, point 2: deflection y 0 does not exceed the "
     "0 of point 1 (the points follow in increasing deflection y)"},
    {"UserPyDepthsIncrease", 174, "60", "0",
     "input data file, line 174: user p-y curve section, set 1, curve 2: depth 0 does not lie below the depth 0 of "
     "curve 1 (the curves of a set follow in increasing depth)"},
    {"TorsionListCount", 183, "2", "51",
     "input data file, line 183: generated torsion curve section, count record: number of curves 51 exceeds the "
     "limit of 50"},
    {"GeneratedListPile", 185, "4", "9",
     "input data file, line 185: generated torsion curve section, curve 2: pile-group number 9 refers to no pile "
     "group (valid: 1 to 4)"},
    {"UserCurvePoints", 188, "1 3", "1 51",
     "input data file, line 188: user axial curve section, curve 1: number of points 51 exceeds the limit of 50"},
    {"UserAxialDisplacementsIncrease", 191, "100 0.1", "100 -0.2",
     "input data file, line 191: user axial curve section, curve 1, point 3: displacement -0.2 does not exceed the 0 "
     "of point 2 (the points follow in increasing displacement)"},
    {"UserTorqueCurveOfOnePoint", 197, "1 2", "1 1",
     "input data file, line 197: user torque-rotation curve section, curve 1: number of points 1 is below the "
     "minimum of 2"},
    {"MphiEntries", 208, "4", "5",
     "input data file, line 208: cross-section moment-curvature section, count record: 5 entries refer to more "
     "cross sections than the 4 of the input"},
    {"MphiLevels", 233, "3 2", "3 26",
     "input data file, line 233: cross-section moment-curvature section, entry 3 (bending about z): number of levels "
     "26 exceeds the limit of 25"},
    {"RedFacPoints", 269, "2 5", "2 51",
     "input data file, line 269: reduction-factor section, set 2: number of points 51 exceeds the limit of 50"},
    {"SoilMovement", 276, "3", "26",
     "input data file, line 276: soil-movement section, count record: number of points 26 exceeds the limit of 25"},
    // A profile written upwards once moved no node at all.
    {"SoilMovementUpwards", 278, "10 0.2 0.05", "-1 0.2 0.05",
     "input data file, line 278: soil-movement section, point 2: the depth X -1 lies above the depth X 0 of point 1 "
     "(the points follow one another downwards)"},
    {"PlotInterval", 281, "20 1 1", "0 1 1",
     "input data file, line 281: plot section, record 1: plot interval 0 is below the minimum of 1"},
};

// Names each instance after the row's name field, so a failure reports the fault by name.
INSTANTIATE_TEST_SUITE_P(InputBad, SpaceFaults, ::testing::ValuesIn(kSpaceFaults),
                         [](const ::testing::TestParamInfo<Fault>& i) { return std::string(i.param.name); });

// The same check as above, run on the plane fixture.
class PlaneFaults : public ::testing::TestWithParam<Fault> {};

TEST_P(PlaneFaults, EndsWithMessage) { expectFault("input_plane.inp", GetParam()); }

const Fault kPlaneFaults[] = {
    // The soil resistance of an embedded cap takes the cap width as diameter.
    {"EmbeddedCapWithoutWidth", 7, "4 2 1.5 0 0 0", "4 0 1.5 0 0 0",
     "input data file, line 7: pile-cap section, pile-cap record: an embedded cap (CAPPASSOPT 1) needs a positive "
     "cap width or equivalent diameter"},
    // A layer of the user-curve criterion needs a set for every pile group.
    {"CodeFiveNeedsSet", 48, "1 2 1 1 0 0 1", "1 2 1 0 0 0 1",
     "input data file, line 48: pile-group section, pile group 2: p-y curve set 0 refers to no user p-y curve set "
     "(valid: 1 to 1, or -1 to -1)"},
    // A switch of 2 once read no point and still counted as a specified
    // point in the unit conversion and the echo.
    {"SpecifiedPointSwitchTwo", 13, "1 14 0 0 0 0 1 0", "1 14 0 0 0 0 1 2",
     "input data file, line 13: load-case section, load case 1, record 4: specified-point switch 2 is not a switch "
     "(0 no specified point, 1 a specified point)"},
    {"NegativeRow", 45, "3 3 1 1 0 0 1", "3 -3 1 1 0 0 1",
     "input data file, line 45: pile-group section, pile group 1, record 1: NO OF PILE -3 must not be negative"},
    {"DistributedLoadFirstPile", 20, "1 1 1 2 0 1 1.0 0 0", "1 1 0 2 0 1 1.0 0 0",
     "input data file, line 20: load-case section, load case 1, distributed load 1: INI_PILE 0 refers to no pile "
     "group (valid: 1 to 2)"},
    // Type 10 names user moment-curvature sets, of which this input has none.
    {"UserMphiTable", 74, "0 0 0 0 0 0 0 0 0 0 0", "0 0 1 0 0 0 0 0 0 0 0",
     "input data file, line 74: cross-section section, cross section 2, record N12: moment-curvature table about z "
     "1 refers to no user moment-curvature set (the input defines none: use 0)"},
    // Any other nonlinear type takes its tables from the cross-section entries.
    {"NonlinearWithoutMphi", 67, "10 0 0 0 0 0 0 0 0 0 0", "1 0 0 0 0 0 0 0 0 0 0",
     "input data file, line 74: cross-section section, cross section 2: nonlinear cross section without "
     "moment-curvature data (the cross-section moment-curvature section has 0 entries)"},
    {"GeneratedAxialPile", 99, "2", "3",
     "input data file, line 99: generated axial curve section, curve 1: pile-group number 3 refers to no pile group "
     "(valid: 1 to 2)"},
};

// Same naming as the space table; the two tables share the InputBad prefix, so their names must
// not collide within a table.
INSTANTIATE_TEST_SUITE_P(InputBad, PlaneFaults, ::testing::ValuesIn(kPlaneFaults),
                         [](const ::testing::TestParamInfo<Fault>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// Whole runs of the engine.

TEST(InputRun, ExampleIsReadAndConverted) {
  Reading r;
  r.read(fixture("../../examples/group4/group4.inp"));
  ASSERT_FALSE(r.abort) << r.abort->what();
  const RunContext& c = r.c();
  EXPECT_EQ(c.state.NPILES, 4);
  EXPECT_EQ(c.state.KIPSOUT, 1);
  EXPECT_EQ(c.input.LOADTAB.NLOADCASE, 3);
  EXPECT_EQ(c.input.LOADTAB.cases[2].name, pad80("WIND ALONG Z"));
  // Exact compare with the factor as written in the example.
  EXPECT_EQ(c.input.LOADTAB.combs[0].members[1].factor, 1.6);
  EXPECT_EQ(c.input.LAYOUTIN.space[3].CORZ, 36.0);
  EXPECT_EQ(c.input.SOILIN.layer[2].xBot, 960.0);
  EXPECT_EQ(c.input.GENLIST.torsion, (std::vector<int>{1}));

  // A separate TempRun: the whole run writes and reads its own files, apart from the hand context
  // above.
  test::TempRun t;
  t.writeNames();
  t.copyInput(std::string(KELMO_TEST_DATA) + "/../../examples/group4/group4.inp");
  const int status = t.run();
  // Only requires that the input was accepted; the run may still end with another status.
  EXPECT_NE(status, kStatusInputData);
  EXPECT_TRUE(t.exists(24));  // the plot file is opened in every run
  int headings = 0;
  // Counts the heading echoes, with the same prefix test as the space fixture; the example holds
  // 13 of them.
  for (const auto& l : t.lines(10)) headings += l.rfind("     READING ", 0) == 0 ? 1 : 0;
  EXPECT_EQ(headings, 13);
}

// Whole calls on the example cut after every line: each run ends with the
// input status, its log and results report carry the message, and the run
// still ends with the final message and the timing.
TEST(InputRun, EveryCutOfTheExampleEndsTheRunWithAMessage) {
  const auto lines = splitLines(fixture("../../examples/group4/group4.inp"));
  ASSERT_GT(lines.size(), 50u);
  test::TempRun t;
  // The names file is written once and serves every run in the loop.
  t.writeNames();
  for (std::size_t n = 0; n < lines.size(); ++n) {
    SCOPED_TRACE("example cut after line " + std::to_string(n));
    t.writeInput(joinLines(lines, n));
    // ASSERT stops at the first cut that does not end with the input status.
    ASSERT_EQ(t.run(), kStatusInputData);
    const std::string log = t.read(10);
    // The empty file has no line to name: it says that it is empty.
    const std::string head = n == 0 ? "   input data file 'run.inp' is empty" : "   input data file, line ";
    EXPECT_NE(log.find(head), std::string::npos) << log;
    // Beside the message, the log carries the final notice and the timing, so the run ends
    // normally after the abort.
    EXPECT_NE(log.find("INPUT DATA FILE IS INCOMPLETE OR INVALID"), std::string::npos) << log;
    EXPECT_NE(log.find("Execution Time"), std::string::npos) << log;
    // The results report on unit 7 carries the same message head.
    EXPECT_NE(t.read(7).find(head), std::string::npos);
  }
}

// The same generated-axial fault as GeneratedAxialPile, but through a whole run: the log must show
// the fatal banner and the message.
TEST(InputRun, BadInputEndsTheRunWithItsMessage) {
  test::TempRun t;
  t.writeNames();
  auto lines = splitLines(fixture("input_plane.inp"));
  lines[98] = "3";  // the generated axial curve of a pile group that does not exist
  t.writeInput(joinLines(lines, lines.size()));
  EXPECT_EQ(t.run(), kStatusInputData);
  const std::string log = t.read(10);
  EXPECT_NE(log.find("**** FATAL ERROR ****"), std::string::npos);
  EXPECT_NE(log.find("input data file, line 99: generated axial curve section, curve 1: pile-group number 3 refers "
                     "to no pile group (valid: 1 to 2)"),
            std::string::npos)
      << log;
}

}  // namespace
}  // namespace kelmo
