#include "numerics/piletrans.h"

#include <cmath>
#include <string>

#include "tables/pile_tables.h"
#include "run/abort.h"
#include "run/index.h"

namespace kelmo {

namespace {

inline double& at(std::array<double, 36>& m, int i, int j) {
  return m[ix((j - 1) * 6 + (i - 1))];
}

}  // namespace

void pileTransform(double x, double y, double z, double alpha, double beta, double theta, PTRANS& t) {
  const double sa = std::sin(alpha), ca = std::cos(alpha);
  const double sb = std::sin(beta), cb = std::cos(beta);
  const double st = std::sin(theta), ct = std::cos(theta);

  // Rows: the pile axes x, y, z in global components (X, Y, Z).
  const double r[3][3] = {
      {sb, ca * cb, sa * cb},
      {-cb * ct, ca * sb * ct - sa * st, sa * sb * ct + ca * st},
      {cb * st, -(ca * sb * st + sa * ct), ca * ct - sa * sb * st},
  };
  // Lever arm: S th = th x r.
  const double s[3][3] = {
      {0.0, z, -y},
      {-z, 0.0, x},
      {y, -x, 0.0},
  };

  t.TF.fill(0.0);
  t.TD.fill(0.0);
  t.RG.fill(0.0);
  t.RP.fill(0.0);
  for (int i = 1; i <= 6; ++i) {
    at(t.TF, i, i) = 1.0;
    at(t.TD, i, i) = 1.0;
  }
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) {
      at(t.TD, i, j + 3) = s[i - 1][j - 1];      // TD = [[I, S], [0, I]]
      at(t.TF, i + 3, j) = s[j - 1][i - 1];      // TF = [[I, 0], [S^T, I]]
      at(t.RP, i, j) = r[i - 1][j - 1];          // RP = diag(R, R)
      at(t.RP, i + 3, j + 3) = r[i - 1][j - 1];
      at(t.RG, i, j) = r[j - 1][i - 1];          // RG = diag(R^T, R^T)
      at(t.RG, i + 3, j + 3) = r[j - 1][i - 1];
    }
  }
}

void PILETRANS(const PileTab& pt, int npiles, int p, PTRANS& t) {
  if (p < 1 || p > npiles + 1 || p > pt.entries()) {
    runAbort(kStatusInternal, "PILETRANS: pile entry " + std::to_string(p) + " outside 1.." +
                                  std::to_string(npiles + 1));
  }
  const auto k = ix(p);
  pileTransform(pt.CORX[k], pt.CORY[k], pt.CORZ[k], pt.ALPHA[k], pt.BETA[k], pt.THETA[k], t);
}

}  // namespace kelmo
