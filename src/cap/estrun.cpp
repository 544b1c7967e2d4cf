#include "cap/estrun.h"

#include <cmath>
#include <span>
#include <string>

#include "cap/capstepping.h"
#include "capstiff/flextab.h"
#include "writers/eqstiff.h"
#include "writers/resulttables.h"
#include "run/abort.h"
#include "run/f32.h"
#include "run/format.h"
#include "run/index.h"
#include "run/ordered_loop.h"
#include "run/modes.h"
#include "run/tables.h"

namespace kelmo {

namespace {

// The records of a flexibility run that gave no full-load solution: a
// negative run number with zeros on unit 12 (the load-displacement pair and
// the coefficients), and the unit vector of the freedom on unit 11, which
// the stiffness table reads as "not estimated".
void failedPointRecords(RunContext& c, int n) {
  const EstState& es = c.est;
  const int i = es.ESTITER;
  const std::array<double, 7> zeros{};
  writeEstRecord(c.units[unit::kEstPoints], -i, std::span<const double>(zeros.data(), ix(n + 1)));
  writeEstRecord(c.units[unit::kEstPoints], -i, std::span<const double>(zeros.data(), ix(n)));
  std::array<double, 6> e{};
  if (es.ESTPOINT >= 1 && es.ESTPOINT <= n) e[ix(es.ESTPOINT - 1)] = 1.0;
  writeEstRecord(c.units[unit::kEstDof], i, std::span<const double>(e.data(), ix(n)));
}

// A flexibility run that reached the full load: the load-displacement pair
// and the flexibility column (displacements per unit load of the freedom;
// the displacements themselves when the load is 0).
void flexibilityRecords(RunContext& c, double Pk, std::span<const double> u) {
  const int i = c.est.ESTITER;
  const std::size_t n = std::min<std::size_t>(u.size(), 6);
  std::array<double, 7> pair{};
  pair[0] = Pk;
  std::array<double, 6> col{};
  for (std::size_t k = 0; k < n; ++k) pair[k + 1] = col[k] = u[k];
  writeEstRecord(c.units[unit::kEstPoints], i, std::span<const double>(pair.data(), n + 1));
  if (std::fabs(Pk) >= f32(1.0e-14))
    for (double& v : col) v /= Pk;
  writeEstRecord(c.units[unit::kEstPoints], i, std::span<const double>(col.data(), n));
  writeEstRecord(c.units[unit::kEstDof], i, std::span<const double>(col.data(), n));
}

// The equivalent-spring pass of a level point: the cap tangent and the pile
// springs of the committed state on the equivalent-stiffness file. False
// when the pass failed (the level then gets no matrix).
bool springPass(RunContext& c, const EstRunEnd& r, RunStatus& status) {
  eqStiffMatrix(c, *r.K);
  c.state.IERRCODE = 0;
  openExtremes(c);
  setPrintPass(c.state, PrintPass::kSpring);
  r.piles(status);
  c.units[unit::kExtremes].close();
  setPrintPass(c.state, PrintPass::kIterating);
  if (status != 0) return false;
  if (ierr::failsStep(c.state.IERRCODE.get())) {
    c.units[unit::kStatus].line("    6 NO CONVERGENCE ON PILES   ");
    return false;
  }
  c.solv.CASEPRTOPT.level = c.solv.PRINTLEVEL;
  c.solv.CASEPRTOPT.every = c.solv.PRINTEVERY;
  if (isPlane(c.state))
    EQSTIFF2D(c);
  else
    EQSTIFFOUT(c);
  c.units[unit::kStatus].line("    1 ANALYSIS COMPLETED");
  return true;
}

// A level point after a run that converged for the whole load without
// warnings: the target check and the spring pass. True when the case ends
// here; false sends it on to the ordinary result.
bool levelPoint(RunContext& c, const EstRunEnd& r, RunStatus& status) {
  static const Format fLast(
      "(/,5X,'STIFFNESS ESTIMATION, ',' MAX. ITER. REACHED, ',' COMPUTED DEF.: ',F11.4,' TARGET DEF.: ',F11.4,"
      "' ERROR(%): ',F11.4)");
  static const Format fMore(
      "(/,5X,'STIFFNESS ESTIMATION, ',' COMPUTED DEF.: ',F11.4,' TARGET DEF.: ',F11.4,' ERROR(%): ',F11.4)");
  EstState& es = c.est;
  if (es.TGTSTATE <= 0) return false;
  const int n = static_cast<int>(r.disp.size());
  const bool hasDof = es.TGTDOF >= 1 && es.TGTDOF <= n;
  if (hasDof) es.TGTCOMPUTED = r.disp[ix(es.TGTDOF - 1)];
  if (es.TGTSTATE == tgt::kLast || es.TGTSTATE == tgt::kMore) {
    // A target state without a target freedom or with a zero target cannot
    // form the error: the level fails instead of dividing by zero.
    if (!hasDof || es.TGTVALUE == 0.0) {
      c.units[unit::kStatus].line("    1 ANALYSIS COMPLETED");
      es.TGTSTATE = tgt::kFailed;
      return true;
    }
    const double d = es.TGTCOMPUTED;
    const double e = std::fabs((d - es.TGTVALUE) / es.TGTVALUE);
    Unit& log = c.units[unit::kLog];
    if (es.TGTSTATE == tgt::kLast) {
      log.write(fLast, {d, es.TGTVALUE, 100.0 * e});
    } else {
      log.write(fMore, {d, es.TGTVALUE, 100.0 * e});
      if (e > es.TGTTOLPCT / 100.0) {
        c.units[unit::kStatus].line("    10 ANALYSIS COMPLETED");
        return true;
      }
      es.TGTSTATE = tgt::kDone;
    }
  } else if (es.TGTSTATE == tgt::kNoTarget) {
    es.TGTSTATE = tgt::kDone;
  }
  if (!springPass(c, r, status) && es.TGTON == 1) es.TGTSTATE = tgt::kFailed;
  return true;
}

}  // namespace

void estRunFailed(RunContext& c, int n) {
  if (c.est.ESTRUNMODE == EstRunMode::kFlexibility) failedPointRecords(c, n);
  if (c.est.TGTON == 1) c.est.TGTSTATE = tgt::kFailed;
}

bool estRunEnd(RunContext& c, double Q, const EstRunEnd& r, RunStatus& status) {
  EstState& es = c.est;
  const int n = static_cast<int>(r.disp.size());
  const bool partial = Q < 1.0 - c.num.tiny;

  // Flexibility run: only a solution for the whole load gives a column.
  if (es.ESTRUNMODE == EstRunMode::kFlexibility) {
    const int k = es.ESTPOINT;
    if (partial || k < 1 || k > n || ix(k) > r.applied.size()) {
      failedPointRecords(c, n);
      resultStatusLine(c, Q, false);
      return true;
    }
    flexibilityRecords(c, r.applied[ix(k - 1)], r.disp);
    c.units[unit::kStatus].line("    1 ANALYSIS COMPLETED");
    return true;
  }

  // Stiffness level point: load and displacement of the committed state. A
  // run with warnings or for part of the load fails the level.
  if (es.ESTRUNMODE != EstRunMode::kOrdinary || es.TGTON != 1) return false;
  es.CAPLOAD.fill(0.0);
  es.CAPDISP.fill(0.0);
  for (std::size_t k = 0; k < r.carried.size() && k < 6; ++k) es.CAPLOAD[k] = r.carried[k];
  for (std::size_t k = 0; k < r.disp.size() && k < 6; ++k) es.CAPDISP[k] = r.disp[k];
  if (r.warned || partial) {
    resultStatusLine(c, Q, false);
    es.TGTSTATE = tgt::kFailed;
    return true;
  }
  return levelPoint(c, r, status);
}

}  // namespace kelmo
