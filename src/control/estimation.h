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

#include "numerics/eqload.h"
#include "tables/eststate.h"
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

}  // namespace kelmo
