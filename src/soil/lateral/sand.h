// The frictional resistance of sand, shared by the sand criterion (code 4)
// and the silt criterion (code 7): the wedge and flow-around resistances, the
// wedge angles, and the empirical coefficients A and B by depth over
// diameter for static and cyclic loading.
#pragma once

#include <array>

#include "run/f32.h"
#include "soil/lateral/eqdepth.h"

namespace kelmo {

struct RunContext;
struct PyNode;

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

// One report row of the API sand and silt curves: the frame's echo-report row,
// and on the curves file two blanks before each value, (1P,2(2X,G15.8)).
void sandRow(const PyNode& n, double yP, double pP);

}  // namespace kelmo
