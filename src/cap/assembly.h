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
// dynamic schedule (a thread takes the next entry when it is done, so no
// thread waits for one that drew the slow piles). Each thread has its own
// HeadWork (from the caller's HeadWorkSpace, grown before the region and
// cleared by its thread at the start of it) and transformation matrices;
// each pile writes its term into its own slot, and the slots are added in
// pile order after the region (OrderedLoop, OrderedSums), so the result has
// the same bits on any thread count. Each
// pile runs as an item of an OrderedLoop: it has its own status cell (no
// pile skips its work because another failed), its IERRCODE code is kept
// for it, and what its solution writes to any unit (warning blocks on unit
// 25, no-closure and curve messages, fatal blocks) is written after the
// region in pile order. The run status then takes the code of the
// lowest-numbered failed pile; IERRCODE that of the lowest-numbered pile
// with 1 or 5, else 4 (a 4 never hides a pile that did not close). Nothing
// is thrown out of the region.
#pragma once

#include <array>
#include <vector>

#include "pile/headforces.h"
#include "run/status.h"

namespace kelmo {

struct RunContext;

// Work space of FVEC and STIFF: one HeadWork per thread, grown on the
// caller's thread before a region and kept between calls (a cap solver keeps
// one for a whole case). A pile loop thus neither allocates its threads'
// work nor touches fresh memory for it: the Windows heap maps a block of
// several HeadWork afresh on every call and unmaps it after, and the page
// faults and mapping changes cost more the more threads there are. Each
// thread resets its HeadWork at the start of the region, so a loop starts
// from the state a work space of its own would have.
struct HeadWorkSpace {
  std::vector<HeadWork> threads;
  void prepare(int nthreads);
};

// F := the resisting vector of all pile entries for the cap displacement u.
// When a pile's solution sets the status, F holds the piles before the
// lowest-numbered failed one (as a serial loop would); every pile still runs
// and the caller, seeing the status, abandons the case. A status already set
// at the call gives F = 0 and runs no pile. Adds the region's wall
// time to the parallel-time accumulator of RUNTIMING. The argument order is
// that of CapResistFn: a call of FVEC (with the caller's work space) may be
// handed to the routines that take one.
void FVEC(RunContext& c, const std::array<double, 6>& u, std::array<double, 6>& F, RunStatus& status);
// The same with the caller's work space.
void FVEC(RunContext& c, const std::array<double, 6>& u, std::array<double, 6>& F, RunStatus& status,
          HeadWorkSpace& space);

// K := the 6x6 tangent of the group at the origin (column-major, K(i, j) at
// [(j-1)*6 + (i-1)]) for the cap displacement u. dPrev (the previous Newton
// increment), iteration and passFlag go unchanged to HEADSTIFF to choose its
// difference steps. Every pile's contribution is added, a failed pile's
// being 0 (HEADSTIFF gives a zero matrix); a status set here is the
// caller's to test. A status already set at the call gives K = 0 and runs no
// pile. Adds the region's wall
// time to the print-time accumulator when PRINTPASS is not 0, else to the
// parallel-time accumulator. base goes to HEADSTIFF: HeadBase::kClosedAtD
// when FVEC has just been evaluated at this u and every pile closed (the cap
// solver's order), so no pile is solved again at its unperturbed head.
void STIFF(RunContext& c, std::array<double, 36>& K, const std::array<double, 6>& u,
           const std::array<double, 6>& dPrev, int iteration, int passFlag, RunStatus& status,
           HeadBase base = HeadBase::kSolve);
// The same with the caller's work space.
void STIFF(RunContext& c, std::array<double, 36>& K, const std::array<double, 6>& u,
           const std::array<double, 6>& dPrev, int iteration, int passFlag, RunStatus& status, HeadBase base,
           HeadWorkSpace& space);

}  // namespace kelmo
