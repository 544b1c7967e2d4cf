// Axial head response of one pile row in a plane analysis.
#include "pile/axial2d.h"

#include "run/index.h"
#include "run/tables.h"

namespace kelmo {

void PILEAXIAL2D(RunContext& c, int entry, double& force, double d, AxialWork& w, AxialNodeRows& rows,
                 RunStatus& status) {
  rows.move.fill(0.0);
  rows.force.fill(0.0);
  force = 0.0;
  if (d == 0.0) return;
  // An entry outside the pile table has no curve to read.
  if (entry < 1 || entry > c.piles.PILETAB.entries()) return;

  const int n = c.piles.PILETAB.LSCURVE[ix(entry)];
  const int extend = c.state.EXTINTERP;
  const HeadCurveReading r = readHeadCurve(axialCurveRef(c, n), d, extend);
  force = r.value;
  if (r.end == CurveEnd::Before) {
    recordHeadWarning(c, HeadWarning::Pullout, extend == 1 ? kPlanePulloutExtended : kPlanePulloutFailure, entry, d,
                      r.limit, force);
    if (extend != 1) return;
  } else if (r.end == CurveEnd::Beyond) {
    recordHeadWarning(c, HeadWarning::Bearing, extend == 1 ? kPlaneBearingExtended : kPlaneBearingFailure, entry, d,
                      r.limit, force);
    if (extend != 1) return;
  }

  if (c.solv.AXVARSW == 1 && n < 0) axialDetailedStep(c, entry, d, force, w, rows, status);
}

}  // namespace kelmo
