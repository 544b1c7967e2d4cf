// The laterally loaded pile row of a plane analysis: the representative pile
// of one pile entry (a row of equal piles) as a beam-column on lateral soil
// springs, bending in the plane of the analysis, for a prescribed lateral
// head displacement and head rotation in pile axes.
//
// The finite-difference model and its solver are those of the space pile
// (LLPPLANE, llpHeadRow of llp3d.h) on the same solver rows (head row 4, tip
// row n+4). The plane row starts from the p-y moduli at a linear trial
// deflection (the head deflection at the head, nothing at the tip), updates
// the moduli (PYSOIL, or SOILMODULI for an entry with its own user p-y set)
// and, with MPHIOPT > 0, the bending stiffness (EIBENDX) until no deflection
// changes by LLPTOL or more between two solves, within LLPITER solves.
//
// Sign convention: the head rotation t0 is the slope dy/dx of the deflection
// along the pile axis x (downward); the returned lateral force V and head
// moment M are the forces the pile takes at its head in the directions of
// the head deflection and rotation (positive for positive y0 and t0 on a
// fixed head), so that the row's head forces carried to the cap origin are
// T (F, V, M) with the plane transformation T of the row (fvec2d.h).
//
// Threads: LLP2D runs inside the parallel row loop of FVEC2D. Its work arrays
// are the caller's Llp2dScratch (one per thread, fixed size, nothing
// allocated); it writes only its entry's soil-movement profile, the entry's
// PILEZOFF/CAPLEVELP through the p-y routines, its entry's slots of the
// result tables (result pass) and of EQKDATA (equivalent-spring pass),
// IERRCODE (through setIERRCODE) and the status cell (atomics), and whole
// warning blocks on the results report and the log.
#pragma once

#include <array>

#include "pile/headresponse.h"
#include "pile/llp3d.h"
#include "tables/results.h"
#include "context/resultstore.h"
#include "run/status.h"

namespace kelmo {

struct RunContext;

// Plane transformation of a row, column-major: T(i, j) at [(j-1)*3 + (i-1)].
// T takes head quantities in pile axes (axial, lateral, moment) to cap
// quantities at the origin (vertical, horizontal, moment about Z); its
// transpose takes the cap displacement to the head displacement in pile
// axes.
using PlaneTrans = std::array<double, 9>;

// T of entry p from its batter angle (ALPHA, radians), head X (CORX) and
// head Y (CORY): with c = cos a, s = sin a, the columns are (c, s, X s - Y c),
// (-s, c, X c + Y s) and (0, 0, 1).
PlaneTrans planeTrans(const PileTab& pt, int p);

// Work arrays of LLP2D (per thread). After a call they hold the last
// solution (rows 1 .. n+7) and, in the result pass, the stored node values.
struct Llp2dScratch {
  LlpRows y{};      // deflection of the last solve
  LlpRows yprev{};  // deflection of the solve before
  LlpRows Es{};     // secant soil modulus
  LlpRows R{};      // bending stiffness
  LlpRows Q{};      // axial force
  LlpRows W{};      // right-hand side: w, plus Es ys with soil movement
  LlpRows w{};      // distributed lateral load
  LlpRows ys{};     // soil movement
  LlpRows Esys{};   // Es times the soil movement (p-y routines)
  LlpRows p{};      // soil reaction from the last modulus update
  LlpRows trial{};  // trial deflection of the starting moduli
  LlpRows M{};      // bending moment, rows 4 .. n+5
  LlpRows V{};      // shear
  LlpRows P{};      // soil reaction Es y
  LlpElim elim;
  NodeVals vals;
  int iterations = 0;  // solves made by the last call
};

// LLP2D: row `entry` (meshed by PILEMESH2D) under the lateral head
// displacement y0 and head rotation t0 with the axial head force F (already
// times the entry's axial factor). a0 is the axial head displacement, T the
// entry's plane transformation, ax the node arrays PILEAXIAL2D gave for the
// same head displacement (read when AXVARSW is 1 and the entry's L-S curve
// number is below 1).
//
// Returns true with V and M written when the deflections close:
//   V = h times the sum over rows 4 .. n+4 of (Es (y - ys) - w), the soil
//       term taken at one half at the head and tip rows (ys the soil
//       movement, w the distributed load), so a row moving with the soil
//       carries no force;
//   M = -R(4) (y(3) - 2 y(4) + y(5)) / h^2.
// Returns false with V and M untouched when a p-y routine sets the status
// (left as they set it), when the entry has no valid pile (status 42 when
// clear), or when LLPITER solves do not close, a solve meets a zero or
// non-finite pivot (the block then names the solves made) or gives a
// deflection that is not finite: then the warning block goes to the results report and
// the log and IERRCODE := 1. SOILMODULI's IERRCODE 5 does not stop the
// iteration. The head relation is formed at every solve from the current
// head stiffness R(4).
//
// Result pass (PRINTPASS 1): the node results of rows 4 .. n+4 go to
// PILERES (PILERESSTORE) and the 14 plane head values to HEADRES
// (PILEHEADENV). Divisions by a section's I or A or by a resistance factor of
// 0 give 0. Equivalent-spring pass (PRINTPASS 2): EQKDATA of the entry: K1 :=
// F; K2 := F / a0 when |a0| exceeds the single-precision 1e-14, else the
// initial slope of the axial head curve (AXKINIT); K3 := h; the node springs
// N1, N2 (p / y of the plane).
bool LLP2D(RunContext& c, int entry, double y0, double t0, double F, double& V, double& M, RunStatus& status,
           double a0, const PlaneTrans& T, const AxialNodeRows& ax, Llp2dScratch& s);

// The 14 plane head values of entry p into HEADRES with their envelopes:
// rows 0-2 global X, Y displacement and rotation, 3-5 global X, Y force and
// moment, 6 stress, 13-15 axial and lateral displacement and rotation, 16-18
// axial and lateral force and moment, 19 stress (ENVFIRST 1: both envelope
// copies take the value first). False when a row cannot be stored (status
// set by the store).
bool PILEHEADENV(RunContext& c, int p, double X, double Y, double rot, double axialDisp, double latDisp,
                 double rotPile, double forceX, double forceY, double moment, double axialForce, double latForce,
                 double momentPile, double stress, RunStatus& status);

}  // namespace kelmo
