// Checks of the soil-layer input that the p-y curves need before any curve is
// built: values that a curve divides by and for which no default exists.
#pragma once

namespace kelmo {

struct RunContext;

// Sand (code 4), silt (code 7) and API sand (code 8) layers of the soil input
// (SOILIN, friction angle in degrees): the friction angle at the top and at
// the bottom of the layer must lie above 0 and below 90 degrees, and in the
// generic unit system (no default modulus exists there) the p-y modulus k
// must be above 0. Otherwise ends the run (RunAbort, kStatusInputData) with
// a message naming the soil layer.
void checkSandSiltInput(const RunContext& c);

}  // namespace kelmo
