// Echo tables that later work fills in; until then they write nothing.
#include "echo/echo.h"
#include "run/tables.h"

namespace kelmo {

void echoPyRequests(RunContext&, RunStatus&) {}
void echoUserPy(RunContext&, RunStatus&) {}
void echoHeadCurves(RunContext&, RunStatus&) {}

}  // namespace kelmo
