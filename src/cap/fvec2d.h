// Resisting force of the rigid cap of a plane analysis, summed over all pile
// rows in one parallel row loop.
//
// For a cap displacement u at the origin (vertical, horizontal, rotation
// about Z) every pile entry p (a row of NPROW equal piles) gets the head
// displacement in pile axes d = T(p)^T u (planeTrans, llp2d.h); its
// representative pile is solved by PILEAXIAL2D (axial force, times the
// entry's axial factor), PILEMESH2D and LLP2D (lateral force V and head
// moment M), and the row's head forces n (F, V, M) are carried back to the
// origin by T(p):
//   R = sum over p of T(p) n(p) (F, V, M).
// R is the force the rows take at the cap in the direction of u (the plane
// solver's residual is the applied load less R).
//
// Threads: the loop runs on OMPNTHREADS(THREADREQ, NPILES) threads with a
// dynamic schedule as an ordered loop (run/ordered_loop.h). The per-thread
// work (axial work space, node arrays, the lateral scratch) and one slot per
// row are made before the region; nothing is allocated or locked per row.
// Each row runs with its own status cell, its IERRCODE kept for the row, and
// its messages and unit-25 records kept; after the region, in row order:
//   - R is the sum of the rows before the lowest row whose status is not 0
//     (as a serial loop that stops adding at a failure), and that row's
//     status becomes the run status when it is clear;
//   - IERRCODE: the code of the lowest row with 1 or 5, else 4 when a row
//     has 4, merged into the word the caller holds (which keeps a 1 or 5 of
//     an earlier evaluation of the same iteration);
//   - the kept records are written in row order.
// The sums and the reports are therefore the same bytes on any thread count.
#pragma once

#include <array>
#include <vector>

#include "pile/headresponse.h"
#include "pile/llp2d.h"
#include "run/status.h"
#include "soil/axial/tzpile.h"

namespace kelmo {

struct RunContext;

// The work of one thread of the row loop.
struct RowWork {
  AxialWork axial;
  AxialNodeRows rows;
  Llp2dScratch llp;
};

// Work space of FVEC2D: per-thread work, grown on the caller's thread
// before a region and kept between calls (a solver keeps one for a whole
// case).
struct Fvec2dSpace {
  std::vector<RowWork> threads;
  void prepare(int nthreads);
};

// The row of entry p under the cap displacement u: its contribution
// T(p) n(p) (F, V, M) into force. The pile routines report into status (the
// row's own cell) and IERRCODE. Runs on any thread with that thread's work w.
void fvec2dRow(RunContext& c, int p, const std::array<double, 3>& u, RowWork& w, std::array<double, 3>& force,
               RunStatus& status);

// R := the resisting vector of all rows for the cap displacement u (u is
// copied first). With the run status already non-zero every row is still
// solved and R stays 0. Adds the region's wall time to the parallel-time
// accumulator of RUNTIMING when PRINTPASS is 0, else to the print time.
void FVEC2D(RunContext& c, std::array<double, 3>& R, const std::array<double, 3>& u, RunStatus& status,
            Fvec2dSpace& space);
// The same with a work space of its own.
void FVEC2D(RunContext& c, std::array<double, 3>& R, const std::array<double, 3>& u, RunStatus& status);

}  // namespace kelmo
