// The estimation branches of a cap solver's end of a case: the flexibility
// records (units 11 and 12), the level-point check against its target and the
// equivalent-spring pass (unit 23).
#pragma once

#include <array>
#include <functional>
#include <span>

#include "run/status.h"

namespace kelmo {

struct RunContext;

// The estimation branches of a cap solver's end of a case, shared by the
// space and the plane solver (n = 6 or 3 freedoms).

// A run that failed (no converged step, a row or pile that did not close, a
// singular tangent): a flexibility run writes its failed-point records, so
// that every run has its records in place (unit 12: -ESTITER with n + 1 and
// then n zeros; unit 11: ESTITER with the unit vector of the freedom); a
// level point fails.
void estRunFailed(RunContext& c, int n);

// The committed state of a run that did not fail, for the estimation
// branches. applied: the load factor Q times the case's load at the origin;
// carried: the load the solution carries (with mixed control the resisting
// force, else applied); disp: the cap displacement; K: the tangent of the
// last iteration before its symmetrisation (column-major, leading dimension
// 6); piles: one resisting-force pass of the solver at disp, which fills
// EQKDATA under PRINTPASS 2.
struct EstRunEnd {
  std::span<const double> applied, carried, disp;
  const std::array<double, 36>* K = nullptr;
  bool warned = false;  // the last iteration recorded pile warnings
  std::function<void(RunStatus&)> piles;
};

// The estimation branches after a run that did not fail, at load factor Q:
//   flexibility run: the load-displacement pair and the flexibility column,
//     or, when the run carried only part of its load, the failed-point
//     records with the status line of a part load;
//   level point (TGTON 1): CAPLOAD and CAPDISP from the committed state; a
//     run with warnings or for part of the load fails the level with its
//     status line; else the target check and the equivalent-spring pass.
// True when the case ends here; false when the ordinary result follows.
bool estRunEnd(RunContext& c, double Q, const EstRunEnd& r, RunStatus& status);

}  // namespace kelmo
