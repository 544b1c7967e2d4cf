// The soil layer list and the soil-property curves versus depth, built from
// the soil-layer input by the echo and read by the soil lookups, the p-y
// builders, the load-transfer curves and the pile discretisation; and the
// per-pile values that the p-y builders keep between calls.
#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>
#include <vector>

#include "run/limits.h"
#include "run/index.h"
#include "run/zeroed.h"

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

// Per-pile values of the lateral soil resistance, one slot per pile entry p
// (1..kPiles+1, the embedded cap included; slot 0 unused). Inside the
// parallel pile loops a pile writes only its own slots.
//   PILEZOFF(p)    ground-surface depth of the pile while the builders run,
//                  then that depth less the head depth
//   CAPLEVELP(p)   soil reaction at the head computed with the cap width
//   PUSUM(L,p)     integrated ultimate resistance of layer L along pile p
//   EQDEPVAL(L,p)  equivalent depth of the top of layer L on pile p
struct PyPileTables {
  static constexpr int kSlots = lim::kPiles + 2;
  static constexpr int kLayerSlots = lim::kLayersTable + 1;

  std::vector<double> PILEZOFF = std::vector<double>(kSlots, 0.0);
  std::vector<double> CAPLEVELP = std::vector<double>(kSlots, 0.0);

  double& PUSUM(int layer, int pile) { return pusum_.at(at(layer, pile)); }
  double PUSUM(int layer, int pile) const { return pusum_.at(at(layer, pile)); }
  double& EQDEPVAL(int layer, int pile) { return eqdep_.at(at(layer, pile)); }
  double EQDEPVAL(int layer, int pile) const { return eqdep_.at(at(layer, pile)); }

 private:
  static std::size_t at(int layer, int pile) {
    if (layer < 0 || layer >= kLayerSlots || pile < 0 || pile >= kSlots)
      throw std::out_of_range("per-pile soil table: layer or pile entry out of range");
    return ix(pile) * kLayerSlots + static_cast<std::size_t>(layer);
  }
  // Zero until written (run/zeroed.h): a run pays only for its piles.
  ZeroedArray<double> pusum_ = ZeroedArray<double>(sz(kSlots) * kLayerSlots);
  ZeroedArray<double> eqdep_ = ZeroedArray<double>(sz(kSlots) * kLayerSlots);
};

struct SoilTables {
  SoilLayers layers;
  SoilProf prof;
  PyPileTables py;  // per-pile values of the p-y builders
};

struct SoilIn;

// Builds SOILLAYERS and SOILPROF from the soil-layer input SOILIN: layers in
// input order, two profile points per layer, the properties that a layer's
// criterion does not use cleared, friction angles in radians (with the pi of
// NUMCONST). The echo calls it just before Table F.
void buildSoilTables(SoilTables& soil, const SoilIn& in, double pi);

}  // namespace kelmo
