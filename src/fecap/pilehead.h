// Final pile-head pass (PILEHEADF): the displacement of every pile point from
// the final displacement field, in the model's freedoms and in the pile
// group's axes, and the head forces of each pile at that displacement.
#pragma once

#include <array>
#include <vector>

#include "fecap/model.h"
#include "fecap/piles.h"

namespace kelmo::fecap {

struct PileHead {
  int pile = 0;
  std::array<double, 6> d{};   // model freedoms at the point
  std::array<double, 6> dp{};  // pile-group axes: T^T d
  std::array<double, 6> f{};   // head forces (pile-group axes)
  bool ok = false;             // the pile solution gave forces
};

// Nothing when PILESW <= 0 or there are no pile points. Throws ModelFailure
// when a pile solution sets the run status.
std::vector<PileHead> PILEHEADF(SlabModel& m, const std::vector<double>& totdis, PileSprings& piles);

}  // namespace kelmo::fecap
