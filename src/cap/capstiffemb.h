// The tangent of the embedded cap by central differences of the pile loop
// (FVEC) and the cap's own reaction (CAPREACT, pile/capllp.h).
#pragma once

#include <array>

#include "run/status.h"

namespace kelmo {

struct RunContext;

// Difference steps of the cap tangent: with passFlag 1 unchanged; else in
// iterations 1 and 2 the translation step ht is cut by 1e-4; from iteration 3
// on ht is cut by 1e-4 when 100 ht exceeds the length of the translation part
// of the last increment du, and the rotation step hr by 0.01 when 100 hr
// exceeds the length of its rotation part.
void FDSTEPS(const std::array<double, 6>& du, double& ht, double& hr, int passFlag, int iteration);

// The cap tangent K(i,k) = dR(i)/du(k) (6x6, column-major) by central
// differences of CAPREACT, translation steps from 1e-7 (the metre equivalent
// in metre/kN runs) and rotation steps from 1e-13, adjusted by FDSTEPS. Each
// of the twelve evaluations is preceded by FVEC at the same displacement,
// whose force is not used but whose pile solutions report through IERRCODE
// and the status. u is returned unchanged. K = 0 and false when the status is
// non-zero at the end.
bool CAPSTIFFEMB(RunContext& c, std::array<double, 36>& K, std::array<double, 6>& u, const std::array<double, 6>& du,
                 int iteration, int passFlag, RunStatus& status);

}  // namespace kelmo
