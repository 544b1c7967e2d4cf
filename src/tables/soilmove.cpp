// SOILMOVPILE: the soil-movement profile of one pile entry in its own axes.
#include "tables/soilmove.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "tables/pile_tables.h"
#include "run/index.h"
#include "tables/input_tables.h"
#include "run/modes.h"

namespace kelmo {

void SOILMOVPILE(const RunState& st, const SoilMoveIn& in, const PileTab& t, int p, SoilMoveTab& sm) {
  // An entry beyond either the movement table or the pile table returns at once, leaving every
  // profile untouched.
  if (p < 1 || p > sm.entries() || p > t.entries()) return;
  // An SMNPT of zero or less gives n below 1 and an empty profile; more points than a profile
  // holds are cut to its rows.
  const int n = std::min(in.SMNPT, SoilMoveProfile::kRows);
  const auto s = ix(p);
  SoilMoveProfile& pr = sm.pile[s];
  pr = SoilMoveProfile{};
  if (n < 1) return;
  pr.n = n;
  const double headX = t.CORX[s];
  if (isSpace(st)) {
    const double sA = std::sin(t.ALPHA[s]), cA = std::cos(t.ALPHA[s]);
    const double sB = std::sin(t.BETA[s]);
    const double sT = std::sin(t.THETA[s]), cT = std::cos(t.THETA[s]);
    for (int r = 1; r <= n; ++r) {
      const auto k = ix1(r);
      const auto row = ix(r);
      const double y = in.SMOVY[k];
      const double z = in.SMOVZ[k];
      // Worked case: ALPHA 0, BETA 90 degrees and THETA 0 give a = y and b = z, so move1 = y and
      // move2 = z.
      const double a = sB * (cA * y + sA * z);
      const double b = cA * z - sA * y;
      pr.depth[row] = in.SMDEPTH[k] - headX;
      pr.move1[row] = cT * a + sT * b;
      pr.move2[row] = cT * b - sT * a;
    }
  } else {
    // sin(pi/2 - ALPHA) is cos(ALPHA), so a pile with ALPHA 0 takes the full Y movement.
    const double f = std::sin(std::numbers::pi / 2.0 - t.ALPHA[s]);
    for (int r = 1; r <= n; ++r) {
      const auto k = ix1(r);
      const auto row = ix(r);
      pr.depth[row] = in.SMDEPTH[k] - headX;
      pr.move1[row] = in.SMOVY[k] * f;
      pr.move2[row] = 0.0;
    }
  }
}

void scaleSoilMovement(SoilMoveIn& in, double f) {
  for (int j = 0; j < in.SMNPT && j < lim::kSoilMovePoints; ++j) {
    // Each call starts from the saved input, so factors do not compound: f 0.5 after f 2 gives
    // half the input.
    in.SMOVY[ix(j)] = in.SMOVYSAVE[ix(j)] * f;
    in.SMOVZ[ix(j)] = in.SMOVZSAVE[ix(j)] * f;
  }
}

}  // namespace kelmo
