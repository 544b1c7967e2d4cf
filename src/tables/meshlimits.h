// Bounds of the flexible-cap mesh, checked where the input reads NX and NY.
//
// NX and NY are each at most 100, and NX x NY at most 2500 elements. The
// model keeps every reduced equation of its frontal solution in memory (and
// writes them to fort2): 6 x NPOIN equations of the front width each, with
// NPOIN = (2 NX + 1)(NY + 1) + NY (NX + 1) and a largest front of 12 NX + 36
// variables, besides 48 x 48 tangent values per element. A 50 x 50 mesh
// (7701 nodes, 46206 equations, front 636) holds about 240 MB of equations
// and 46 MB of tangents; 100 x 25 about 460 MB of equations.
#pragma once

namespace kelmo::fecap {

constexpr int kMaxMeshDivisions = 100;  // elements along the length or the width
constexpr int kMaxMeshElements = 2500;  // elements of the mesh

// The model's decks and listing write every coordinate (mesh nodes, pile
// heads, the load points of a torsion) in fixed fields, the narrowest F10.4:
// a coordinate in the model's length unit (in or m) must lie strictly within
// these, after rounding to four places.
inline constexpr double kCoordLow = -9999.99995, kCoordHigh = 99999.99995;
constexpr bool coordCarried(double v) { return v > kCoordLow && v < kCoordHigh; }

}  // namespace kelmo::fecap
