// The elastic-subgrade p-y curve at one node (code 12): a linear spring k b
// per unit length, capped at the ultimate resistance st b when the layer
// gives a positive strength st. Soil values in, set(), p(y); no lookups, no
// status, no output.
#pragma once

namespace kelmo {

struct ElasticCurve {
  // Soil values at the node (set by the caller).
  double st = 0.0;  // ultimate soil stress; not above 0: no cap
  double k = 0.0;   // subgrade modulus
  // Results of set().
  double kb = 0.0;  // spring stiffness k b, the initial modulus
  double pu = 0.0;  // st b
  double yu = 0.0;  // st / k, where the spring reaches pu

  void set(double b) {
    kb = k * b;
    pu = st * b;
    yu = st / k;
  }
  double p(double y) const {
    if (st > 0.0 && !(y < yu)) return pu;
    return kb * y;
  }
};

}  // namespace kelmo
