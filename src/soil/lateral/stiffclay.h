// The stiff-clay p-y curves at one node: below free water (code 2) and
// without free water (codes 3 and 10). Soil values in, set(), p(y); no
// lookups, no status, no output.
#pragma once

#include <algorithm>

namespace kelmo {

// Stiff clay below free water: a square-root curve with a softening branch
// under static loading and a bell-shaped curve under cyclic loading, both cut
// off by the initial line k zeq y.
struct StiffClayCurve {
  // Soil values at the node (set by the caller).
  double coh = 0.0;  // undrained cohesion c
  double ca = 0.0;   // average cohesion above the node
  double gam = 0.0;  // average unit weight
  double e50 = 0.0;  // strain at half the maximum stress (default applied)
  double k = 0.0;    // p-y modulus constant (default applied)
  // Results of set().
  double As = 0.0, Ac = 0.0;  // empirical factors (given to set())
  double zeq = 0.0;           // equivalent depth, 0 above 1e-6
  double y50 = 0.0;           // e50 b
  double pc = 0.0;            // min((gam z + 2 ca) b + 2.83 ca zeq, 11 c b)
  double kx = 0.0;            // initial modulus k zeq
  bool isStatic = true;

  // zeq below 1e-6 counts as 0.
  void set(double b, double z, double zeq, double As, double Ac, bool staticLoad);
  // The curve without the initial line (0 without strain or resistance).
  double shape(double y) const;
  double p(double y) const;
  // The share of pc that the integrated ultimate resistance takes: static
  // 1.225 sqrt(As) - 0.411 - 0.75 As, cyclic 0.936 Ac - 0.418 As.
  double shareFactor() const;
};

// Stiff clay without free water: a fourth-root curve 0.5 pu (y / y50)^(1/4)
// up to pu at 16 y50, under cyclic loading stretched by the number of load
// cycles; with `initialLine` (code 10) cut off by k zeq y, which is then the
// initial modulus.
struct DryStiffClayCurve {
  // Soil values at the node (set by the caller).
  double coh = 0.0, ca = 0.0, gam = 0.0, e50 = 0.0;
  double k = 0.0;  // read with initialLine only
  bool initialLine = false;
  // Results of set().
  double zeq = 0.0;
  double y50 = 0.0;  // 2.5 e50 b
  double pu = 0.0;   // min((gam z + 3 ca) b + 0.5 ca zeq, 9 c b)
  double C = 1.0;    // cyclic stretch 1 + 0.6 log10 N
  double yu = 0.0;   // where the curve reaches pu
  double kx = 0.0;   // k zeq
  double k0 = 0.0;   // initial modulus: kx, or the secant at 1e-14
  bool isStatic = true;

  // ncycles: the number of load cycles (at least 1 counts).
  void set(double b, double z, double zeq, bool staticLoad, double ncycles);
  double shape(double y) const;
  double p(double y) const { return initialLine ? std::min(shape(y), kx * y) : shape(y); }
};

}  // namespace kelmo
