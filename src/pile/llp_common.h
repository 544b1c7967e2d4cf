// The pieces the two laterally loaded pile solutions share: the space pile
// (LLP3D, two planes) and the pile row of a plane analysis (LLP2D, one
// plane) check their entry, load the soil movement and distributed load,
// build the axial force and bending stiffness rows, update the moduli
// through PYSOIL and run the same iteration of the moduli; their result
// passes read the same resistance factors and moments.
//
// Rows follow the solver convention of llp3d.h (head row 4, tip row n+4).
// Everything here runs inside the parallel pile loops, under the same rules
// as its callers: it writes only the caller's rows, the entry's
// soil-movement profile, IERRCODE (through setIERRCODE), the status cell and
// whole warning lines.
#pragma once

#include <span>

#include "pile/llp3d.h"
#include "run/status.h"

namespace kelmo {

struct RunContext;
struct LoadTab;
struct MphiTables;
struct PileTab;
struct RunState;
struct SolvCtl;

// One pile entry of a solve: its property, increment count and length.
struct LlpPile {
  int entry = 0;
  int prop = 0;
  int n = 0;       // increments: head row 4, tip row n+4
  double h = 0.0;  // increment length
  int tip() const { return n + 4; }
};

// The entry, its property and its increments into pile; false with status
// 42 (when clear) for an entry, property or increment count outside the
// tables, an engine fault that the pile loops report and never throw.
bool llpCheckedPile(const RunContext& c, int entry, RunStatus& status, LlpPile& pile);

// The entry takes its soil springs from its own user p-y set (USERPYOPT 1
// and a set number PYSET above 0) through SOILMODULI.
bool llpUserPySet(const RunState& st, const PileTab& pt, int entry);

// The axial force and movement along the pile come from the entry's axial
// solution: AXVARSW 1 and a generated axial head curve (LSCURVE 0 or below).
bool llpAxialAlongPile(const SolvCtl& sv, const PileTab& pt, int entry);

// The warning of a solution that does not close after `limit` solves, on
// the results report and the log, and IERRCODE := 1.
void llpNoClosure(RunContext& c, int limit, int entry);

// The soil movement (with a soil-movement profile; ys2 of the second plane
// when given) and the distributed load (w2 likewise) of the entry's rows.
// True when the entry has a distributed load.
bool llpLoadRows(RunContext& c, int entry, LlpRows& ys1, LlpRows* ys2, LlpRows& w1, LlpRows* w2);

// Axial force Q and bending stiffness of rows 3 .. n+6 (the rows beyond the
// head and the tip take the head and tip node's): Q the head force F, or
// with an axial solution the force of its node rows (axialForce, solver
// rows); Rz from the section's EIz, Ry (when given) from its EIy.
void llpStiffnessRows(const RunContext& c, const LlpPile& pile, double F, bool axVar,
                      std::span<const double> axialForce, LlpRows& Q, LlpRows& Rz, LlpRows* Ry);

// The p-y moduli Es, reactions p and Es ys (Esys) at the deflections y
// through PYSOIL, with the soil movement ys1 (and ys2 of the second plane,
// when given) and the thread's node cache (when given).
void llpPySoil(RunContext& c, const LlpPile& pile, const LlpRows& y, const LlpRows& ys1, const LlpRows* ys2,
               LlpRows& Es, LlpRows& Esys, LlpRows& p, RunStatus& status, PyNodeCache* cache);

// True when no deflection of rows 4 .. t moved by tol or more between the
// solves y and yprev.
bool llpSettled(const LlpRows& y, const LlpRows& yprev, int t, double tol);

// What the deflections of one solve show.
enum class LlpCheck { open, settled, notFinite };

// When the moduli iteration updates the bending stiffness and how many
// solves it may make: MPHIOPT > 0 with EIPREVSW 1 (before every solve) or 0
// (after it), and LLPITER.
struct LlpIterControl {
  bool bendBefore = false;
  bool bendAfter = false;
  int limit = 0;
};
LlpIterControl llpIterControl(const MphiTables& mt, const SolvCtl& sv);

// The moduli iteration: `bend()` updates the secant bending stiffness as
// ctl says; `solve()` solves the planes (false: a singular system);
// `check()` tells the deflections; `update()` gives new moduli and
// right-hand sides (false: a p-y routine set the status). The solution
// closes when the deflections have settled after a second solve or later.
// It fails, with the no-closure warning naming the solves made, on a
// singular system; with the warning naming LLPITER on deflections that are
// not finite or do not settle within LLPITER solves; without a warning when
// update() fails. iterations counts the solves made.
template <class Bend, class Solve, class Check, class Update>
bool llpIterate(RunContext& c, int entry, const LlpIterControl& ctl, int& iterations, Bend bend, Solve solve,
                Check check, Update update) {
  for (int it = 1;; ++it) {
    if (ctl.bendBefore) bend();
    const bool solved = solve();
    iterations = it;
    // A singular difference system has no deflections to close on: the
    // solution fails as one that does not close, after the solves made.
    if (!solved) {
      llpNoClosure(c, it, entry);
      return false;
    }
    if (ctl.bendAfter) bend();
    const LlpCheck k = check();
    // A deflection that is not finite never closes and must not reach the
    // moduli.
    if (k == LlpCheck::notFinite) {
      llpNoClosure(c, ctl.limit, entry);
      return false;
    }
    if (it != 1 && k == LlpCheck::settled) return true;
    if (it + 1 > ctl.limit) {
      llpNoClosure(c, ctl.limit, entry);
      return false;
    }
    if (!update()) return false;
  }
}

// The resistance factors of bending and shear of the load combination in
// force (both 0 without one).
struct LlpResistFactors {
  int comb = 0;  // ICOMB
  double bend = 0.0;
  double shear = 0.0;
};
LlpResistFactors llpResistFactors(const LoadTab& lt);

// Bending moments M = -R y'' of rows 4 .. t+1.
void llpMoments(const LlpRows& y, const LlpRows& R, int t, double h, LlpRows& M);

}  // namespace kelmo
