// Load stepping and Newton iteration of the rigid-cap solvers.
//
// One driver serves the space and the plane cap solver. It applies the load
// in steps of a load factor TCUR from the first step up to 1, runs Newton
// iterations in each step, tests their convergence, halves a failed step down
// to the minimum step and then gives up, and writes the log lines, the
// progress messages and the cancel poll that go with them. What one iteration
// does (residual, tangent, solve, update of the cap displacement) belongs to
// the solver and comes in through CapNewton; the differences between the
// solvers (the convergence floor, the relaxed test after 40 iterations, the
// warning counters reset per iteration, the progress after every step) are
// the rules of SteppingRules.
//
// Stepping (Q the factor of the last converged step, 0 at the start):
//   converged: Q := TCUR; TCUR := TCUR + DTCUR, clamped to 1 exactly when it
//     passes 1 while Q is below 1 - 1e-14 (so the last step lands on the full
//     load); the stepping ends once TCUR is above 1.
//   failed: the cap goes back to the committed state; the step actually
//     taken, TCUR - Q, is halved (after a clamped last step that is less
//     than DTCUR, so the retry never goes backwards past Q); below the
//     minimum step the solver gives up with the warning chosen by IERRCODE
//     and TCUR := 1.1, else the step is retried from Q with its own number.
//   pile warnings: the case reports its committed state, so when the
//     stepping ends on a failed step the warning counters and the warning
//     scratch file (unit 25) go back to what the last iteration of the last
//     converged step left (none when no step converged); IERRCODE keeps the
//     code of the failed iteration.
//
// Runs on the caller's thread, between the solver's parallel pile loops.
#pragma once

#include <cmath>

#include "run/status.h"

namespace kelmo {

struct EstState;
struct RunContext;
class Format;

// Measures of the last Newton increment and of the sum over the step:
// Euclidean norms of the translations and of the rotations, and the largest
// magnitude of each.
struct IncMeasures {
  double incDsp = 0, incRot = 0, totDsp = 0, totRot = 0, maxDsp = 0, maxRot = 0;
};

// The norms of the increment and of the step's movement are finite.
inline bool normsFinite(const IncMeasures& m) {
  return std::isfinite(m.incDsp) && std::isfinite(m.incRot) && std::isfinite(m.totDsp) && std::isfinite(m.totRot);
}

enum class IterEnd {
  Solved,     // an increment was applied; its measures are set
  StepFails,  // the step fails (IERRCODE tells why)
  Stop,       // the run status is set: return at once, nothing is written
};

// One solver's part of the stepping.
class CapNewton {
 public:
  virtual ~CapNewton() = default;
  // Start of a step (or of its retry): the increment and the step sums := 0.
  virtual void beginStep() = 0;
  // Iteration i of the step at load factor tcur, after the iteration count,
  // IERRCODE and the warning counters are reset, the progress message is
  // written and the cancel poll found nothing.
  virtual IterEnd iterate(int i, double tcur, IncMeasures& m, RunStatus& status) = 0;
  // The step converged at tcur: commit the displacement.
  virtual void commit(double tcur) = 0;
  // The step failed: back to the committed displacement.
  virtual void restore() = 0;
};

struct SteppingRules {
  // Increment or step-sum norms at or below this count as converged (the
  // space solver's 1e-12, the plane solver's 1e-10, single precision).
  double floor = 0.0;
  // Space: from iteration 41 a norm at or below 1e-8 also converges.
  bool relaxedAfter40 = false;
  // Warning counters reset at each iteration: 3 (space) or 2 (plane, bearing
  // and pull-out).
  int countersReset = 3;
  // Space: a progress message after every step and after the stepping.
  bool stepProgress = false;
  // The plane's progress layouts (a stiffness level point names its point,
  // a TCUR of ten places in the DOF form); else the space's.
  bool planeProgress = false;
  // A load combination (the progress messages name it so).
  bool combination = false;
  // Settings of the case (SOLVCTL): first and minimum step, iteration limit,
  // tolerance, alternative test.
  double first = 0.0, minStep = 0.0;
  int maxIter = 0;
  double tol = 0.0;
  int altSwitch = 0;
  double altDsp = 0.0, altRot = 0.0;
};

// How the stepping ended.
struct SteppingEnd {
  bool stopped = false;  // the run status was set (cancelled, or a pile routine)
  int step = 0;          // number of the last step (0: no step ran)
  int iter = 0;          // iterations of the last step
  int result = 0;        // 1 the last step converged, -1 it failed, 0 no step ran
  double Q = 0.0;        // load factor of the last converged step
  double tcur = 0.0;     // the final TCUR (1.1 after giving up)
};

// Runs the stepping of one case. A first step above 1 runs no step; so does
// one that is not positive (it could never reach the full load). A minimum
// step that is not positive still ends the halving once the step is no
// longer positive.
SteppingEnd CAPSTEPPING(RunContext& c, CapNewton& newton, const SteppingRules& rules, RunStatus& status);

// Progress messages of the stepping (two lines and an empty one each): case
// or combination ICASE of its set, the largest thread count so far and the
// processors, then the step with the load factor and the iteration, the step
// completed with the factor Q of the last converged step, or the stepping
// completed.
//
// While a stiffness estimation runs a point that is not the case's last,
// the messages also name the point and its run: "DOF:" (the freedom or level
// point, then the run of the point); in the plane, a level point reads
// "POINT:" instead.
enum class ProgressForm { kPlain, kDof, kPoint };
ProgressForm progressForm(const EstState& e, bool plane);
void progressIteration(RunContext& c, const SteppingRules& r, int step, double tcur, int iter);
void progressStepDone(RunContext& c, const SteppingRules& r, int step, double q);
void progressSteppingDone(RunContext& c, const SteppingRules& r, int step);

// End-of-case pieces both cap solvers write.

// The group factors of the last iteration (P- and Y-multipliers of every
// pile entry) on the results and summary reports under the solver's heading:
// fPredef for a predefined movement (group-reduction methods 3 and 4), fCap
// for the movement of the cap; and on the graph data.
void groupFactorTable(RunContext& c, const Format& fPredef, const Format& fCap);

// Copies `records` records of the warning scratch file (unit 25, closed
// first), in file order, to the results report and then to the log, each as
// a 256-column record (the text left-aligned).
void copyWarningRecords(RunContext& c, int records);

// The status line of a case that failed, chosen by the code of its last
// iteration: 1 no convergence on the piles, 2 singular stiffness, and, with
// any other code, no convergence on the cap when its first step never
// converged. True when the case ended so (nothing more is written for it).
bool failedCaseStatus(RunContext& c, int code, const SteppingEnd& e);

// A result for part of the load (Q below 1 - 1e-14): the two-line warning
// to the results and summary reports.
void partialLoadWarning(RunContext& c, double q);

// The status line of an ordinary result, after its result pass: no
// convergence on the piles when the pass failed, else the solution for part
// of the load, else completed.
void resultStatusLine(RunContext& c, double q, bool passFailed);

}  // namespace kelmo
