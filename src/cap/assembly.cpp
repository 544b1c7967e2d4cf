// Parallel assembly of the cap resisting force and cap stiffness.
#include "cap/assembly.h"

#include <omp.h>

#include <cstddef>
#include <vector>

#include "cap/kernels.h"
#include "cap/piletrans.h"
#include "pile/headforces.h"
#include "run/abort.h"
#include "run/tables.h"

namespace kelmo {
namespace {

using Mat6 = std::array<double, 36>;
using Vec6 = std::array<double, 6>;

inline double at(const Mat6& a, int i, int j) { return a[static_cast<std::size_t>(j * 6 + i)]; }

// Checks that every entry 1..NPILES has its rows in the pile table. A count
// past the table is an engine fault: it is reported through the status word
// rather than thrown out of a pile loop.
bool entriesInTable(const RunContext& c, RunStatus& status) {
  if (c.state.NPILES + 1 > PileTab::kEntries) {
    status.setIfClear(kStatusInternal);
    return false;
  }
  return true;
}

// One HeadWork per thread of the coming region, made on the caller's thread.
std::vector<HeadWork> threadWork(int threads) { return std::vector<HeadWork>(static_cast<std::size_t>(threads)); }

}  // namespace

void FVEC(RunContext& c, const std::array<double, 6>& u, std::array<double, 6>& F, RunStatus& status) {
  F.fill(0.0);
  const Vec6 ucap = u;
  if (!entriesInTable(c, status)) return;
  const int npiles = c.state.NPILES;
  const int threads = OMPNTHREADS(c, c.solv.THREADREQ, npiles, 0);
  std::vector<HeadWork> work = threadWork(threads);
  std::vector<Vec6> slots(static_cast<std::size_t>(npiles), Vec6{});
  std::vector<char> used(static_cast<std::size_t>(npiles), 0);
  const double t0 = omp_get_wtime();

#pragma omp parallel num_threads(threads) default(none) shared(c, ucap, status, work, npiles, slots, used)
  {
    HeadWork& w = work[static_cast<std::size_t>(omp_get_thread_num())];
    PTRANS tr;
    Vec6 d{}, fh{};
#pragma omp for schedule(static)
    for (int p = 1; p <= npiles; ++p) {
      try {
        PILETRANS(c, p, tr);
        MATVEC6(d.data(), tr.TD.data(), ucap.data(), 1);
        HEADFORCES(c, p, fh, d, status, w);
        // A pile whose solution failed, and every pile after the failure,
        // stays out of the sum: the caller abandons the case anyway.
        if (status.get() == 0) {
          MATVEC6(slots[static_cast<std::size_t>(p - 1)].data(), tr.TF.data(), fh.data(), 1);
          used[static_cast<std::size_t>(p - 1)] = 1;
        }
      } catch (...) {
        status.setIfClear(kStatusInternal);
      }
    }
  }
  // The piles' contributions are added in pile order, so the sum is the
  // same on any number of threads.
  for (int p = 1; p <= npiles; ++p) {
    if (used[static_cast<std::size_t>(p - 1)] == 0) continue;
    for (int i = 0; i < 6; ++i) F[static_cast<std::size_t>(i)] += slots[static_cast<std::size_t>(p - 1)][static_cast<std::size_t>(i)];
  }

  c.solv.timing.parallelTime += omp_get_wtime() - t0;
}

void STIFF(RunContext& c, std::array<double, 36>& K, const std::array<double, 6>& u,
           const std::array<double, 6>& dPrev, int iteration, int passFlag, RunStatus& status) {
  const Vec6 ucap = u;
  const Vec6 prev = dPrev;
  Mat6 total{};
  K.fill(0.0);
  if (!entriesInTable(c, status)) return;
  const int npiles = c.state.NPILES;
  const int threads = OMPNTHREADS(c, c.solv.THREADREQ, npiles, 0);
  std::vector<HeadWork> work = threadWork(threads);
  std::vector<Mat6> slots(static_cast<std::size_t>(npiles), Mat6{});
  const double t0 = omp_get_wtime();

#pragma omp parallel num_threads(threads) default(none) \
    shared(c, ucap, prev, slots, status, work, npiles, iteration, passFlag)
  {
    HeadWork& w = work[static_cast<std::size_t>(omp_get_thread_num())];
    PTRANS tr;
    Vec6 d{};
    Mat6 kh{}, ktd{};
#pragma omp for schedule(static)
    for (int p = 1; p <= npiles; ++p) {
      try {
        PILETRANS(c, p, tr);
        MATVEC6(d.data(), tr.TD.data(), ucap.data(), 1);
        // A failed head solution gives a zero matrix: adding it is harmless.
        HEADSTIFF(c, p, kh, d, prev, iteration, passFlag, status, w);
        // ktd := K_head TD, one column of TD at a time; slot := TF ktd.
        MATVEC6(ktd.data(), kh.data(), tr.TD.data(), 6);
        Mat6& slot = slots[static_cast<std::size_t>(p - 1)];
        for (int j = 0; j < 6; ++j)
          for (int i = 0; i < 6; ++i) {
            double s = 0.0;
            for (int k = 0; k < 6; ++k) s += at(tr.TF, i, k) * at(ktd, k, j);
            slot[static_cast<std::size_t>(j * 6 + i)] = s;
          }
      } catch (...) {
        status.setIfClear(kStatusInternal);
      }
    }
  }
  // In pile order, as FVEC.
  for (int p = 1; p <= npiles; ++p)
    for (std::size_t i = 0; i < 36; ++i) total[i] += slots[static_cast<std::size_t>(p - 1)][i];

  K = total;
  const double dt = omp_get_wtime() - t0;
  if (c.state.PRINTPASS != 0)
    c.solv.timing.printTime += dt;
  else
    c.solv.timing.parallelTime += dt;
}

}  // namespace kelmo
