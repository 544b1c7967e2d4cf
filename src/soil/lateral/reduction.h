// Depth-dependent modifiers of the lateral soil response of a pile:
// reduction-factor sets along depth (REDFACSET, a p-factor and a y-factor at
// each point of a set) and the soil movement at the nodes of a pile, read
// from the pile's SOILMOVE profile (cap/soilmove.h).
//
// Every routine here only reads the shared tables and writes the caller's
// arrays and out arguments, so all of them may run inside the parallel pile
// loops. Per-node arrays are 1-based: a[i] is node i (node 1 the pile head,
// element 0 unused); a pile of n increments has nodes 1 .. n+1.
#pragma once

#include <span>

#include "tables/soilmove.h"
#include "tables/pile_tables.h"
#include "tables/input_tables.h"

namespace kelmo {

// The p-factor fp and the y-factor fy of reduction-factor set `set` at the X
// coordinate x: linear between the two points of the set around x, the
// factors of a point where x equals its depth, and 1 and 1 above the first
// point, below the last, for a set number outside 1 .. RFNSET, for a set
// without points and for a NaN x.
void REDFACAT(const RedFacTab& rf, int set, double x, double& fp, double& fy);

// The factors of pile entry E at the X coordinate x through its set RFLSET(E)
// (returned in `set`; 0 for none, and 1 and 1 for the factors).
void PYREDFAC(const PileTab& pt, const RedFacTab& rf, int E, int& set, double x, double& pf, double& yf);

// Soil movement at the nodes of pile entry E, component 1 (SOILMOV1) or 2
// (SOILMOV2), times SOILMOVFRAC, with its sign (the direction of the
// movement). m[i] for node i = 1 .. n+1, n the increments of the entry's
// property; nodes that do not fit into m are not written. A node above the
// ground surface, above the first or below the last profile depth gets 0;
// between two profile points the movement is linear in depth. A node within
// the rounding allowance of the pile's length (pyReachTolerance) above the
// first or below the last depth counts as lying at it and takes its value.
// Node depths are compared with the profile in the same frame (depth below
// the pile head).
void SOILMOV1(const PileTables& pt, const SoilMoveTab& sm, int E, std::span<double> m);
void SOILMOV2(const PileTables& pt, const SoilMoveTab& sm, int E, std::span<double> m);

// Set a[1] .. a[n+1] to 0 (n the increments of the property of entry E);
// nothing when there is no node. Three names for the three per-node work
// arrays of the lateral solutions.
void CLRNODE1(const PileTables& pt, int E, std::span<double> a);
void CLRNODE2(const PileTables& pt, int E, std::span<double> a);
void CLRNODE3(const PileTables& pt, int E, std::span<double> a);

}  // namespace kelmo
