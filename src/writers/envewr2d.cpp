/*
 * Writes the plane pile result tables for one (set, kind). For an envelope, envelopeHead first
 * writes the headings and the cap table on the report, summary, graph and status units. ENVEWR2D
 * then runs writePileBlocks over the piles. Each item fills its thread's RowCopy with loadRow,
 * then writes the graph rows through graphSection and the report tables and scratch records
 * through tableSection. After the loop it closes the extremes unit and passes freshly computed
 * print flags to PILESUM2D.
 */
#include "writers/envewr2d.h"

#include <omp.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <exception>
#include <string>
#include <vector>

#include "numerics/kernels.h"
#include "writers/pileblocks.h"
#include "writers/pilesummary2d.h"
#include "writers/resulttables.h"
#include "run/convert.h"
#include "run/format.h"
#include "run/index.h"
#include "run/ordered_loop.h"
#include "run/report.h"
#include "run/tables.h"

namespace kelmo {

namespace {

// The private copy of one row's values (one per thread).
struct RowCopy {
  // Pile entry number of the row, as passed to the writers and printed in the group headings.
  int p = 0;
  int N = 0;       // last node row, n + 4
  double h = 0.0;  // increment length
  // Head values copied from the chosen head table, so later writing does not read the shared
  // tables.
  PlaneHead head;
  // Node values filled by the pile table's load for this pile.
  NodeVals vals;
};

// Selects the minimum, maximum or current tables by kind; any kind other than 1 or 2 reads the
// current ones. An entry whose property number is outside 1 .. kProps gets n = 0, so N = 4 and h =
// 0. Otherwise, NINC 10 gives N = 14, capped at NodeVals::kRows.
void loadRow(const PileResults& res, const PileTables& t, int p, int kind, RowCopy& r) {
  const HeadResTable& hr = kind == 1 ? res.HEADRESMIN : kind == 2 ? res.HEADRESMAX : res.HEADRES;
  const PileResTable& pr = kind == 1 ? res.PILERESMIN : kind == 2 ? res.PILERESMAX : res.PILERES;
  r.p = p;
  const int prop = t.PILETAB.PROPNO[ix(p)];
  const bool valid = prop >= 1 && prop <= PileProps::kProps;
  const int n = valid ? t.PILEPROPS.NINC[ix(prop)] : 0;
  r.N = std::min(n + 4, NodeVals::kRows);
  r.h = valid ? t.PILEPROPS.INCLEN[ix(prop)] : 0.0;
  // Head rows 0 .. 6 go to global, and rows 13 .. 18 go to pile.
  for (int i = 0; i < 7; ++i) r.head.global[ix(i)] = hr(p, i);
  for (int i = 0; i < 6; ++i) r.head.pile[ix(i)] = hr(p, 13 + i);
  pr.load(p, r.vals);
}

// Section 0: the row's graph-data rows (unit 14), internal units.
void graphSection(RunContext& c, const RowCopy& r, int axCurve) {
  static const Format fGroup("('* PILE GROUP *',I6)");
  static const Format fGlobal("(7X,'* PILE TOP DISP. AND REACT. GLOBAL')");
  static const Format fLocal("(7X,'* PILE TOP DISP. AND REACT. LOCAL')");
  static const Format fEffects("(8X,'* EFFECTS FOR LATERALLY LOADED PILE *   ')");
  Unit& u = c.units[unit::kGraph];
  // The hold lasts to the end of the function, so it also covers the rows PLOTROWS writes.
  auto lock = u.hold();
  u.write(fGroup, {r.p});
  // One line of the graph unit: three displacements, then three forces, then the head stress.
  // Values are written with 8 decimals and without FORCEOUT, unlike the report tables.
  auto values = [&](const double* d, const double* f) {
    WBLANK(u, 5);
    for (int i = 0; i < 3; ++i) {
      WREAL(u, 15, 8, d[i]);
      WBLANK(u, 2);
    }
    WBLANK(u, 5);
    for (int i = 0; i < 3; ++i) {
      WREAL(u, 15, 8, f[i]);
      WBLANK(u, 2);
    }
    WREAL(u, 15, 8, r.head.global[6]);
    WENDLINE(u);
  };
  u.write(fGlobal, {});
  values(&r.head.global[0], &r.head.global[3]);
  u.write(fLocal, {});
  values(&r.head.pile[0], &r.head.pile[3]);
  u.write(fEffects, {});
  // N, h and vals come from the private copy; axCurve is the same for every pile of the call.
  PLOTROWS(c, r.N, axCurve, c.solv.AXVARSW, c.input.LOADTAB.ICOMB, c.state.ANALDIM, r.h, r.vals);
}

// Section 1: the row's scratch records (unit 13) and tables (unit 16).
void tableSection(RunContext& c, const RowCopy& r, int set, int level, int every, int axCurve) {
  static const Format fGroup("(/,/,7X,'* PILE GROUP *',I6)");
  static const Format fTop("(/,/,8X,'* PILE TOP DISPLACEMENTS AND REACTIONS *',/)");
  static const Format fGlobal("(/,7X,'THE GLOBAL STRUCTURAL COORDINATE SYSTEM',/,7X,"
                              "'---------------------------------------',/)");
  static const Format fLocal("(/,/,7X,'THE PILE COORDINATE SYSTEM (LOCAL AXES)',/,7X,"
                             "'---------------------------------------',/)");
  static const Format fHeadG("(8X,'DISP.X,',A2,3X,'DISP.Y,',A2,5X,'SLOPE',5X,'FOR.X,',A3,3X,'FOR.Y,',A3,3X,'BM,',"
                             "A3,A1,A2,3X,'STRESS,',A3,A1,A2,A2,A1,/)");
  static const Format fHeadL("(8X,'DISP.x,',A2,3X,'DISP.y,',A2,5X,'SLOPE',5X,'AXIAL,',A3,4X,'LAT,',A3,4X,'BM,',"
                             "A3,A1,A2,3X,'STRESS,',A3,A1,A2,A2,A1,/)");
  static const Format fEffects("(/,/,8X,'* EFFECTS FOR LATERALLY LOADED PILE *   ',/)");
  // The four pile-top scratch records are written whatever the print level, as are PILEEXTOUT's at
  // the end. The scratch file therefore gets every pile's records even when the report prints
  // nothing for it.
  PILEHEADOUT2D(c, r.p, r.head);
  Unit& u = c.units[unit::kResults];
  auto lock = u.hold();
  if (level > 0) {
    const UnitStr& s = c.ustr;
    // Displacements are printed as stored; forces and the head stress pass through FORCEOUT.
    auto values = [&](const double* d, const double* f) {
      WBLANK(u, 6);
      for (int i = 0; i < 3; ++i) WREAL(u, 12, 4, d[i]);
      for (int i = 0; i < 3; ++i) WREAL(u, 12, 4, FORCEOUT(c.state, f[i]));
      WBLANK(u, 4);
      WREAL(u, 12, 4, FORCEOUT(c.state, r.head.global[6]));
      WENDLINE(u);
    };
    // Twelve labels serve both headings. The bending-moment label is force, dash, length; the
    // stress label is force, slash, length, power, two.
    const std::initializer_list<FmtArg> labels = {s.inLenS, s.inLenS, s.outForceS, s.outForceS, s.outForceS, s.dash,
                                                  s.inLenS, s.outForceS, s.slash, s.inLenS, s.power, s.two};
    u.write(fGroup, {r.p});
    u.write(fTop, {});
    u.write(fGlobal, {});
    u.write(fHeadG, labels);
    values(&r.head.global[0], &r.head.global[3]);
    u.write(fLocal, {});
    u.write(fHeadL, labels);
    values(&r.head.pile[0], &r.head.pile[3]);
  }
  // Combination envelopes need a level above 1 for the along-pile tables, while the other sets
  // need only a level above 0. At level 1, for example, set 2 prints pile tops but no node tables.
  if (set == 2 ? level > 1 : level > 0) {
    u.write(fEffects, {});
    PrintFlags flags{};
    // The second argument is 0 for the case just solved and 1 for either envelope set.
    PRINTFLAGS(c.input.LOADTAB, set == 0 ? 0 : 1, axCurve, c.solv.AXVARSW, c.state.ANALDIM, flags);
    TABHEADER(c, flags, 0);
    NODELIST(c, flags, r.N, every, r.h, r.vals);
  }
  PILEEXTOUT(c, r.p, r.N, r.h, r.vals);
}

// Envelope headings and the cap table of an envelope.
void envelopeHead(RunContext& c, int set, int kind) {
  // Reached only for kind 1 or 2, so the labels are "1" with MINIMUM or "2" with MAXIMUM.
  const bool comb = set == 2;
  const std::string no = kind == 1 ? "1" : "2";
  const std::string name = kind == 1 ? "MINIMUM ENVELOPE" : "MAXIMUM ENVELOPE";
  static const Format fCase("(/,/,/,5X,'LOAD CASE ENV : ',A,/,5X,'CASE NAME     : ',A)");
  static const Format fComb("(/,/,/,5X,'LOAD COMB. ENV : ',A,/,5X,'COMB. NAME     : ',A)");
  static const Format fCase14("('LOAD CASE ENV : ',A)");
  static const Format fComb14("('LOAD COMB. ENV : ',A)");
  static const Format fCase19("('LOAD CASE ENV : ',A,/,6X,A)");
  static const Format fComb19("('LOAD COMB. ENV : ',A,/,6X,A)");
  static const Format fDone("('    1 CALCULATED AND PRINTED')");
  static const Format fTableL("(/,/,/,5X,'* TABLE L *   COMPUTATION ON PILE CAP')");
  static const Format fLoad("(/,/,5X,'* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *')");
  static const Format fLoadHead("(/,13X,'VERT. LOAD,',A4,4X,'HORI. LOAD,',A4,4X,'MOMENT,',A3,A1,A2)");
  static const Format fDisp("(/,/,5X,'* DISPLACEMENT OF GROUPED PILE ','FOUNDATION AT ORIGIN *')");
  static const Format fDispHead("(/,16X,'VERTICAL,',A2,6X,'HORIZONTAL,',A2,4X,'ROTATION,',A3)");
  static const Format fTableM("(/,/,/,5X,'* TABLE M *   COMPUTATION ON INDIVIDUAL PILE')");
  static const Format fTableM30("(/,5X,'* TABLE M *   COMPUTATION ON INDIVIDUAL PILE')");
  static const Format fTableL14("(5X,'* TABLE L *   COMPUTATION ON PILE CAP')");
  static const Format fLoad14("('* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *')");
  static const Format fDisp14("('* DISPLACEMENT OF PILE CAP AT ORIGIN *')");
  // Kind 1 reads the minimum cap envelope and any other kind the maximum. Slots 1-3 hold the loads
  // and 7-9 the displacements; the slots between are not printed here.
  const auto& env = kind == 1 ? c.results.CAPENVMIN : c.results.CAPENVMAX;
  const UnitStr& s = c.ustr;
  Unit& u16 = c.units[unit::kResults];
  Unit& u18 = c.units[unit::kSummary];
  Unit& u14 = c.units[unit::kGraph];
  Unit& u19 = c.units[unit::kStatus];
  u16.write(comb ? fComb : fCase, {no, name});
  u18.write(comb ? fComb : fCase, {no, name});
  u14.write(comb ? fComb14 : fCase14, {no});
  u19.write(comb ? fComb19 : fCase19, {no, name});
  u19.write(fDone, {});
  // The same cap table goes on the results report and the summary. Loads pass through FORCEOUT;
  // displacements and rotation are printed as stored.
  for (Unit* u : {&u16, &u18}) {
    u->write(fTableL, {});
    u->write(fLoad, {});
    u->write(fLoadHead, {s.outForce, s.outForce, s.outForceS, s.dash, s.inLenS});
    WBLANK(*u, 8);
    for (int i = 1; i <= 3; ++i) WREAL(*u, 18, 5, FORCEOUT(c.state, env[ix(i)]));
    WENDLINE(*u);
    u->write(fDisp, {});
    u->write(fDispHead, {s.inLenS, s.inLenS, s.rad});
    WBLANK(*u, 8);
    for (int i = 7; i <= 9; ++i) WREAL(*u, 18, 5, env[ix(i)]);
    WENDLINE(*u);
  }
  u16.write(fTableM, {});
  u18.write(fTableM, {});
  c.units[unit::kSummaryScratch].write(fTableM30, {});
  u14.write(fTableL14, {});
  u14.write(fLoad14, {});
  // The graph unit gets the raw envelope loads with 8 decimals and no FORCEOUT.
  for (int i = 1; i <= 3; ++i) {
    WREAL(u14, 18, 8, env[ix(i)]);
    WBLANK(u14, 5);
  }
  WENDLINE(u14);
  u14.write(fDisp14, {});
  for (int i = 7; i <= 9; ++i) {
    WREAL(u14, 18, 8, env[ix(i)]);
    WBLANK(u14, 5);
  }
  WENDLINE(u14);
}

}  // namespace

// Two records in global axes and two in pile axes. The stress is converted once and placed on both
// force records.
void PILEHEADOUT2D(RunContext& c, int p, const PlaneHead& head) {
  static const Format fDisp("(5X,I6,6X,1P,6(G12.5,2X))");
  static const Format fForce("(5X,I6,6X,1P,3(G12.5,2X),3(G12.5,2X),G12.5)");
  Unit& u = c.units[unit::kExtremes];
  auto lock = u.hold();
  const double stress = FORCEOUT(c.state, head.global[6]);
  u.write(fDisp, {p, head.global[0], head.global[1], head.global[2]});
  u.write(fForce, {p, FORCEOUT(c.state, head.global[3]), FORCEOUT(c.state, head.global[4]), FORCEOUT(c.state, head.global[5]), stress});
  u.write(fDisp, {p, head.pile[0], head.pile[1], head.pile[2]});
  u.write(fForce, {p, FORCEOUT(c.state, head.pile[3]), FORCEOUT(c.state, head.pile[4]), FORCEOUT(c.state, head.pile[5]), stress});
}

void ENVEWR2D(RunContext& c, int set, int kind) {
  static const Format fTableM14("('* TABLE M *   COMPUTATION ON INDIVIDUAL PILE')");
  // Never runs past c.entries() - 1 piles, however large NPILES is.
  const int npiles = std::min(c.state.NPILES, c.entries() - 1);
  // Becomes -1 if any pile in 1 .. npiles has LSCURVE at or below zero; with no piles it stays 1.
  int axCurve = 1;
  for (int p = 1; p <= npiles; ++p)
    if (c.piles.PILETAB.LSCURVE[ix(p)] <= 0) axCurve = -1;
  if (kind > 0) envelopeHead(c, set, kind);
  c.units[unit::kGraph].write(fTableM14, {});
  // Runs before the pile loop, whose items write records on the extremes unit.
  openExtremes(c);

  const LoadTab& lt = c.input.LOADTAB;
  // ENVSEL slot 0 belongs to the load-case envelopes and slot 1 to the combinations.
  const int level = set == 0 ? c.solv.PRINTLEVEL : lt.ENVSEL[set == 1 ? 0 : 1].printLevel;
  const int every = set == 0 ? c.solv.PRINTEVERY : lt.ENVSEL[set == 1 ? 0 : 1].printEvery;
  // At least one thread. The count is asked for at least one pile, so zero piles still gets one
  // copy.
  const int threads = std::max(1, OMPNTHREADSB(c.solv.timing, c.solv.THREADREQ, std::max(npiles, 1), 0));
  // One copy per thread, made before the regions.
  std::vector<RowCopy> rows(sz(threads));

  // An item reuses its thread's copy from the previous pile. loadRow overwrites every field the
  // sections read, so no value carries over between piles.
  writePileBlocks(c, npiles, rows, [&](RowCopy& row, int p) {
    loadRow(c.results, c.piles, p, kind, row);
    graphSection(c, row, axCurve);
    tableSection(c, row, set, level, every, axCurve);
  });

  // Closed only after every block has written its scratch records, and before the summary tables.
  c.units[unit::kExtremes].close();
  PrintFlags flags{};
  PRINTFLAGS(c.input.LOADTAB, set == 0 ? 0 : 1, axCurve, c.solv.AXVARSW, c.state.ANALDIM, flags);
  PILESUM2D(c, flags);
}

}  // namespace kelmo
