// SLABRUN: the finite-element model of a flexible cap, run from the
// hand-over file kslab.dat of a run folder.
//
// It reads the numeric deck named on line 2 of kslab.dat, writes the listing,
// result file and step log named on lines 3-5 and the trace fecap-trace.out,
// and solves the cap by pseudo-time stepping from TINI to TEND with Newton
// iterations (frontal solution of each increment, convergence on the
// translational and rotational norms against 1e-4); a failed attempt is
// retried with half the increment down to DTMIN. After the stepping the pile
// points get one more head-force pass. The scratch files fort2, fort3, fort4
// are created at the start; at the end fort2 holds the last solution's
// reduced equations and fort3 the last tangent pass's element records.
//
// The piles come in through PileSprings (null: no pile solution; a deck with
// PILESW > 0 and pile points then fails). Serial, on the caller's thread.
#pragma once

#include <ostream>
#include <string>

#include "fecap/piles.h"

namespace kelmo::fecap {

struct SlabRunResult {
  int status = 0;          // 0, or kStatusModel when the model ended on a failure
  std::string message;     // the failure's message
  int converged = 0;       // converged steps
  bool partial = false;    // the minimum-increment stop ended the stepping before TEND
  double lambda = 0.0;     // load factor of the last converged step (0 when none)
};

// Names of the model's files in the run folder.
inline constexpr const char* kHandOverFile = "kslab.dat";
inline constexpr const char* kTraceFile = "fecap-trace.out";

// The convergence test of an iteration from the norms of the increment
// (d translational, r rotational), of the step displacement (u, ru) and of
// the out-of-balance forces (rhs, rrhs): ERR1 = d/u (d when u = 0), ERR2 =
// r/ru (0 when r = 0, r when ru = 0); each part passes on its error below
// the tolerance or on any of its norms at or below 1e-10.
struct IterationTest {
  double err1 = 0.0, err2 = 0.0;
  bool converged = false;
};
IterationTest testIteration(double d, double r, double u, double ru, double rhs, double rrhs, double toler);

SlabRunResult SLABRUN(const std::string& dir, PileSprings* piles, std::ostream* err);

}  // namespace kelmo::fecap
