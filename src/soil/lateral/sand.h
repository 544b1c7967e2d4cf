// The frictional resistance of sand, shared by the sand criterion (code 4)
// and the silt criterion (code 7): the wedge and flow-around resistances, the
// wedge angles, and the empirical coefficients A and B by depth over
// diameter for static and cyclic loading.
#pragma once

#include <array>
#include <cmath>

#include "run/f32.h"
#include "soil/lateral/eqdepth.h"

namespace kelmo {

struct RunContext;

// Angles of the wedge for a friction angle phi (radians), with pi exact.
struct SandAngles {
  static constexpr double kK0 = f32(0.4);  // earth pressure at rest
  double phi = 0.0;
  double alpha = 0.0;  // phi / 2
  double beta = 0.0;   // pi/4 + phi/2
  double Ka = 0.0;     // tan^2(pi/4 - phi/2)
  double T = 0.0;      // tan^2(beta)
  void set(double phiRad);
};

// The two ultimate resistances per unit length of pile: gz is the vertical
// stress (average unit weight times the true depth), zeq the depth that the
// wedge geometry sees (the equivalent depth), b the diameter.
struct SandResistance {
  double pst = 0.0;  // wedge failure near the surface
  double psd = 0.0;  // flow around the pile at depth
  double ps() const { return pst < psd ? pst : psd; }
};
SandResistance sandResistance(const SandAngles& a, double gz, double zeq, double b);

// The z/b abscissae of the coefficient tables (also handed to EQDEPTH).
extern const std::array<double, 10> kSandZd;

// A and B at the equivalent depth zeq of pile entry `pile` (property
// `prop`), for static or cyclic loading: straight lines between the table
// points, constant beyond z/b = 6.
struct SandCoef {
  double A = 0.0;
  double B = 0.0;
};
SandCoef sandCoefficients(RunContext& c, int pile, int prop, double zeq, bool isStatic);

// The soil values that EQDEPTH reads for the sand and silt branches.
EqDepthIn sandEqDepthIn(const SandAngles& a, double b, double c, double gam, double z);

// The sand curve at one node (code 4): an initial line k zeq y, a parabola
// C y^(1/n) from yk to ym = b/60, a line from pm at ym to pu at yu = 3b/80,
// then pu; the whole curve never above the initial line.
struct SandCurve {
  // Soil value at the node (set by the caller).
  double k = 0.0;  // p-y modulus constant (default applied)
  // Results of set().
  double pu = 0.0, pm = 0.0;
  double yu = 0.0, ym = 0.0;
  double kz = 0.0;  // initial modulus k zeq
  // Parabola; a set() with zeq not above 0 keeps the values of the previous
  // one (0 at the first).
  double m = 0.0, nexp = 0.0, C = 0.0;
  double yk = 0.0;  // where the initial line meets the parabola

  // pu = A ps, pm = B ps for the frictional resistance ps; b the diameter,
  // zeq the equivalent depth. Without resistance (pm = 0) or initial line
  // the parabola does not exist: the curve is the line up to ym.
  void set(double ps, double A, double B, double b, double zeq);
  double p(double y) const;
};

// The API sand curve at one node (code 8): p = A ps tanh(k zeq y / (A ps)).
struct ApiSandCurve {
  // Soil value at the node (set by the caller).
  double k = 0.0;  // p-y modulus constant (default applied)
  // The coefficients of the ultimate resistance (setFriction()).
  double C1 = 0.0, C2 = 0.0, C3 = 0.0;
  // Results of set().
  double pct = 0.0, pcd = 0.0;  // shallow and deep resistance
  double A = 0.0, pu = 0.0, kz = 0.0;
  double yr = 0.0;  // reference deflection pu / (k zeq); 0: no curve

  // C1, C2 and C3 of the friction angle.
  void setFriction(const SandAngles& a);
  // gam the average unit weight, z the depth and zeq the equivalent depth.
  void set(double b, double gam, double z, double zeq, bool isStatic);
  double p(double y) const { return yr > 0.0 ? pu * std::tanh(y / yr) : 0.0; }
  // The wedge resistance exceeds the flow-around one at the depth z: z lies
  // below the critical depth.
  bool deeperThanCritical(double b, double gam, double z) const {
    const double gz = gam * z;
    return (C1 * z + C2 * b) * gz > C3 * b * gz;
  }
};

}  // namespace kelmo
