// The input stages: the input data file read into the input tables, and the
// conversion of its values into the internal units.
#pragma once

#include "run/status.h"

namespace kelmo {

struct RunContext;

void READINPUT(RunContext& c, RunStatus& status);
void UNITNORM(RunContext& c, RunStatus& status);

}  // namespace kelmo
