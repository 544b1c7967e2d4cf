// SLABRUN: the finite-element model of a flexible cap, run from the
// hand-over file kslab.dat of a run folder.
//
// It reads the numeric deck named on line 2 of kslab.dat, writes the listing,
// result file and step log named on lines 3-5 and the trace fecap-trace.out
// (the step log written through, so that a long run can be followed; the
// others buffered),
// and solves the cap by pseudo-time stepping from TINI to TEND with Newton
// iterations (frontal solution of each increment, convergence on the
// translational and rotational norms against 1e-4); a failed attempt is
// retried with half the increment down to DTMIN. After the stepping the pile
// points get one more head-force pass at the last converged displacement,
// between the piles' beginFinalPass and endFinalPass. The scratch files fort2, fort3, fort4
// are created at the start; at the end fort2 holds the last solution's
// reduced equations and fort3 the last tangent pass's element records.
//
// The piles come in through PileSprings (null: no pile solution; a deck with
// PILESW > 0 and pile points then fails). Serial, on the caller's thread.
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "context/capfiles.h"
#include "fecap/piles.h"

namespace kelmo::fecap {

// Status of a model run stopped by the user's cancel request.
constexpr int kStatusStopped = 4;

struct SlabRunResult {
  int status = 0;          // 0, kStatusModel (a model failure), kStatusWriteFailed (a model file
                           // could not be written) or kStatusStopped (cancelled)
  std::string message;     // the failure's message
  int converged = 0;       // converged steps
  bool partial = false;    // the minimum-increment stop ended the stepping before TEND
  double lambda = 0.0;     // load factor of the last converged step (0 when none)
};

// Names of the model's files in the run folder.
inline constexpr const char* kHandOverFile = capfiles::kHandOver;
inline constexpr const char* kTraceFile = capfiles::kTrace;

// The convergence test of an iteration from the norms of the increment
// (d translational, r rotational), of the step displacement (u, ru) and of
// the out-of-balance forces (rhs, rrhs): ERR1 = d/u (d when u = 0), ERR2 =
// r/ru (0 when r = 0, r when ru = 0); each part passes on its error below
// the tolerance or on any of its norms at or below 1e-10.
struct IterationTest {
  double err1 = 0.0, err2 = 0.0;
  bool converged = false;
};

// The size of a model for the round-off guard of the rotational test: its
// length (the diagonal of the nodes' extent) and the translational and
// rotational norms of the external load of the step.
struct ModelScale {
  double length = 0.0;
  double load = 0.0, moment = 0.0;
};
// Rotations at round-off: a rotational part that fails the test above still
// passes when its increment R, turned into displacements over the model's
// length, is below kRoundOff times the step's translation U, or when its
// out-of-balance moment RRHS is below kRoundOff times the moment of the
// step's load over the model's length. Rotations that are round-off (a
// cap under lateral load) otherwise compare noise with noise and never
// converge. Where the test above passes, this one does too. A zero scale
// (the default) leaves only the test above.
inline constexpr double kRoundOff = 1e-6;
IterationTest testIteration(double d, double r, double u, double ru, double rhs, double rrhs, double toler,
                            const ModelScale& scale = {});

// cancelled (when given) is polled before every iteration: the cancel request
// of the run. A request stops the model with kStatusStopped, its files
// closed. Every model file (listing, result file, step log, trace, fort2,
// fort3, fort4) that cannot be created or written ends the model with
// kStatusWriteFailed and a message naming the file; it replaces any other
// status, since the model's files are then incomplete.
SlabRunResult SLABRUN(const std::string& dir, PileSprings* piles, std::ostream* err,
                      const std::function<bool()>& cancelled = {});

}  // namespace kelmo::fecap
