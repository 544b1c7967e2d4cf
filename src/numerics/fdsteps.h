// Central-difference steps of the cap stiffness terms (the embedded cap and
// the direction-dependent group factors), as the solver's single-precision
// arithmetic leaves them: the metre step is 1e-7 in times 0.0254, and the
// rotation steps and their threshold are products of single-precision values,
// not single-precision roundings of their decimal names.
#pragma once

#include "run/f32.h"

namespace kelmo::fdstep {

constexpr double kTrans = f32(1e-7);                           // 1.0000000116860974e-07
constexpr double kTransMetric = f32(1e-7) * f32(0.0254);       // 2.539999998986295e-09
constexpr double kCut = f32(1e-4);                             // 9.999999747378752e-05
constexpr double kRot = 9.999999864239723e-12;                 // "1e-11"
constexpr double kRotSmall = 9.999999640722308e-14;            // "1e-13"
constexpr double kRotNormSmall = 9.999999864239723e-10;        // "1e-9"

// The translation step of the run's unit system.
constexpr double translation(int unitsys) { return unitsys == 2 ? kTransMetric : kTrans; }

}  // namespace kelmo::fdstep
