// Frontal solver of the cap model.
//
// Elements are assembled one after another into an active front (a packed
// upper triangle of MAXFRONT slots); each variable is eliminated as soon as
// its node has appeared for the last time, and its reduced equation is kept
// in memory in elimination order; the back-substitution takes them in
// reverse. Restraint codes: 0 free, 1 prescribed value (the reaction comes
// back in fixreact), 2 the entry's value times the solved value.
//
// A pivot is singular when it is not finite or its magnitude is at most
// 1e-12 times the variable's assembled diagonal (an exact zero in exact
// arithmetic); negative pivots are accepted. A singular pivot or a full
// front throws ModelFailure with the listing record.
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
  int count() const { return static_cast<int>(rhs.size()); }
};

// solution and fixreact are nodal vectors (NDOFN x NPOIN), both overwritten.
// fixed holds the restraint values (NDOFN per restraint record, in the order
// of m.nofix): for code 1 the value of the increment.
void FRONTSOLVE(const SlabModel& m, const std::vector<double>& fixed, std::vector<double>& solution,
                const std::vector<double>& elemres,
                std::vector<double>& fixreact, const std::vector<double>& estiff, FrontStore& store);

}  // namespace kelmo::fecap
