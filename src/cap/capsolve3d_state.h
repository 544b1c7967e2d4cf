// The state of one CAPSOLVE3D call, shared by its stepping and its end of
// case. One object per call, all zero (the work space empty) at entry.
#pragma once

#include <array>

#include "cap/assembly.h"
#include "cap/capstepping.h"
#include "cap/groupdir.h"
#include "numerics/eqload.h"

namespace kelmo {

struct RunContext;

struct CapSolve3DState {
  using Vec6 = std::array<double, 6>;
  using Mat6 = std::array<double, 36>;
  using Vec12 = std::array<double, 12>;

  Vec6 P0{}, d0{};         // the load at the origin and the point displacements at entry
  Vec6 u{}, uc{};          // current and committed cap displacement
  Vec6 dus{}, du{};        // sum over the step, last increment
  Vec6 F{}, R{};           // resisting vector, residual
  Mat6 K{}, Kp{};          // tangent, and its copy before symmetrisation
  Vec6 pointLoad{};        // working point loads (load factor times the case's)
  bool mixed = false;      // a load case with a specified point
  int torsOnly = 0;
  int passFlag = 0;
  // Mixed control: solution, right-hand side, second vector; the second
  // vector of the last converged iteration (kept with uc); the current,
  // per-step and committed sums of the solutions.
  Vec12 x{}, b{}, S{}, Sc{};
  Vec12 sumCur{}, sumStep{}, sumCommit{};
  // Passive resistance of the embedded cap in the last iteration.
  double passFY = 0.0, passFZ = 0.0, passPos = 0.0;
  // Group-factor pairs of each sign of the movement, computed once per call.
  GroupPairCache groupPairs;
  // The threads' work of the pile loops (FVEC, STIFF) of the call.
  HeadWorkSpace work;
};

// The end of a case: warnings, failed cases, the cap part of Table L, the
// result pass and the status line.
void capSolve3DEnd(RunContext& c, CapSolve3DState& st, const SteppingEnd& e, RunStatus& status,
                   std::array<double, 6>& eqload, SpecPt& sp);

}  // namespace kelmo
