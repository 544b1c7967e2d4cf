// Node values of the lateral pile solutions, evaluated in every iteration:
//
//   EIBENDX, EIBENDY  secant bending stiffness from the moment-curvature
//                     tables (MPHITAB) of the sections along the pile;
//   DLOADNODE1/2      the distributed lateral load (DISTLOADNODE) at the nodes;
//   SOILMODULI        secant soil moduli and soil reactions of a pile entry
//                     that takes its springs from its own user p-y curve set
//                     (in place of the p-y dispatcher PYSOIL).
//
// Row arrays follow the solver-row convention: element r is row r, node i of
// the pile is row i+3 (head in row 4, tip in row n+4 for n increments); rows
// 1 to 3 and those past the tip are the fictitious rows of the stencil. The
// lateral solvers' work arrays of 107 rows (108 elements, element 0 unused)
// fit every pile. Node arrays (DLOADNODE) are indexed by node: element j is
// node j, element 0 unused.
//
// Everything here runs inside the parallel pile loops: a call writes only
// the caller's arrays and, for SOILMODULI, PILEZOFF and CAPLEVELP of its own
// entry and IERRCODE. Nothing is allocated. An array too short for the pile
// is an engine fault (RunAbort with kStatusInternal), never met with the
// solvers' 107-row arrays.
#pragma once

#include <span>

#include "tables/profiles.h"
#include "tables/pile_tables.h"

namespace kelmo {

struct RunContext;
struct MphiTables;

// Secant bending stiffness of table t on level L at the curvature phi: the
// secant of the second point for a curvature at or below the first point;
// between two points the moment interpolated linearly in curvature over phi;
// beyond the last point the last moment over phi. A level with fewer than two
// points, or whose second point has no curvature, gives no stiffness: `keep`
// is returned.
double mphiLevelEI(const MphiTables& mt, int t, int L, double phi, double keep);

// Secant bending stiffness of table t at the axial load P and the curvature
// phi: on the level of P (the first level at or below the first load, the
// last at or above the last load), linear in the axial load between the two
// levels around P. `keep` stands for a level without points, and is returned
// for a table without levels.
double mphiTableEI(const MphiTables& mt, int t, double P, double phi, double keep);

// For rows 4 .. n+4 of pile entry `entry`: where the section at the node has
// a moment-curvature table for bending about the first pile axis (PSMPHIX;
// EIBENDY: the second axis, PSMPHIY), EI(row) := the secant stiffness of that
// table at the axial load P and the node's curvature |Y(r+1) - 2 Y(r) +
// Y(r-1)| / h^2 (h the increment length; below 1e-15 taken as 0). Rows
// without a table keep their EI. Y holds the deflections of the matching
// plane and must reach row n+5; EI row n+4.
void EIBENDX(const RunContext& c, int entry, double P, std::span<double> EI, std::span<const double> Y);
void EIBENDY(const RunContext& c, int entry, double P, std::span<double> EI, std::span<const double> Y);

// One lateral component of a distributed-load profile: `count` points, point
// l at the distance pos[l] from the pile head with the intensity val[l]
// (l = 1 .. count, element 0 unused), in increasing distance.
struct LoadProfileView {
  int count = 0;
  std::span<const double> pos;
  std::span<const double> val;
};

// The load of the profile at the nodes j = 1 .. n+1 of pile entry `entry`
// (out[j]; node j at the distance NODEALONG(j) - head X from the head): 0
// before the first point and after the last one, and everywhere for a
// profile without points; linear between two points; the mean of two points
// less than 1e-5 apart. A node within 1e-5 beyond an end of the profile
// takes the end's value. Needs n+2 elements in out.
void DLOADNODE(const PileTables& pt, int entry, const LoadProfileView& prof, std::span<double> out);

// Component 1 (pile y) and component 2 (pile z) of the entry's profile in
// DISTLOADNODE at its nodes.
void DLOADNODE1(const PileTables& pt, const DistLoadNode& dl, int entry, std::span<double> out);
void DLOADNODE2(const PileTables& pt, const DistLoadNode& dl, int entry, std::span<double> out);

// Soil moduli of pile entry `entry` from its user p-y curve set (the absolute
// value of its P-Y CURVE number), for rows 4 .. n+4:
//   y     the lateral deflection (the resultant in space analysis);
//   Es    out: secant soil modulus, interpolated in depth between the two
//         curves around the node (extrapolated above the first one), never
//         below 0; 0 above the ground line (node position below 0);
//   s1,s2 soil movement components (read when SMOVIN has points; s2 may be
//         empty in plane analysis);
//   Esys  out: Es times the movement magnitude (with soil movement, during the
//         analysis; may be empty without soil movement);
//   p     out: soil reaction, from the deeper curve, against the relative
//         displacement.
// The group multipliers PMULT/YMULT of the entry and its reduction factors
// (REDFACOPT 1, at the distance from the head) apply. For the equivalent
// lateral load of an embedded cap (capLevelCurve) the cap-level resistance
// at 0.99 head X and the deflection CAPLATDISP is stored in CAPLEVELP of the
// entry first. When the set's last curve lies above a node the message is
// written to the results report and the log, IERRCODE := 5 and the call
// returns (rows from that node on keep their values).
void SOILMODULI(RunContext& c, int entry, std::span<const double> y, std::span<double> Es,
                std::span<const double> s1, std::span<const double> s2, std::span<double> Esys,
                std::span<double> p);

}  // namespace kelmo
