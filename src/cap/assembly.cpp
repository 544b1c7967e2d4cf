// Parallel assembly of the cap resisting force and cap stiffness.
#include "cap/assembly.h"

#include <omp.h>

#include <cstddef>
#include <vector>

#include "numerics/kernels.h"
#include "numerics/piletrans.h"
#include "pile/headforces.h"
#include "platform/platform.h"
#include "run/abort.h"
#include "run/index.h"
#include "run/modes.h"
#include "run/ordered_loop.h"
#include "run/region.h"
#include "run/tables.h"

namespace kelmo {
namespace {

using Mat6 = std::array<double, 36>;
using Vec6 = std::array<double, 6>;

inline double at(const Mat6& a, int i, int j) { return a[ix(j * 6 + i)]; }

// Checks that every entry 1..NPILES has its rows in the pile table. A count
// past the table is an engine fault: it is reported through the status word
// rather than thrown out of a pile loop.
bool entriesInTable(const RunContext& c, RunStatus& status) {
  if (c.state.NPILES + 1 > c.entries()) {
    status.setIfClear(kStatusInternal);
    return false;
  }
  return true;
}

// The calling thread's HeadWork of a region, reset to the state of a new one:
// assigned from a new one kept for that, so that its arrays keep their
// storage (nothing is allocated in the region) and no copy of its size lands
// on the thread's stack.
HeadWork& clearedWork(HeadWorkSpace& space) {
  static const HeadWork fresh = HeadWork();
  HeadWork& w = space.threads[ix(omp_get_thread_num())];
  w = fresh;
  return w;
}

}  // namespace

void HeadWorkSpace::prepare(int nthreads) {
  if (threads.size() < ix(nthreads)) threads = std::vector<HeadWork>(ix(nthreads));
}

void FVEC(RunContext& c, const std::array<double, 6>& u, std::array<double, 6>& F, RunStatus& status) {
  HeadWorkSpace space;
  FVEC(c, u, F, status, space);
}

void STIFF(RunContext& c, std::array<double, 36>& K, const std::array<double, 6>& u,
           const std::array<double, 6>& dPrev, int iteration, int passFlag, RunStatus& status, HeadBase base) {
  HeadWorkSpace space;
  STIFF(c, K, u, dPrev, iteration, passFlag, status, base, space);
}

void FVEC(RunContext& c, const std::array<double, 6>& u, std::array<double, 6>& F, RunStatus& status,
          HeadWorkSpace& space) {
  F.fill(0.0);
  const Vec6 ucap = u;
  if (!entriesInTable(c, status)) return;
  // A pile solution returns at once on a set status: no pile would count.
  if (status.get() != 0) return;
  const int npiles = c.state.NPILES;
  const int threads = OMPNTHREADS(c.solv.timing, c.solv.THREADREQ, npiles, 0);
  space.prepare(threads);
  OrderedLoop order(c.loopBuffers, 1, npiles, threads);
  OrderedSums<6> part(1, npiles);
  const double t0 = platform::monotonicSeconds();

  parallelRegion(threads, [&c, &ucap, &space, npiles, &order, &part] {
    HeadWork& w = clearedWork(space);
    PTRANS tr;
    Vec6 d{}, fh{};
#pragma omp for schedule(dynamic)
    for (int p = 1; p <= npiles; ++p) {
      OrderedLoop::Item item(order, p);
      try {
        PILETRANS(c.piles.PILETAB, c.state.NPILES, p, tr);
        MATVEC6(d.data(), tr.TD.data(), ucap.data(), 1);
        // A failed pile gives f = 0: its slot stays 0.
        if (HEADFORCES(c, p, fh, d, item.status, w)) MATVEC6(part[p].data(), tr.TF.data(), fh.data(), 1);
      } catch (...) {
        item.status.setIfClear(kStatusInternal);
      }
    }
  });

  // The piles before the lowest-numbered failed one, in pile order; the
  // caller abandons the case when one failed.
  const int failed = order.finish(status, c.state.IERRCODE);
  F = part.sum(failed != 0 ? failed - 1 : npiles);
  c.solv.timing.parallelTime += platform::monotonicSeconds() - t0;
}

void STIFF(RunContext& c, std::array<double, 36>& K, const std::array<double, 6>& u,
           const std::array<double, 6>& dPrev, int iteration, int passFlag, RunStatus& status, HeadBase base,
           HeadWorkSpace& space) {
  const Vec6 ucap = u;
  const Vec6 prev = dPrev;
  K.fill(0.0);
  if (!entriesInTable(c, status)) return;
  // A pile solution returns at once on a set status: every pile would add 0.
  if (status.get() != 0) return;
  const int npiles = c.state.NPILES;
  const int threads = OMPNTHREADS(c.solv.timing, c.solv.THREADREQ, npiles, 0);
  space.prepare(threads);
  OrderedLoop order(c.loopBuffers, 1, npiles, threads);
  OrderedSums<36> part(1, npiles);
  const double t0 = platform::monotonicSeconds();

  parallelRegion(threads, [&c, &ucap, &prev, &space, npiles, iteration, passFlag, base, &order, &part] {
    HeadWork& w = clearedWork(space);
    PTRANS tr;
    Vec6 d{};
    Mat6 kh{}, ktd{};
#pragma omp for schedule(dynamic)
    for (int p = 1; p <= npiles; ++p) {
      OrderedLoop::Item item(order, p);
      try {
        PILETRANS(c.piles.PILETAB, c.state.NPILES, p, tr);
        MATVEC6(d.data(), tr.TD.data(), ucap.data(), 1);
        // A failed head solution gives a zero matrix: its slot stays 0.
        if (!HEADSTIFF(c, p, kh, d, prev, iteration, passFlag, item.status, w, base)) continue;
        // ktd := K_head TD, one column of TD at a time; slot := TF ktd.
        MATVEC6(ktd.data(), kh.data(), tr.TD.data(), 6);
        Mat6& slot = part[p];
        for (int j = 0; j < 6; ++j)
          for (int i = 0; i < 6; ++i) {
            double s = 0.0;
            for (int k = 0; k < 6; ++k) s += at(tr.TF, i, k) * at(ktd, k, j);
            slot[ix(j * 6 + i)] = s;
          }
      } catch (...) {
        item.status.setIfClear(kStatusInternal);
      }
    }
  });

  // Every pile, in pile order; a status set here is the caller's to see.
  order.finish(status, c.state.IERRCODE);
  K = part.sum(npiles);
  const double dt = platform::monotonicSeconds() - t0;
  if (printPass(c.state) != PrintPass::kIterating)
    c.solv.timing.printTime += dt;
  else
    c.solv.timing.parallelTime += dt;
}

}  // namespace kelmo
