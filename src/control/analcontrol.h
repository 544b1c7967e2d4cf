// The analysis control: the loop over the load cases and then the
// combinations, each solved by the rigid or the flexible cap.
#pragma once

#include "run/status.h"

namespace kelmo {

struct RunContext;

void ANALCONTROL(RunContext& c, int& mode, RunStatus& status);

}  // namespace kelmo
