// Estimation points of a load case: the point loop of a stiffness or
// flexibility estimation (STIFESTCTL) and the target-deflection search.
//
// A flexibility case (STIFFOPT 1 to 10) runs, freedom by freedom, one run per
// estimation value with only that freedom loaded, then the case under its
// total load; the unit-11 records become the stiffness tables. A stiffness
// case (STIFFOPT above 10) runs each level point (with a target deflection,
// a short search over load factors) and, after the equivalent-spring pass of
// the solver, sums the linear pile models into the matrix at the origin;
// then the case under its total load.
//
// A stiffness level point with a target deflection is solved at a sequence of
// load factors; each run leaves a (displacement of the target freedom, load
// factor) pair in the history, and TARGETFACT chooses the next factor by
// linear interpolation (or extrapolation at the ends) in that history.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <span>

#include "cap/eqload.h"
#include "control/eststate.h"
#include "run/status.h"

namespace kelmo {

// The next load factor for the target displacement T from the history:
//   no pair: 0 (the first run is at factor 0);
//   one pair: T F1 / D1 when |D1| > 1e-4, else 1;
//   two or more: the newest pair is first moved into factor order (before
//   the first pair of a strictly larger factor), then the two pairs that
//   bracket T by displacement are interpolated (the first two when T is at
//   or below D1, the last two when T is at or above the last one).
// May reorder the history; writes nothing else. Fails (nullopt) when the
// bracketing pairs have equal displacements, when the factor is not finite,
// or when the count lies outside 0 .. kPairs.
std::optional<double> TARGETFACT(TargetHistory& h, double T);

struct RunContext;

// What the point loop needs of the analysis it serves (space or plane).
struct EstHooks {
  // The loads of load case n built afresh: the resultant at the origin, the
  // specified point, the pile load profiles.
  std::function<void(RunContext&, int n, std::array<double, 6>& eq, SpecPt& sp)> loads;
  // One run of the cap solver of a load case with the load eq.
  std::function<void(RunContext&, RunStatus&, std::array<double, 6>& eq, SpecPt& sp)> solve;
};

// The estimation points of load case n (STIFFOPT above 0). Every run opens
// the equivalent-stiffness file (unit 23) afresh. Returns false when a run
// set the run status (the analysis ends; units 11 and 12 are closed).
// The estimation words of the run context are reset at entry and left with
// TGTON 0, no target freedom and the ordinary run mode.
bool STIFESTCTL(RunContext& c, int n, const EstHooks& hooks, RunStatus& status);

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
