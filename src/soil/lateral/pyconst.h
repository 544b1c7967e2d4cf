// The thresholds and counts that the p-y curves and their frame share.
#pragma once

#include <numbers>

namespace kelmo {

constexpr double kPi = std::numbers::pi;
constexpr double kPyTinyY = 1e-14;  // NUMCONST deflection threshold (exact double)
constexpr double kPyTinyZ = 1e-6;   // depth threshold: a node is below the ground surface when z >= 1e-6
constexpr int kPyDefaultPoints = 17;

}  // namespace kelmo
