// The rock p-y curves at one node: vuggy limestone (code 6) and weak rock
// (code 9). Rock values in, set(), p(y); no lookups, no status, no output.
// Both keep a degenerate curve finite (zero resistance) rather than let a NaN
// reach the pile solution.
#pragma once

#include <algorithm>

#include "run/f32.h"

namespace kelmo {

// Vuggy limestone: two straight lines, k0 = 2000 su up to y1 = 0.0004 b, then
// a slope of 100 su up to the ultimate resistance b su.
struct VuggyLimestoneCurve {
  static constexpr double kK0 = 2000.0;       // initial slope over su
  static constexpr double kY1 = f32(0.0004);  // end of the initial line over b
  static constexpr double kSlope = 100.0;     // second slope over su

  double su = 0.0;  // half the uniaxial compressive strength (set by the caller)
  // Results of set().
  double k0 = 0.0;
  double y1 = 0.0;
  double p1 = 0.0;
  double pu = 0.0;
  double y2 = 0.0;  // where the second line reaches pu

  // Without strength the curve is zero everywhere (the input check rejects
  // such a layer).
  void set(double b) {
    k0 = kK0 * su;
    y1 = kY1 * b;
    p1 = k0 * y1;
    pu = b * su;
    y2 = su > 0.0 ? (pu - p1) / (kSlope * su) + y1 : y1;
  }
  double p(double y) const {
    if (y < y1) return k0 * y;
    if (y < y2) return p1 + kSlope * su * (y - y1);
    return pu;
  }
};

// Weak rock: an initial line of slope Kir up to yA, then 0.5 pur (y /
// yrm)^(1/4) capped at pur; pur and Kir from the layer strength sr, the RQD
// reduction alpha_r and the rock modulus Eir, yrm = krm b.
struct WeakRockCurve {
  // Rock values at the node (set by the caller).
  double sr = 0.0;     // layer strength (half the averaged qu)
  double alpha = 0.0;  // RQD reduction
  double krm = 0.0;
  double eir = 0.0;    // rock modulus
  // Results of set().
  double pur = 0.0;
  double kir = 0.0;
  double yrm = 0.0;
  double yA = 0.0;
  bool usable = false;  // pur, Kir and yrm all above 0

  // b the diameter, z the depth below the rock surface.
  void set(double b, double z);
  // Without strength (or modulus, or krm) the curve carries no resistance.
  double p(double y) const;
  double k0() const { return std::max(kir, 0.0); }
};

}  // namespace kelmo
