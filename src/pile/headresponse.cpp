// Axial and torsional response at the pile head.
#include "pile/headresponse.h"

#include <cmath>

#include "tables/headcurve_tables.h"
#include "run/f32.h"
#include "run/format.h"
#include "run/index.h"
#include "run/tables.h"
#include "soil/axial/axsolve.h"
#include "soil/axial/torque.h"
#include "soil/axial/tzpile.h"

namespace kelmo {

namespace {

bool validEntry(const RunContext& c, int entry) { return entry >= 1 && entry <= c.piles.PILETAB.entries(); }

// Warning texts of the space pile head, by option EXTINTERP (1: the curves
// are extended at their end values).
constexpr std::string_view kBearingExtended = "REACHED MAXIMUM LOAD IN BEARING  ";
constexpr std::string_view kBearingFailure = "APPARENT FAILURE IN BEARING    ,";
constexpr std::string_view kPulloutExtended = "REACHED MAXIMUM LOAD IN PULLOUT  ";
constexpr std::string_view kPulloutFailure = "APPARENT FAILURE IN PULL OUT    ";
constexpr std::string_view kTorsionExtended = "MAXIMUM MOMENT REACHED IN TORSION ";
constexpr std::string_view kTorsionFailure = "APPARENT FAILURE IN TORSION     ";

}  // namespace

// axialHeadCurve picks the curve; when it returns null the reference keeps npt 0, so readHeadCurve
// reads 0 and headCurveInitialSlope gives 0 for it.
HeadCurveRef axialCurveRef(const RunContext& c, int n) {
  const AxHeadCurve* cv = axialHeadCurve(c.axhead, n);
  if (cv == nullptr) return {};
  return {cv->npt, cv->disp.data(), cv->load.data()};
}

HeadCurveRef torqueCurveRef(const TorqueTables& tq, int n) {
  const TqCurve* cv = torqueCurve(tq, n);
  if (cv == nullptr) return {};
  return {cv->npt, cv->rot.data(), cv->torque.data()};
}

// The search starts at point 2 so that j-1 is always a real lower point. Example: x = (-1, 0, 2),
// d = 1: point 2 (0) is below 1, point 3 (2) is not, so j = 3 and value = y(2) + (y(3) - y(2)) *
// 1/2.
HeadCurveReading readHeadCurve(const HeadCurveRef& cv, double d, int extend) {
  HeadCurveReading r;
  const int n = cv.npt;
  if (n < 2 || cv.x == nullptr || cv.y == nullptr) return r;
  const double* x = cv.x;
  const double* y = cv.y;
  int j = 0;
  for (int k = 2; k <= n; ++k) {
    if (x[k] >= d) {
      j = k;
      break;
    }
  }
  // j stays 0 only when every point from 2 on lies below d, so d is past x(npt).
  if (j == 0) {
    r.end = CurveEnd::Beyond;
    r.limit = x[n];
    r.value = extend == 1 ? y[n] : 0.0;
    return r;
  }
  // This test must follow the search: a d below x(1) also stops it at j = 2, and without this
  // branch the first segment would be extrapolated.
  if (d < x[1]) {
    r.end = CurveEnd::Before;
    r.limit = x[1];
    r.value = extend == 1 ? y[1] : 0.0;
    return r;
  }
  // x(j-1) < d <= x(j), or d = x(1) with j = 2: the segment has width unless
  // d sits on its upper point, which gives that point's load as it stands.
  if (d == x[j]) {
    r.value = y[j];
    return r;
  }
  r.value = y[j - 1] + (y[j] - y[j - 1]) * (d - x[j - 1]) / (x[j] - x[j - 1]);
  return r;
}

double headCurveInitialSlope(const HeadCurveRef& cv) {
  const int n = cv.npt;
  if (n < 2 || cv.x == nullptr || cv.y == nullptr) return 0.0;
  // j starts at n so that a curve lying wholly below zero uses its last segment. Example: x = (-2,
  // -1, 1, 3) stops at j = 3, the segment from -1 to 1 that spans zero.
  int j = n;
  for (int k = 2; k <= n; ++k) {
    if (!(cv.x[k] < 0.0)) {
      j = k;
      break;
    }
  }
  const double dx = cv.x[j] - cv.x[j - 1];
  if (!(dx > 0.0)) return 0.0;
  return (cv.y[j] - cv.y[j - 1]) / dx;
}

void recordHeadWarning(RunContext& c, HeadWarning kind, std::string_view text, int entry, double value,
                       double limit, double result) {
  static const Format fAxial(
      "(/,5X,'** WARNING **  ',A,2X,'PILE GROUP',I5,/,20X,'AX. DISP.=',E12.4,' > ',E12.4,5X,'AX. FORCE=',E12.4)");
  static const Format fTorsion(
      "(/,5X,'** WARNING **  ',A,2X,'PILE GROUP',I5,/,20X,'ROTATION =',E12.4,' > ',E12.4,5X,'T. MOMENT=',E12.4)");
  if (c.state.WARNREC != 1) return;
  const Format& f = kind == HeadWarning::Torsion ? fTorsion : fAxial;
  // One write is one whole message under the unit's lock; the counter
  // follows it, so a reader after the loop finds three records per count.
  c.units[unit::kWarnings].write(f, {text, entry, value, limit, result});
  // The enum values 0, 1, 2 index the counters directly.
  c.state.WARNCOUNTS[static_cast<std::size_t>(kind)].fetchAdd(1);
}

void axialDetailedStep(RunContext& c, int entry, double d, double& force, AxialWork& w, AxialNodeRows& rows,
                       RunStatus& status) {
  if (!validEntry(c, entry)) return;
  const int prop = c.piles.PILETAB.PROPNO[ix(entry)];
  // The order matters: the t-z and tip curves are built into w before AXSOLVE reads them.
  TZPILECURVES(c, entry, prop, status, w);
  QWTIPCURVE(c, entry, prop, d, status, w);
  AXSOLVE(c, entry, prop, d, status, w, rows.move, rows.force);
  // A head displacement that rounds to nothing in single precision returns d itself rather than
  // the solved head row 4.
  force = std::fabs(d) < f32(1e-25) ? d : rows.force[4];
  const double fact = c.piles.PILETAB.AXFACT[ix(entry)];
  // The factor is applied after force is taken, so force stays unscaled (the caller applies
  // AXFACT), while the node forces are scaled.
  for (int r = 1; r <= lim::kNodeRows; ++r) rows.force[ix(r)] *= fact;
}

void PILEAXIAL(RunContext& c, int entry, double& force, double d, AxialWork& w, AxialNodeRows& rows,
               RunStatus& status) {
  // Clearing first means every early return below leaves zero node rows and force.
  rows.move.fill(0.0);
  rows.force.fill(0.0);
  force = 0.0;
  if (d == 0.0 || !validEntry(c, entry)) return;

  const int n = c.piles.PILETAB.LSCURVE[ix(entry)];
  const int extend = c.state.EXTINTERP;
  const HeadCurveReading r = readHeadCurve(axialCurveRef(c, n), d, extend);
  force = r.value;
  // A bearing-side reading returns before the detailed step, so the node rows stay zero.
  if (r.end == CurveEnd::Beyond) {
    recordHeadWarning(c, HeadWarning::Bearing, extend == 1 ? kBearingExtended : kBearingFailure, entry, d,
                      r.limit, force);
    return;
  }
  // A pull-out reading does not return; with AXVARSW the detailed step below can still replace
  // force.
  if (r.end == CurveEnd::Before)
    recordHeadWarning(c, HeadWarning::Pullout, extend == 1 ? kPulloutExtended : kPulloutFailure, entry, d,
                      r.limit, force);

  // n <= 0 selects a generated curve; the detailed step then overwrites the force read from the
  // curve.
  if (c.solv.AXVARSW == 1 && n <= 0) axialDetailedStep(c, entry, d, force, w, rows, status);
}

void PILETORSION(RunContext& c, int entry, std::span<const double, 6> headDisp, double& torque) {
  torque = 0.0;
  if (!validEntry(c, entry)) return;
  const double rot = headDisp[3];
  const int extend = c.state.EXTINTERP;
  const HeadCurveReading r = readHeadCurve(torqueCurveRef(c.torque, c.piles.PILETAB.TRCURVE[ix(entry)]), rot, extend);
  torque = r.value;
  // Both ends share the torsion counter; limit tells which end, x(1) or x(npt), was passed.
  if (r.end != CurveEnd::Inside)
    recordHeadWarning(c, HeadWarning::Torsion, extend == 1 ? kTorsionExtended : kTorsionFailure, entry, rot,
                      r.limit, torque);
}

void AXKINIT(const RunContext& c, int entry, double& slope) {
  slope = validEntry(c, entry) ? headCurveInitialSlope(axialCurveRef(c, c.piles.PILETAB.LSCURVE[ix(entry)])) : 0.0;
}

// TORKINIT takes the tables rather than RunContext, so it repeats the 1-based range check of
// validEntry itself; an invalid entry gives slope 0.
void TORKINIT(const PileTab& pt, const TorqueTables& tq, int entry, double& slope) {
  const bool valid = entry >= 1 && entry <= pt.entries();
  slope = valid ? headCurveInitialSlope(torqueCurveRef(tq, pt.TRCURVE[ix(entry)])) : 0.0;
}

}  // namespace kelmo
