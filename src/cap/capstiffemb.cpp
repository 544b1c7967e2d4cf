/*
 * Builds the embedded cap's 6x6 tangent by central differences of the cap reaction (CAPREACT),
 * with steps that FDSTEPS may shrink. Every freedom is pushed once each way, FVEC is run first at
 * each pushed displacement, and u is restored afterwards.
 */
#include "cap/capstiffemb.h"

#include <cmath>

#include "cap/assembly.h"
#include "numerics/fdsteps.h"
#include "pile/capllp.h"
#include "run/f32.h"
#include "run/index.h"
#include "run/tables.h"

namespace kelmo {

void FDSTEPS(const std::array<double, 6>& du, double& ht, double& hr, int passFlag, int iteration) {
  if (passFlag == 1) return;
  if (iteration <= 2) {
    ht *= fdstep::kCut;
    return;
  }
  // A step is cut when it exceeds one hundredth of the length of the matching part of the last
  // increment.
  const double tn = std::sqrt(du[0] * du[0] + du[1] * du[1] + du[2] * du[2]);
  const double rn = std::sqrt(du[3] * du[3] + du[4] * du[4] + du[5] * du[5]);
  if (100.0 * ht > tn) ht *= fdstep::kCut;
  if (100.0 * hr > rn) hr *= f32(0.01);
}

bool CAPSTIFFEMB(RunContext& c, std::array<double, 36>& K, std::array<double, 6>& u, const std::array<double, 6>& du,
                 int iteration, int passFlag, RunStatus& status) {
  K = {};
  double ht = fdstep::translation(c.state.UNITSYS);
  double hr = 1.0000000091613401e-13;  // the solver's rotation step (exact value)
  FDSTEPS(du, ht, hr, passFlag, iteration);
  std::array<std::array<double, 6>, 12> R{};
  std::array<double, 6> F{};
  for (int side = 0; side < 2; ++side) {
    for (int k = 0; k < 6; ++k) {
      const double s = k < 3 ? ht : hr;
      const double keep = u[ix(k)];
      // R rows 0..5 hold the plus steps and rows 6..11 the minus steps.
      u[ix(k)] = keep + (side == 0 ? s : -s);
      FVEC(c, u, F, status);
      CAPREACT(c, R[ix(side * 6 + k)], u, status);
      // Restoring u here keeps each push relative to the unperturbed displacement.
      u[ix(k)] = keep;
    }
  }
  // The status is checked only after all twelve evaluations.
  if (status != 0) return false;
  for (int k = 0; k < 6; ++k) {
    const double s = k < 3 ? ht : hr;
    // Column k holds the difference quotient, for example (R[k][i] - R[6+k][i]) / (2 ht) for a
    // translation.
    for (int i = 0; i < 6; ++i)
      K[ix(k * 6 + i)] =
          (R[ix(k)][ix(i)] -
           R[ix(6 + k)][ix(i)]) /
          (2.0 * s);
  }
  return true;
}

}  // namespace kelmo
