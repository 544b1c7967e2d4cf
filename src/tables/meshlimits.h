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

#include <array>

namespace kelmo::fecap {

constexpr int kMaxMeshDivisions = 100;  // elements along the length or the width
constexpr int kMaxMeshElements = 2500;  // elements of the mesh

// The model's decks and listing write every coordinate (mesh nodes, pile
// heads, the load points of a torsion) in fixed fields, the narrowest F10.4:
// a coordinate in the model's length unit (in or m) must lie strictly within
// these, after rounding to four places.
inline constexpr double kCoordLow = -9999.99995, kCoordHigh = 99999.99995;
constexpr bool coordCarried(double v) { return v > kCoordLow && v < kCoordHigh; }

// The value the model reads back from a field of its numeric deck: a real
// in an E13.5 field (five significant digits: the material values, pile
// heads and load points), a mesh node coordinate in an F12.4 field (four
// places). The deck writer writes its values through these, and the input
// checks the same values, so the two cannot disagree. NaN when the field
// cannot show the value.
double deckReal(double v);
double deckNodeCoord(double v);

// The outline of the cap's mesh in the cap's axes, as the deck's node
// coordinates carry it: Y (along the length) from yLow to yHigh, Z (across
// it) from zLow to zHigh. The mesh spans P1 -+ length/2 and -P2 -+ width/2
// (the width as the input gives it) in NX by NY elements.
struct CapOutline {
  double yLow = 0.0, yHigh = 0.0, zLow = 0.0, zHigh = 0.0;
  bool holds(double y, double z) const { return y >= yLow && y <= yHigh && z >= zLow && z <= zHigh; }
};
CapOutline capOutline(double P1, double P2, double length, double width, int NX, int NY);

// A torsion about X is carried by eight forces on a circle about the origin
// of radius r = min(length, width, thickness): its points (Y, Z) in the
// order of the deck's load records.
double torsionRingRadius(double length, double width, double thickness);
std::array<std::array<double, 2>, 8> torsionRingPoints(double r);

}  // namespace kelmo::fecap
