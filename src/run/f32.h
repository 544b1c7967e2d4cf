// Single-precision constants.
//
// Most decimal constants of the engine are single-precision values widened to
// double; results depend on these exact values (a step of 1e-7 is
// 1.0000000116860974e-07). Write such a constant as f32(1e-7), never as a
// plain double literal.
#pragma once

namespace kelmo {

constexpr double f32(double x) { return static_cast<double>(static_cast<float>(x)); }

}  // namespace kelmo
