// Stages that later work fills in; until then they leave the status as it is.
#include "run/stages.h"
#include "run/tables.h"

namespace kelmo {

void ANALCONTROL(RunContext&, int&, RunStatus&) {}

}  // namespace kelmo
