/*
 * For each pile point, interpolates the final displacement at the point from the nodes of its
 * element. It then turns that displacement into the pile group's axes and asks the pile solution
 * for the head forces. A failed solution is kept with ok false, while a run status ends the model.
 */
#include "fecap/pilehead.h"

#include "numerics/kernels.h"
#include "fecap/element.h"
#include "fecap/tangent.h"
#include "run/index.h"

namespace kelmo::fecap {

std::vector<PileHead> PILEHEADF(SlabModel& m, const std::vector<double>& totdis, PileSprings& piles) {
  std::vector<PileHead> out;
  const SlabCtl& c = m.ctl;
  if (c.PILESW <= 0 || c.NCTSTI < 1) return out;
  const std::array<double, 36> T = PILEXFORM();
  std::array<double, 36> Tt{};
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) Tt[ix(j * 6 + i)] = T[ix(i * 6 + j)];
  for (int i = 0; i < m.pilePt.size(); ++i) {
    const std::size_t si = ix(i);
    const int e = m.pilePt.elem[si] - 1;
    SHAPEQ(m.work, m.pilePt.xy[2 * si], m.pilePt.xy[2 * si + 1], c.NNODE);
    PileHead h;
    h.pile = i + 1;
    for (int k = 0; k < kNdofn; ++k) {
      double sum = 0.0;
      for (int n = 0; n < c.NNODE; ++n)
        sum += m.work.shape[n] * totdis[ix(kNdofn * (m.node(e, n) - 1) + k)];
      h.d[ix(k)] = sum;
    }
    MATVEC6(h.dp.data(), Tt.data(), h.d.data(), 1);
    const PileResult r = piles.forces(i + 1, h.dp, h.f);
    if (r == PileResult::RunStatus) throw ModelFailure(piles.statusMessage());
    h.ok = r == PileResult::Ok;
    out.push_back(h);
  }
  return out;
}

}  // namespace kelmo::fecap
