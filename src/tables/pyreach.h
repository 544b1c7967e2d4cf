// When a user p-y curve set reaches a node of a pile. One rule for the input
// check of a set named with a positive number (checkReferences) and for the
// curve builder's search over the set's depths (SOILMODULI), so that the two
// can never disagree. The soil movement at the nodes (SOILMOV1, SOILMOV2)
// takes the same allowance at both ends of its profile.
//
// A node's depth is formed from the pile's increments (head X plus n times
// the increment length), so the tip node of a pile whose set ends exactly at
// the tip lands a rounding error away from the set's last curve, on either
// side. The set reaches the node when its last curve lies at or below the
// node's depth less a tolerance of 1e-9 of the pile's length: the rounding of
// the tip's depth is some units of 1e-16 of the depths involved (the pile
// length and the head X, both bounded at 1e5 ft or m), at least six orders of
// magnitude below this tolerance for any pile longer than a fraction of an
// inch, while a billionth of the length (half a micro-inch of a 40 ft pile)
// is far below any difference an engineer types. A node the tolerance admits
// below the last curve takes the last curve.
#pragma once

#include <cmath>

namespace kelmo {

// The tolerance, relative to the pile's length.
inline constexpr double kPyReachRelTol = 1e-9;

// The tolerance of a pile of length `pileLength` (internal units).
inline double pyReachTolerance(double pileLength) { return kPyReachRelTol * std::fabs(pileLength); }

// True when a set whose last curve lies at `lastCurve` reaches a node at
// `nodeDepth` of a pile of length `pileLength` (depths and length in one unit).
inline bool pySetReaches(double lastCurve, double nodeDepth, double pileLength) {
  return lastCurve >= nodeDepth - pyReachTolerance(pileLength);
}

}  // namespace kelmo
