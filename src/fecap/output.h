// Writers of the cap model: displacements and reactions (DISPOUT), the
// stresses with their extremes (listing) and the step block of the result
// file (STRESSOUT), the trace lines of the tangent pass and the scratch
// files fort2 and fort3. They only print what the numerics computed.
#pragma once

#include <array>
#include <vector>

#include "fecap/frontal.h"
#include "fecap/stress.h"
#include "fecap/tangent.h"
#include "run/units.h"

namespace kelmo::fecap {

void DISPOUT(Unit& listing, const SlabModel& m, const std::vector<double>& totdis, const std::vector<double>& fixreact);
void STRESSOUT(Unit& listing, Unit& result, const SlabModel& m, const StressResult& s, const std::vector<double>& totdis);

// (tag,7E13.5) with a 5-character tag: 'DDD  ', 'DD2  ', 'FFF  '.
void traceVector(Unit& u, const char* tag, const std::array<double, 6>& v);
// The DDD, DD2, SS2 and SS lines of one pile point of a tangent pass.
void tracePile(Unit& u, const PileTrace& p);
// The node lines (I5,7E13.5) of a nodal vector.
void traceNodes(Unit& u, const std::vector<double>& v, int npoin);

// The scratch files: fort2 (reduced equations) and fort3 (element records).
void writeFort2(Unit& u, const FrontStore& s);
void writeFort3(Unit& u, const std::vector<ElemRecord>& records);

}  // namespace kelmo::fecap
