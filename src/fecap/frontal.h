// Frontal solver of the cap model.
//
// Elements are assembled one after another into an active front (a packed
// upper triangle of MAXFRONT slots); each variable is eliminated as soon as
// its node has appeared for the last time, and its reduced equation is kept
// in memory in elimination order; the back-substitution takes them in
// reverse. Restraint codes: 0 free, 1 prescribed value (the reaction comes
// back in fixreact), 2 the entry's value times the solved value.
//
// A pivot stops the solution only when it is exactly zero or not finite;
// negative pivots are accepted, and so are pivots that rounding has left
// just off zero: a tangent that has lost its stiffness in some direction
// (piles past their capacity) still solves, and the stepping sorts out an
// increment that does not balance. With PivotRule::RoundingZero (the
// default) a weakest pivot (the smallest against its variable's assembled
// diagonal) at most 1e-12 times its diagonal (zero but for rounding) is
// singular as well: the rule of the model's initial tangent, where such a
// pivot is a mechanism of the model itself (a plate with no support); the
// stepping solves later tangents with PivotRule::ZeroOnly. A singular pivot
// or a full front throws ModelFailure with the listing record. A solution or
// reaction that is not finite (an increment beyond the range of the
// arithmetic: a load of 1e300, a pivot that rounding has left at 1e-300)
// makes FRONTSOLVE return false; the stepping fails that step attempt.
#pragma once

#include <vector>

#include "fecap/model.h"

namespace kelmo::fecap {

// The reduced equations of the last solution (the fort2 records).
struct FrontStore {
  int maxfront = 0;
  std::vector<double> rows;  // maxfront per equation
  std::vector<double> rhs;
  std::vector<int> slot;     // pivot slot, 1-based
  std::vector<int> var;      // global variable, 1-based
  // The weakest pivot of the solution: variable (1-based, 0 when none), value
  // and its ratio to the variable's assembled diagonal.
  int weakVar = 0;
  double weakPivot = 0.0, weakRatio = 0.0;
  int count() const { return static_cast<int>(rhs.size()); }
};

enum class PivotRule { ZeroOnly, RoundingZero };
// A pivot at most this fraction of its variable's diagonal is zero but for
// rounding.
inline constexpr double kRoundingPivot = 1e-12;

// solution and fixreact are nodal vectors (NDOFN x NPOIN), both overwritten.
// fixed holds the restraint values (NDOFN per restraint record, in the order
// of m.nofix): for code 1 the value of the increment.
[[nodiscard]] bool FRONTSOLVE(const SlabModel& m, const std::vector<double>& fixed, std::vector<double>& solution,
                const std::vector<double>& elemres,
                std::vector<double>& fixreact, const std::vector<double>& estiff, FrontStore& store,
                PivotRule rule = PivotRule::RoundingZero);

}  // namespace kelmo::fecap
