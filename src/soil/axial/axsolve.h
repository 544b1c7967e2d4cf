// Axial load transfer of one pile entry under a prescribed head movement.
//
// The pile is the chain of its increments, each carrying side friction from
// the t-z curves and shortening elastically under the axial force; the tip
// carries the tip q-w curve. For an assumed tip movement the pile is
// integrated from the tip up to the head; AXSOLVE adjusts the tip movement
// until the head movement equals the prescribed one, starting from the
// entry's generated load-settlement curve in AXLSTAB.
//
// Runs inside the parallel pile loops: it reads the shared tables, writes
// only the caller's node arrays and, through its atomic word, IERRCODE.
#pragma once

#include <span>

#include "run/status.h"
#include "soil/axial/tzpile.h"

namespace kelmo {

struct RunContext;
struct PileTables;
struct RunState;

// Geometry of the integration of an entry: n increments of length dl along
// the pile and dv in depth (the vertical projection when BATTERADJ is 1),
// the head depth, the pile length L and its vertical extent Lv, and the side
// area As = 3.1416 D dl of an increment.
struct AxialGeometry {
  int n = 0;
  double L = 0.0, Lv = 0.0, dl = 0.0, dv = 0.0, headX = 0.0, As = 0.0;
  // Depth and distance from the head of the middle of increment i (from the
  // tip, 1-based).
  double depthMid(int i) const { return headX + Lv - (i - 0.5) * dv; }
  double alongMid(int i) const { return L - (i - 0.5) * dl; }
};
AxialGeometry axialGeometry(const PileTables& pt, const RunState& st, int entry, int prop, const AxialWork& w);

// Readings of the work arrays.
// Tip load at tip movement mv: linear between the tip points that bound it,
// along the last segment beyond the last point; 0 at or before the first.
double tipLoadAt(const AxialWork& w, double mv);
// Unit side friction at depth x for movement mv: linear in depth between
// the curves of the depth points around x; 0 above the first point, the
// last curve below the last point.
double sideFrictionAt(const AxialWork& w, double x, double mv);
// EA at distance s from the head: linear between the section bounds around
// s; the last value below the last bound.
double axialStiffnessAt(const AxialWork& w, double s);

// Fixed-point repetitions allowed for the movement at the middle of an
// increment.
constexpr int kAxInnerLimit = 200;

// One pile evaluation: from tip movement tipMove and tip force tipForce,
// integrates up the increments; nodeMove and nodeForce (at least n+1
// values) receive the values of node 1 (the tip, element 0) to node n+1
// (the head, element n). Returns false when an increment's middle movement
// did not settle within kAxInnerLimit repetitions (the values of its last
// repetition are kept).
bool AXPILEEVAL(const AxialGeometry& g, const AxialWork& w, double tipMove, double tipForce,
                std::span<double> nodeMove, std::span<double> nodeForce);

// The axial movement and force at the nodes of an entry for the prescribed
// head movement d (positive downward), from the curves that TZPILECURVES
// and QWTIPCURVE built in w. nodeMove and nodeForce are node-row arrays
// (element r is row r, element 0 unused; row 4 the head, row 4 + n the
// tip); rows 4 to 4 + n are written.
//
// Not run (nothing written) when the status is set or the curves are not
// complete. The search starts from the tip movement that the generated
// load-settlement curve of the entry (LSCURVE -k: row k of AXLSTAB) gives
// at d; an entry without one starts from a tip movement equal to d. Its
// bracket is made of the pile's own evaluations only (a stored curve built
// with other tip rules need not enclose the answer). A head movement beyond
// either end of the stored curve is extrapolated: the search goes on past
// the end point, where the tip curve continues along its last segment and
// the t-z curves hold their last values. A search that does not meet the tolerance within 26
// passes, or an increment whose movement does not settle, sets IERRCODE to 4
// (the node arrays keep the last evaluation).
void AXSOLVE(RunContext& c, int entry, int prop, double d, RunStatus& status, const AxialWork& w,
             std::span<double> nodeMove, std::span<double> nodeForce);

}  // namespace kelmo
