// Parallel row loop of the plane cap resisting force.
#include "cap/fvec2d.h"

#include <omp.h>

#include <algorithm>
#include <cstddef>

#include "numerics/kernels.h"
#include "pile/axial2d.h"
#include "pile/mesh.h"
#include "platform/platform.h"
#include "run/abort.h"
#include "run/index.h"
#include "run/modes.h"
#include "run/ordered_loop.h"
#include "run/region.h"
#include "run/tables.h"

namespace kelmo {

void Fvec2dSpace::prepare(int nthreads) {
  if (threads.size() < ix(nthreads)) threads = std::vector<RowWork>(ix(nthreads));
}

void fvec2dRow(RunContext& c, int p, const std::array<double, 3>& u, RowWork& w, std::array<double, 3>& force,
               RunStatus& st) {
  force = {0.0, 0.0, 0.0};
  const PileTab& pt = c.piles.PILETAB;
  const PlaneTrans T = planeTrans(c.piles.PILETAB, p);
  // Head displacement in pile axes: d = T^T u.
  const double d1 = T[0] * u[0] + T[1] * u[1] + T[2] * u[2];
  const double d2 = T[3] * u[0] + T[4] * u[1] + T[5] * u[2];
  const double d3 = T[6] * u[0] + T[7] * u[1] + T[8] * u[2];
  double F = 0.0;
  PILEAXIAL2D(c, p, F, d1, w.axial, w.rows, st);
  F *= pt.AXFACT[ix(p)];
  double V = 0.0, M = 0.0;
  // A row whose nodes could not be placed is not solved: its status ends the
  // case.
  if (PILEMESH2D(c, p, st)) LLP2D(c, p, d2, d3, F, V, M, st, d1, T, w.rows, w.llp);
  const double n = pt.NPROW[ix(p)];
  const double f1 = n * F, f2 = n * V, f3 = n * M;
  force = {T[0] * f1 + T[3] * f2 + T[6] * f3, T[1] * f1 + T[4] * f2 + T[7] * f3,
           T[2] * f1 + T[5] * f2 + T[8] * f3};
}

void FVEC2D(RunContext& c, std::array<double, 3>& R, const std::array<double, 3>& u, RunStatus& status,
            Fvec2dSpace& space) {
  const std::array<double, 3> ucap = u;
  R = {0.0, 0.0, 0.0};
  const int npiles = c.state.NPILES;
  if (npiles < 1) return;
  // A count past the pile table is an engine fault, reported through the
  // status rather than met inside the loop.
  if (npiles + 1 > c.entries()) {
    status.setIfClear(kStatusInternal);
    return;
  }
  const int threads = std::max(1, OMPNTHREADS(c.solv.timing, c.solv.THREADREQ, npiles, 0));
  space.prepare(threads);
  const bool adding = status.get() == 0;
  OrderedLoop order(c.loopBuffers, 1, npiles, threads);
  OrderedSums<3> part(1, npiles);
  const double t0 = platform::monotonicSeconds();

  parallelRegion(threads, [&c, &ucap, &space, npiles, &order, &part] {
    RowWork& w = space.threads[ix(omp_get_thread_num())];
#pragma omp for schedule(dynamic)
    for (int p = 1; p <= npiles; ++p) {
      OrderedLoop::Item item(order, p);
      try {
        fvec2dRow(c, p, ucap, w, part[p], item.status);
      } catch (...) {
        item.status.setIfClear(kStatusInternal);
      }
    }
  });

  // The rows before the lowest failing one, in row order; nothing when the
  // status was set before the call.
  const int failed = order.finish(status, c.state.IERRCODE);
  if (adding) R = part.sum(failed != 0 ? failed - 1 : npiles);

  const double dt = platform::monotonicSeconds() - t0;
  if (printPass(c.state) == PrintPass::kIterating)
    c.solv.timing.parallelTime += dt;
  else
    c.solv.timing.printTime += dt;
}

void FVEC2D(RunContext& c, std::array<double, 3>& R, const std::array<double, 3>& u, RunStatus& status) {
  Fvec2dSpace space;
  FVEC2D(c, R, u, status, space);
}

}  // namespace kelmo
