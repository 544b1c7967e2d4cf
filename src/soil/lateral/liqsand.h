// The liquefied-sand p-y curve at one node (code 11): an empirical power law
// of the deflection, p = A (B y)^C in kN/m with y in millimetres, whose
// coefficients grow with depth, scaled by a diameter factor and capped at
// 15 kN/m, at the value reached at 150 mm and at the value reached at half
// the diameter. Inch/pound runs convert depth, diameter and deflection into
// metres and millimetres and the result back into pounds per inch; every
// other unit system reads its values as metres and kilonewtons. Depth and
// diameter in, set(), p(y); no lookups, no status, no output.
#pragma once

#include <array>

#include "run/f32.h"
#include "soil/lateral/pyconst.h"

namespace kelmo {

// The default deflections of the printed curves, as fractions of y15; the
// first is also the reference deflection of the initial modulus.
inline constexpr std::array<double, kPyDefaultPoints> kLiqSandDefaultFractions{
    f32(0.0001), f32(0.02), f32(0.04), f32(0.08), f32(0.1), f32(0.15), f32(0.2), f32(0.25), f32(0.3),
    f32(0.4),    f32(0.5),  f32(0.6),  f32(0.7),  f32(0.8), f32(0.9),  1.0,       f32(1.1)};

struct LiqSandCurve {
  // Results of set().
  double A = 0.0, B = 0.0, C = 0.0;
  double F = 1.0;    // kN/m to the force per length of the run
  double Y = 1.0;    // internal length to millimetres
  double Pd = 0.0;   // diameter factor (0 without a positive diameter)
  double cap = 0.0;  // min(q(150 mm), 15 kN/m)
  double pu = 0.0;
  double y15 = 0.0;  // deflection where the base curve reaches 15 kN/m (at most 150 mm)

  // z the depth below the ground surface, b the diameter; inch: inch/pound
  // units.
  void set(double z, double b, bool inch);
  // The base curve in kN/m at a deflection y in internal units.
  double q(double y) const;
  double p(double y) const;
  // The initial modulus is the secant at a fixed small reference deflection
  // (the first default point), never at a deflection of the caller.
  double yRef() const { return kLiqSandDefaultFractions[0] * y15; }
  double k0() const { return p(yRef()) / yRef(); }
};

}  // namespace kelmo
