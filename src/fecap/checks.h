// Checks of the cap model's deck and the location of points in the mesh.
// Numerics only: the results carry what the listing prints.
#pragma once

#include <vector>

#include "fecap/model.h"

namespace kelmo::fecap {

// CHECK1: the error numbers (increasing) of the counts: 1 NPOIN < 1;
// 2 NELEM NNODE < NPOIN; 3 NVFIX outside 0..NPOIN; 6 NNODE not 4, 8 or 9;
// 8 NMATS outside 1..NELEM; 10 NGAUS outside 1..3.
std::vector<int> CHECK1(const SlabCtl& c);

struct Check2Result {
  std::vector<int> neverAppears;             // nodes in no element, in order
  int maxFront = 0;                          // largest front (freedoms)
  int maxfront = 60;                         // MAXFRONT to use
  std::vector<std::pair<int, int>> errors;   // (error number, count), counts > 0 only
};

// CHECK2: coincident nodes (13), materials (14), connectivity (15-17),
// nodes in no element (18-20), the front width, restraints (22-24). The
// per-element front table is sized from NELEM.
Check2Result CHECK2(const SlabModel& m);

// LOCATEPT: for each point of the set, the first element (in order) whose
// isoparametric map reaches it; its coordinates become the natural
// coordinates (s, t). Newton from (0, 0) with Cramer's rule, converged when
// |ds| and |dt| are below 1e-10; s, t within 1e-9 of +-1 are accepted and
// clamped. A point in no element keeps element 0 and its coordinates.
void LOCATEPT(SlabModel& m, PointSet& pts);

}  // namespace kelmo::fecap
