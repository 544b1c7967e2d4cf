// Direction-dependent group factors of the space cap solver.
//
// A pile that trails another in the direction of movement is reduced more than
// one that leads, so the group factors depend on the direction in which the cap
// moves. The p-y curves read one pair per pile entry, PMULT and YMULT of
// c.input.PMULTTAB (slot p-1 for entry p). The Y pair (for movement along
// global Y) is kept in c.input.PMULTSAVE and the Z pair in PMULTZ/YMULTZ, as
// the echo leaves them; PMULTMOVE puts their combination for the current
// direction into PMULT/YMULT:
//   factor := sqrt((Y-pair factor * cY)^2 + (Z-pair factor * cZ)^2)
// with (cY, cZ) the normalised horizontal direction.
//
// Both routines run in the space cap solver on the caller's thread, between the
// pile loops (never inside one): they rewrite the multiplier tables of every
// pile entry, which the pile loops only read.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "run/status.h"

namespace kelmo {

struct RunContext;

// The resisting vector F of all piles at the origin for a cap displacement u
// (FVEC of the space cap solver); status is the run status.
using CapResistFn = std::function<void(RunContext& c, const std::array<double, 6>& u, std::array<double, 6>& F,
                                       RunStatus& status)>;

// The pairs that PMULTX and PMULTY give for each sign of the movement, kept
// for one call of the cap solver. The pairs depend on the pile layout and the
// sign of the movement only (not on its size), and the layout does not change
// while a cap is solved, so each of the four is computed once per call instead
// of on every Newton iteration and at every perturbed displacement of
// CAPSTIFFPM (each costs a pass over all pairs of piles). Made empty by the
// caller per solution; never kept from one call to the next.
class GroupPairCache {
 public:
  struct Pair {
    bool made = false;
    std::vector<double> pm, ym;  // slot p-1 for entry p
  };
  // Index 0 for the sign -1, 1 for +1.
  std::array<Pair, 2> alongY, alongZ;
};

// Combination rule for the group-reduction method m = GRPREDMETH, given the
// cap displacement u, the applied load P at the origin, the iteration number
// iter and the torsion-only flag of the case (1: the load is a torque about X
// only):
//   m = 1  PMULTX/PMULTY with the signs of u_Y and u_Z (-1 below 0, else +1),
//          PMULTSAVE := the new Y pair; direction (|u_Y|, |u_Z|)
//   m = 2  direction (|u_Y|, |u_Z|), the pairs as they stand
//   m = 3  PMULTX/PMULTY with the signs of GRPREDMOVE, PMULTSAVE := the new
//          Y pair; direction (|GRPREDMOVE Y|, |GRPREDMOVE Z|)
//   m = 4  direction (|GRPREDMOVE Y|, |GRPREDMOVE Z|)
// With no horizontal movement the direction of the load (|P_Y|, |P_Z|) serves,
// and with no horizontal load either the Y axis; a defined movement (0, 0)
// gives 45 degrees. From iteration 21 of a torsion-only case, methods 1 and 2
// combine at 45 degrees, method 1 with both pairs recomputed for +Y and +Z.
// A displacement or load component that is not finite counts as no direction
// (the next fallback is taken), so no NaN reaches the tables. Only entries
// 1..NPILES are written; the embedded cap keeps its factors. Nothing happens
// for m outside 1..4 or outside a space analysis. With a cache the recomputed
// pairs are taken from it (and kept in it when first computed); the tables
// are left as they would be without one.
void PMULTMOVE(RunContext& c, const std::array<double, 6>& u, const std::array<double, 6>& P, int iter,
               int torsOnly, GroupPairCache* cache = nullptr);

// Stiffness term of the changing group factors: the central-difference
// derivative of the resisting vector with the factors recomputed (PMULTMOVE)
// at every perturbed displacement. Kg is 6x6, column-major (element (i, j),
// 1-based, at Kg[(j-1)*6 + (i-1)]); column j := (F(u + h e_j) - F(u - h e_j))
// / h * 0.5. The translation step is 2.54e-9 (metre/kN) or 1e-7, times 1e-4
// when 100 times the step exceeds the norm of the previous increment's
// translations duPrev(1..3) (except in a pass with passFlag 1); the rotation
// step is 1e-11, or 1e-13 when the norm of duPrev(4..6) is below 1e-9 (except
// with passFlag 1). The six plus steps are evaluated first, then the six minus
// steps (twelve calls of fvec). Kg is the whole derivative of F, not only the
// share of the factors.
//
// When an evaluation leaves the status non-zero, Kg is returned as zeros and
// the status is kept. In every case the factors are set back to those of u at
// the end, so no perturbed set outlives the call. The space cap solver calls
// this only for GRPREDMETH > 0 and iter > 10 (and iter < 21 or not a
// torsion-only case). The cache goes to every PMULTMOVE call.
void CAPSTIFFPM(RunContext& c, const CapResistFn& fvec, std::array<double, 36>& Kg, const std::array<double, 6>& u,
                const std::array<double, 6>& duPrev, const std::array<double, 6>& P, int iter, int passFlag,
                int torsOnly, RunStatus& status, GroupPairCache* cache = nullptr);

}  // namespace kelmo
