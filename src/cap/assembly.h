// Resisting force and tangent stiffness of the rigid cap of a space analysis,
// assembled over all pile entries in one parallel pile loop.
//
// For a cap displacement u at the origin (X, Y, Z translations, rotations
// about X, Y, Z) every pile entry p gets the head displacement d = TD u
// (PILETRANS), is solved by HEADFORCES / HEADSTIFF, and its head response is
// carried back to the origin:
//   F = sum over p of TF f_head,          K = sum over p of TF K_head TD,
// so that K = dF/du. The sign is that of HEADFORCES (the piles resist the
// displacement); the cap solver's residual is -(applied load + F). Each entry
// counts once (in space analysis an entry is one pile).
//
// Threads: the loop runs on OMPNTHREADS(THREADREQ, NPILES) threads with a
// static schedule (contiguous blocks of entries per thread). Each thread has
// its own HeadWork (one per thread per call, allocated before the region) and
// transformation matrices; each pile's contribution goes to its own slot
// (made before the region), and the slots are added in pile order after it,
// so the result is the same on any number of threads. Failures of a pile
// solution come back through the atomic status word and IERRCODE; nothing
// is thrown inside the region.
#pragma once

#include <array>

#include "run/status.h"

namespace kelmo {

struct RunContext;

// F := the resisting vector of all pile entries for the cap displacement u.
// A pile whose solution leaves the status word non-zero, and every pile that
// finishes after it, is left out of the sum; the other piles still run and
// the caller, seeing the status, abandons the case. Adds the region's wall
// time to the parallel-time accumulator of RUNTIMING. The argument order is
// that of CapResistFn, so FVEC may be handed to the routines that take one.
void FVEC(RunContext& c, const std::array<double, 6>& u, std::array<double, 6>& F, RunStatus& status);

// K := the 6x6 tangent of the group at the origin (column-major, K(i, j) at
// [(j-1)*6 + (i-1)]) for the cap displacement u. dPrev (the previous Newton
// increment), iteration and passFlag go unchanged to HEADSTIFF to choose its
// difference steps. Every pile's contribution is added whatever the status
// word says (HEADSTIFF gives a zero matrix for a failed pile); the caller
// notices a status set here at its next FVEC call. Adds the region's wall
// time to the print-time accumulator when PRINTPASS is not 0, else to the
// parallel-time accumulator.
void STIFF(RunContext& c, std::array<double, 36>& K, const std::array<double, 6>& u,
           const std::array<double, 6>& dPrev, int iteration, int passFlag, RunStatus& status);

}  // namespace kelmo
