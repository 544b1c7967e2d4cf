// The p-y builders by criterion code, and the dispatcher PYSOIL.
//
// Every builder takes the argument pack of py_builder.h (PyArgs) and runs the
// builder frame with its criterion; PYSOIL calls the builder of each layer's
// criterion code LAYCODE (see pyBuilderOf).
#pragma once

#include "soil/lateral/py_builder.h"
#include "tables/pycode.h"

namespace kelmo {

using PyBuilder = void (*)(RunContext& c, PyArgs& a);

void PYSOFTCLAY(RunContext& c, PyArgs& a);  // code 1 (and every code outside 1 .. 14): soft clay
void PYSTIFFW(RunContext& c, PyArgs& a);    // code 2: stiff clay with free water
void PYSTIFFNW(RunContext& c, PyArgs& a);   // code 3: stiff clay without free water
void PYSAND(RunContext& c, PyArgs& a);      // code 4: sand
void PYUSERCRV(RunContext& c, PyArgs& a);   // code 5: user-defined p-y curves (a.status not used)
void PYVUGGY(RunContext& c, PyArgs& a);     // code 6: vuggy limestone
void PYSILT(RunContext& c, PyArgs& a);      // code 7: silt
void PYAPISAND(RunContext& c, PyArgs& a);   // code 8: API sand
void PYWEAKROCK(RunContext& c, PyArgs& a);  // code 9: weak rock
void PYSTIFFK(RunContext& c, PyArgs& a);    // code 10: stiff clay without free water, with initial k
void PYLIQSAND(RunContext& c, PyArgs& a);   // code 11: liquefied sand
void PYELASTIC(RunContext& c, PyArgs& a);   // code 12: elastic subgrade
void PYSOFTJ(RunContext& c, PyArgs& a);     // code 13: soft clay with user J
void PYMODSOFTK(RunContext& c, PyArgs& a);  // code 14: modified soft clay with initial k

// The builder of a criterion code (soft clay for a code outside 1 .. 14).
PyBuilder pyBuilderOf(int code);

// The name printed after "P-Y CURVE COMPUTED USING " for a code (code 5 and
// codes outside 1 .. 14: the soft-clay name; the report writes its own line
// for code 5).
const char* pyCriterionName(int code);

// The lateral soil resistance along pile entry a.pile: for every node of the
// pile that lies in a soil layer, Es and p (and Esys), layer by layer through
// the builder of each layer's code (a.layer is set here). Then Es := 0 at the
// nodes above the ground surface, and PILEZOFF(p) := ground depth - depth of
// node 1. Returns at once, without that zeroing, when the status is set after
// the layers. In analysis it allocates nothing, opens no file, takes no lock
// (a soil lookup that fails writes its warning). With a node cache
// (a.cache, analysis with PYOUTMODE 0) it replays the cache when it holds
// this pile under the same key, and otherwise runs the builders and records
// them into it (py_cache.h); the results are the same bits either way.
void PYSOIL(RunContext& c, PyArgs& a);

}  // namespace kelmo
