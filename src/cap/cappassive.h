// Passive resistance of an embedded pile cap (equivalent lateral load method).
//
// The soil in front of an embedded cap pushes back on it with a force that
// depends only on the direction of the cap's horizontal movement. Its size
// comes from two per-pile values that the p-y builders leave during each pile
// solution (c.soil.py, slot p for pile p):
//   PILEZOFF(p)   distance from the pile head down to the ground line,
//                 negative when the ground line lies above the head
//   CAPLEVELP(p)  soil value at the cap level, taken with the cap width as
//                 the diameter (the builders' cap pass of an equivalent
//                 lateral load, capLevelCurve)
// With a = mean PILEZOFF and q = mean CAPLEVELP over piles 1..NPILES, the cap
// of thickness t = CAPTHICK carries, when a < -1e-6 (heads e = |a| below the
// ground line), a pressure growing linearly from 0 at the ground line to q at
// the head level: a trapezoid from f = (e - t) q / e at the cap top to q when
// e > t (e is then cut to t), else a triangle. With g the head X of entry
// NPILES:
//   F = (q + f) e / 2,   M = ((e/2 - g) f + (q - f)(e/3 - g)/2) e.
// The force is shared between Y and Z in proportion |u2| : |u3| and always
// opposes the movement:
//   r = |u2| / (|u2| + |u3|), sY = -1 (u2 >= 0) or +1, sZ likewise for u3,
//   P2 = F r sY, P6 = -M r sY, P3 = F (1 - r) sZ, P5 = M (1 - r) sZ.
//
// Both routines run on the space cap solver's thread between its pile loops
// (each resisting-vector call runs its own loop); they write the run-wide
// CAPZOFFAVG, CAPLEVELAVG and CAPLATDISP of c.solv, which later pile solutions
// read.
#pragma once

#include <array>

#include "cap/groupdir.h"
#include "run/status.h"

namespace kelmo {

struct RunContext;

// Passive force P (six components at the cap origin, X, Y, Z, rotations about
// X, Y, Z) for the cap displacement u. fvec (the space solver's resisting
// vector) is run first at u only so that the pile solutions refresh PILEZOFF
// and CAPLEVELP for this displacement; its force is discarded. An empty fvec
// uses the values stored. A failing pile solution leaves its code in status
// and IERRCODE; P is still formed from the per-pile values present.
// CAPLATDISP := sqrt(u2^2 + u3^2); P = 0 when it is not above 1e-14 (no
// direction), when CAPPASSOPT is not above 0 (no embedded cap: then fvec is
// not run and the two averages are left alone), or when there are no piles.
void CAPPASSIVE(RunContext& c, const CapResistFn& fvec, std::array<double, 6>& P, const std::array<double, 6>& u,
                RunStatus& status);

// Tangent of the passive force by central differences, K 6x6 column-major
// (K(i,k) = dP(i)/du(k) at K[(k-1)*6 + (i-1)]). u is returned unchanged; du is
// the last Newton increment, iter the iteration number within the load step.
// Steps: translation ht = 1e-7 (metre/kN: 1e-7 x 0.0254), rotation hr = 1e-11.
// With passFlag 1 these stand; otherwise in iterations 1 and 2 ht is cut by
// 1e-4, and from iteration 3 on ht is cut by 1e-4 when 100 ht exceeds the norm
// of du's translations and hr is 1e-13 when the norm of du's rotations is
// below 1e-9. The six plus displacements are evaluated first, then the six
// minus ones, so the run-wide averages and CAPLATDISP end with the values at
// u - hr e6. The steps never vanish, so no division by zero can occur.
void CAPSTIFFFD(RunContext& c, const CapResistFn& fvec, std::array<double, 36>& K, const std::array<double, 6>& u,
                const std::array<double, 6>& du, int iter, int passFlag, RunStatus& status);

}  // namespace kelmo
