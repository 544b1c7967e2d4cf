#include "numerics/kernels.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "run/index.h"  // runwords.h uses ix without including it
#include "run/runwords.h"

namespace kelmo {

namespace {

// Element (i, j), 1-based, of a column-major matrix with leading dimension ld.
inline double& at(double* a, int ld, int i, int j) { return a[(j - 1) * ld + (i - 1)]; }

}  // namespace

void GAUSSJ(double* a, int n, int ld, int& singular) {
  singular = 0;
  if (n <= 0) return;
  if (n > kGaussjMaxOrder || ld < n) {
    singular = 1;
    return;
  }
  int ipiv[kGaussjMaxOrder + 1];
  int indxr[kGaussjMaxOrder + 1];
  int indxc[kGaussjMaxOrder + 1];
  for (int j = 1; j <= n; ++j) ipiv[j] = 0;

  int irow = 0;
  int icol = 0;
  for (int i = 1; i <= n; ++i) {
    double big = 0.0;
    // A step that finds no candidate (every remaining element NaN) must not
    // fall back on the previous step's pivot.
    bool found = false;
    for (int j = 1; j <= n; ++j) {
      if (ipiv[j] == 1) continue;
      for (int k = 1; k <= n; ++k) {
        if (ipiv[k] == 0) {
          const double m = std::fabs(at(a, ld, j, k));
          if (m >= big) {
            big = m;
            irow = j;
            icol = k;
            found = true;
          }
        } else if (ipiv[k] > 1) {
          singular = 1;
          return;
        }
      }
    }
    if (!found) {
      singular = 1;
      return;
    }
    ++ipiv[icol];
    if (irow != icol) {
      for (int l = 1; l <= n; ++l) std::swap(at(a, ld, irow, l), at(a, ld, icol, l));
    }
    indxr[i] = irow;
    indxc[i] = icol;
    const double pivot = at(a, ld, icol, icol);
    // No tolerance: only an exactly zero pivot is singular. An infinite pivot
    // (an infinite element) would turn the rest into NaN.
    if (pivot == 0.0 || !std::isfinite(pivot)) {
      singular = 1;
      return;
    }
    const double pivinv = 1.0 / pivot;
    at(a, ld, icol, icol) = 1.0;
    for (int l = 1; l <= n; ++l) at(a, ld, icol, l) *= pivinv;
    for (int ll = 1; ll <= n; ++ll) {
      if (ll == icol) continue;
      const double dum = at(a, ld, ll, icol);
      at(a, ld, ll, icol) = 0.0;
      for (int l = 1; l <= n; ++l) at(a, ld, ll, l) -= at(a, ld, icol, l) * dum;
    }
  }
  for (int l = n; l >= 1; --l) {
    if (indxr[l] != indxc[l]) {
      for (int k = 1; k <= n; ++k) std::swap(at(a, ld, k, indxr[l]), at(a, ld, k, indxc[l]));
    }
  }
  // A nearly singular matrix can overflow to infinity (and NaN) without an
  // exactly zero pivot; such an inverse is no inverse.
  for (int j = 1; j <= n; ++j) {
    for (int i = 1; i <= n; ++i) {
      if (!std::isfinite(at(a, ld, i, j))) {
        singular = 1;
        return;
      }
    }
  }
}

namespace {

template <int N>
inline void matvec(double* y, const double* a, const double* x) {
  double xv[N];
  for (int j = 0; j < N; ++j) xv[j] = x[j];
  for (int i = 0; i < N; ++i) {
    double s = 0.0;
    for (int j = 0; j < N; ++j) s += a[j * N + i] * xv[j];
    y[i] = s;
  }
}

}  // namespace

void MATVEC6(double* y, const double* a, const double* x, int m) {
  for (int k = 0; k < m; ++k) matvec<6>(y + 6 * k, a, x + 6 * k);
}

void MATVEC12B(double* y, const double* a, const double* x) { matvec<12>(y, a, x); }

void MATVEC3(double* y, const double* a, const double* x, int n) {
  for (int k = 0; k < n; ++k) matvec<3>(y + 3 * k, a, x + 3 * k);
}

void VEC6NORMS(const double* v, double& transNorm, double& rotNorm) {
  transNorm = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  rotNorm = std::sqrt(v[3] * v[3] + v[4] * v[4] + v[5] * v[5]);
}

void VEC6MAXABS(const double* v, double& transMax, double& rotMax) {
  transMax = std::max({std::fabs(v[0]), std::fabs(v[1]), std::fabs(v[2])});
  rotMax = std::max({std::fabs(v[3]), std::fabs(v[4]), std::fabs(v[5])});
}

void NEGVEC6(const double* x, double* y) {
  for (int i = 0; i < 6; ++i) y[i] = -x[i];
}

int threadCountRule(int processors, int caseThreads, int limit, int pairFlag) {
  const int p = std::max(processors, 1);
  int t;
  if (caseThreads <= 0) {
    // A negative count is no count: the automatic rule, as for 0.
    if (p > 3)
      t = p - 2;
    else if (p >= 2)
      t = p - 1;
    else
      t = p;
  } else {
    t = std::min(caseThreads, p);
  }
  t = std::min(t, limit);
  if (pairFlag == 1) t = std::min(t, 2);
  // No pile entries (or a limit below 1) still runs the loop on one thread.
  return std::max(t, 1);
}

int OMPNTHREADS(RunTiming& tm, int caseThreads, int limit, int pairFlag) {
  const int p = tm.maxThreads > 0 ? tm.maxThreads : omp_get_num_procs();
  const int t = threadCountRule(p, caseThreads, limit, pairFlag);
  tm.threadsInUse = std::max(tm.threadsInUse, t);
  tm.threadsMax = std::max(tm.threadsMax, t);
  return t;
}

}  // namespace kelmo
