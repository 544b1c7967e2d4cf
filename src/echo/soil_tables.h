// The soil layer list and the soil-property curves versus depth, built from
// the soil-layer input by the echo and read by the soil lookups, the p-y
// builders, the load-transfer curves and the pile discretisation.
#pragma once

#include <array>

#include "run/limits.h"

namespace kelmo {

// SOILLAYERS: layers 1..LAYCOUNT in input order (index 0 unused).
struct SoilLayers {
  int LAYCOUNT = 0;
  std::array<int, lim::kLayersTable + 1> LAYCODE{};
  std::array<double, lim::kLayersTable + 1> LAYTOP{};  // X of the layer top (depth, positive down)
  std::array<double, lim::kLayersTable + 1> LAYBOT{};  // X of the layer bottom
};

// SOILPROF: two points per layer (2L-1 the top, 2L the bottom of layer L),
// points 1..PROFNPT (index 0 unused); internal units, angles in radians.
struct SoilProf {
  static constexpr int kPoints = 2 * lim::kLayersTable;
  using Column = std::array<double, kPoints + 1>;
  Column PROFK{};    // p-y subgrade modulus k
  Column PROFER{};   // rock modulus Er
  Column PROFGAM{};  // effective unit weight
  Column PROFX{};    // X of the point
  Column PROFSTR{};  // cohesion, rock strength or maximum stress transfer
  Column PROFPHI{};  // friction angle (radians)
  Column PROFE50{};  // eps50, or krm of weak rock
  Column PROFGAMX{}; // X of the point, for the unit-weight lookup
  Column PROFQT{};   // ultimate unit tip resistance
  Column PROFPRM{};  // J, or RQD in per cent
  Column PROFFS{};   // ultimate unit side friction
  int PROFNPT = 0;
  int PROFNPTG = 0;
};

struct SoilTables {
  SoilLayers layers;
  SoilProf prof;
};

}  // namespace kelmo
