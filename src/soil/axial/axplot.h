// The axial and torsion blocks of the plot file (unit 28).
//
// At each of the N+1 nodes of a pile entry (N the plot interval setting) the
// spring that the soil offers over the half increments next to the node,
// rebuilt from the soil profile with the t-z rules: axial force versus axial
// movement (TZPLOTOUT, block type 2; the tip node adds the tip curve in
// compression) or torque versus twist (TRPLOTOUT, block type 3, space
// analysis). 19 points per node: the curve mirrored through the origin, then
// the curve. A lookup beyond its curve sets the status and ends the block.
#pragma once

#include "run/status.h"

namespace kelmo {

struct RunContext;

void TZPLOTOUT(RunContext& c, int p, RunStatus& status);
void TRPLOTOUT(RunContext& c, int p, RunStatus& status);

}  // namespace kelmo
