// Per-case load profiles along the piles.
//
// DISTLOADNODE: the distributed lateral load of the current load case or
// combination along every pile entry, in the pile's own axes, with one point
// per node (point l at (l-1) h from the head, h the increment length of the
// entry's property), plus the axial part of global loads that acts at the
// pile head. The analysis control rebuilds it before every case
// (CASELOADS, COMBLOADS or CLRLOADS); the lateral solutions read it at their
// nodes. DISTAXIALEQ adds the axial head parts to the equivalent load at the
// cap origin.
//
// The soil-movement profiles (SOILMOVE, SOILMOVFRAC) live beside it; they are
// built per pile at every lateral solution by SOILMOVPILE (cap/soilmove.h).
//
// The routines here run on the caller's thread between cases. A pile entry
// whose property cannot be laid out in a profile (no increment, or more than
// 100) or a distributed load naming an entry outside 1 .. NPILES ends the run
// through the run abort, with the case, the load and the entry named.
#pragma once

#include <array>
#include <vector>

#include "tables/soilmove.h"
#include "run/index.h"
#include "run/limits.h"

namespace kelmo {

struct DistSets;
struct RunContext;

// Profile of one pile entry; points 1 .. n (element 0 unused).
struct DistLoadProfile {
  static constexpr int kPoints = lim::kIncrements + 1;  // 101
  int n = 0;                                  // points; 0 = no distributed load on the entry
  std::array<double, kPoints + 1> pos{};      // along the pile from the head
  std::array<double, kPoints + 1> q1{};       // intensity along pile y
  std::array<double, kPoints + 1> q2{};       // along pile z (0 in plane runs)
  double axial = 0.0;                         // axial head part: force along the pile axis at the head
};

// DISTLOADNODE: one profile per pile entry 1 .. entries() (element 0 unused);
// a run holds entries 1 .. NPILES+1.
struct DistLoadNode {
  static constexpr int kEntries = lim::kPiles + 1;
  std::vector<DistLoadProfile> pile;
  DistLoadNode() : DistLoadNode(kEntries) {}
  explicit DistLoadNode(int n) { size(n); }
  int entries() const { return static_cast<int>(pile.size()) - 1; }
  // Entries 1 .. n, no load.
  void size(int n) { pile.assign(sz(n + 1), DistLoadProfile{}); }
};

// The per-case profiles of the run context.
struct CaseProfiles {
  DistLoadNode DISTLOADNODE;
  int DLOADAXIAL = 0;  // 1 once an axial head part is accumulated for the current case
  SoilMoveTab SOILMOVE;  // with SOILMOVFRAC

  CaseProfiles() = default;
  explicit CaseProfiles(int n) : DISTLOADNODE(n), SOILMOVE(n) {}
  // The profiles of entries 1 .. n.
  void size(int n) {
    DISTLOADNODE.size(n);
    SOILMOVE.size(n);
  }
};

}  // namespace kelmo
