// Estimation points of a load case: the target-deflection search.
//
// A stiffness level point with a target deflection is solved at a sequence of
// load factors; each run leaves a (displacement of the target freedom, load
// factor) pair in the history, and TARGETFACT chooses the next factor by
// linear interpolation (or extrapolation at the ends) in that history.
#pragma once

#include <array>
#include <optional>

namespace kelmo {

// The (displacement, factor) pairs of the runs of one level point.
struct TargetHistory {
  static constexpr int kPairs = 20;
  std::array<double, kPairs> D{};  // displacement of the target freedom, pair 1 at [0]
  std::array<double, kPairs> F{};  // load factor of the run
  int count = 0;                   // stored pairs
};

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

}  // namespace kelmo
