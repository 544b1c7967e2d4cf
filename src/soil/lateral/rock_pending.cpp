// TEMPORARY: stand-ins for builders not yet written, so that the dispatcher
// links. Each evaluates nothing. Delete this file when the real ones land.
#include "soil/lateral/builders.h"

namespace kelmo {

void PYVUGGY(RunContext&, PyArgs&) {}
void PYWEAKROCK(RunContext&, PyArgs&) {}

}  // namespace kelmo
