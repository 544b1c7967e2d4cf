// The per-case load profiles (tables/profiles.h) built from the input load
// tables before every case, and the distributed-load set lookup.
#pragma once

#include <array>
#include <vector>

#include "tables/profiles.h"

namespace kelmo {

struct RunContext;
struct LoadTab;
struct DistSets;
struct PileTab;
struct PileProps;

// The pile entries the distributed loads are laid out on: the pile table's
// heads (CORX, CORY, CORZ), angles in radians (ALPHA, BETA, THETA; plane:
// the batter ALPHA) and PROPNO, the properties' NINC and PLENGTH, in the
// internal units; entries 1 .. npiles carry loads.
struct DistLoadPiles {
  const PileTab& table;
  const PileProps& props;
  int npiles = 0;
  bool space = true;
};

// Whether a load number names a load case or a load combination.
enum class DistLoadSource { kCase, kCombination };

// Clears the profiles of entries 1 .. npiles (the run's NPILES): point count,
// axial head part and both lateral components of all 101 points (positions
// stay). DLOADAXIAL is not touched.
void CLRLOADS(DistLoadNode& d, int npiles);

// Adds the distributed loads of load case caseNo, each times `factor`, to the
// profiles. A load of AXIS 0 gives its set values in the pile axes; any other
// AXIS gives them along global Y and Z: they are rotated into the pile axes
// and, when the case's axial option is 1, their part along the pile axis is
// summed over the increments into the axial head part (DLOADAXIAL := 1).
// Entries INI_PILE .. END_PILE (0: INI_PILE) in steps of INC_PILE; a step of
// 0 visits the first and the last entry only. Nothing for a case number
// outside 1 .. NLOADCASE. Stores the exact pi into NUMCONST.
void DISTLOADS(RunContext& c, int caseNo, double factor);

// The profiles of one load case: CLRLOADS, DLOADAXIAL := 0, then the case's
// distributed loads times its scale factor.
void CASELOADS(RunContext& c, int caseNo);

// The profiles of one load combination: CLRLOADS, DLOADAXIAL := 0, then for
// each member in order its case's loads times the case's scale factor times
// the member's combination factor.
void COMBLOADS(RunContext& c, int combNo);

// Adds the axial head parts of entries 1 .. NPILES, as forces along the pile
// axes at the pile heads, to eq at the cap origin (space: six slots; plane:
// slots 1, 2 and 6). Nothing unless DLOADAXIAL > 0 and NPILES > 0. Stores the
// exact pi into NUMCONST.
void DISTAXIALEQ(RunContext& c, std::array<double, 6>& eq);

// What CASELOADS (or COMBLOADS) and then DISTAXIALEQ add to eq for load case
// (or combination) n, computed by the same layout on scratch profiles from
// the tables given instead of the run context's: for a check that judges the
// load at the cap origin as the analysis will compute it, before the
// analysis has built its own tables. Ends the run through the run abort
// where CASELOADS would.
void DISTAXIALLOAD(const LoadTab& lt, const DistSets& ds, const DistLoadPiles& piles, DistLoadSource source, int n,
                   std::array<double, 6>& eq);

// Load of distributed-load set `set` of ds (DISTSETS) at the distance s from
// the pile head:
// 0 for a set number outside the table or a set of fewer than 2 points, and
// outside the set's depth range; the end values within 1e-8 of the first or
// last depth; linear between the two points around s otherwise.
double DISTSETLOAD(const DistSets& ds, int set, double s);

}  // namespace kelmo
