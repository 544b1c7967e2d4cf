// TEMPORARY: Tables H and I write nothing yet. Delete this file when the real
// echo of the pile-head curves lands.
#include "echo/echo.h"
#include "run/tables.h"

namespace kelmo {

void echoHeadCurves(RunContext&, RunStatus&) {}

}  // namespace kelmo
