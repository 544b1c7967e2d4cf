// TEMPORARY: stand-ins for the p-y builders not yet written, so that the
// dispatcher links. Each one evaluates nothing (Es and p of its layer stay as
// they were). Delete a builder's line here when its real definition lands.
#include "soil/lateral/builders.h"

namespace kelmo {

void PYSTIFFW(RunContext&, PyArgs&) {}
void PYSTIFFNW(RunContext&, PyArgs&) {}
void PYSAND(RunContext&, PyArgs&) {}
void PYVUGGY(RunContext&, PyArgs&) {}
void PYSILT(RunContext&, PyArgs&) {}
void PYAPISAND(RunContext&, PyArgs&) {}
void PYWEAKROCK(RunContext&, PyArgs&) {}
void PYSTIFFK(RunContext&, PyArgs&) {}
void PYLIQSAND(RunContext&, PyArgs&) {}
void PYELASTIC(RunContext&, PyArgs&) {}
void PYMODSOFTK(RunContext&, PyArgs&) {}

}  // namespace kelmo
