// The embedded pile cap as a short pile: the lateral reaction of the soil
// beside the cap (the "equivalent lateral spring" method of an embedded cap).
//
// The cap is pile entry NPILES+1: a rigid block from the cap top down over
// the cap thickness t, cut into n = CAPEMBED.NINC increments of h = t/n. Its
// lateral deflection varies linearly over the thickness; the p-y springs of
// the soil profile (PYSOIL, with the cap width as the diameter while
// CAPPILEFLAG is 1) give the secant modulus at each cap node, and the node
// reactions are integrated over the thickness into two forces and two
// moments.
//
// All of this runs on the caller's thread between the parallel pile loops:
// it writes the node tables and LAYNODES of the cap entry, CAPEMBED.capX and
// CAPPILEFLAG (1 only during the PYSOIL call, 0 again on every way out).
#pragma once

#include <array>

#include "run/status.h"

namespace kelmo {

struct RunContext;

// What one cap evaluation leaves besides its four results (for the caller's
// checks; node j = 0..n in element j).
struct CapLlpNodes {
  static constexpr int kMax = 107;
  int n = 0;     // increments
  double h = 0;  // increment length
  std::array<double, kMax> y{}, z{}, Es{}, py{}, pz{};
  double Fy = 0, Fz = 0, Ay = 0, Az = 0;  // integrals (Az with its minus sign)
};

// Lateral displacement y, rotation about z, lateral displacement z and
// rotation about y of the cap top (cap-entry axes) in; out, in this order:
// -Fy, -Fz, -Ay, -Az (force y, force z, minus moment about z, moment about
// y). Reads the cap node depths and LAYNODES that CAPRESIST sets. A non-zero
// status after PYSOIL returns at once with out = 0 and false. Increments
// outside 1 .. 106 write a message to the log, set the status to the
// internal-failure code and return false. Writes the table "REACTIONS CAP"
// to the results report on every successful evaluation.
bool CAPLLP(RunContext& c, double y, double rotz, double z, double roty, std::array<double, 4>& out,
            RunStatus& status, CapLlpNodes* nodes = nullptr);

// The reaction f (global axes, at the head of the cap entry) for the head
// displacement d (global axes) of the cap entry: places the cap nodes and
// assigns the soil layers (none when user p-y curve sets are given, so the
// cap then has no soil reaction), then CAPLLP. A cap node below the deepest
// soil layer writes the fatal block with the cap thickness as the length and
// sets the status to 3. f = 0 whenever the status is non-zero.
bool CAPRESIST(RunContext& c, std::array<double, 6>& f, const std::array<double, 6>& d, RunStatus& status);

// The reaction R at the cap origin for the cap displacement u at the origin:
// the head displacement of the cap entry is TD u, its reaction f, R = TF f.
// R = 0 when the status is non-zero.
bool CAPREACT(RunContext& c, std::array<double, 6>& R, const std::array<double, 6>& u, RunStatus& status);

}  // namespace kelmo
