// The input echo (unit 32) and the derived tables, in the order INPUTECHO
// runs them.
#pragma once

#include "run/status.h"

namespace kelmo {

struct RunContext;

void INPUTECHO(RunContext& c, RunStatus& status);

// Frame lines, Table B and the cap width.
void echoFrame(RunContext& c);
// Table C: load cases, combinations, distributed loads, control parameters.
void echoLoads(RunContext& c);
// Table D and the pile table.
void echoPileTable(RunContext& c, RunStatus& status);
// Table E, pile properties, section tables and the cross sections.
void echoProperties(RunContext& c, RunStatus& status);
// Table F and the soil tables.
void echoSoil(RunContext& c, RunStatus& status);
// The printed p-y curve requests and Table G.
void echoPyRequests(RunContext& c, RunStatus& status);
void echoUserPy(RunContext& c, RunStatus& status);
// Tables H and I: pile-head axial and torque curves.
void echoHeadCurves(RunContext& c, RunStatus& status);
// Table J: moment-curvature sets.
void echoMomentCurvature(RunContext& c, RunStatus& status);
// Tables J1, J2 and K: reduction factors, soil movement, group factors.
void echoReductions(RunContext& c, RunStatus& status);

}  // namespace kelmo
