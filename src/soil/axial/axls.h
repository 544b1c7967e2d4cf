// The axial load-settlement curve of a pile entry listed for a generated
// axial curve, and AXLSTAB, the table of the generated curves.
#pragma once

#include <cstddef>
#include <span>
#include <stdexcept>
#include <vector>

#include "run/limits.h"
#include "run/index.h"
#include "run/zeroed.h"
#include "run/status.h"
#include "tables/axial_tables.h"

namespace kelmo {

struct RunContext;

// Load-settlement curve of pile entry `entry` (property prop) for generated
// curve k: pass 1 the pull-out branch (tip area 1e-4), pass 2 the
// compression branch (the real tip area). Builds the entry's t-z and tip
// curves, integrates the pile from nine assumed tip movements and returns
// npts = 9 head loads and head movements as positive magnitudes; writes the
// curves and results to the axial curve report (unit 20), the node values
// to the load-transfer detail file (unit 27), and the nine points with
// their tip values into row k of AXLSTAB (pass 1 negated at points 9 .. 1,
// pass 2 at points 11 .. 19). A lookup beyond its curve, a tip check (32,
// 33), an increment whose movement does not settle (36) or a property that
// cannot carry axial load ends it with the status set.
void AXLSCURVE(RunContext& c, int prop, int pass, int k, int entry, RunStatus& status, int& npts,
               std::span<double> headLoad, std::span<double> headMove);

}  // namespace kelmo
