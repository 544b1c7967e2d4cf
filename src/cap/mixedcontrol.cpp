/*
 * Builds and solves the 12-unknown mixed-control Newton system for one point of a space case, then
 * derives the report values at that point. POINTTRANSFER turns the point coordinates into the
 * rigid-body matrix T. MIXCTL and MIXRHS each rebuild T from the same coordinates and use it to
 * border K and to fill b. MIXSOLVE then inverts the bordered matrix in place and applies it to b,
 * so MIXCTL and MIXRHS must both run before it. POINTVALS and CTLMARKS work only from the
 * converged u, the loads and the flags, and nothing is kept between calls.
 */
#include "cap/mixedcontrol.h"

#include <algorithm>

#include "numerics/kernels.h"
#include "run/index.h"
#include "run/runwords.h"

namespace kelmo {

namespace {

// Element (i, j), 1-based, of a column-major matrix with leading dimension ld.
template <std::size_t N>
double& at(std::span<double, N> a, int ld, int i, int j) {
  // The offset is (j-1)*ld + (i-1). For example, at(m, 12, 7, 1) is offset 6 and at(m, 12, 1, 7)
  // is offset 72, so row 7 and column 7 of the border are distinct storage.
  return a[ix((j - 1) * ld + (i - 1))];
}
template <std::size_t N>
double at(std::span<const double, N> a, int ld, int i, int j) {
  return a[ix((j - 1) * ld + (i - 1))];
}

// Row i (1-based) of T times u.
double pointDispRow(std::span<const double, 36> t, std::span<const double, 6> u, int i) {
  double w = 0.0;
  // This is the dot product of row i of T with u, which is component i of the point displacement w
  // = T u.
  for (int c = 1; c <= 6; ++c) w += at(t, 6, i, c) * u[ix1(c)];
  return w;
}

}  // namespace

void POINTTRANSFER(std::span<double, 36> t, std::span<const double, 3> coord) {
  const double x = coord[0], y = coord[1], z = coord[2];
  // Starting from zero plus a unit diagonal leaves rotations unchanged, and each translation keeps
  // its own origin term u(i).
  std::ranges::fill(t, 0.0);
  for (int i = 1; i <= 6; ++i) at(t, 6, i, i) = 1.0;
  // Translation of the point: u + theta x r.
  at(t, 6, 1, 5) = z;
  at(t, 6, 1, 6) = -y;
  at(t, 6, 2, 4) = -z;
  at(t, 6, 2, 6) = x;
  at(t, 6, 3, 4) = y;
  at(t, 6, 3, 5) = -x;
}

void MIXCTL(std::span<double, 144> m, std::span<const double, 36> k, std::span<const double, 3> coord,
            std::span<const int, 6> flags) {
  std::array<double, 36> tb{};
  POINTTRANSFER(tb, coord);
  const std::span<const double, 36> t(tb);
  // The whole 12x12 is cleared, so the diagonal entry (6+i, 6+i) of a displacement-prescribed row
  // stays 0.
  std::ranges::fill(m, 0.0);
  for (int c = 1; c <= 6; ++c)
    for (int r = 1; r <= 6; ++r) at(m, 12, r, c) = at(k, 6, r, c);
  for (int i = 1; i <= 6; ++i) {
    if (loadPrescribed(flags[ix1(i)])) {
      // Row 6+i is then the unit vector, so the solve gives x(6+i) = b(6+i), which MIXRHS sets to
      // 0.
      at(m, 12, 6 + i, 6 + i) = 1.0;
    } else {
      for (int c = 1; c <= 6; ++c) {
        // Row i of T goes both into row 6+i and into column 6+i, which keeps M symmetric.
        at(m, 12, 6 + i, c) = at(t, 6, i, c);
        at(m, 12, c, 6 + i) = at(t, 6, i, c);
      }
    }
  }
}

void MIXRHS(std::span<double, 12> b, std::span<double, 12> s, std::span<const double, 6> r,
            std::span<const double, 6> f, std::span<const double, 6> d, std::span<const double, 6> u,
            std::span<const double, 3> coord, std::span<const int, 6> flags) {
  std::array<double, 36> tb{};
  POINTTRANSFER(tb, coord);
  const std::span<const double, 36> t(tb);
  for (std::size_t i = 0; i < 6; ++i) {
    b[i] = r[i];
    s[i] = f[i];
  }
  for (int i = 1; i <= 6; ++i) {
    const auto k = ix1(i);
    if (loadPrescribed(flags[k])) {
      b[6 + k] = 0.0;
      s[6 + k] = 0.0;
    } else {
      s[6 + k] = d[k];
      // Because T is linear, satisfying the row T du = d - T u makes T (u + du) equal d. For
      // example, with u = 0 and d(i) = 0.01, b(7) = 0.01.
      b[6 + k] = d[k] - pointDispRow(t, u, i);
    }
  }
}

void MIXSOLVE(std::span<double, 144> m, std::span<const double, 12> b, std::span<double, 12> x, int& singular) {
  // GAUSSJ overwrites m with its inverse, so a new solve needs MIXCTL to rebuild M first.
  GAUSSJ(m.data(), 12, 12, singular);
  if (singular != 0) {
    // A zero x makes the caller's update add nothing.
    std::ranges::fill(x, 0.0);
    return;
  }
  MATVEC12B(x.data(), m.data(), b.data());
}

void POINTVALS(std::span<const double, 6> u, std::span<double, 6> p, std::span<const double, 3> coord,
               std::span<double, 6> pointDisp, std::span<double, 6> pointLoad,
               std::span<const double, 6> prescribedLoad, std::span<const int, 6> flags, int& defined) {
  const double x = coord[0], y = coord[1], z = coord[2];
  // Only an exact zero skips the point; an offset as small as 1e-12 still gives defined = 1.
  if (x == 0.0 && y == 0.0 && z == 0.0) {
    defined = 0;
    return;
  }
  std::array<double, 36> tb{};
  POINTTRANSFER(tb, coord);
  const std::span<const double, 36> t(tb);
  std::array<double, 6> w{};
  for (int i = 1; i <= 6; ++i) w[ix1(i)] = pointDispRow(t, u, i);
  std::ranges::copy(w, pointDisp.begin());

  // The moments at the point use the origin forces as they were on entry.
  const double fx = p[0], fy = p[1], fz = p[2];
  for (std::size_t i = 0; i < 3; ++i) {
    if (loadPrescribed(flags[i])) {
      pointLoad[i] = prescribedLoad[i];
      // The caller's origin load takes the prescribed force as well.
      p[i] = prescribedLoad[i];
    } else {
      pointLoad[i] = p[i];
    }
  }
  // Moment at the point = moment at the origin - r x F.
  const std::array<double, 3> mp{p[3] - y * fz + z * fy, p[4] + x * fz - z * fx, p[5] - x * fy + y * fx};
  // A prescribed moment goes only to pointLoad; p[3..5] are never changed.
  for (std::size_t i = 3; i < 6; ++i) pointLoad[i] = loadPrescribed(flags[i]) ? prescribedLoad[i] : mp[i - 3];
  defined = 1;
}

void CTLMARKS(const UnitStr& us, std::span<const int, 6> flags, std::array<std::string, 6>& loadMarks,
              std::array<std::string, 6>& dispMarks) {
  for (std::size_t i = 0; i < 6; ++i) {
    const bool load = loadPrescribed(flags[i]);
    // The star marks whichever of load or displacement the flag prescribes.
    loadMarks[i] = load ? us.starMark : us.blankMark;
    dispMarks[i] = load ? us.blankMark : us.starMark;
  }
}

}  // namespace kelmo
