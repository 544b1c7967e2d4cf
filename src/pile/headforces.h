// Pile-head forces and stiffness of one pile entry of a space analysis.
//
// HEADFORCES is the single-pile solution: for a displacement d of the pile
// head in global axes (X, Y, Z, rotations about X, Y, Z) it solves the pile
// axially (PILEAXIAL), in torsion (PILETORSION) and laterally in its two
// bending planes (PILEMESH, LLP3D) and returns the six head forces in global
// axes. The head displacement goes to pile axes through RP and the pile-axis
// force back through RG (PILETRANS).
//
// Sign: the forces are those the pile exerts on the cap (it resists the
// displacement), so the head stiffness HEADSTIFF is d f / d d.
//
// Threads: both run inside the parallel pile loops, one pile per call. All
// their work arrays are the caller's HeadWork (one per thread; nothing is
// allocated per call); they report failures through the status cell and
// IERRCODE, never by throwing.
#pragma once

#include <array>
#include <span>

#include "numerics/piletrans.h"
#include "pile/headresponse.h"
#include "pile/llp3d.h"
#include "run/status.h"
#include "soil/axial/tzpile.h"

namespace kelmo {

struct RunContext;

// Per-thread work of the head solution.
struct HeadWork {
  PTRANS tr;            // matrices of the pile being solved
  AxialWork ax;         // detailed axial solution
  AxialNodeRows axial;  // node axial force and movement (solver rows)
  LlpScratch llp;       // lateral solution
};

// The six head forces f (global axes) of pile entry `entry` for the head
// displacement d (global axes):
//   dl := RP d; Fa := PILEAXIAL(dl(1)) FACT.AX.LD; Tq := PILETORSION(dl),
//   released (0) when either head code is 1 (pinned); PILEMESH; LLP3D with
//   plane 1 (dl(2), -dl(6)) and plane 2 (dl(3), dl(5));
//   f := RG n (-Fa, -S1, -S2, -Tq, M2, -M1), n the piles of the entry.
// Returns true with f filled. Returns false with f = 0 when the status is
// (or becomes) non-zero, or when the lateral solution does not close
// (LLP3D sets IERRCODE 1 and gives no head forces). An entry outside the
// pile table sets status 42.
bool HEADFORCES(RunContext& c, int entry, std::span<double, 6> f, std::span<const double, 6> d,
                RunStatus& status, HeadWork& w);

// The difference steps of HEADSTIFF: translation hT and rotation hR.
//   hT0 = 1e-7 (2.54e-9 with UNITSYS 2, metre/kN).
//   passFlag 1:        hT = hT0,                    hR = 1e-11;
//   iteration > 2:     hT = hT0 1e-4 when 100 hT0 exceeds the length of
//                      the translation of dPrev, else hT0;
//                      hR = 1e-13 when the length of the rotation of dPrev
//                      is below 1e-9, else 1e-11;
//   iteration 1 or 2:  hT = hT0 1e-4,               hR = 1e-11.
// (the values the solver's single-precision arithmetic gives, e.g. 2.54e-9 is
// 1e-7 times 0.0254 in single precision.)
struct HeadSteps {
  double hT = 0.0;
  double hR = 0.0;
};
HeadSteps headSteps(int unitsys, std::span<const double, 6> dPrev, int iteration, int passFlag);

// What the caller of HEADSTIFF knows of the pile's solution at d itself.
enum class HeadBase {
  // Nothing: the pile is solved at d first, and a failure there (status set,
  // no closure, with its messages and codes) gives K = 0 as for a failed
  // perturbed solve.
  kSolve,
  // The caller has just solved the pile at this d with the same tables and
  // it closed without setting a status (FVEC at the same cap displacement in
  // the same Newton iteration): that solve would repeat it bit for bit,
  // writing nothing and setting no new code, and no result reads its forces,
  // so it is not made again.
  kClosedAtD,
};

// The 6x6 head stiffness K (column-major, K(i, j) at [(j-1)*6 + (i-1)],
// K(i, j) = d f(i) / d d(j)) by central differences of HEADFORCES: the
// solution at d (see HeadBase), then d + h e(j) and d - h e(j) for j = 1..6,
// K(i, j) := (f+(i) - f-(i)) / (2 h). dPrev is the cap solver's Newton
// increment of the previous iteration, iteration the iteration number within
// the load step, passFlag 1 for an unreduced translation step (see
// headSteps). Every entry of K is written; when a head solution fails
// (status set, or a lateral solution without closure) K is 0 and the result
// false, so no difference of a missing force enters a stiffness.
bool HEADSTIFF(RunContext& c, int entry, std::array<double, 36>& K, std::span<const double, 6> d,
               std::span<const double, 6> dPrev, int iteration, int passFlag, RunStatus& status, HeadWork& w,
               HeadBase base = HeadBase::kSolve);

}  // namespace kelmo
