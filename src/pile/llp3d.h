// The laterally loaded pile: one pile of a space analysis as a beam-column on
// lateral soil springs, bending in its two planes at once, for a prescribed
// head deflection and head rotation in each plane.
//
//   plane 1  bending in the pile's x-y plane: deflection along y, moment
//            about z, stiffness PSEIZ (EIBENDX), head code CONNZ, spring SPZ;
//   plane 2  bending in the x-z plane: deflection along z, moment about y,
//            stiffness PSEIY (EIBENDY), head code CONNY, spring SPY.
//
// Finite differences on the solver rows (node i of the pile in row i+3: head
// row 4, tip row n+4; rows 2, 3 and n+5, n+6 are the fictitious rows of the
// five-point stencil). The soil springs are secant moduli Es of the p-y
// curves at the resultant deflection (PYSOIL layer by layer, or SOILMODULI for
// an entry with its own user p-y set), one per row and shared by both planes;
// the bending stiffness is the section's, or with MPHIOPT > 0 the secant of
// the moment-curvature tables. The moduli are updated until no deflection
// changes by LLPTOL or more between two solves, within LLPITER solves.
//
// Threads: LLP3D runs inside the parallel pile loops. Its work arrays are the
// caller's LlpScratch (one per thread, fixed size, nothing allocated); it
// writes only its entry's soil-movement profile (SOILMOVE), the entry's
// PILEZOFF/CAPLEVELP through the p-y routines, IERRCODE (through
// setIERRCODE) and the status cell (atomics), and whole warning lines on the
// results report and the log; inside an ordered pile loop (cap/assembly.h)
// the code and the lines are kept for the pile and come out in pile order.
#pragma once

#include <array>
#include <span>

#include "tables/results.h"
#include "context/resultstore.h"
#include "run/limits.h"
#include "run/status.h"
#include "soil/lateral/py_cache.h"
#include "tables/linpiledata.h"
#include "tables/pile_tables.h"

namespace kelmo {

struct RunContext;

// A row array of the solvers: element r is row r (element 0 unused).
using LlpRows = std::array<double, lim::kNodeRows + 1>;

// Head condition of one plane, as the fictitious row above the head:
// y(3) = A + B y(5), with y(4) the head deflection.
struct LlpHeadRow {
  double A = 0.0;
  double B = 0.0;
};

// The head row relation of a plane from its connection code: 1 pinned (zero
// moment), 2 fixed (slope t), any other code a rotational spring of
// stiffness k against the head stiffness R4. y0 head deflection, t head
// rotation, h increment length. A spring relation whose denominator
// 2 R4 + h k is 0 (no stiffness at all) acts as a pinned head.
LlpHeadRow llpHeadRow(int code, double y0, double t, double h, double R4, double k);

// Elimination work of one plane solve.
struct LlpElim {
  LlpRows a{}, b{}, c{};
};

// One plane: the deflections y of rows 3 .. n+6 of a pile of n increments
// (1 .. 100) with increment length h, head deflection y0 in row 4 and the
// head relation hd, from the bending stiffness R (rows 3 .. n+6), axial
// force Q, soil modulus Es and right-hand side W (rows 4 .. n+4): the
// difference equations
//   (R y'')'' + Q y'' + Es y = W
// at rows 5 .. n+4 with zero moment and zero shear at the tip, solved by the
// pentadiagonal recursion. Returns false when a pivot or the determinant of
// the tip system is zero or not finite: the system is singular (a pile
// without bending stiffness or soil, a stiffness or modulus that overflowed)
// and y is no solution; it is still filled without a division by zero (a
// zero pivot gives a row of zero coefficients, a singular tip system zero
// deflections for the last two rows), so nothing non-finite is made here.
bool LLPPLANE(int n, double h, double y0, const LlpHeadRow& hd, const LlpRows& R, const LlpRows& Q,
              const LlpRows& Es, const LlpRows& W, LlpRows& y, LlpElim& e);

// Per-thread work arrays of LLP3D; after a call they hold the last solution
// (deflections, stiffness, moduli, loads) for the caller's result pass.
struct LlpScratch {
  std::array<LlpRows, 2> y{};      // deflections of the last solve, per plane
  std::array<LlpRows, 2> yprev{};  // deflections of the solve before
  std::array<LlpRows, 2> R{};      // bending stiffness
  std::array<LlpRows, 2> w{};      // distributed load
  std::array<LlpRows, 2> s{};      // soil movement
  std::array<LlpRows, 2> W{};      // right-hand side: w plus Es s
  LlpRows Q{};                     // axial force
  LlpRows Es{};                    // secant soil modulus, both planes
  LlpRows yr{};                    // resultant deflection
  LlpRows Esys{};                  // Es times the resultant soil movement
  LlpRows p{};                     // soil reaction from the p-y routines
  std::array<LlpRows, 2> react{};  // soil reaction Es y per plane (equivalent-spring pass)
  LlpElim elim;
  NodeVals vals;                   // per-node results of the result pass
  PyNodeCache py;                  // what PYSOIL keeps of this thread's pile between calls
  int iterations = 0;              // solves made by the last call
};

// Prescribed head displacement of the two planes: deflection and rotation.
struct LlpHeadDisp {
  double y1 = 0.0, t1 = 0.0;  // plane 1
  double y2 = 0.0, t2 = 0.0;  // plane 2
};

// Lateral head forces S and head moments M of the two planes.
struct LlpHeadForces {
  double S1 = 0.0, S2 = 0.0;
  double M1 = 0.0, M2 = 0.0;
};

// A vector (x, y, z) in the pile axes of entry p in global axes (X, Y, Z),
// through the entry's angles THETA (section about the axis), BETA (axis from
// the horizontal plane) and ALPHA (horizontal projection from Y toward Z):
// the pile axis x maps to (sin BETA, cos BETA cos ALPHA, cos BETA sin ALPHA).
void PILEROT(const PileTab& pt, int p, double x, double y, double z, double& X, double& Y, double& Z);

// One pile's column of the linear-model spring table: values[k-1] :=
// LINSPRING(p, k), the lateral spring of node k, for the n+1 nodes
// k = 1 .. n+1 of entry p (head first; n the increments of the entry's
// property). Returns n+1. Returns 0 and leaves values untouched when the
// entry lies outside the pile or spring tables, its property or increment
// count outside the property table or the node rows, or values holds fewer
// than n+1 elements. Reads only; no I/O.
int PILECOLUMN(const PileTables& piles, const LinPileData& lin, int p, std::span<double> values);

// Solves pile entry `entry` (meshed by PILEMESH) under the head displacement
// d with axial force F and torque T; dl is the head displacement in pile
// axes (axial, y, z, rotation about x, y, z). When AXVARSW is 1 and the entry's axial head curve is
// a generated one (LSCURVE 0 or below), the axial force along the pile is
// axialForce (solver rows, head in row 4) rather than F.
//
// Returns true with the head forces in out when the deflections close:
//   S = sum over rows 4 .. n+4 of (Es (y - s) - w) h, the head and tip rows
//       with half the soil term (the force at the head that holds the pile
//       against the soil, the soil movement s and the distributed load w);
//   M = -R(4) (y(3) - 2 y(4) + y(5)) / h^2.
// Returns false, out untouched, when a p-y routine sets the status (the
// status cell is left as they set it), when the entry has no valid pile
// (status 42 when clear; axialForce must hold rows 1 .. 107), when LLPITER
// solves do not close, or when a solve meets a singular system (LLPPLANE
// false):
// then the warning goes to the results report and the log (with LLPITER, or
// with the solves made when a system was singular) and IERRCODE := 1.
// SOILMODULI's IERRCODE 5 does not stop the iteration.
//
// In the result pass (PRINTPASS 1) a closed solution stores the per-node
// results of rows 4 .. n+4 into PILERES (PILERESSTORE) and the head values
// into HEADRES (HEADRESSTORE): the head force (F, S1, S2, T, -M2, M1) and
// displacement dl in pile axes and, through RG (pile axes to global, PTRANS),
// in global axes. Moments are printed negated; the shear at the head takes
// the moment above the head row as the linear extension of the moments of
// rows 4 and 5 (no deflection is solved above row 3); axialDisp holds the
// node axial displacements of the detailed axial solution (read as
// axialForce is).
// In the equivalent-spring pass (PRINTPASS 2) a closed solution fills
// EQKDATA of the entry: K1 := F; K2 := F / dl(1) when |dl(1)| > 1e-14, else
// the initial slope of the axial head curve (AXKINIT); K3 := T / dl(4)
// likewise, else TORKINIT; K4 := h; the node springs Es y / y of both planes.
bool LLP3D(RunContext& c, int entry, const LlpHeadDisp& d, double F, double T, std::span<const double, 6> dl,
           const std::array<double, 36>& RG, std::span<const double> axialForce, std::span<const double> axialDisp,
           LlpHeadForces& out, RunStatus& status, LlpScratch& s);

}  // namespace kelmo
