// Pile-head forces and stiffness of one pile entry of a space analysis.
#include "pile/headforces.h"

#include <cmath>
#include <cstddef>

#include "numerics/fdsteps.h"
#include "numerics/kernels.h"
#include "pile/mesh.h"
#include "run/abort.h"
#include "run/index.h"
#include "run/tables.h"

namespace kelmo {

bool HEADFORCES(RunContext& c, int entry, std::span<double, 6> f, std::span<const double, 6> d,
                RunStatus& status, HeadWork& w) {
  for (double& v : f) v = 0.0;
  // PILETRANS stops the run on an entry outside the table; inside the pile
  // loops that is reported through the status instead.
  if (entry < 1 || entry > c.state.NPILES + 1 || entry > c.entries()) {
    status.setIfClear(kStatusInternal);
    return false;
  }
  if (status != 0) return false;
  const PileTab& pt = c.piles.PILETAB;
  const std::size_t pe = ix(entry);

  // 1-2. Transformation matrices; head displacement in pile axes.
  PILETRANS(c.piles.PILETAB, c.state.NPILES, entry, w.tr);
  std::array<double, 6> dl{};
  MATVEC6B(dl.data(), w.tr.RP.data(), d.data(), 1);

  // 3. Axial force (the node axial arrays stay in w.axial for LLP3D).
  double Fa = 0.0;
  PILEAXIAL(c, entry, Fa, dl[0], w.ax, w.axial, status);
  Fa *= pt.AXFACT[pe];

  // 4. Torque; a pinned head in either plane carries none.
  double Tq = 0.0;
  PILETORSION(c, entry, dl, Tq);
  if (pt.CONNZ[pe] == 1 || pt.CONNY[pe] == 1) Tq = 0.0;

  // 5. Nodes of the pile.
  if (!PILEMESH(c, entry, status)) return false;
  if (status != 0) return false;

  // 6. Lateral solution in the two planes.
  const LlpHeadDisp hd{.y1 = dl[1], .t1 = -dl[5], .y2 = dl[2], .t2 = dl[4]};
  LlpHeadForces lat;
  const bool closed = LLP3D(c, entry, hd, Fa, Tq, dl, w.tr.RG, w.axial.force, w.axial.move, lat, status, w.llp);
  // No closure: LLP3D has set IERRCODE 1 and gives no head forces; the cap
  // solver discards the iteration, so no force is made up here.
  if (!closed || status != 0) return false;

  // 7. Head force in pile axes, times the piles of the entry, to global axes.
  const double n = pt.NPROW[pe];
  const std::array<double, 6> fl{-n * Fa, -n * lat.S1, -n * lat.S2, -n * Tq, n * lat.M2, -n * lat.M1};
  std::array<double, 6> fg{};
  MATVEC6B(fg.data(), w.tr.RG.data(), fl.data(), 1);
  for (int i = 0; i < 6; ++i) f[ix(i)] = fg[ix(i)];
  return true;
}

HeadSteps headSteps(int unitsys, std::span<const double, 6> dPrev, int iteration, int passFlag) {
  const double hT0 = fdstep::translation(unitsys);
  HeadSteps h{hT0, fdstep::kRot};
  if (passFlag == 1) return h;
  if (iteration > 2) {
    const double lenT = std::sqrt(dPrev[0] * dPrev[0] + dPrev[1] * dPrev[1] + dPrev[2] * dPrev[2]);
    const double lenR = std::sqrt(dPrev[3] * dPrev[3] + dPrev[4] * dPrev[4] + dPrev[5] * dPrev[5]);
    if (100.0 * hT0 > lenT) h.hT = hT0 * fdstep::kCut;
    h.hR = lenR < fdstep::kRotNormSmall ? fdstep::kRotSmall : fdstep::kRot;
    return h;
  }
  h.hT = hT0 * fdstep::kCut;
  return h;
}

bool HEADSTIFF(RunContext& c, int entry, std::array<double, 36>& K, std::span<const double, 6> d,
               std::span<const double, 6> dPrev, int iteration, int passFlag, RunStatus& status, HeadWork& w,
               HeadBase base) {
  K.fill(0.0);
  const HeadSteps hs = headSteps(c.state.UNITSYS, dPrev, iteration, passFlag);
  // The forces at d enter no difference; the solve only tells whether the
  // pile closes there, which the caller may already know.
  bool ok = true;
  if (base == HeadBase::kSolve) {
    std::array<double, 6> f0{};
    ok = HEADFORCES(c, entry, f0, d, status, w);
  } else if (status != 0) {
    ok = false;
  }

  std::array<std::array<double, 6>, 6> fp{}, fm{};
  for (int sign : {1, -1}) {
    for (int j = 0; j < 6 && ok; ++j) {
      const double h = j < 3 ? hs.hT : hs.hR;
      std::array<double, 6> dd{};
      for (int i = 0; i < 6; ++i) dd[ix(i)] = d[ix(i)];
      dd[ix(j)] += sign * h;
      ok = HEADFORCES(c, entry, sign > 0 ? fp[ix(j)] : fm[ix(j)], dd, status, w);
    }
  }
  if (!ok) return false;
  for (int j = 0; j < 6; ++j) {
    const double h = j < 3 ? hs.hT : hs.hR;
    for (int i = 0; i < 6; ++i) K[ix(j * 6 + i)] = (fp[ix(j)][ix(i)] - fm[ix(j)][ix(i)]) / (2.0 * h);
  }
  return true;
}

}  // namespace kelmo
