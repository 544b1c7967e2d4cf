// Axial head response of one pile row in a plane analysis.
//
// In a plane analysis every pile entry is a row of equal piles; the plane
// residual solves one representative pile of each row. PILEAXIAL2D gives the
// axial head force of that pile for its axial head displacement from the
// entry's pile-head load-displacement curve and, with the case's AXVARSW on
// and a generated curve, the axial movement and force at every node row from
// the detailed axial solution. The curve reading, the warning records on
// unit 25 (while WARNREC is 1) and the detailed step are those of the space
// routine (headresponse.h); the plane warning texts are its own.
//
// Runs inside the parallel pile loop: it writes only the caller's arrays and
// work space, the atomic WARNCOUNTS, IERRCODE and run status, and unit 25
// under its lock (one write per warning).
#pragma once

#include <string_view>

#include "pile/headresponse.h"
#include "run/status.h"

namespace kelmo {

struct RunContext;
struct AxialWork;

// Warning texts of the plane pile head.
inline constexpr std::string_view kPlaneBearingExtended = "MAXIMUM LOAD REACHED IN BEARING  ";
inline constexpr std::string_view kPlaneBearingFailure = "APPARENT FAILURE IN BEARING     ";
inline constexpr std::string_view kPlanePulloutExtended = "MAXIMUM LOAD REACHED IN PULLOUT  ";
inline constexpr std::string_view kPlanePulloutFailure = "APPARENT FAILURE IN PULL OUT    ";

// PILEAXIAL2D: the axial head force of one pile of row `entry` for the axial
// head displacement d, before the entry's axial factor and pile count (the
// caller applies both). Both node arrays of rows are cleared first; d
// exactly 0 gives 0. Past either end of the curve: with EXTINTERP 1 the end
// load and a "MAXIMUM LOAD REACHED" warning, the routine then going on; else
// 0, an "APPARENT FAILURE" warning, and nothing more. With AXVARSW 1 and a
// generated curve (L-S curve number below 0) the detailed axial step then
// replaces the force by the head row's axial force and fills rows (the node
// forces times the entry's axial factor); w is the caller's per-thread work
// space, status goes to that step only (tip curve 32 or 33).
void PILEAXIAL2D(RunContext& c, int entry, double& force, double d, AxialWork& w, AxialNodeRows& rows,
                 RunStatus& status);

}  // namespace kelmo
