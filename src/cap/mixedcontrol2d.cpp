/*
 * Plane twin of the space mixed control: it borders the 3x3 K to 6x6 and fills the right-hand
 * side, solves, and derives the point values and table marks. The transfer coefficients are
 * written inline from x and y rather than through a matrix. MIXCTL2D and MIXRHS2D must both run
 * before MIXSOLVE2D, which overwrites m with its inverse. CAPENVUPD only forwards to capEnvStore.
 */
#include "cap/mixedcontrol2d.h"

#include <algorithm>

#include "numerics/kernels.h"
#include "cap/mixedcontrol.h"
#include "tables/results.h"
#include "context/resultstore.h"
#include "run/index.h"
#include "run/runwords.h"

namespace kelmo {

namespace {

// Element (i, j), 1-based, of a column-major 6x6 matrix.
double& at6(std::span<double, 36> a, int i, int j) { return a[ix((j - 1) * 6 + (i - 1))]; }

// A constraint pair: M(i, j) = M(j, i) = v.
void pair(std::span<double, 36> m, int i, int j, double v) {
  // Both entries are written, so the border stays symmetric.
  at6(m, i, j) = v;
  at6(m, j, i) = v;
}

}  // namespace

void MIXCTL2D(std::span<double, 36> m, std::span<const double, 9> k, double x, double y,
              std::span<const int, 3> flags) {
  std::ranges::fill(m, 0.0);
  for (int c = 1; c <= 3; ++c)
    for (int r = 1; r <= 3; ++r) at6(m, r, c) = k[ix((c - 1) * 3 + (r - 1))];
  if (loadPrescribed(flags[0])) {
    at6(m, 4, 4) = 1.0;
  } else {
    pair(m, 1, 4, 1.0);
    // Row 4 is (1, 0, -y), which matches w1 = u1 - y u3. For example, with y = 2 and u3 = 0.01, w1
    // = u1 - 0.02.
    pair(m, 3, 4, -y);
  }
  if (loadPrescribed(flags[1])) {
    at6(m, 5, 5) = 1.0;
  } else {
    pair(m, 2, 5, 1.0);
    // Row 5 is (0, 1, x), which matches w2 = u2 + x u3.
    pair(m, 3, 5, x);
  }
  if (loadPrescribed(flags[2])) {
    at6(m, 6, 6) = 1.0;
  } else {
    // The rotation at the point equals the rotation at the origin, so its only coefficient is 1.
    pair(m, 3, 6, 1.0);
  }
}

void MIXRHS2D(std::span<double, 6> b, std::span<double, 6> a, std::span<const double, 3> r,
              std::span<const double, 3> bigR, std::span<const double, 3> d, std::span<const double, 3> u, double x,
              double y, std::span<const int, 3> flags) {
  // This is the same point-displacement formula that POINTVALS2D uses and that the border rows of
  // MIXCTL2D encode.
  const std::array<double, 3> w{u[0] - y * u[2], u[1] + x * u[2], u[2]};
  for (std::size_t i = 0; i < 3; ++i) {
    b[i] = r[i];
    a[i] = bigR[i];
  }
  for (std::size_t i = 0; i < 3; ++i) {
    if (loadPrescribed(flags[i])) {
      b[3 + i] = 0.0;
      a[3 + i] = 0.0;
    } else {
      a[3 + i] = d[i];
      // For example, with d = 0.05 and a current w = 0.03, the gap is 0.02.
      b[3 + i] = d[i] - w[i];
    }
  }
}

void MIXSOLVE2D(std::span<double, 36> m, std::span<const double, 6> b, std::span<double, 6> xv, int& singular) {
  // After GAUSSJ, m holds the inverse and no longer holds M.
  GAUSSJ(m.data(), 6, 6, singular);
  if (singular != 0) {
    std::ranges::fill(xv, 0.0);
    return;
  }
  MATVEC6(xv.data(), m.data(), b.data(), 1);
}

void POINTVALS2D(std::span<const double, 3> u, std::span<double, 3> p, double x, double y,
                 std::span<double, 3> pointDisp, std::span<double, 3> pointLoad,
                 std::span<const double, 3> prescribedLoad, std::span<const int, 3> flags, int& pointFlag) {
  // Only exactly zero coordinates count as the origin.
  if (x == 0.0 && y == 0.0) {
    pointFlag = 0;
    return;
  }
  const std::array<double, 3> w{u[0] - y * u[2], u[1] + x * u[2], u[2]};
  std::ranges::copy(w, pointDisp.begin());
  pointFlag = 1;
  // P1 and P2 are saved because the loop may replace them with prescribed loads.
  const double p1 = p[0], p2 = p[1];
  for (std::size_t i = 0; i < 2; ++i) {
    if (loadPrescribed(flags[i])) {
      pointLoad[i] = prescribedLoad[i];
      p[i] = prescribedLoad[i];
    } else {
      pointLoad[i] = p[i];
    }
  }
  // Worked example: with x = 1, y = 0, P2 = 10 and P3 = 0, the moment is -10. A prescribed moment
  // leaves p[2] unchanged, unlike the forces.
  pointLoad[2] = loadPrescribed(flags[2]) ? prescribedLoad[2] : p[2] - x * p2 + y * p1;
}

void CTLMARKS2D(const UnitStr& us, std::span<const int, 3> flags, std::array<std::string, 3>& loadMarks,
                std::array<std::string, 3>& dispMarks) {
  for (std::size_t i = 0; i < 3; ++i) {
    const bool load = loadPrescribed(flags[i]);
    loadMarks[i] = load ? us.starMark : us.blankMark;
    dispMarks[i] = load ? us.blankMark : us.starMark;
  }
}

// The store rule lives in capEnvStore; this call only forwards to it.
void CAPENVUPD(PileResults& r, std::span<const double, 3> p, std::span<const double, 3> u) { capEnvStore(r, p, u); }

}  // namespace kelmo
