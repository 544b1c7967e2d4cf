// Reduction factors along depth and the soil movement at the nodes of a pile.
#include "soil/lateral/reduction.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "run/f32.h"
#include "run/index.h"
#include "run/limits.h"
#include "tables/pyreach.h"

namespace kelmo {

namespace {

// Pile property of entry E; 0 for an entry or a property outside the tables.
int propertyOf(const PileTables& pt, int E) {
  if (E < 1 || E > pt.entries()) return 0;
  const int prop = pt.PILETAB.PROPNO[ix(E)];
  return prop < 1 || prop > PileProps::kProps ? 0 : prop;
}

// Nodes of entry E: n+1 for a property of n increments; 0 outside the tables.
int nodeCount(const PileTables& pt, int E) {
  const int prop = propertyOf(pt, E);
  if (prop == 0) return 0;
  return std::clamp(pt.PILEPROPS.NINC[ix(prop)] + 1, 0, lim::kNodeRows);
}

// Length of entry E along its axis; 0 outside the tables.
double pileLength(const PileTables& pt, int E) {
  const int prop = propertyOf(pt, E);
  return prop == 0 ? 0.0 : pt.PILEPROPS.PLENGTH[ix(prop)];
}

// Last node index of a 1-based per-node array of the caller that holds nodes
// 1 .. nodes.
int lastNode(std::span<double> a, int nodes) {
  if (a.empty()) return 0;
  return std::min(nodes, static_cast<int>(a.size()) - 1);
}

void clearNodes(const PileTables& pt, int E, std::span<double> a) {
  const int last = lastNode(a, nodeCount(pt, E));
  for (int i = 1; i <= last; ++i) a[ix(i)] = 0.0;
}

// Soil movement of component `comp` (1 or 2) at the nodes of entry E.
void soilMoveNodes(const PileTables& pt, const SoilMoveTab& sm, int E, std::span<double> m, int comp) {
  const int last = lastNode(m, nodeCount(pt, E));
  if (last < 1) return;
  const PileTab& t = pt.PILETAB;
  const SoilMoveProfile& pr = sm.pile[ix(E)];
  const auto& v = comp == 1 ? pr.move1 : pr.move2;
  const int M = std::clamp(pr.n, 0, SoilMoveProfile::kRows);
  const double F = sm.SOILMOVFRAC;
  const double g = t.HEADX[ix(E)] + t.GROUNDOFF[ix(E)];
  // The profile holds depths below the pile head; the node table holds X
  // coordinates. Both are compared below the head.
  const double head = t.CORX[ix(E)];
  const double tiny = f32(1e-5);
  // A node's depth is summed from the increments, so a node meant to lie at
  // the first or the last depth of the profile (a movement down to the tip)
  // lands a rounding error away from it, on either side; within the reach
  // of a user p-y set at the tip it takes the value given there.
  const double reach = pyReachTolerance(pileLength(pt, E));
  for (int i = 1; i <= last; ++i) {
    const double x = pt.NODEDEPTH(E, i);
    double z = x - head;
    if (M >= 1) {
      if (z < pr.depth[1] && !(pr.depth[1] - z > reach)) z = pr.depth[1];
      if (z > pr.depth[ix(M)] && !(z - pr.depth[ix(M)] > reach)) z = pr.depth[ix(M)];
    }
    double out = 0.0;
    if (M >= 1 && !(g > x) && !(pr.depth[1] > z) && !(z > pr.depth[ix(M)]) && !std::isnan(z)) {
      if (M == 1) {
        out = v[1] * F;  // the node lies at the one profile depth
      } else {
        int r = 1;
        while (r < M - 1 && !(pr.depth[ix(r + 1)] >= z)) ++r;
        const double z0 = pr.depth[ix(r)];
        const double h = pr.depth[ix(r + 1)] - z0;
        if (std::fabs(h) < tiny) {
          out = 0.5 * F * (v[ix(r)] + v[ix(r + 1)]);
        } else {
          out = (v[ix(r)] + (z - z0) * (v[ix(r + 1)] - v[ix(r)]) / h) * F;
        }
      }
    }
    m[ix(i)] = out;
  }
}

}  // namespace

void REDFACAT(const RedFacTab& rf, int set, double x, double& fp, double& fy) {
  fp = 1.0;
  fy = 1.0;
  if (set < 1 || set > static_cast<int>(rf.set.size()) || std::isnan(x)) return;
  const RedFacSet& s = rf.set[ix(set - 1)];
  const int N = std::min({s.RFNPT, static_cast<int>(s.RFDEPTH.size()), static_cast<int>(s.RFPFAC.size()),
                          static_cast<int>(s.RFYFAC.size())});
  if (N < 1) return;
  const auto& d = s.RFDEPTH;
  const std::size_t last = ix(N - 1);
  if (d[0] > x || x > d[last]) return;
  if (x == d[0]) {
    fp = s.RFPFAC[0];
    fy = s.RFYFAC[0];
    return;
  }
  if (x == d[last]) {
    fp = s.RFPFAC[last];
    fy = s.RFYFAC[last];
    return;
  }
  // d(1) < x < d(N): the first point from the second on at or below x; the
  // point before it lies above x, so the interval has a length.
  std::size_t p = 1;
  while (p < last && !(d[p] >= x)) ++p;
  const double span = d[p] - d[p - 1];
  if (!(span > 0.0)) return;  // depths out of order: no interval around x
  const double u = x - d[p - 1];
  fp = s.RFPFAC[p - 1] + (s.RFPFAC[p] - s.RFPFAC[p - 1]) / span * u;
  fy = s.RFYFAC[p - 1] + (s.RFYFAC[p] - s.RFYFAC[p - 1]) / span * u;
}

void PYREDFAC(const PileTab& pt, const RedFacTab& rf, int E, int& set, double x, double& pf, double& yf) {
  set = (E >= 1 && E <= pt.entries()) ? pt.RFLSET[ix(E)] : 0;
  if (set < 1) {
    pf = 1.0;
    yf = 1.0;
    return;
  }
  REDFACAT(rf, set, x, pf, yf);
}

void SOILMOV1(const PileTables& pt, const SoilMoveTab& sm, int E, std::span<double> m) {
  if (E < 1 || E > pt.entries() || E > sm.entries()) return;
  soilMoveNodes(pt, sm, E, m, 1);
}

void SOILMOV2(const PileTables& pt, const SoilMoveTab& sm, int E, std::span<double> m) {
  if (E < 1 || E > pt.entries() || E > sm.entries()) return;
  soilMoveNodes(pt, sm, E, m, 2);
}

void CLRNODE1(const PileTables& pt, int E, std::span<double> a) { clearNodes(pt, E, a); }
void CLRNODE2(const PileTables& pt, int E, std::span<double> a) { clearNodes(pt, E, a); }
void CLRNODE3(const PileTables& pt, int E, std::span<double> a) { clearNodes(pt, E, a); }

}  // namespace kelmo
