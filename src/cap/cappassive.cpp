// Passive resistance of the embedded cap and its central-difference tangent.
//
// Serial code on the cap solver's thread: it writes only the three run-wide
// words of c.solv; the per-pile values it reads are written by the pile loops
// that fvec runs and that have ended when fvec returns.
#include "cap/cappassive.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "numerics/kernels.h"
#include "pile/headforces.h"
#include "run/f32.h"
#include "run/index.h"
#include "run/limits.h"
#include "run/modes.h"
#include "run/tables.h"

namespace kelmo {

namespace {

// Resultant force F and moment M of the passive pressure on the cap for the
// mean head offset a and the mean cap-level value q.
void passiveResultant(double a, double q, double t, double g, double& F, double& M) {
  F = 0.0;
  M = 0.0;
  if (!(a < -f32(1e-6))) return;
  double e = std::fabs(a);
  double f = 0.0;
  if (e > t) {
    f = (e - t) * q / e;  // e >= 1e-6 here
    e = t;
  }
  F = (q + f) * e / 2.0;
  M = ((e / 2.0 - g) * f + (q - f) * (e / 3.0 - g) / 2.0) * e;
}

}  // namespace

void CAPPASSIVE(RunContext& c, const CapResistFn& fvec, std::array<double, 6>& P, const std::array<double, 6>& u,
                RunStatus& status) {
  P.fill(0.0);
  const double lat = std::sqrt(u[1] * u[1] + u[2] * u[2]);
  c.solv.CAPLATDISP = lat;
  if (!hasPassiveCap(c.state)) return;

  // The pile solutions at u refresh PILEZOFF and CAPLEVELP.
  if (fvec) {
    std::array<double, 6> unused{};
    fvec(c, u, unused, status);
  }

  const int np = std::clamp(c.state.NPILES, 0, lim::kPiles);
  double a = 0.0;
  double q = 0.0;
  if (np > 0) {
    const PyPileTables& py = c.soil.py;
    for (int p = 1; p <= np; ++p) {
      a += py.PILEZOFF[ix(p)];
      q += py.CAPLEVELP[ix(p)];
    }
    a /= np;
    q /= np;
  }
  c.solv.CAPZOFFAVG = a;
  c.solv.CAPLEVELAVG = q;
  if (np == 0) return;

  double F = 0.0;
  double M = 0.0;
  passiveResultant(a, q, c.solv.CAPTHICK, c.piles.PILETAB.HEADX[ix(np)], F, M);

  if (!(lat > f32(1e-14))) return;
  const double r = std::fabs(u[1]) / (std::fabs(u[1]) + std::fabs(u[2]));
  const double sY = u[1] >= 0.0 ? -1.0 : 1.0;
  const double sZ = u[2] >= 0.0 ? -1.0 : 1.0;
  P[1] = F * r * sY;
  P[5] = -M * r * sY;
  P[2] = F * (1.0 - r) * sZ;
  P[4] = M * (1.0 - r) * sZ;
}

void CAPSTIFFFD(RunContext& c, const CapResistFn& fvec, std::array<double, 36>& K, const std::array<double, 6>& u,
                const std::array<double, 6>& du, int iter, int passFlag, RunStatus& status) {
  // The step rule of the pile-head stiffness.
  const HeadSteps steps = headSteps(c.state.UNITSYS, std::span<const double, 6>(du), iter, passFlag);
  const double ht = steps.hT;
  const double hr = steps.hR;

  std::array<double, 6> s{};
  for (int k = 0; k < 6; ++k) s[ix(k)] = k < 3 ? ht : hr;

  // Plus displacements first, then minus ones, one component at a time.
  std::array<std::array<double, 6>, 6> Pp{};
  std::array<std::array<double, 6>, 6> Pm{};
  for (int side = 0; side < 2; ++side) {
    for (int k = 0; k < 6; ++k) {
      std::array<double, 6> up = u;
      up[ix(k)] = side == 0 ? u[ix(k)] + s[ix(k)] : u[ix(k)] - s[ix(k)];
      CAPPASSIVE(c, fvec, side == 0 ? Pp[ix(k)] : Pm[ix(k)], up, status);
    }
  }

  for (int k = 0; k < 6; ++k) {
    for (int i = 0; i < 6; ++i) {
      K[ix(k * 6 + i)] = (Pp[ix(k)][ix(i)] - Pm[ix(k)][ix(i)]) / (2.0 * s[ix(k)]);
    }
  }
}

}  // namespace kelmo
