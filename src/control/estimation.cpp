// Estimation points of a load case: the target-deflection search.
#include "control/estimation.h"

#include <cmath>
#include <cstddef>

#include "run/f32.h"

namespace kelmo {

std::optional<double> TARGETFACT(TargetHistory& h, double T) {
  const int n = h.count;
  if (n < 0 || n > TargetHistory::kPairs) return std::nullopt;
  auto D = [&](int i) -> double& { return h.D[static_cast<std::size_t>(i - 1)]; };
  auto F = [&](int i) -> double& { return h.F[static_cast<std::size_t>(i - 1)]; };
  double factor = 0.0;
  if (n == 0) {
    factor = 0.0;
  } else if (n == 1) {
    factor = std::fabs(D(1)) > f32(1.0e-4) ? T * F(1) / D(1) : 1.0;
  } else {
    // The newest pair into factor order; equal factors keep it after the
    // older pairs.
    for (int i = 1; i <= n - 1; ++i) {
      if (F(i) > F(n)) {
        const double dn = D(n), fn = F(n);
        for (int k = n; k > i; --k) {
          D(k) = D(k - 1);
          F(k) = F(k - 1);
        }
        D(i) = dn;
        F(i) = fn;
        break;
      }
    }
    int a = 1, b = 2;
    if (D(1) >= T) {
      a = 1;
      b = 2;
    } else if (T >= D(n)) {
      a = n - 1;
      b = n;
    } else {
      for (int j = 2; j <= n; ++j) {
        if (D(j) >= T) {
          a = j - 1;
          b = j;
          break;
        }
      }
    }
    // Equal displacements give no slope to follow.
    if (D(b) == D(a)) return std::nullopt;
    factor = F(a) + (T - D(a)) * (F(b) - F(a)) / (D(b) - D(a));
  }
  if (!std::isfinite(factor)) return std::nullopt;
  return factor;
}

}  // namespace kelmo
