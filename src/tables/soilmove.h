// Per-pile soil-movement profiles (SOILMOVE).
//
// The soil movement of the run (SMOVIN: X coordinates and the movements
// along the global Y and Z axes) is turned, for one pile entry at a time,
// into a profile in the pile's own axes: each row holds the vertical depth
// below the pile head (input X minus the head coordinate CORX) and the two
// lateral movement components across the pile (plane analysis: component 1
// only, component 2 stays 0). The profile of an entry is rebuilt at the start
// of each of its lateral solutions and read at the nodes by SOILMOV1 and
// SOILMOV2 (soil/lateral/reduction.h).
#pragma once

#include <array>
#include <vector>

#include "run/limits.h"
#include "run/index.h"

namespace kelmo {

struct PileTab;
struct RunState;
struct SoilMoveIn;

// Profile of one pile entry; rows 1 .. n (element 0 unused).
struct SoilMoveProfile {
  static constexpr int kRows = lim::kSoilMovePoints;
  int n = 0;  // rows, the SMOVIN point count
  std::array<double, kRows + 1> depth{};  // below the pile head, increasing
  std::array<double, kRows + 1> move1{};  // component 1 (pile y)
  std::array<double, kRows + 1> move2{};  // component 2 (pile z; 0 in plane runs)
};

// SOILMOVE: one profile per pile entry 1 .. NPILES+1 (element 0 unused), and
// SOILMOVFRAC, the applied fraction of the movement (1.0 at the start of
// every load case).
struct SoilMoveTab {
  static constexpr int kEntries = lim::kPiles + 1;
  std::vector<SoilMoveProfile> pile;
  double SOILMOVFRAC = 1.0;
  SoilMoveTab() : SoilMoveTab(kEntries) {}
  explicit SoilMoveTab(int n) { size(n); }
  int entries() const { return static_cast<int>(pile.size()) - 1; }
  // Entries 1 .. n, no movement.
  void size(int n) { pile.assign(sz(n + 1), SoilMoveProfile{}); }
};

// Builds the profile of pile entry p from the current SMOVIN values `in` and
// the entry's orientation in the pile table t (plane runs, by the analysis
// dimension of s: the batter angle in ALPHA).
// An empty profile when the point count is below 1; at most 25 rows.
// Writes only profile p, so calls for different entries may run in
// parallel; it does not store pi into NUMCONST as the load routines do (a
// shared write inside the pile loops), the echo and the load routines having
// stored the same value before any analysis. An entry outside the table is
// left alone.
void SOILMOVPILE(const RunState& s, const SoilMoveIn& in, const PileTab& t, int p, SoilMoveTab& sm);

// The soil-movement input scaled to the load factor f of a cap solver's step:
// SMOVY and SMOVZ := their saved input values (SMOVYSAVE, SMOVZSAVE) times f,
// for the SMNPT points (at most 25).
void scaleSoilMovement(SoilMoveIn& in, double f);

}  // namespace kelmo
