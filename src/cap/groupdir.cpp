// Direction-dependent group factors (PMULTMOVE) and their stiffness term
// (CAPSTIFFPM).
//
// Serial code: called by the space cap solver between its pile loops, so it
// may rewrite PMULTTAB and PMULTSAVE of every entry; the pile loops only read
// them.
#include "cap/groupdir.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>

#include "numerics/fdsteps.h"
#include "numerics/kernels.h"
#include "run/f32.h"
#include "run/index.h"
#include "run/modes.h"
#include "run/tables.h"
#include "soil/lateral/groupfactors.h"

namespace kelmo {

namespace {

double signOf(double v) { return v < 0.0 ? -1.0 : 1.0; }

// A horizontal direction (a, b) of non-negative components, or none when both
// are exactly 0 or either is not finite.
bool usable(double a, double b) {
  if (!std::isfinite(a) || !std::isfinite(b)) return false;
  return !(a == 0.0 && b == 0.0);
}

// Recomputes both pairs from the layout with the signs signY, signZ and keeps the
// new Y pair in PMULTSAVE. PMULTX leaves the Y pair in PMULT/YMULT, which the
// combination then overwrites for every entry 1..np, so a pair taken from the
// cache needs to go to PMULTSAVE (Y) and PMULTZ/YMULTZ (Z) only.
void recomputePairs(RunContext& c, double signY, double signZ, int np, GroupPairCache* cache) {
  PMultTab& m = c.input.PMULTTAB;
  PMultSave& sv = c.input.PMULTSAVE;
  const auto n = sz(np);
  GroupPairCache::Pair* y = cache != nullptr ? &cache->alongY[signY < 0.0 ? 0 : 1] : nullptr;
  GroupPairCache::Pair* z = cache != nullptr ? &cache->alongZ[signZ < 0.0 ? 0 : 1] : nullptr;
  if (y != nullptr && y->made && y->pm.size() == n) {
    std::copy(y->pm.begin(), y->pm.end(), sv.PMULT.begin());
    std::copy(y->ym.begin(), y->ym.end(), sv.YMULT.begin());
  } else {
    PMULTX(c, signY);
    for (int j = 0; j < np; ++j) {
      sv.PMULT[ix(j)] = m.PMULT[ix(j)];
      sv.YMULT[ix(j)] = m.YMULT[ix(j)];
    }
    if (y != nullptr) {
      y->pm.assign(m.PMULT.begin(), m.PMULT.begin() + static_cast<std::ptrdiff_t>(n));
      y->ym.assign(m.YMULT.begin(), m.YMULT.begin() + static_cast<std::ptrdiff_t>(n));
      y->made = true;
    }
  }
  if (z != nullptr && z->made && z->pm.size() == n) {
    std::copy(z->pm.begin(), z->pm.end(), m.PMULTZ.begin());
    std::copy(z->ym.begin(), z->ym.end(), m.YMULTZ.begin());
  } else {
    PMULTY(c, signZ);
    if (z != nullptr) {
      z->pm.assign(m.PMULTZ.begin(), m.PMULTZ.begin() + static_cast<std::ptrdiff_t>(n));
      z->ym.assign(m.YMULTZ.begin(), m.YMULTZ.begin() + static_cast<std::ptrdiff_t>(n));
      z->made = true;
    }
  }
}

}  // namespace

void PMULTMOVE(RunContext& c, const std::array<double, 6>& u, const std::array<double, 6>& P, int iter,
               int torsOnly, GroupPairCache* cache) {
  const int m = c.state.GRPREDMETH;
  if (m < 1 || m > 4 || !isSpace(c.state)) return;
  const int np = std::clamp(c.state.NPILES, 0, lim::kPiles);
  const std::array<double, 2>& dir = c.solv.GRPREDMOVE;
  const bool torsLate = iter > 20 && torsOnly == 1;

  // Pairs recomputed from the layout for the sign of the movement.
  if (m == 1) {
    if (torsLate) {
      recomputePairs(c, 1.0, 1.0, np, cache);
    } else {
      recomputePairs(c, signOf(u[1]), signOf(u[2]), np, cache);
    }
  } else if (m == 3) {
    recomputePairs(c, signOf(dir[0]), signOf(dir[1]), np, cache);
  }

  // Direction of the combination.
  double a = std::fabs(u[1]);
  double b = std::fabs(u[2]);
  if (!usable(a, b)) {
    a = std::fabs(P[1]);
    b = std::fabs(P[2]);
    if (!usable(a, b)) {
      a = 1.0;
      b = 0.0;
    }
  }
  if (m == 3 || m == 4) {
    a = std::fabs(dir[0]);
    b = std::fabs(dir[1]);
    if (!usable(a, b)) {
      a = 1.0;
      b = 1.0;
    }
  }
  if (torsLate && (m == 1 || m == 2)) {
    a = 1.0;
    b = 1.0;
  }

  const double n2 = a * a + b * b;
  if (!(n2 >= DBL_MIN && n2 <= DBL_MAX)) {
    // The squares under- or overflow for extreme components: normalise by the
    // larger one first, so the direction stays exact and nothing divides by 0.
    const double s = std::max(a, b);
    a /= s;
    b /= s;
  }
  const double n = std::sqrt(a * a + b * b);
  const double cy = a / n;
  const double cz = b / n;

  PMultTab& t = c.input.PMULTTAB;
  const PMultSave& sv = c.input.PMULTSAVE;
  for (int j = 0; j < np; ++j) {
    const auto k = ix(j);
    const double yy = sv.YMULT[k] * cy, yz = t.YMULTZ[k] * cz;
    const double py = sv.PMULT[k] * cy, pz = t.PMULTZ[k] * cz;
    t.YMULT[k] = std::sqrt(yy * yy + yz * yz);
    t.PMULT[k] = std::sqrt(py * py + pz * pz);
  }
}

void CAPSTIFFPM(RunContext& c, const CapResistFn& fvec, std::array<double, 36>& Kg, const std::array<double, 6>& u,
                const std::array<double, 6>& duPrev, const std::array<double, 6>& P, int iter, int passFlag,
                int torsOnly, RunStatus& status, GroupPairCache* cache) {
  Kg.fill(0.0);

  // Steps.
  double ht = fdstep::translation(c.state.UNITSYS);
  double hr = fdstep::kRot;
  if (passFlag != 1) {
    double tn = 0.0, rn = 0.0;
    VEC6NORMS(duPrev.data(), tn, rn);
    if (100.0 * ht > tn) ht *= fdstep::kCut;
    if (rn < fdstep::kRotNormSmall) hr = fdstep::kRotSmall;
  }

  // Resisting vectors at u + h e_j (j = 1..6), then at u - h e_j.
  std::array<std::array<double, 6>, 6> Fp{};
  std::array<std::array<double, 6>, 6> Fm{};
  std::array<double, 6> h{};
  for (int j = 0; j < 6; ++j) h[ix(j)] = j < 3 ? ht : hr;
  bool failed = false;
  for (int side = 0; side < 2 && !failed; ++side) {
    for (int j = 0; j < 6; ++j) {
      std::array<double, 6> up = u;
      up[ix(j)] = side == 0 ? u[ix(j)] + h[ix(j)] : u[ix(j)] - h[ix(j)];
      PMULTMOVE(c, up, P, iter, torsOnly, cache);
      std::array<double, 6>& F = side == 0 ? Fp[ix(j)] : Fm[ix(j)];
      F.fill(0.0);
      fvec(c, up, F, status);
      if (status != 0) {
        failed = true;
        break;
      }
    }
  }

  // Leave the factors of u itself, not those of the last perturbed point.
  PMULTMOVE(c, u, P, iter, torsOnly, cache);
  if (failed) return;

  for (int j = 0; j < 6; ++j) {
    for (int i = 0; i < 6; ++i) {
      Kg[ix(j * 6 + i)] = (Fp[ix(j)][ix(i)] - Fm[ix(j)][ix(i)]) / h[ix(j)] * 0.5;
    }
  }
}

}  // namespace kelmo
