// TEMPORARY: the echo of the p-y requests and Table G write nothing yet.
// Delete this file when the real ones land.
#include "echo/echo.h"
#include "run/tables.h"

namespace kelmo {

void echoPyRequests(RunContext&, RunStatus&) {}
void echoUserPy(RunContext&, RunStatus&) {}

}  // namespace kelmo
