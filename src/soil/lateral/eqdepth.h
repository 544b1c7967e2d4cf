// Equivalent depth in layered soil: the depth at which a layer's own soil,
// integrated from the ground surface down, gives the same total ultimate
// resistance as the layers above the layer actually give on the pile (the
// sum of their PUSUM). The p-y builders take the equivalent depth of a
// layer's top at the layer's first node (frame step 11, py_builder.h) and
// add the node's distance below the layer top.
#pragma once

#include <array>

namespace kelmo {

struct RunContext;

// Soil values at the layer's first node that the branches read; a criterion
// fills those its branch uses.
struct EqDepthIn {
  double b = 0.0;      // diameter at the node
  double c = 0.0;      // cohesion at the node
  double ca = 0.0;     // average cohesion (stiff clays)
  double gam = 0.0;    // unit weight (the builder's effective or average unit weight)
  double phi = 0.0;    // friction angle, radians (sand, silt)
  double alpha = 0.0;  // wedge angles (sand, silt)
  double beta = 0.0;
  double K0 = 0.0;
  double Ka = 0.0;
  double T = 0.0;      // tan^2(beta)
  double z = 0.0;      // the node's depth below the ground surface
  double J = 0.5;      // soft-clay factor (codes 13, 14)
  std::array<double, 10> zd{};  // z/b abscissae of the sand coefficient tables
};

// The equivalent depth of the top of layer L on pile p (property prop) for
// the loading of the current case, by the branch of LAYCODE(L). Reads PUSUM
// of the layers above, LAYCODE(L), STATICLOAD and PILEZOFF(p) (the ground
// depth while the builders run). Returns the value and stores nothing (the
// frame keeps it per loading). 0 when the layers above give no resistance.
// A layer whose own resistance is zero (no strength, no diameter) gets the
// true depth of its top.
double EQDEPTH(RunContext& c, int p, int prop, int L, const EqDepthIn& in);

// Soft clay: the depth zeq at which the integral of the builder's loading
// resistance from the surface equals S, with
//   pu(x) = c b min(3 + gam x / c + J x / b, 9), times 0.72 under cyclic loading.
// Up to xr = 6 c b / (J c + gam b): integral 3 c b x + 0.5 (gam b + J c) x^2;
// below it 9 c b per unit depth. Negative when there is no resistance (c or b
// not above 0).
double eqDepthSoftClay(double S, double c, double b, double gam, double J, bool cyclic);

// Stiff clay without free water (codes 3 and 10), closed form.
double eqDepthStiffNW(double S, double c, double ca, double b, double gam);

}  // namespace kelmo
