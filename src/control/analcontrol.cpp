// ANALCONTROL: the analysis of a run (the loop over the load cases and the
// load combinations, with their envelopes) and its
// end-of-run duties, the printed p-y curves (Table N) and the plot file.
#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>

#include "cap/capsolve2d.h"
#include "cap/capsolve3d.h"
#include "numerics/eqload.h"
#include "tables/profiles.h"
#include "context/caseloads.h"
#include "writers/envewr.h"
#include "writers/envewr2d.h"
#include "control/estimation.h"
#include "echo/echo_loads.h"
#include "tables/results.h"
#include "context/resultstore.h"
#include "platform/platform.h"
#include "run/abort.h"
#include "run/format.h"
#include "run/index.h"
#include "run/modes.h"
#include "context/stages.h"
#include "control/analcontrol.h"
#include "fecap/flexcap.h"
#include "run/tables.h"
#include "run/units.h"
#include "soil/axial/axplot.h"
#include "soil/lateral/pyplot.h"
#include "soil/lateral/pyreport.h"

namespace kelmo {

namespace {

// The printed p-y curves and the plot file, after the analysis. Each plot
// writer runs with a status of its own, so that a failed lookup in one block
// does not blank the blocks after it; the first failure becomes the run
// status.
void endOfAnalysis(RunContext& c, int mode, RunStatus& status) {
  static const Format tableN("(/,/,/,/,/,5X,'* TABLE N *   PRINTED P-Y CURVES')");
  RunState& s = c.state;
  s.PYOUTMODE = mode;
  if (mode != 0) {
    c.input.PLOTCTL.PLOTMODE = 0;
    c.py.PYPLOTMODE = 0;
    c.units[unit::kEcho].write(tableN, {});
    PYREPORT(c, status);
  }
  if (s.PLOTOPT == 1) {
    plotFileHeader(c);
    c.input.PLOTCTL.PLOTMODE = 1;
    c.py.PYPLOTMODE = 1;
    if (s.NPILES > 0) {
      s.PYOUTMODE = 1;
      auto run = [&](auto writer, int p) {
        RunStatus local(0);
        writer(c, p, local);
        if (local != 0) status.setIfClear(local);
      };
      for (int p = 1; p <= s.NPILES; ++p) {
        PILEPLOT(c, p);
        run(PYPLOT, p);
        run(TZPLOTOUT, p);
        if (isSpace(s)) run(TRPLOTOUT, p);
      }
    } else {
      s.PYOUTMODE = 0;
    }
  }
  if (isPrintedPyMode(s.PYOUTMODE)) s.PYOUTMODE = static_cast<int>(PyOutMode::kAnalysis);
  setPrintPass(s, PrintPass::kIterating);
}

void progress(RunContext& c, bool comb, int n, int total, const char* what) {
  static const Format fCase("('- ANALYSIS FOR LOAD CASE ',I3,'/',I3,A,/,/)");
  static const Format fComb("('- ANALYSIS FOR LOAD COMB. ',I3,'/',I3,A,/,/)");
  writeProgress(c, comb ? fComb : fCase, {n, total, what});
}

// The end of an analysed case or combination: the FINISHED messages and the
// timing of the case.
void finished(RunContext& c, bool comb, int n, int total) {
  static const Format fCase("('     ANALYSIS FOR LOAD CASE ',I3,'/',I3,' FINISHED',/)");
  static const Format fComb("('     ANALYSIS FOR LOAD COMB. ',I3,'/',I3,' FINISHED',/)");
  progress(c, comb, n, total, " FINISHED");
  Unit& log = c.units[unit::kLog];
  log.write(comb ? fComb : fCase, {n, total});
  log.flush();
  RunTiming& t = c.solv.timing;
  const double now = platform::monotonicSeconds();
  t.caseTime = (now - t.runStart) - t.prevMark;
  TIMINGOUT(c, 0);
  t.prevMark = now - t.runStart;
  t.serialTime = t.parallelTime = t.printTime = 0.0;
  t.threadsInUse = 1;
}

void setHeading(RunContext& c, bool comb) {
  static const Format f30Case("(/,/,17X,'*****',5X,'LOAD CASES RESULTS ',5X,'*****')");
  static const Format f16Case("(/,/,/,/,17X,'*****',5X,'LOAD CASES RESULTS ',5X,'*****')");
  static const Format f30Comb("(/,/,17X,'*****',5X,'LOAD COMBINATIONS RESULTS ',5X,'*****')");
  static const Format f16Comb("(/,/,/,/,17X,'*****',5X,'LOAD COMBINATIONS RESULTS ',5X,'*****')");
  c.units[unit::kSummaryScratch].write(comb ? f30Comb : f30Case, {});
  for (int no : {unit::kResults, unit::kSummary}) c.units[no].write(comb ? f16Comb : f16Case, {});
  for (int no : {unit::kGraph, unit::kStatus}) c.units[no].line(comb ? "LOAD COMBINATIONS RESULTS " : "LOAD CASES RESULTS ");
}

// A case or combination marked not to be analysed.
void notAnalysed(RunContext& c, bool comb) {
  static const Format fCase("(5X,'NOTE: LOAD CASE WILL NOT BE ANALYZED')");
  static const Format fComb("(5X,'NOTE: LOAD COMB WILL NOT BE ANALYZED')");
  for (int no : {unit::kResults, unit::kSummary, unit::kLog}) c.units[no].write(comb ? fComb : fCase, {});
  c.units[unit::kStatus].line("       ANALYSIS TO NOT RUN   ");
  c.units[unit::kStatus].line("     9 ANALYSIS NOT PERFORMED");
}

bool isPlane(const RunContext& c) { return isPlane(c.state); }

// The envelopes of a set are reset before the set, even when it is empty, so
// no set ever prints the previous set's values as its own.
void startSet(RunContext& c) {
  if (isPlane(c))
    ENVRESET2D(c);
  else
    ENVRESET(c);
  c.results.ENVFIRST = 1;
}

// The minimum and maximum envelopes of a set.
void setEnvelopes(RunContext& c, int set) {
  for (int kind : {1, 2}) {
    if (isPlane(c))
      ENVEWR2D(c, set, kind);
    else
      ENVEWR(c, set, kind);
  }
}

// One run of the cap solver: the flexible cap model, or the rigid cap in
// space or in the plane. The flexible cap takes the case with the warning
// words cleared as the rigid solver clears them, and gives no rigid-cap
// result. A plane run takes the moment about Z (slot 6) in slot 3 of the
// load, and likewise the rotation of the specified point's prescribed
// displacements and its flag; the log is flushed after it.
void capSolve(RunContext& c, int capMode, RunStatus& status, std::array<double, 6>& capLoad,
              std::array<double, 6>& capDisp, std::array<double, 6>& eq, SpecPt& sp) {
  if (!isPlane(c) && isFlexibleCap(c.state)) {
    for (auto& w : c.state.WARNCOUNTS) w = 0;
    c.state.WARNREC = 0;
    c.py.CAPPILEFLAG = 0;
    fecap::FLEXCAP(c, eq, status);
    setPrintPass(c.state, PrintPass::kIterating);
    return;
  }
  if (!isPlane(c)) {
    CAPSOLVE3D(c, capMode, status, capLoad, capDisp, eq, sp);
    return;
  }
  eq[2] = eq[5];
  sp.disp[2] = sp.disp[5];
  sp.flag[2] = sp.flag[5];
  int pyMode = 0;
  CAPSOLVE2D(c, capMode, pyMode, status, capLoad, capDisp, eq, sp);
  c.units[unit::kLog].flush();
}

// After a case or combination: a report that could not be written (a full
// disk, say) ends the analysis at once with the write-failure status, rather
// than running every remaining case into it.
bool writeFailed(RunContext& c, RunStatus& status) {
  c.units.flushAll();
  if (!c.units.writeFailed()) return false;
  checkWrites(c, status);
  return true;
}

// The loads of load case n at the cap origin, with its profiles.
void caseLoads(RunContext& c, int n, std::array<double, 6>& eq, SpecPt& sp) {
  EQLOADCASE(c.input.LOADTAB, c.state, n, eq);
  sp = SpecPt{};
  if (c.input.LOADTAB.cases[ix(n - 1)].SPECPTFLAG == 1) SPECPOINT(c.input.LOADTAB, c.state, n, eq, sp);
  CASELOADS(c, n);
  DISTAXIALEQ(c, eq);
}

// The loop over the load cases and combinations of a space or plane
// analysis. Returns false when the run status ends the analysis.
bool caseLoop(RunContext& c, RunStatus& status) {
  static const Format fCaseHead("(/,/,/,5X,'LOAD CASE : ',I5,/,5X,'CASE NAME : ',A80)");
  static const Format fType("(5X,'LOAD TYPE : ',A32)");
  static const Format fCaseNo("('LOAD CASE : ',I5)");
  static const Format fCase30("(/,5X,'LOAD CASE : ',I5)");
  static const Format fCombHead("(/,/,/,5X,'LOAD COMB. : ',I5,/,5X,'COMB. NAME : ',A80)");
  static const Format fCombNo("('LOAD COMB. : ',I5)");
  static const Format fComb30("(/,5X,'LOAD COMB : ',I5)");
  LoadTab& lt = c.input.LOADTAB;
  Unit& u24 = c.units[unit::kStiffList];
  openRunFile(c, unit::kStiffList);
  std::array<double, 6> eq{}, capLoad{}, capDisp{};
  SpecPt sp;

  startSet(c);
  const int ncase = lt.NLOADCASE;
  for (int n = 1; n <= ncase; ++n) {
    lt.ICASE = n;
    progress(c, false, n, ncase, " STARTED");
    if (cancelRequested(c)) {
      status = 4;
      u24.close();
      return false;
    }
    lt.ICOMB = 0;
    c.solv.STIFFOPT = 0;
    if (n == 1) setHeading(c, false);
    const LoadCase& lc = lt.cases[ix(n - 1)];
    for (int no : {unit::kResults, unit::kSummary}) {
      c.units[no].write(fCaseHead, {n, lc.name});
      c.units[no].write(fType, {LOADTYPENAME(lc.loadType)});
    }
    c.units[unit::kLog].write(fCaseHead, {n, lc.name});
    c.units[unit::kLog].flush();
    for (int no : {unit::kGraph, unit::kStatus}) c.units[no].write(fCaseNo, {n});
    if (lc.set.notAnalysed == 1) {
      notAnalysed(c, false);
      continue;
    }
    c.units[unit::kSummaryScratch].write(fCase30, {n});
    c.units[unit::kTrace].write(fCaseNo, {n});
    copyCaseSettings(c.solv, lc.set);
    c.solv.STIFFOPT = lc.STIFFOPT;

    if (hasStiffnessEstimation(lc.STIFFOPT)) {
      EstHooks hooks;
      hooks.loads = caseLoads;
      hooks.solve = [&](RunContext& cc, RunStatus& st, std::array<double, 6>& e, SpecPt& p) {
        capSolve(cc, 0, st, capLoad, capDisp, e, p);
      };
      status = 0;
      if (!STIFESTCTL(c, n, hooks, status)) status.setIfClear(kStatusInternal);
    } else {
      caseLoads(c, n, eq, sp);
      c.units[unit::kStatus].line("      ANALYSIS DUE TO TOTAL LOAD");
      Unit& u23 = c.units[unit::kEqStiff];
      openRunFile(c, unit::kEqStiff);
      u23.write(fCaseNo, {n});
      status = 0;
      capSolve(c, 0, status, capLoad, capDisp, eq, sp);
      u23.close();
    }
    if (status != 0 || writeFailed(c, status)) {
      u24.close();
      return false;
    }
    finished(c, false, n, ncase);
    if (cancelRequested(c)) {
      status = 4;
      u24.close();
      return false;
    }
  }
  u24.close();
  if (lt.ENVSEL[0].sw > 0) setEnvelopes(c, 1);

  startSet(c);
  const int ncomb = lt.NLOADCOMB;
  for (int n = 1; n <= ncomb; ++n) {
    lt.ICASE = n;
    progress(c, true, n, ncomb, " STARTED");
    if (cancelRequested(c)) {
      status = 4;
      return false;
    }
    lt.ICOMB = n;
    c.solv.STIFFOPT = 0;
    if (n == 1) setHeading(c, true);
    const LoadComb& cb = lt.combs[ix(n - 1)];
    for (int no : {unit::kResults, unit::kSummary, unit::kLog}) c.units[no].write(fCombHead, {n, cb.name});
    c.units[unit::kLog].flush();
    for (int no : {unit::kGraph, unit::kStatus}) c.units[no].write(fCombNo, {n});
    if (cb.set.notAnalysed == 1) {
      notAnalysed(c, true);
      continue;
    }
    c.units[unit::kSummaryScratch].write(fComb30, {n});
    copyCaseSettings(c.solv, cb.set);
    EQLOADCOMB(c.input.LOADTAB, c.state, n, eq);
    COMBLOADS(c, n);
    DISTAXIALEQ(c, eq);
    sp = SpecPt{};
    c.units[unit::kStatus].line("      ANALYSIS DUE TO TOTAL LOAD");
    status = 0;
    capSolve(c, 1, status, capLoad, capDisp, eq, sp);
    if (status != 0 || writeFailed(c, status)) return false;
    finished(c, true, n, ncomb);
    if (cancelRequested(c)) {
      status = 4;
      return false;
    }
  }
  if (lt.ENVSEL[1].sw > 0) setEnvelopes(c, 2);
  return true;
}

}  // namespace

void ANALCONTROL(RunContext& c, int& mode, RunStatus& status) {
  static const Format fProceed("(/,/,/,5X,'COMPUTATION IS PROCEEDING......')");
  static const Format fHead16("(/,/,/,/,17X,'*****',5X,'COMPUTATION RESULTS',5X,'*****',/)");
  static const Format fTitle16("(/,/,5X,A)");
  if (status != 0) return;
  if (isSpace(c.state) || isPlane(c)) {
    c.units[unit::kLog].write(fProceed, {});
    const std::string& title = c.titles.title[0];
    for (int no : {unit::kResults, unit::kSummary}) {
      c.units[no].write(fHead16, {});
      c.units[no].write(fTitle16, {title});
    }
    c.units[unit::kGraph].line("** COMPUTATION RESULTS **");
    c.units[unit::kGraph].line(title);
    c.units[unit::kStatus].line("COMPUTATION RESULTS");
    c.units[unit::kStatus].line(title);
    c.results.ENVFIRST = 0;
    if (!caseLoop(c, status)) return;
  }
  endOfAnalysis(c, mode, status);
}

}  // namespace kelmo
