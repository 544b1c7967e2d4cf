// Check of the rock layers of the soil input (vuggy limestone, code 6; weak
// rock, code 9): the values that the rock p-y curves divide by, for which no
// default exists.
#pragma once

#include <array>
#include <string>

namespace kelmo {

struct SoilLayerIn;

// One soil layer as read (SOILIN, before the unit conversion). Vuggy
// limestone: the strength (property 2) above 0 at the top and at the bottom
// of the layer. Weak rock: the strength, the rock modulus Er (property 5) and
// krm (property 6) above 0, and the RQD (property 7) between 0 and 100 per
// cent, at the top and at the bottom. Other codes are not checked. A failure
// ends the run (RunAbort, kStatusInputData) with "<file>, line <n>: soil-layer
// section, layer <number> (...): ..."; `lines` are the lines of the layer's
// top and bottom point records (the top's for both when it has one).
void checkRockLayer(const SoilLayerIn& layer, int number, const std::string& file, const std::array<int, 2>& lines);

}  // namespace kelmo
