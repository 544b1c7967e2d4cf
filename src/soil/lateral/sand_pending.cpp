// TEMPORARY: stand-ins for builders not yet written, so that the dispatcher
// links. Each evaluates nothing. Delete this file when the real ones land.
#include "soil/lateral/builders.h"

namespace kelmo {

void PYSAND(RunContext&, PyArgs&) {}
void PYAPISAND(RunContext&, PyArgs&) {}
void PYSILT(RunContext&, PyArgs&) {}
void PYLIQSAND(RunContext&, PyArgs&) {}
void PYELASTIC(RunContext&, PyArgs&) {}

}  // namespace kelmo
