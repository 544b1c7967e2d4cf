// Loads at the origin of the cap axes: the resultant of a load case or a
// load combination (EQLOAD) and the specified point of a load case (SPECPT).
//
// EQLOAD holds six values in cap order: forces along X (vertical), Y, Z, then
// moments about X, Y, Z. In plane analysis slots 1, 2 and 6 (vertical force,
// horizontal force, moment about Z) are filled and slots 3 to 5 are 0.
// Case and combination numbers are 1-based; the tables are the run's load
// table (LOADTAB) and its option words (the analysis dimension).
#pragma once

#include <array>

namespace kelmo {

struct LoadTab;
struct RunState;

// The specified point of a load case as the cap solvers use it.
struct SpecPt {
  // Per degree of freedom: 0 displacement prescribed, 1 load prescribed (the
  // input value is kept). Space: global order X, Y, Z, rotation about X, Y, Z;
  // plane: slots 1, 2 and 6 (slots 3 to 5 are not written).
  std::array<int, 6> flag{};
  // Loads at the point. Space: global order; plane: vertical, horizontal,
  // moment in slots 1 to 3.
  std::array<double, 6> load{};
  // Prescribed displacements, global order (plane: slots 1, 2 and 6).
  std::array<double, 6> disp{};
  // X, Y, Z of the point (plane: X, Y).
  std::array<double, 3> coord{};
};

// Resultant of the case's concentrated loads at the origin, times the case's
// scale factor; six zeros for a case defined at a specified point and for a
// case number outside 1..NLOADCASE.
void EQLOADCASE(const LoadTab& lt, const RunState& s, int caseNo, std::array<double, 6>& eq);

// Sum over the members of a combination of the member's factor times the
// member case's resultant; zero without members.
void EQLOADCOMB(const LoadTab& lt, const RunState& s, int combNo, std::array<double, 6>& eq);

// The specified point of a load case, scaled by the case's scale factor, and
// its loads moved to the origin in eq. Clears eq and the values of sp; a case
// without a specified point (switch other than 1) leaves them at zero and the
// flags untouched.
void SPECPOINT(const LoadTab& lt, const RunState& s, int caseNo, std::array<double, 6>& eq, SpecPt& sp);

}  // namespace kelmo
