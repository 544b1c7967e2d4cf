// The plane cap solver: one load case or load combination of a plane
// analysis with a rigid cap.
//
// CAPSOLVE2D finds the cap displacement at the origin (vertical, horizontal,
// rotation about Z) at which the resisting force of all pile rows (FVEC2D)
// balances the applied load. The load is applied in steps of a load factor
// by the stepping shared with the space solver (cap/capstepping.h); each step
// is solved by Newton iterations on a tangent of central differences of
// FVEC2D (six extra evaluations), less the stiffness of the embedded cap's
// passive resistance (an equivalent lateral load, capLevelCurve). A load case with a specified point is
// solved under mixed displacement and load control (cap/mixedcontrol2d.h); a
// combination never is. When the stepping ends the same call closes the
// case: the pile warnings of the last iteration, the cap part of Table L, the
// passive table, the result pass and ENVEWR2D, and the status line; in a
// stiffness estimation (c.est, control/estimation.h) instead the records of
// a flexibility run, or at a level point the target check and the
// equivalent-spring pass (the cap tangent and EQSTIFF2D on unit 23).
//
// Sign convention: R is the resisting vector, the residual F_a - R, K = dR/du
// less the passive stiffness, the increment K^-1 (F_a - R).
//
// Status: the run status is set to 4 on cancellation and to a pile routine's
// code; either returns at once after the evaluation that met it and writes
// nothing more for the case. A row that did not close or whose curves do not
// reach a node (IERRCODE 1 or 5 after any evaluation) fails the step; a
// non-finite resisting force, tangent, determinant or increment fails the
// step as a singular tangent does. Pile warnings never change IERRCODE.
// A level point's run with pile warnings or for part of the load fails the
// level (TGTSTATE -1) and writes no tables.
//
// Runs on the caller's thread; the parallel work is inside FVEC2D.
#pragma once

#include <array>

#include "numerics/eqload.h"
#include "run/status.h"

namespace kelmo {

struct RunContext;

// Passive resistance of the embedded cap for a horizontal displacement w:
// zbar the mean head-to-ground offset, pbar the mean cap-level resistance per
// length, thick the cap thickness, xn the head X of the last row. No
// resistance (all 0, position xn) with the ground not above the heads or at
// no movement (|w| <= 1e-14).
struct PlanePassive {
  double force = 0.0, moment = 0.0, position = 0.0;
};
PlanePassive planePassive(double zbar, double pbar, double thick, double xn, double w);

// Solves the case (capMode 0) or combination (1) ICASE of LOADTAB.
//   pyMode          out: PYOUTMODE, which is then set to 0
//   capLoad/capDisp left unchanged: the load and displacement of a level
//                   point go to c.est (CAPLOAD, CAPDISP)
//   eqload          in: slots 1-3 the vertical and horizontal load and the
//                   moment at the origin; only read
//   sp              the specified point of a load case (capMode 0 and
//                   SPECPTFLAG 1): loads, prescribed displacements and flags
//                   in slots 1-3, coordinates X, Y; only read
void CAPSOLVE2D(RunContext& c, int capMode, int& pyMode, RunStatus& status, std::array<double, 6>& capLoad,
                std::array<double, 6>& capDisp, const std::array<double, 6>& eqload, const SpecPt& sp);

}  // namespace kelmo
