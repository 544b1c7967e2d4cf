// The silt p-y curve at one node (code 7): soil with cohesion and friction.
// Soil values in, set(), p(y); no lookups, no status, no output.
#pragma once

namespace kelmo {

// The ultimate resistance adds the frictional resistance of sand ps and a
// cohesive resistance pc of the soft-clay kind; the curve takes one of three
// shapes, chosen from where the initial line k zeq y meets the other pieces.
struct SiltCurve {
  enum Shape {
    kNone = 0,      // no resistance, no initial modulus, or zeq not above 0
    kParabola = 1,  // line, parabola, line, pu
    kTwoLines = 2,  // line to yi, line of slope m, pu
    kLine = 3,      // line up to pu
  };
  // Soil values at the node (set by the caller).
  double coh = 0.0;  // cohesion
  double gam = 0.0;  // average unit weight
  double k = 0.0;    // p-y modulus constant (default applied)
  // Results of set().
  double ps = 0.0, pc = 0.0, pu = 0.0, pm = 0.0;
  double yu = 0.0, ym = 0.0, k0 = 0.0;
  // The pieces; a set() that finds no curve keeps those of the previous one.
  double m = 0.0, nexp = 1.0, C = 0.0;
  double yk = 0.0, yi = 0.0, ye = 0.0;
  Shape shape = kNone;

  // ps the frictional resistance and A its static or cyclic coefficient at
  // the equivalent depth zeq; z the true depth, b the diameter.
  void set(double b, double z, double zeq, double ps, double A);
  double p(double y) const;
  // The initial modulus (0 without a curve).
  double initialModulus() const { return shape == kNone ? 0.0 : k0; }
};

}  // namespace kelmo
