// FLEXCAP: the bridge from the analysis control to the cap model.
//
// With the flexible-cap option the analysis control hands every load case and
// combination to FLEXCAP instead of solving a rigid cap. In deck mode
// (FECAPMODE 2) it writes kslab.dat and both decks of the case into the run
// folder (the current directory). In solve mode (any other positive value) it
// writes the case's two records on the curves file and the two heading
// records on the results and summary reports, writes the case's decks
// (CAPDECK with the equivalent load, so that the model solves this case's
// load), and runs SLABRUN on that deck with the piles of the pile group
// (HEADSTIFF/HEADFORCES). The model's results are its own files; the cap
// solver gets nothing back but the pile warnings of the model's final
// head-force pass (a head past the end of its axial or torque-rotation
// curve), which go to the results report and the log in the lines of the
// rigid cap's case end.
//
// A model that stops at the minimum increment before the full load gets the
// partial-load warning on the results and summary reports and the status line
// "2 SOLUTION AT" with the load of its last converged step. A fatal failure
// of the model (deck checks, element geometry, pivot, unlocated point, a
// missing deck, a pile run status) throws RunAbort with status 43 and the
// model's message; a model file or deck that cannot be written throws
// RunAbort with status 44 naming the file. The model polls the run's cancel
// request before every iteration: a request stops it with its files closed
// and sets status 4. Serial, on the caller's thread, outside parallel regions.
#pragma once

#include <array>

#include "run/status.h"

namespace kelmo {
struct RunContext;
}

namespace kelmo::fecap {

// FECAPMODE values: 0 rigid cap, 2 deck mode, any other positive value solve mode.
enum class FeCapMode { Rigid, Deck, Solve };
constexpr FeCapMode feCapMode(int fecapmode) {
  return fecapmode <= 0 ? FeCapMode::Rigid : fecapmode == 2 ? FeCapMode::Deck : FeCapMode::Solve;
}

void FLEXCAP(RunContext& c, const std::array<double, 6>& eqload, RunStatus& status);

}  // namespace kelmo::fecap
