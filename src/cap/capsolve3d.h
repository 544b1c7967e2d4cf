// The space cap solver: one load case or load combination of a space
// analysis with a rigid cap.
//
// CAPSOLVE3D finds the six cap displacements at the origin at which the
// resisting force of all piles (FVEC) balances the applied load. The load is
// applied in steps of a load factor (cap/capstepping.h); each step is solved
// by Newton iterations on the tangent of STIFF plus the terms of the embedded
// cap (CAPPASSOPT: passive resistance, or the cap as a short pile) and of the
// direction-dependent group factors (GRPREDMETH, from iteration 11). A load
// case with a specified point (SPECPTFLAG 1) is solved under mixed
// displacement and load control (cap/mixedcontrol.h); a combination never is.
// When the stepping ends the same call closes the case: the warnings of the
// last accepted iteration, the cap part of Table L, the result pass that
// stores the pile results and prints the case tables (ENVEWR), and the status
// line.
//
// Sign convention: F is the resisting vector, the residual -(applied + F),
// K = dF/du, the increment K^-1 R.
//
// Status: the run status is set to 4 on cancellation and to a pile routine's
// code; either returns at once and writes nothing more for the case. A
// non-finite resisting force, tangent or increment fails the step as a
// singular tangent does, so no NaN reaches the cap displacement or a table.
// The flexible cap is not part of this solver: ANALCONTROL hands its cases
// to FLEXCAP (fecap/flexcap.h). The estimation branches of the end of a case
// are in cap/estrun.h.
//
// Runs on the caller's thread; the parallel work is inside the pile loops.
#pragma once

#include <array>

#include "numerics/eqload.h"
#include "run/status.h"

namespace kelmo {

struct RunContext;

// Solves the case (capMode 0) or combination (1) ICASE of LOADTAB.
//   capLoad, capDisp  written only at a stiffness level point (not built
//                     here): left unchanged
//   eqload            in: the load at the origin P0; out: after an ordinary
//                     result the load that the reported solution carries
//                     (Q P0, or for a specified point minus the piles'
//                     resisting vector of the last converged iteration);
//                     otherwise the load of the last iteration
//   sp                the specified point of a load case (used when capMode
//                     is 0 and SPECPTFLAG of the case is 1): loads and flags
//                     read; disp scaled with the load factor (Q d0 after an
//                     ordinary result)
void CAPSOLVE3D(RunContext& c, int capMode, RunStatus& status, std::array<double, 6>& capLoad,
                std::array<double, 6>& capDisp, std::array<double, 6>& eqload, SpecPt& sp);

// The pile warnings a case leaves (WARNCOUNTS and the warning scratch file,
// unit 25): per kind counted, the long form to the results report and the
// short one to the log (reached maximum with EXTINTERP 1, may fail
// otherwise), then the counted records of unit 25 copied to both. True when
// any was written. The end of a space case, rigid or flexible, writes them.
bool spacePileWarnings(RunContext& c);

}  // namespace kelmo
