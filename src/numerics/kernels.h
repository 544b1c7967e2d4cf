// Small dense kernels of the cap solvers, the pile solutions and the stiffness
// tables, and the thread-count rule of the parallel pile loops.
//
// Matrices are column-major: element (i, j) (1-based) of a matrix with leading
// dimension ld sits at a[(j-1)*ld + (i-1)]. A 6-vector holds translations (or
// forces) along X, Y, Z in components 1 to 3 and rotations (or moments) about
// X, Y, Z in components 4 to 6.
//
// The kernels allocate nothing and keep no state: they may run on any thread,
// inside the pile loops too. The products read a whole input vector before
// writing the output vector, so the output may be the input array itself.
#pragma once

#include <cmath>

namespace kelmo {

// True when every value of the range (an array, a vector, a C array) is
// finite: no NaN and no infinity.
template <class R>
bool allFinite(const R& r) {
  for (double v : r)
    if (!std::isfinite(v)) return false;
  return true;
}

struct RunTiming;

// Largest order GAUSSJ inverts (its pivot bookkeeping is fixed-size).
constexpr int kGaussjMaxOrder = 50;

// Inverts the n x n matrix held in a (leading dimension ld) in place by
// Gauss-Jordan elimination with full pivoting. singular := 0 on success; 1
// when the matrix is singular (an exactly zero pivot, or a column chosen
// twice), when an element or the result is not finite, or when the order is
// outside 1..kGaussjMaxOrder or above ld. After singular = 1 the contents of a
// are partly transformed and must not be used. n <= 0 does nothing (flag 0).
void GAUSSJ(double* a, int n, int ld, int& singular);

// y_k := A x_k for k = 1..m, A 6x6, each x_k and y_k a 6-vector stored one
// after the other; nothing for m <= 0.
void MATVEC6(double* y, const double* a, const double* x, int m);
// The same product (the space cap solver and the lateral pile solution use
// this name).
inline void MATVEC6B(double* y, const double* a, const double* x, int m) { MATVEC6(y, a, x, m); }

// y := A x with A 12x12.
void MATVEC12B(double* y, const double* a, const double* x);

// y_k := A x_k for k = 1..n, A 3x3, consecutive 3-vectors; nothing for n <= 0.
void MATVEC3(double* y, const double* a, const double* x, int n);

// Euclidean norm of components 1-3 and of components 4-6.
void VEC6NORMS(const double* v, double& transNorm, double& rotNorm);
// Largest magnitude among components 1-3 and among components 4-6.
void VEC6MAXABS(const double* v, double& transMax, double& rotMax);
// y := -x (y may be x).
void NEGVEC6(const double* x, double* y);
// t := v when v is strictly below t.
inline void MINUPD(double& t, double v) {
  if (t > v) t = v;
}
// t := v when v is strictly above t.
inline void MAXUPD(double& t, double v) {
  if (v > t) t = v;
}

// The thread-count rule on p processors: the per-case count u (0, or below 0,
// takes the automatic count: p-2 above 3 processors, p-1 on 2 or 3, else p;
// otherwise min(u, p)), then at most `limit` (the pile entries) and, with
// pairFlag 1, at most 2. Never below 1.
int threadCountRule(int processors, int caseThreads, int limit, int pairFlag);

// The thread count of the next parallel pile loop by the rule above, on the
// run's processor count (tm: the run's RUNTIMING, stored once before the
// analysis). Both largest-count words of tm (of the case and of the run) are
// raised to the count. The count is returned for the loop's num_threads clause rather
// than set as the process-wide OpenMP default, which would outlive the run.
// Call it on the caller's thread, outside any parallel region.
int OMPNTHREADS(RunTiming& tm, int caseThreads, int limit, int pairFlag);
// The same rule (the result tables use this name).
inline int OMPNTHREADSB(RunTiming& tm, int caseThreads, int limit, int pairFlag) {
  return OMPNTHREADS(tm, caseThreads, limit, pairFlag);
}

}  // namespace kelmo
