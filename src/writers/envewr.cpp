// ENVEWR: the space result tables of a case and of the envelopes.
#include "writers/envewr.h"

#include <omp.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <exception>
#include <vector>

#include "numerics/kernels.h"
#include "writers/pileblocks.h"
#include "writers/pilesummary.h"
#include "writers/resulttables.h"
#include "run/convert.h"
#include "run/format.h"
#include "run/index.h"
#include "run/ordered_loop.h"
#include "run/report.h"
#include "run/tables.h"

namespace kelmo {

namespace {

// The copy of one pile's values that both sections read (one per thread).
struct PileCopy {
  // Pile entry number; the copy is refilled for each pile a thread takes.
  int p = 0;
  int rows = 0;  // last node row: the increments plus 4
  // Increment length of the entry's property, 0 when the property number is outside the table.
  double h = 0.0;
  // HEADRES rows 0 .. 25 of the entry, from the table that kind selects.
  std::array<double, hr::kRows> head{};
  NodeVals v;
};

// The envelope headings, the cap table and the Table M headings of an
// envelope (kind 1 minimum, 2 maximum) of set 1 (load cases) or 2
// (combinations).
void envelopeHead(RunContext& c, int set, int kind) {
  static const Format fCase16("(/,/,/,5X,'LOAD CASE ENV : ',A,/,5X,'CASE NAME     : ',A)");
  static const Format fComb16("(/,/,/,5X,'LOAD COMB. ENV : ',A,/,5X,'COMB. NAME     : ',A)");
  static const Format fCase14("('LOAD CASE ENV : ',A)");
  static const Format fComb14("('LOAD COMB. ENV : ',A)");
  static const Format fCase19("('LOAD CASE ENV : ',A,/,6X,A)");
  static const Format fComb19("('LOAD COMB. ENV : ',A,/,6X,A)");
  static const Format fL16("(/,/,/,5X,'* TABLE L *   COMPUTATION ON PILE CAP')");
  static const Format fLoad("(/,/,5X,'* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *')");
  static const Format fForce("(/,/,11X,'VERT. LOAD,',A4,4X,'HOR. LOAD Y,',A4,3X,'HOR. LOAD Z,',A4)");
  static const Format fMom("(/,10X,'MOMENT X ,',A3,A1,A2,4X,'MOMENT Y,',A3,A1,A2,4X,'MOMENT Z,',A3,A1,A2)");
  static const Format fDispHead("(/,/,5X,'* DISPLACEMENT OF GROUPED PILE ','FOUNDATION AT ORIGIN *')");
  static const Format fDisp("(/,/,10X,'  VERTICAL ,',A2,6X,'HORIZONTAL Y,',A2,5X,'HORIZONTAL Z,',A2)");
  static const Format fRot("(/,10X,'ANGLE ROT. X,',A3,4X,'ANGLE ROT. Y,',A3,4X,'ANGLE ROT. Z,',A3)");
  static const Format fM16("(/,/,/,5X,'* TABLE M *   COMPUTATION ON INDIVIDUAL PILE')");
  static const Format fM30("(/,5X,'* TABLE M *   COMPUTATION ON INDIVIDUAL PILE')");
  static const Format fL14("(5X,'* TABLE L *   COMPUTATION ON PILE CAP')");
  static const Format fLoad14("('* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *')");
  static const Format fDisp14("('* DISPLACEMENT OF PILE CAP AT ORIGIN *')");

  // Kind 1 is labelled the minimum and any other kind the maximum.
  const char* number = kind == 1 ? "1" : "2";
  const char* name = kind == 1 ? "MINIMUM ENVELOPE" : "MAXIMUM ENVELOPE";
  // Only set 2 takes the combination wording; any other set takes the load-case wording.
  const bool comb = set == 2;
  for (int no : {unit::kResults, unit::kSummary}) c.units[no].write(comb ? fComb16 : fCase16, {number, name});
  c.units[unit::kGraph].write(comb ? fComb14 : fCase14, {number});
  c.units[unit::kStatus].write(comb ? fComb19 : fCase19, {number, name});
  c.units[unit::kStatus].line("    1 CALCULATED AND PRINTED");

  // Slots 1-12 of the cap envelope; any kind other than 1 reads the maximum.
  const std::array<double, 13>& env = kind == 1 ? c.results.CAPENVMIN : c.results.CAPENVMAX;
  const UnitStr& s = c.ustr;
  // Writes the three slots from first onward; force slots go through FORCEOUT, while displacement
  // and rotation slots are written as stored.
  auto values = [&](Unit& u, int blanks, int w, int d, int first, bool force) {
    WBLANK(u, blanks);
    for (int k = first; k < first + 3; ++k) WREAL(u, w, d, force ? FORCEOUT(c.state, env[ix(k)]) : env[ix(k)]);
    WENDLINE(u);
  };
  for (int no : {unit::kResults, unit::kSummary}) {
    Unit& u = c.units[no];
    // The results unit takes 8 blanks and fields of width 18 with 5 decimals; the summary takes 5
    // blanks, width 19 and 4 decimals.
    const int blanks = no == unit::kResults ? 8 : 5;
    const int w = no == unit::kResults ? 18 : 19;
    const int d = no == unit::kResults ? 5 : 4;
    u.write(fL16, {});
    u.write(fLoad, {});
    u.write(fForce, {s.outForce, s.outForce, s.outForce});
    // Slots 1-3 are the loads, 4-6 the moments, 7-9 the displacements and 10-12 the rotations.
    values(u, blanks, w, d, 1, true);
    u.write(fMom, {s.outForceS, s.dash, s.inLenS, s.outForceS, s.dash, s.inLenS, s.outForceS, s.dash, s.inLenS});
    values(u, blanks, w, d, 4, true);
    u.write(fDispHead, {});
    u.write(fDisp, {s.inLenS, s.inLenS, s.inLenS});
    values(u, blanks, w, d, 7, false);
    u.write(fRot, {s.rad, s.rad, s.rad});
    values(u, blanks, w, d, 10, false);
  }
  c.units[unit::kResults].write(fM16, {});
  c.units[unit::kSummary].write(fM16, {});
  c.units[unit::kSummaryScratch].write(fM30, {});

  Unit& g = c.units[unit::kGraph];
  g.write(fL14, {});
  g.write(fLoad14, {});
  // The graph unit gets all twelve slots without FORCEOUT, in two lines of six.
  for (int k = 1; k <= 6; ++k) {
    WREAL(g, 18, 8, env[ix(k)]);
    WBLANK(g, 5);
  }
  WENDLINE(g);
  g.write(fDisp14, {});
  for (int k = 7; k <= 12; ++k) {
    WREAL(g, 18, 8, env[ix(k)]);
    WBLANK(g, 5);
  }
  WENDLINE(g);
}

// Section 0: the graph-data rows of one pile.
void graphSection(RunContext& c, const PileCopy& pc, int axCurveFlag) {
  static const Format fPile("('* PILE GROUP *',I6)");
  static const Format fGlobal("(7X,'* PILE TOP DISP. AND REACT. GLOBAL')");
  static const Format fLocal("(7X,'* PILE TOP DISP. AND REACT. LOCAL')");
  static const Format fEffects("(8X,'* EFFECTS FOR LATERALLY LOADED PILE *   ')");
  Unit& u = c.units[unit::kGraph];
  // The unit stays held while this pile's rows are written, so its lines stay in one block.
  auto lock = u.hold();
  // One line holds six displacements, six forces and the stress, width 15 with 8 decimals, all
  // written as stored.
  auto line = [&](int disp, int force, int stress) {
    WBLANK(u, 5);
    for (int k = 0; k < 6; ++k) {
      WREAL(u, 15, 8, pc.head[ix(disp + k)]);
      WBLANK(u, 2);
    }
    WBLANK(u, 5);
    for (int k = 0; k < 6; ++k) {
      WREAL(u, 15, 8, pc.head[ix(force + k)]);
      WBLANK(u, 2);
    }
    WREAL(u, 15, 8, pc.head[ix(stress)]);
    WENDLINE(u);
  };
  u.write(fPile, {pc.p});
  u.write(fGlobal, {});
  // Global rows 0-5, 6-11 and 12, then pile-axis rows 13-18, 19-24 and 25.
  line(hr::kDispGlobal, hr::kForceGlobal, hr::kStress);
  u.write(fLocal, {});
  line(hr::kDispPile, hr::kForcePile, hr::kStressPile);
  u.write(fEffects, {});
  const LoadTab& lt = c.input.LOADTAB;
  PLOTROWS(c, pc.rows, axCurveFlag, c.solv.AXVARSW, lt.ICOMB, c.state.ANALDIM, pc.h, pc.v);
}

// Section 1: the scratch records and the report tables of one pile.
void reportSection(RunContext& c, const PileCopy& pc, int set, int level, int every, int axCurveFlag) {
  static const Format fPile("(/,/,7X,'* PILE GROUP *',I6)");
  static const Format fTop("(/,/,8X,'* PILE TOP DISPLACEMENTS AND REACTIONS *',/)");
  static const Format fGlobal(
      "(/,7X,'THE GLOBAL STRUCTURAL COORDINATE SYSTEM',/,7X,'---------------------------------------',/)");
  static const Format fDispG(
      "(/,5X,' DISP. X,',A2,3X,'DISP. Y,',A2,3X,'DISP. Z,',A2,3X,'ROT. X,',A3,3X,'ROT. Y,',A3,3X,'ROT. Z,',A3,2X)");
  static const Format fForceG(
      "(/,5X,' FOR. X,',A3,3X,'FOR. Y,',A3,3X,'FOR. Z,',A3,2X,'MOM X,',A3,A1,A2,1X,'MOM Y,',A3,A1,A2,1X,'MOM Z,',A3,"
      "A1,A2)");
  static const Format fStress("(/,5X,'STR,',A3,A1,A2,A2,A1)");
  static const Format fLocal(
      "(/,/,7X,'THE PILE COORDINATE SYSTEM (LOCAL AXES)',/,7X,'---------------------------------------',/)");
  static const Format fDispL(
      "(/,5X,' DISP. x,',A2,3X,'DISP. y,',A2,3X,'DISP. z,',A2,3X,'ROT. x,',A3,3X,'ROT. y,',A3,3X,'ROT. z,',A3,2X)");
  static const Format fForceL(
      "(/,5X,'  AXIAL,',A3,3X,'LAT. y,',A3,3X,'LAT. z,',A3,2X,'MOM x,',A3,A1,A2,1X,'MOM y,',A3,A1,A2,1X,'MOM z,',A3,"
      "A1,A2)");
  static const Format fEffects("(/,/,8X,'* EFFECTS FOR LATERALLY LOADED PILE *   ',/)");

  // The head output is written whatever the print level.
  PILEHEADOUT(c, pc.p, pc.head);
  Unit& u = c.units[unit::kResults];
  auto lock = u.hold();
  // Level 0 skips the head block; the node table has its own test below.
  if (level > 0) {
    const UnitStr& s = c.ustr;
    auto values = [&](int first, int n, bool force) {
      WBLANK(u, 3);
      for (int k = 0; k < n; ++k) {
        const double x = pc.head[ix(first + k)];
        WREAL(u, 13, 4, force ? FORCEOUT(c.state, x) : x);
      }
      WENDLINE(u);
    };
    auto block = [&](const Format& disp, const Format& force, int d, int f, int str) {
      u.write(disp, {s.inLenS, s.inLenS, s.inLenS, s.rad, s.rad, s.rad});
      values(d, 6, false);
      u.write(force, {s.outForceS, s.outForceS, s.outForceS, s.outForceS, s.dash, s.inLenS, s.outForceS, s.dash,
                      s.inLenS, s.outForceS, s.dash, s.inLenS});
      values(f, 6, true);
      // The stress is a single value and goes through FORCEOUT, as the forces do.
      u.write(fStress, {s.outForceS, s.slash, s.inLenS, s.power, s.two});
      values(str, 1, true);
    };
    u.write(fPile, {pc.p});
    u.write(fTop, {});
    u.write(fGlobal, {});
    block(fDispG, fForceG, hr::kDispGlobal, hr::kForceGlobal, hr::kStress);
    u.write(fLocal, {});
    block(fDispL, fForceL, hr::kDispPile, hr::kForcePile, hr::kStressPile);
  }
  // Combinations need level 2 or more for the node table, other sets level 1 or more: set 2 at
  // level 1 prints the head block only.
  const bool nodeTable = set == 2 ? level > 1 : level > 0;
  if (nodeTable) {
    u.write(fEffects, {});
    PrintFlags flags{};
    // The second argument is 0 for set 0 and 1 for the envelope sets.
    PRINTFLAGS(c.input.LOADTAB, set == 0 ? 0 : 1, axCurveFlag, c.solv.AXVARSW, c.state.ANALDIM, flags);
    TABHEADER(c, flags, 0);
    NODELIST(c, flags, pc.rows, every, pc.h, pc.v);
  }
  // Extremes are written for every pile, whatever the level.
  PILEEXTOUT(c, pc.p, pc.rows, pc.h, pc.v);
}

}  // namespace

// Kind 0 writes the current values, 1 the minimum envelope and 2 the maximum; set 1 or 2 picks the
// envelope print options.
void ENVEWR(RunContext& c, int set, int kind) {
  static const Format fM14("('* TABLE M *   COMPUTATION ON INDIVIDUAL PILE')");
  const int npiles = c.state.NPILES;
  const PileTab& pt = c.piles.PILETAB;
  int axCurveFlag = 1;
  // A single pile with LSCURVE at or below 0 sets the flag to -1 for every table; with no piles it
  // stays 1.
  for (int p = 1; p <= npiles; ++p)
    if (pt.LSCURVE[ix(p)] <= 0) axCurveFlag = -1;

  // The envelope and cap heading is written only for kinds 1 and 2.
  if (kind > 0) envelopeHead(c, set, kind);

  // Defaults are the case print options; sets 1 and 2 replace them with their ENVSEL entry at set
  // - 1.
  int level = c.solv.CASEPRTOPT.level;
  int every = c.solv.CASEPRTOPT.every;
  if (set == 1 || set == 2) {
    const EnvSel& e = c.input.LOADTAB.ENVSEL[ix(set - 1)];
    level = e.printLevel;
    every = e.printEvery;
  }

  c.units[unit::kGraph].write(fM14, {});
  // Opened here and closed after the pile loop, so every pile's extremes go between the two.
  openExtremes(c);
  const PileResults& res = c.results;
  const PileResTable& tab = kind == 1 ? res.PILERESMIN : kind == 2 ? res.PILERESMAX : res.PILERES;
  const HeadResTable& head = kind == 1 ? res.HEADRESMIN : kind == 2 ? res.HEADRESMAX : res.HEADRES;
  // Piles beyond the table limit or the head table's size are not read: with NPILES 12 and head
  // tables of 10 entries, piles 1 .. 10 are written.
  const int last = std::min({npiles, PileResTable::kEntries - 1, head.entries()});
  // The pile count passed in is at least 1, and a result below 1 is raised to one thread.
  const int threads = std::max(1, OMPNTHREADSB(c.solv.timing, c.solv.THREADREQ, std::max(last, 1), 0));
  // One copy per thread, made before the regions.
  std::vector<PileCopy> copies(sz(threads));
  // The pile body reads the tables through this const view.
  const RunContext& cc = c;

  writePileBlocks(c, last, copies, [&](PileCopy& pc, int p) {
    const PileTab& pt = cc.piles.PILETAB;
    const int prop = pt.PROPNO[ix(p)];
    const bool propOk = prop >= 1 && prop <= PileProps::kProps;
    pc.p = p;
    // Rows are 4 plus NINC, capped at 107: NINC 40 gives 44, and a bad property number gives 4,
    // the head row only.
    pc.rows = std::min(kHeadRow + (propOk ? cc.piles.PILEPROPS.NINC[ix(prop)] : 0), NodeVals::kRows);
    pc.h = propOk ? cc.piles.PILEPROPS.INCLEN[ix(prop)] : 0.0;
    for (int row = 0; row < hr::kRows; ++row) pc.head[ix(row)] = head(p, row);
    // Tables are read from the copy, not from the shared table, while writing.
    tab.load(p, pc.v);
    // The graph rows of a pile come before its report tables.
    graphSection(c, pc, axCurveFlag);
    reportSection(c, pc, set, level, every, axCurveFlag);
  });
  c.units[unit::kExtremes].close();

  PrintFlags flags{};
  // Flags are computed again for the pile summary, which follows all piles.
  PRINTFLAGS(c.input.LOADTAB, set == 0 ? 0 : 1, axCurveFlag, c.solv.AXVARSW, c.state.ANALDIM, flags);
  PILESUM(c, flags);
}

}  // namespace kelmo
