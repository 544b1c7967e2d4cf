// CAPSOLVE3D, end of a case: the pile warnings of the last iteration, the
// failed cases, the cap part of Table L, the result pass and the status line.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "cap/assembly.h"
#include "cap/capsolve3d.h"
#include "cap/capsolve3d_state.h"
#include "numerics/kernels.h"
#include "cap/mixedcontrol.h"
#include "writers/envewr.h"
#include "cap/estrun.h"
#include "cap/resultcheck.h"
#include "writers/resulttables.h"
#include "run/convert.h"
#include "run/format.h"
#include "run/index.h"
#include "run/ordered_loop.h"
#include "run/modes.h"
#include "run/report.h"
#include "run/tables.h"
#include "context/resultstore.h"

namespace kelmo {

// The warnings of the last residual evaluation: the long form to the results
// report, the short one to the log, then the records of the warning scratch
// file copied to both. True when any was written.
bool spacePileWarnings(RunContext& c) {
  // The three kinds are bearing, pull out and torsion, in WARNCOUNTS order. Each counted warning
  // stands for three records of the scratch file, so counts 2, 0, 1 copy 9 records. The log says
  // reached maximum with EXTINTERP 1, and may fail otherwise.
  static const Format longF[3] = {
      Format("(/,5X,'** WARNING **  ','SOME PILES MAY FAIL IN BEARING!',/,5X,15X,'AXIAL DISPLACEMENT ESTIMATED "
             "IS LARGER THAN',/,5X,15X,'MAXIMUM DISPLACEMENT DEFINED',' IN AXIAL LOAD-DISPLACEMENT CURVE')"),
      Format("(/,5X,'** WARNING **  ','SOME PILES MAY FAIL IN PULL OUT!',/,5X,15X,'AXIAL DISPLACEMENT ESTIMATED "
             "IS SMALLER THAN',/,5X,15X,'MINIMUM DISPLACEMENT DEFINED',' IN AXIAL LOAD-DISPLACEMENT CURVE')"),
      Format("(/,5X,'** WARNING **  ','SOME PILES MAY FAIL IN TORSION!',/,5X,15X,'TORSIONAL ROTATION ESTIMATED "
             "IS LARGER/SMALLER',/,5X,15X,'THAN MAXIMUM/MINIMUM ROTATION DEFINED',' IN TORQUE-ROTATION CURVE')")};
  static const Format shortMax[3] = {
      Format("(/,5X,'** WARNING **  ','SOME PILES REACHED MAXIMUM',' IN BEARING!')"),
      Format("(/,5X,'** WARNING **  ','SOME PILES REACHED MAXIMUM',' IN PULL OUT!')"),
      Format("(/,5X,'** WARNING **  ','SOME PILES REACHED MAXIMUM',' IN TORSION!')")};
  static const Format shortFail[3] = {Format("(/,5X,'** WARNING **  ','SOME PILES MAY FAIL IN BEARING!')"),
                                      Format("(/,5X,'** WARNING **  ','SOME PILES MAY FAIL IN PULL OUT!')"),
                                      Format("(/,5X,'** WARNING **  ','SOME PILES MAY FAIL IN TORSION!')")};
  int records = 0;
  bool warned = false;
  for (int k = 0; k < 3; ++k) {
    const int n = c.state.WARNCOUNTS[ix(k)];
    if (n <= 0) continue;
    warned = true;
    records += 3 * n;
    c.units[unit::kResults].write(longF[k], {});
    c.units[unit::kLog].write(c.state.EXTINTERP == 1 ? shortMax[k] : shortFail[k], {});
  }
  if (warned) copyWarningRecords(c, records);
  return warned;
}

namespace {

// The group factors of the last iteration.
void groupFactors(RunContext& c) {
  static const Format fPredef(
      "(/,7X,'REDUCTION FACTORS FOR CLOSELY-SPACED PILE',1X,'GROUPS, COMBINED Y AND Z DIRECTIONS',/,7X,"
      "'USING A PREDEFINED MOVEMENT',7X,'                                 ',/,7X,"
      "'     GROUP NO     P-FACTOR     Y-FACTOR        ',/)");
  static const Format fCap(
      "(/,7X,'REDUCTION FACTORS FOR CLOSELY-SPACED PILE',1X,'GROUPS, COMBINED Y AND Z DIRECTIONS',/,7X,"
      "'ESTIMATED USING MOVEMENT IN',1X,'THE DIRECTION OF PILE CAP DISPLACEMENTS',/,7X,"
      "'                                 ',/,7X,'     GROUP NO     P-FACTOR     Y-FACTOR        ',/)");
  // Both headings are handed over; groupFactorTable writes the table.
  groupFactorTable(c, fPredef, fCap);
}

// One value line: b blanks, then three values in w/d, through FORCEOUT when
// force is set.
void valueLine(RunContext& c, Unit& u, int b, int w, int d, const double* v, int n, bool force) {
  // Forces are converted to output units through FORCEOUT; displacements and rotations are written
  // as they are.
  WBLANK(u, b);
  for (int k = 0; k < n; ++k) WREAL(u, w, d, force ? FORCEOUT(c.state, v[k]) : v[k]);
  WENDLINE(u);
}

// Label lines of the origin blocks, unmarked.
struct Labels {
  // Shared by the origin blocks and the unmarked point blocks.
  static const Format& load() {
    static const Format f("(/,/,11X,'VERT. LOAD,',A4,4X,'HOR. LOAD Y,',A4,3X,'HOR. LOAD Z,',A4)");
    return f;
  }
  static const Format& moment() {
    static const Format f("(/,10X,'MOMENT X ,',A3,A1,A2,4X,'MOMENT Y,',A3,A1,A2,4X,'MOMENT Z,',A3,A1,A2)");
    return f;
  }
  static const Format& disp() {
    static const Format f("(/,/,10X,'  VERTICAL ,',A2,6X,'HORIZONTAL Y,',A2,5X,'HORIZONTAL Z,',A2)");
    return f;
  }
  static const Format& rot() {
    static const Format f("(/,10X,'ANGLE ROT. X,',A3,4X,'ANGLE ROT. Y,',A3,4X,'ANGLE ROT. Z,',A3)");
    return f;
  }
};

// The origin blocks of units 16 and 18 (load, then displacement).
void originBlocks(RunContext& c, Unit& u, const std::array<double, 6>& eq, const std::array<double, 6>& d) {
  static const Format fLoad("(/,/,5X,'* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *')");
  static const Format fDisp("(/,/,5X,'* DISPLACEMENT OF GROUPED PILE ','FOUNDATION AT ORIGIN *')");
  const UnitStr& s = c.ustr;
  // Only the results unit gets the load heading here, because the caller writes it for the summary
  // unit just before the call.
  if (&u == &c.units[unit::kResults]) u.write(fLoad, {});
  u.write(Labels::load(), {s.outForce, s.outForce, s.outForce});
  valueLine(c, u, 5, 19, 5, eq.data(), 3, true);
  u.write(Labels::moment(), {s.outForceS, s.dash, s.inLenS, s.outForceS, s.dash, s.inLenS, s.outForceS, s.dash,
                             s.inLenS});
  valueLine(c, u, 5, 19, 5, eq.data() + 3, 3, true);
  u.write(fDisp, {});
  u.write(Labels::disp(), {s.inLenS, s.inLenS, s.inLenS});
  valueLine(c, u, 5, 19, 5, d.data(), 3, false);
  u.write(Labels::rot(), {s.rad, s.rad, s.rad});
  valueLine(c, u, 5, 19, 5, d.data() + 3, 3, false);
}

// The four blocks at the specified point, on unit 16 (marked labels) or 18.
void pointBlocks(RunContext& c, Unit& u, bool marked, const std::array<double, 3>& coord,
                 const std::array<double, 6>& pl, const std::array<double, 6>& pd,
                 const std::array<std::string, 6>& lm, const std::array<std::string, 6>& dm) {
  static const Format fHead("(/,/,5X,'* POINT OF DEFINITION',' DISPLACEMENT/LOADS *')");
  static const Format fCoord("(/,/,10X,'  COORD. X ,',A2,6X,'   COORD. Y ,',A2,5X,'   COORD. Z ,',A2)");
  static const Format fConc("(/,/,5X,'* CONCENTRATED LOAD',' AT SPECIFIED POINT *')");
  static const Format fLoadM("(/,/,11X,'VERT. LOAD,',A4,A1,3X,'HOR. LOAD Y,',A4,A1,2X,'HOR. LOAD Z,',A4,A1)");
  static const Format fMomM(
      "(/,10X,'MOMENT X ,',A3,A1,A2,A1,3X,'MOMENT Y,',A3,A1,A2,A1,3X,'MOMENT Z,',A3,A1,A2,A1)");
  static const Format fDispHead("(/,/,5X,'* DISPLACEMENT OF GROUPED PILE ','FOUNDATION AT SPECIFIED POINT *')");
  static const Format fDispM("(/,/,10X,'  VERTICAL ,',A2,A1,5X,'HORIZONTAL Y,',A2,A1,4X,'HORIZONTAL Z,',A2,A1)");
  static const Format fRotM("(/,10X,'ANGLE ROT. X,',A3,A1,3X,'ANGLE ROT. Y,',A3,A1,3X,'ANGLE ROT. Z,',A3,A1)");
  const UnitStr& s = c.ustr;
  u.write(fHead, {});
  u.write(fCoord, {s.outLenS, s.outLenS, s.outLenS});
  // The coordinates are converted with INTOFT before printing.
  const double xyz[3] = {INTOFT(c.state, coord[0]), INTOFT(c.state, coord[1]), INTOFT(c.state, coord[2])};
  valueLine(c, u, 5, 19, 5, xyz, 3, false);
  u.write(fConc, {});
  // The marked form adds CTLMARKS's mark after each unit label.
  if (marked)
    u.write(fLoadM, {s.outForce, lm[0], s.outForce, lm[1], s.outForce, lm[2]});
  else
    u.write(Labels::load(), {s.outForce, s.outForce, s.outForce});
  valueLine(c, u, 5, 19, 5, pl.data(), 3, true);
  if (marked)
    u.write(fMomM, {s.outForceS, s.dash, s.inLenS, lm[3], s.outForceS, s.dash, s.inLenS, lm[4], s.outForceS, s.dash,
                    s.inLenS, lm[5]});
  else
    u.write(Labels::moment(), {s.outForceS, s.dash, s.inLenS, s.outForceS, s.dash, s.inLenS, s.outForceS, s.dash,
                               s.inLenS});
  valueLine(c, u, 5, 19, 5, pl.data() + 3, 3, true);
  u.write(fDispHead, {});
  if (marked)
    u.write(fDispM, {s.inLenS, dm[0], s.inLenS, dm[1], s.inLenS, dm[2]});
  else
    u.write(Labels::disp(), {s.inLenS, s.inLenS, s.inLenS});
  valueLine(c, u, 5, 19, 5, pd.data(), 3, false);
  if (marked)
    u.write(fRotM, {s.rad, dm[3], s.rad, dm[4], s.rad, dm[5]});
  else
    u.write(Labels::rot(), {s.rad, s.rad, s.rad});
  valueLine(c, u, 5, 19, 5, pd.data() + 3, 3, false);
}

// The compact origin blocks of the summary scratch.
void scratchBlocks(RunContext& c, const std::array<double, 6>& eq, const std::array<double, 6>& d) {
  static const Format fLoad("(/,5X,'* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *')");
  static const Format fLoadL(
      "(8X,3X,'LOAD X,',A3,2X,3X,'LOAD Y,',A3,2X,3X,'LOAD Z,',A3,2X,1X,' MOM X,',A3,A1,A2,1X,1X,' MOM Y,',A3,A1,A2,"
      "1X,1X,' MOM Z,',A3,A1,A2)");
  static const Format fDisp("(/,5X,'* DISPLACEMENT OF GROUPED PILE ','FOUNDATION AT ORIGIN *')");
  static const Format fDispL(
      "(8X,4X,'DISP X,',A2,2X,4X,'DISP Y,',A2,2X,4X,'DISP Z,',A2,2X,3X,' ROT X,',A3,2X,3X,' ROT Y,',A3,2X,3X,"
      "' ROT Z,',A3)");
  const UnitStr& s = c.ustr;
  Unit& u = c.units[unit::kSummaryScratch];
  u.write(fLoad, {});
  u.write(fLoadL, {s.outForceS, s.outForceS, s.outForceS, s.outForceS, s.dash, s.inLenS, s.outForceS, s.dash,
                   s.inLenS, s.outForceS, s.dash, s.inLenS});

  WBLANK(u, 7);
  // All six loads go on one line, 15 wide, converted; the displacements below are not converted.
  for (double v : eq) WREAL(u, 15, 5, FORCEOUT(c.state, v));
  WENDLINE(u);
  u.write(fDisp, {});
  u.write(fDispL, {s.inLenS, s.inLenS, s.inLenS, s.rad, s.rad, s.rad});
  WBLANK(u, 7);
  for (double v : d) WREAL(u, 15, 5, v);
  WENDLINE(u);
}

// The cap rows of the graph-data file, internal units.
void graphRows(RunContext& c, const std::array<double, 6>& eq, const std::array<double, 6>& d) {
  static const Format fTable("(5X,'* TABLE L *   COMPUTATION ON PILE CAP')");
  static const Format fLoad("('* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *')");
  static const Format fDisp("('* DISPLACEMENT OF PILE CAP AT ORIGIN *')");
  Unit& u = c.units[unit::kGraph];
  u.write(fTable, {});
  u.write(fLoad, {});
  // Internal units, 18.8 per value followed by five blanks.
  for (double v : eq) {
    WREAL(u, 18, 8, v);
    WBLANK(u, 5);
  }
  WENDLINE(u);
  u.write(fDisp, {});
  for (double v : d) {
    WREAL(u, 18, 8, v);
    WBLANK(u, 5);
  }
  WENDLINE(u);
}

// The passive resistance of the embedded cap in the last iteration.
void passiveTable(RunContext& c, const CapSolve3DState& st) {
  static const Format fHead("(/,/,5X,'* PASSIVE RESISTANCE IN PILE CAP *')");
  static const Format fLabels("(/,5X,8X,'HOR. LOAD Y,',A3,4X,'HOR. LOAD Z,',A3,6X,'POSITION,',A3,6X,'EQ. DIAM,',A3)");
  static const Format fGraph("('* PASSIVE RESISTANCE IN PILE CAP *')");
  const UnitStr& s = c.ustr;
  // With PRINTLEVEL below 0 only the graph row is written; the graph row is always written,
  // unconverted.
  if (c.solv.PRINTLEVEL >= 0) {
    for (int no : {unit::kResults, unit::kSummary}) {
      Unit& u = c.units[no];
      u.write(fHead, {});
      u.write(fLabels, {s.outForceS, s.outForceS, s.outLen, s.outLen});
      WBLANK(u, 5);
      WREAL(u, 19, 5, FORCEOUT(c.state, st.passFY));
      WREAL(u, 19, 5, FORCEOUT(c.state, st.passFZ));
      WREAL(u, 19, 5, INTOFT(c.state, st.passPos));
      WREAL(u, 19, 5, INTOFT(c.state, c.solv.CAPWIDTH));
      WENDLINE(u);
    }
  }
  Unit& g = c.units[unit::kGraph];
  g.write(fGraph, {});
  WREAL(g, 18, 8, st.passFY);
  WBLANK(g, 5);
  WREAL(g, 18, 8, st.passFZ);
  WBLANK(g, 5);
  WREAL(g, 18, 8, st.passPos);
  WENDLINE(g);
}

}  // namespace

// Order: warnings, failed-case exit, estimation exits, then the committed result at Q, the result
// pass, the tables, ENVEWR and the status line. Each exit returns before anything of the case is
// printed.
void capSolve3DEnd(RunContext& c, CapSolve3DState& st, const SteppingEnd& e, RunStatus& status,
                   std::array<double, 6>& eqload, SpecPt& sp) {
  // 1. Warnings of the last iteration. They keep a flag of their own, so the
  // iteration's code still tells how the case ended.
  const bool warned = spacePileWarnings(c);
  EstState& es = c.est;

  // 2. Failed cases.
  if (failedCaseStatus(c, c.state.IERRCODE, e)) {
    // A failed case writes no tables.
    estRunFailed(c, 6);
    return;
  }
  const double Q = e.Q;

  // 3-5. Estimation runs: a flexibility run's records, a level point's target
  // check and spring pass.
  {
    std::array<double, 6> applied{}, carried{};
    // Under mixed control the carried load is the negated resisting vector of the last converged
    // iteration, not Q P0.
    for (int k = 0; k < 6; ++k) applied[ix(k)] = carried[ix(k)] = Q * st.P0[ix(k)];
    if (st.mixed) NEGVEC6(st.Sc.data(), carried.data());
    EstRunEnd r;
    r.applied = applied;
    r.carried = carried;
    r.disp = st.u;
    r.K = &st.Kp;
    r.warned = warned;
    // Lets the estimation end evaluate the piles again at the committed displacement; the force is
    // discarded.
    r.piles = [&](RunStatus& s) {
      std::array<double, 6> F{};
      FVEC(c, st.u, F, s, st.work);
    };
    if (estRunEnd(c, Q, r, status)) return;
  }

  // 6. Ordinary result, for the committed state at the load factor Q.
  for (int k = 0; k < 6; ++k) eqload[ix(k)] = Q * st.P0[ix(k)];
  if (st.mixed) {
    for (int k = 0; k < 6; ++k) {
      st.pointLoad[ix(k)] = Q * sp.load[ix(k)];
      sp.disp[ix(k)] = Q * st.d0[ix(k)];
    }
  }
  // The soil movement of the committed state (the last iteration may have
  // been a failed one at a larger factor).
  {
    SoilMoveIn& m = c.input.SMOVIN;
    // The loop is bounded by both SMNPT and the table size kSoilMovePoints.
    for (int j = 0; j < m.SMNPT && j < lim::kSoilMovePoints; ++j) {
      m.SMOVY[ix(j)] = m.SMOVYSAVE[ix(j)] * Q;
      m.SMOVZ[ix(j)] = m.SMOVZSAVE[ix(j)] * Q;
    }
  }
  // With mixed control, the load the piles carry, reactions to the
  // prescribed displacements included, of the last converged iteration
  // (zero when none converged), and the values at the specified point.
  std::array<double, 6> pd{}, pl{};
  int defined = 0;
  if (st.mixed) {
    std::array<double, 6> s6{};
    for (int k = 0; k < 6; ++k) s6[ix(k)] = st.Sc[ix(k)];
    // eqload becomes the negated first six entries of Sc, which are zero when no step converged.
    // POINTVALS then derives the values at the point and sets defined.
    NEGVEC6(s6.data(), eqload.data());
    POINTVALS(st.u, eqload, sp.coord, pd, pl, st.pointLoad, sp.flag, defined);
  }

  // Result pass, before anything of the case is printed.
  beginResultPass(c);
  PileResults& res = c.results;
  std::array<double, 6> F{};
  // envelopesHeld is set only around this evaluation.
  res.envelopesHeld = true;
  FVEC(c, st.u, F, status, st.work);
  res.envelopesHeld = false;
  c.units[unit::kExtremes].close();
  // A failed pass still prints the tables. It only skips the reportability check and the envelope
  // store, and it is passed to the status line.
  const int passCode = c.state.IERRCODE;
  const bool passFailed = status != 0 || ierr::failsStep(passCode);
  // A result the reports cannot print fails the case; the envelopes take
  // only the results of a case that stands.
  const std::array<double, 3> passive{st.passFY, st.passFZ, st.passPos};
  // A result that cannot be printed ends the case here, before any Table L output.
  if (!passFailed && unreportableCase(c, {eqload, st.u, pd, pl, passive}, e, 6)) return;
  if (!passFailed) resultEnvStore(c);

  if (c.state.GRPREDMETH > 0) groupFactors(c);
  static const Format fL30("(/,5X,'* TABLE L *   COMPUTATION ON PILE CAP')");
  static const Format fL16("(/,/,/,5X,'* TABLE L *   COMPUTATION ON PILE CAP')");
  c.units[unit::kSummaryScratch].write(fL30, {});
  c.units[unit::kResults].write(fL16, {});

  if (st.mixed) {
    std::array<std::string, 6> lm, dm;
    CTLMARKS(c.ustr, sp.flag, lm, dm);
    // The point blocks are printed only when POINTVALS set defined to 1. The results unit gets the
    // marked form and the summary unit the plain one.
    if (defined == 1) {
      pointBlocks(c, c.units[unit::kResults], true, sp.coord, pl, pd, lm, dm);
      pointBlocks(c, c.units[unit::kSummary], false, sp.coord, pl, pd, lm, dm);
    }
  }

  originBlocks(c, c.units[unit::kResults], eqload, st.u);
  static const Format fIt16("(/,/,10X,'NUMBER OF GLOBAL ITERATIONS = ',I4)");
  static const Format fIt10("(/,10X,'NUMBER OF GLOBAL ITERATIONS = ',I4,/)");
  c.units[unit::kResults].write(fIt16, {e.iter});
  c.units[unit::kLog].write(fIt10, {e.iter});
  c.units[unit::kLog].flush();
  scratchBlocks(c, eqload, st.u);
  // Records the target component, for example u's third entry when TGTDOF is 3.
  if (es.TGTDOF >= 1 && es.TGTDOF <= 6) es.TGTCOMPUTED = st.u[ix(es.TGTDOF - 1)];

  static const Format fL18("(/,/,/,5X,'* TABLE L *   COMPUTATION ON PILE CAP')");
  static const Format fLoad18("(/,/,5X,'* EQUIVALENT CONCENTRATED LOAD AT ORIGIN *')");
  c.units[unit::kSummary].write(fL18, {});
  c.units[unit::kSummary].write(fLoad18, {});
  originBlocks(c, c.units[unit::kSummary], eqload, st.u);
  graphRows(c, eqload, st.u);
  capEnvStore(c.results, eqload, st.u);

  // Q below 1 less the tolerance means only part of the load was carried.
  if (Q < 1.0 - c.num.tiny) partialLoadWarning(c, Q);

  // passFY, passFZ and passPos are set only in method 0, so only that method prints the passive
  // table.
  if (hasPassiveCap(c.state) && c.input.CAPEMBED.CAPEMBMETH == 0) passiveTable(c, st);
  if (c.solv.PRINTLEVEL > 0) {
    static const Format fM("(/,/,/,5X,'* TABLE M *   COMPUTATION ON INDIVIDUAL PILE')");
    static const Format fM30("(/,5X,'* TABLE M *   COMPUTATION ON INDIVIDUAL PILE')");
    c.units[unit::kResults].write(fM, {});
    c.units[unit::kSummary].write(fM, {});
    c.units[unit::kSummaryScratch].write(fM30, {});
  }

  // The print options are copied for ENVEWR, which runs only with a zero status.
  c.solv.CASEPRTOPT.level = c.solv.PRINTLEVEL;
  c.solv.CASEPRTOPT.every = c.solv.PRINTEVERY;
  if (status == 0) ENVEWR(c, 0, 0);

  resultStatusLine(c, Q, passFailed);
  // ENVFIRST advances only in an ordinary run.
  if (es.ESTRUNMODE == EstRunMode::kOrdinary) c.results.ENVFIRST += 1;
}

}  // namespace kelmo
