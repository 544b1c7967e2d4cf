/*
 * Recovers stresses at every Gauss point from each element's stored D*B records and the total
 * displacements, tracks their extremes and spreads them to the nodes. For each element the nodes'
 * displacements are gathered once. Membrane stresses then come from the first two freedoms and
 * plate resultants from the next three. Each point updates the running extremes and the nodes'
 * weighted sums before it is kept, and a last pass over the nodes turns the sums into means.
 */
#include "fecap/stress.h"
#include "run/index.h"

namespace kelmo::fecap {

namespace {
constexpr std::size_t sz(int i) { return ix(i); }
}  // namespace

StressResult STRESSREC(const SlabModel& m, const std::vector<ElemRecord>& records, const std::vector<double>& totdis) {
  const SlabCtl& c = m.ctl;
  const int nnode = c.NNODE, ngp = c.NGAUS * c.NGAUS;
  StressResult res;
  std::vector<double> sums(sz(kNstre * c.NPOIN), 0.0), wsum(sz(c.NPOIN), 0.0);
  std::vector<char> exact(sz(c.NPOIN), 0);
  res.nodal.assign(sz(kNstre * c.NPOIN), 0.0);
  res.points.reserve(sz(c.NELEM * ngp));
  // The first point seeds both extremes of every component, so the zero-initialised maxv and minv
  // never win; on ties the earlier point stays.
  bool first = true;
  for (int e = 0; e < c.NELEM; ++e) {
    const ElemRecord& rec = records[sz(e)];
    const int label = m.elemLabel[sz(e)];
    double u[kMaxNode][kNdofn];
    for (int n = 0; n < nnode; ++n)
      for (int k = 0; k < kNdofn; ++k) u[n][k] = totdis[sz(kNdofn * (m.node(e, n) - 1) + k)];
    for (int kg = 0; kg < ngp; ++kg) {
      StressPoint p;
      p.elem = e + 1;
      p.k = kg + 1;
      p.x = rec.gpcod[kg][0];
      p.y = rec.gpcod[kg][1];
      for (int r = 0; r < 3; ++r) {
        double s = 0.0;
        for (int n = 0; n < nnode; ++n)
          for (int i = 0; i < 2; ++i) s += rec.memdb[kg][2 * n + i][r] * u[n][i];
        p.sig[r] = s;
      }
      for (int r = 0; r < 5; ++r) {
        double s = 0.0;
        for (int n = 0; n < nnode; ++n)
          for (int i = 0; i < 3; ++i) s += rec.pltdb[kg][3 * n + i][r] * u[n][2 + i];
        p.sig[3 + r] = s;
      }
      for (int r = 0; r < kNstre; ++r) {
        if (first || p.sig[r] > res.maxv[r]) {
          res.maxv[r] = p.sig[r];
          res.maxElem[r] = label;
          res.maxGp[r] = p.k;
        }
        if (first || p.sig[r] < res.minv[r]) {
          res.minv[r] = p.sig[r];
          res.minElem[r] = label;
          res.minGp[r] = p.k;
        }
      }
      first = false;
      // Weight 1/d²: a node at distance 1 from a point with 2 and at distance 2 from one with 6
      // gets (2 + 0.25·6)/(1 + 0.25) = 2.8.
      for (int n = 0; n < nnode; ++n) {
        const int node = m.node(e, n);
        const std::size_t ni = sz(node - 1);
        // Once a point coincides with this node its values are final: later points are not added,
        // and the last pass ignores sums gathered before.
        if (exact[ni]) continue;
        const double dx = m.x(node) - p.x, dy = m.y(node) - p.y;
        const double d2 = dx * dx + dy * dy;
        if (d2 == 0.0) {
          exact[ni] = 1;
          for (int r = 0; r < kNstre; ++r) res.nodal[ni * kNstre + sz(r)] = p.sig[r];
          continue;
        }
        const double w = 1.0 / d2;
        for (int r = 0; r < kNstre; ++r) sums[ni * kNstre + sz(r)] += w * p.sig[r];
        wsum[ni] += w;
      }
      res.points.push_back(p);
    }
  }
  for (int n = 0; n < c.NPOIN; ++n) {
    const std::size_t ni = sz(n);
    // Exact nodes keep their own values; a node that no element reaches keeps zeros.
    if (exact[ni] || wsum[ni] == 0.0) continue;
    for (int r = 0; r < kNstre; ++r) res.nodal[ni * kNstre + sz(r)] = sums[ni * kNstre + sz(r)] / wsum[ni];
  }
  return res;
}

}  // namespace kelmo::fecap
