// Parallel row loop of the plane cap resisting force.
#include "cap/fvec2d.h"

#include <omp.h>

#include <algorithm>
#include <cstddef>

#include "cap/kernels.h"
#include "pile/axial2d.h"
#include "pile/mesh.h"
#include "run/abort.h"
#include "run/tables.h"

namespace kelmo {

namespace {

std::size_t at(int k) { return static_cast<std::size_t>(k); }

bool lateralCode(int code) { return code == 1 || code == 5; }

}  // namespace

int mergedRowCode(std::span<const RowSlot> rows) {
  int other = 0;
  for (const RowSlot& s : rows) {
    if (lateralCode(s.code)) return s.code;
    if (s.code != 0) other = s.code;
  }
  return other;
}

void Fvec2dSpace::prepare(int nthreads, int nrows) {
  if (threads.size() < at(nthreads)) threads = std::vector<RowWork>(at(nthreads));
  rows.assign(at(nrows), RowSlot{});
}

void fvec2dRow(RunContext& c, int p, const std::array<double, 3>& u, RowWork& w, RowSlot& slot) {
  slot = RowSlot{};
  // The pile routines store their IERRCODE and status into this row's slot
  // and the thread's own status word.
  IerrRoute route(slot.code);
  RunStatus& st = w.status;
  st = 0;
  const PileTab& pt = c.piles.PILETAB;
  const PlaneTrans T = planeTrans(c, p);
  // Head displacement in pile axes: d = T^T u.
  const double d1 = T[0] * u[0] + T[1] * u[1] + T[2] * u[2];
  const double d2 = T[3] * u[0] + T[4] * u[1] + T[5] * u[2];
  const double d3 = T[6] * u[0] + T[7] * u[1] + T[8] * u[2];
  double F = 0.0;
  PILEAXIAL2D(c, p, F, d1, w.axial, w.rows, st);
  F *= pt.AXFACT[at(p)];
  double V = 0.0, M = 0.0;
  // A row whose nodes could not be placed is not solved: its status ends the
  // case.
  if (PILEMESH2D(c, p, st)) LLP2D(c, p, d2, d3, F, V, M, st, d1, T, w.rows, w.llp);
  const double n = pt.NPROW[at(p)];
  const double f1 = n * F, f2 = n * V, f3 = n * M;
  slot.force = {T[0] * f1 + T[3] * f2 + T[6] * f3, T[1] * f1 + T[4] * f2 + T[7] * f3,
                T[2] * f1 + T[5] * f2 + T[8] * f3};
  slot.status = st.get();
}

void FVEC2D(RunContext& c, std::array<double, 3>& R, const std::array<double, 3>& u, RunStatus& status,
            Fvec2dSpace& space) {
  const std::array<double, 3> ucap = u;
  R = {0.0, 0.0, 0.0};
  const int npiles = c.state.NPILES;
  if (npiles < 1) return;
  // A count past the pile table is an engine fault, reported through the
  // status rather than met inside the loop.
  if (npiles + 1 > PileTab::kEntries) {
    status.setIfClear(kStatusInternal);
    return;
  }
  const int threads = std::max(1, OMPNTHREADS(c, c.solv.THREADREQ, npiles, 0));
  space.prepare(threads, npiles);
  const double t0 = omp_get_wtime();

#pragma omp parallel num_threads(threads) default(none) shared(c, ucap, space, npiles)
  {
    RowWork& w = space.threads[at(omp_get_thread_num())];
#pragma omp for schedule(static)
    for (int p = 1; p <= npiles; ++p) {
      RowSlot& slot = space.rows[at(p - 1)];
      try {
        fvec2dRow(c, p, ucap, w, slot);
      } catch (...) {
        slot.status = kStatusInternal;
      }
    }
  }

  // Merge in row order: the sum of the rows before the first failing one,
  // the first failure's status, the lowest row's lateral code.
  bool adding = status.get() == 0;
  for (int p = 1; p <= npiles; ++p) {
    const RowSlot& s = space.rows[at(p - 1)];
    if (s.status != 0) {
      status.setIfClear(s.status);
      adding = false;
    }
    if (adding)
      for (int i = 0; i < 3; ++i) R[at(i)] += s.force[at(i)];
  }
  const int merged = mergedRowCode(std::span<const RowSlot>(space.rows.data(), at(npiles)));
  if (merged != 0 && !lateralCode(c.state.IERRCODE.get())) c.state.IERRCODE = merged;

  const double dt = omp_get_wtime() - t0;
  if (c.state.PRINTPASS == 0)
    c.solv.timing.parallelTime += dt;
  else
    c.solv.timing.printTime += dt;
}

void FVEC2D(RunContext& c, std::array<double, 3>& R, const std::array<double, 3>& u, RunStatus& status) {
  Fvec2dSpace space;
  FVEC2D(c, R, u, status, space);
}

}  // namespace kelmo
