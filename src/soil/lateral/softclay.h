// The soft-clay p-y curve at one node, shared by the soft-clay builders
// (codes 1 and 13) and the modified soft clay of code 14.
#pragma once

namespace kelmo {

struct SoftClayCurve {
  // Soil values at the node (set by the caller).
  double c = 0.0;    // undrained cohesion
  double e50 = 0.0;  // strain at half the maximum stress (default applied)
  double J = 0.5;
  // Results of set().
  double pu = 0.0;   // ultimate resistance per unit length
  double y50 = 0.0;  // 2.5 e50 b
  double xr = 0.0;   // critical depth 6 c b / (gam b + J c) (b when below 1e-6)
  double k0 = 0.0;   // secant modulus at y = 1e-14
  double zeq = 0.0;
  bool isStatic = true;

  // pu = c b min(3 + gam z / c + J zeq / b, 9) (0 for c <= 0), y50, xr, k0.
  void set(double b, double gam, double z, double zeq, bool staticLoad);
  // The curve at y >= 1e-14: cube root up to 3 y50; static: up to 8 y50,
  // then pu; cyclic: 0.72 pu, or from 0.72 pu down to 0.72 pu zeq / xr at
  // 15 y50 when zeq < xr. A curve without strength or diameter is zero.
  double p(double y) const;
};

}  // namespace kelmo
