/*
 * Checks the cap model's counts and mesh, and places points in that mesh. CHECK1 screens the
 * control counts on their own. CHECK2 then scans the model's coordinates, connectivity and
 * restraints, and derives the front width. LOCATEPT runs once the mesh is sound: it turns each
 * point into an element number and natural coordinates, using SHAPEQ's shape values and
 * derivatives from the model's work area.
 */
#include "fecap/checks.h"

#include <algorithm>
#include <cmath>

#include "fecap/element.h"
#include "run/f32.h"
#include "run/index.h"

namespace kelmo::fecap {

namespace {
constexpr std::size_t sz(int i) { return ix(i); }
}  // namespace

std::vector<int> CHECK1(const SlabCtl& c) {
  std::vector<int> err;
  if (c.NPOIN < 1) err.push_back(1);
  // The product is widened to long long so that a large NELEM times NNODE cannot overflow int
  // before the comparison.
  if (static_cast<long long>(c.NELEM) * c.NNODE < c.NPOIN) err.push_back(2);
  if (c.NVFIX < 0 || c.NVFIX > c.NPOIN) err.push_back(3);
  if (!validNnode(c.NNODE)) err.push_back(6);
  if (c.NMATS < 1 || c.NMATS > c.NELEM) err.push_back(8);
  if (c.NGAUS < 1 || c.NGAUS > 3) err.push_back(10);
  return err;
}

Check2Result CHECK2(const SlabModel& m) {
  const SlabCtl& c = m.ctl;
  Check2Result r;
  // Indexed directly by error number; only entries 13 to 24 are used.
  int count[25] = {};
  // 13: coincident node pairs.
  for (int j = 1; j <= c.NPOIN; ++j)
    for (int k = j + 1; k <= c.NPOIN; ++k)
      if (m.x(j) == m.x(k) && m.y(j) == m.y(k)) ++count[13];
  // 14: material numbers.
  for (int e = 0; e < c.NELEM; ++e)
    if (m.matno[sz(e)] < 1 || m.matno[sz(e)] > c.NMATS) ++count[14];
  // 15, 16: connectivity entries.
  for (int e = 0; e < c.NELEM; ++e)
    for (int n = 0; n < c.NNODE; ++n) {
      const int node = m.node(e, n);
      if (node == 0) ++count[15];
      else if (node < 0 || node > c.NPOIN) ++count[16];
    }
  // 17-20 and the front counts.
  std::vector<long long> front(sz(c.NELEM), 0);
  for (int k = 1; k <= c.NPOIN; ++k) {
    int firstE = -1, lastE = -1;
    for (int e = 0; e < c.NELEM; ++e) {
      int seen = 0;
      for (int n = 0; n < c.NNODE; ++n)
        if (m.node(e, n) == k) ++seen;
      if (seen == 0) continue;
      // A node listed n times in one element adds n-1 to error 17.
      count[17] += seen - 1;
      if (firstE < 0) firstE = e;
      lastE = e;
    }
    if (firstE < 0) {
      r.neverAppears.push_back(k);
      ++count[18];
      // An unused node counts under 19 only when its coordinates are not both near zero.
      if (std::fabs(m.x(k)) + std::fabs(m.y(k)) > f32(1e-30)) ++count[19];
      for (int i = 0; i < c.NVFIX; ++i)
        if (m.nofix[sz(i)] == k) ++count[20];
      continue;
    }
    // Difference array: the node's NDOFN freedoms enter the front at its first element and leave
    // after its last. For a node in elements 0 to 2 with NDOFN 6, this adds 6 at 0 and subtracts 6
    // at 3, so the running sum below counts it in elements 0, 1 and 2.
    front[sz(firstE)] += c.NDOFN;
    if (lastE + 1 < c.NELEM) front[sz(lastE + 1)] -= c.NDOFN;
  }
  long long run = 0, best = 0;
  for (int e = 0; e < c.NELEM; ++e) {
    run += front[sz(e)];
    best = std::max(best, run);
  }
  r.maxFront = static_cast<int>(best);
  // A largest front above 60 gets one extra slot; otherwise MAXFRONT stays 60.
  r.maxfront = best > 60 ? r.maxFront + 1 : 60;
  // 22-24: restraints.
  for (int i = 0; i < c.NVFIX; ++i) {
    const int node = m.nofix[sz(i)];
    if (node < 1 || node > c.NPOIN) ++count[22];
    bool any = false;
    for (int k = 0; k < kNdofn; ++k) any = any || m.ifpre[sz(6 * i + k)] > 0;
    if (!any) ++count[23];
    // Each earlier restraint of the same node adds one, so a node listed three times adds 0+1+2 =
    // 3 to error 24.
    for (int j = 0; j < i; ++j)
      if (m.nofix[sz(j)] == node) ++count[24];
  }
  for (int no = 13; no <= 24; ++no)
    if (count[no] != 0) r.errors.emplace_back(no, count[no]);
  return r;
}

void LOCATEPT(SlabModel& m, PointSet& pts) {
  SlabWork& w = m.work;
  const int nnode = m.ctl.NNODE;
  const double tol = 1e-10, edge = 1e-9;
  std::fill(pts.elem.begin(), pts.elem.end(), 0);
  int left = pts.size();
  // The count left ends the element scan once every point is placed.
  for (int e = 0; e < m.ctl.NELEM && left > 0; ++e) {
    double ex[kMaxNode], ey[kMaxNode];
    for (int n = 0; n < nnode; ++n) {
      ex[n] = m.x(m.node(e, n));
      ey[n] = m.y(m.node(e, n));
    }
    for (int p = 0; p < pts.size(); ++p) {
      if (pts.elem[sz(p)] != 0) continue;
      const double X = pts.xy[sz(2 * p)], Y = pts.xy[sz(2 * p + 1)];
      double s = 0.0, t = 0.0;
      for (int it = 0; it < 50; ++it) {
        SHAPEQ(w, s, t, nnode);
        double x = 0, y = 0, xs = 0, ys = 0, xt = 0, yt = 0;
        for (int n = 0; n < nnode; ++n) {
          x += w.shape[n] * ex[n];
          y += w.shape[n] * ey[n];
          xs += w.deriv[n][0] * ex[n];
          ys += w.deriv[n][0] * ey[n];
          xt += w.deriv[n][1] * ex[n];
          yt += w.deriv[n][1] * ey[n];
        }
        const double det = xs * yt - xt * ys;
        if (det == 0.0 || !std::isfinite(det)) break;
        const double rx = X - x, ry = Y - y;
        const double ds = (rx * yt - xt * ry) / det;
        const double dt = (xs * ry - ys * rx) / det;
        if (!std::isfinite(ds) || !std::isfinite(dt)) break;
        s += ds;
        t += dt;
        // A converged (s, t) outside the element's square leaves the point unplaced, to be tried
        // against later elements.
        if (std::fabs(ds) < tol && std::fabs(dt) < tol) {
          if (std::fabs(s) <= 1.0 + edge && std::fabs(t) <= 1.0 + edge) {
            pts.elem[sz(p)] = e + 1;
            // The point's global coordinates are replaced by natural ones, and the 1-based element
            // number set above marks it as placed.
            pts.xy[sz(2 * p)] = std::clamp(s, -1.0, 1.0);
            pts.xy[sz(2 * p + 1)] = std::clamp(t, -1.0, 1.0);
            --left;
          }
          break;
        }
      }
    }
  }
}

}  // namespace kelmo::fecap
