// Element tangent and internal forces of the cap model (STIFFASM) and the
// transformation between the model's freedoms and the pile group's axes.
//
// STIFFASM forms, element by element, the flat-shell tangent (membrane, thick
// plate, drilling term), subtracts the internal forces at the current
// displacement from the element residuals, adds the nodal, distributed,
// concentrated and edge springs and the pile springs at the pile points, and
// keeps each element's tangent and stress-recovery record. It writes no file:
// the pile points' values for the trace come back in the result.
#pragma once

#include <array>
#include <vector>

#include "fecap/model.h"
#include "fecap/piles.h"

namespace kelmo::fecap {

// PILEXFORM: T (column-major, T(i, j) at [j*6 + i], 0-based), row = model
// freedom, column = pile-group component. d = T^T v, f_model = T f,
// K_model = T K T^T. Non-zero: T(1,3) = 1, T(2,2) = 1, T(3,1) = -1,
// T(4,5) = -1, T(5,6) = 1, T(6,4) = -1 (1-based), so that ROTX, the slope
// dw/dx, is minus the rotation about Y and ROTY the rotation about Z.
std::array<double, 36> PILEXFORM();

// The values of one pile point in one tangent pass (the trace's DDD, DD2,
// SS2 and SS lines).
struct PileTrace {
  int pile = 0;
  std::array<double, 6> v{}, d{};
  std::array<double, 36> TK{}, Kp{};
  std::array<double, 6> f{};  // the head forces the pile gave (pile-group axes)
};

struct TangentResult {
  std::vector<PileTrace> piles;   // in the order evaluated (element order)
  std::vector<int> failedPiles;   // piles whose solution failed
};

// elemres (NEVAB x NELEM) must be zeroed by the caller; estiff receives the
// element tangents (NEVAB^2 x NELEM, column-major), records one stress
// record per element. u = asdis + tsdis is the current displacement;
// prevInc (may be null: zero) the last iteration's increment; iteration the
// pile solutions' iteration number. Throws ModelFailure from JACOB2 or when a
// pile solution sets the run status.
TangentResult STIFFASM(SlabModel& m, const std::vector<double>& asdis, const std::vector<double>& tsdis,
                       std::vector<double>& elemres, std::vector<double>& estiff, std::vector<ElemRecord>& records,
                       PileSprings* piles, const std::vector<double>* prevInc, int iteration);

// The side length factor of side `side` (1-4) at side position xi, from the
// side shape derivatives in w.deriv (SHAPEQ at (xi, -1)) and the element's
// coordinates in w.elcod.
double sideLength(const SlabWork& w, int nnode, int side);

}  // namespace kelmo::fecap
