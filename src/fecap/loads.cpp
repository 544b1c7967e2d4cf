/*
 * Builds the external load of the current pseudo time into the element residuals, and supplies the
 * nodal-vector helpers used around the assembly. LOADVEC scales each load by loadFactor. It turns
 * nodal, distributed, concentrated and edge loads into element variables and adds them to elemres.
 * ELEMSCAT then sums the element variables into a nodal vector, and NORM6 measures it. LOADVEC
 * overwrites the element coordinates and shape values of the shared work area.
 */
#include "fecap/loads.h"

#include <cmath>

#include "fecap/element.h"
#include "fecap/tangent.h"
#include "run/f32.h"
#include "run/index.h"

namespace kelmo::fecap {

namespace {
constexpr std::size_t sz(int i) { return ix(i); }
}  // namespace

double loadFactor(const SlabCtl& c) {
  // The factor ramps linearly: with TINI = 0, TEND = 10 and TCUR = 2.5 it is 0.25. When the two
  // times are equal the division would be by zero, so the full load applies.
  if (c.TEND != c.TINI) return (c.TCUR - c.TINI) / (c.TEND - c.TINI);
  return 1.0;
}

void LOADVEC(SlabModel& m, std::vector<double>& elemres) {
  const SlabCtl& c = m.ctl;
  SlabWork& w = m.work;
  const int nnode = c.NNODE, nevab = c.NEVAB;
  const double tiny = f32(1e-30);
  const double lam = loadFactor(c);
  auto copyCoords = [&](int e) {
    for (int n = 0; n < nnode; ++n) {
      w.elcod[n][0] = m.x(m.node(e, n));
      w.elcod[n][1] = m.y(m.node(e, n));
    }
  };

  // Nodal loads: into the first element holding the node.
  for (int i = 0; i < m.nodalLoad.size(); ++i) {
    const int node = m.nodalLoad.no[sz(i)];
    // A node that no element holds keeps fe < 0, and its load is dropped. A node shared by several
    // elements loads only the first one found, because ELEMSCAT later sums the element variables
    // per node.
    int fe = -1, fn = -1;
    for (int e = 0; e < c.NELEM && fe < 0; ++e)
      for (int n = 0; n < nnode; ++n)
        if (m.node(e, n) == node) {
          fe = e, fn = n;
          break;
        }
    if (fe < 0) continue;
    for (int k = 0; k < kNdofn; ++k) {
      const double v = lam * m.nodalLoad.val[sz(6 * i + k)];
      if (std::fabs(v) >= tiny) elemres[sz(fe * nevab + 6 * fn + k)] += v;
    }
  }

  // Distributed loads.
  for (int i = 0; i < m.distLoad.size(); ++i) {
    const int e = m.distLoad.no[sz(i)] - 1;
    copyCoords(e);
    int kg = 0;
    for (int ig = 0; ig < c.NGAUS; ++ig)
      for (int jg = 0; jg < c.NGAUS; ++jg) {
        double det = 0.0;
        SHAPEQ(w, w.posgp[ig], w.posgp[jg], nnode);
        JACOB2(w, nnode, e + 1, det, kg++);
        // The integration weight is the Jacobian determinant times both Gauss weights, so summing
        // shape[n] * dv over the points gives node n's share of the element area.
        const double dv = det * w.weigp[ig] * w.weigp[jg];
        for (int n = 0; n < nnode; ++n)
          for (int k = 0; k < kNdofn; ++k) {
            const double v = lam * m.distLoad.val[sz(6 * i + k)];
            if (std::fabs(v) >= tiny) elemres[sz(e * nevab + 6 * n + k)] += w.shape[n] * dv * v;
          }
      }
  }

  // Concentrated loads at located points.
  for (int i = 0; i < m.concLoad.size(); ++i) {
    const int e = m.concLoad.elem[sz(i)] - 1;
    // An unlocated point (element 0) becomes -1 and adds nothing.
    if (e < 0) continue;
    SHAPEQ(w, m.concLoad.xy[sz(2 * i)], m.concLoad.xy[sz(2 * i + 1)], nnode);
    for (int n = 0; n < nnode; ++n)
      for (int k = 0; k < kNdofn; ++k) {
        const double v = lam * m.concLoad.val[sz(6 * i + k)];
        if (std::fabs(v) >= tiny) elemres[sz(e * nevab + 6 * n + k)] += w.shape[n] * v;
      }
  }

  // Edge loads.
  for (int i = 0; i < m.edgeLoad.size(); ++i) {
    const int e = m.edgeLoad.elem[sz(i)] - 1, side = m.edgeLoad.side[sz(i)], k = m.edgeLoad.dof[sz(i)] - 1;
    const double* q = &m.edgeLoad.val[sz(3 * i)];
    copyCoords(e);
    // These are the zero-based local nodes of the side: side 2 gives corners 1 and 2 and mid-side
    // node 5, while side 4 wraps round to corners 3 and 0 and mid-side node 7.
    const int a = side - 1, b = side == 4 ? 0 : side, mid = side + 3;
    for (int g = 0; g < c.NGAUS; ++g) {
      // The shape functions are taken on the edge t = -1 of the reference element. There shape[0]
      // and shape[1] act as the two corner functions and shape[4] as the mid-side one. The 8-node
      // set is used for 9-node elements too.
      SHAPEQ(w, w.posgp[g], -1.0, nnode <= 4 ? 4 : 8);
      double qv = w.shape[0] * q[0] + w.shape[1] * q[1];
      if (nnode > 4) qv += w.shape[4] * q[2];
      const double wt = lam * qv * w.weigp[g] * sideLength(w, nnode, side);
      double* res = &elemres[sz(e * nevab)];
      res[6 * a + k] += w.shape[0] * wt;
      res[6 * b + k] += w.shape[1] * wt;
      if (nnode > 4) res[6 * mid + k] += w.shape[4] * wt;
    }
  }
}

void NORM6(const double* v, double& trans, double& rot, int n) {
  double t = 0.0, r = 0.0;
  // Only whole nodes count: a single node with values (3, 4, 0, 0, 0, 1) gives trans 5 and rot 1.
  for (int i = 0; i < n / 6; ++i) {
    const double* p = v + 6 * i;
    t += p[0] * p[0] + p[1] * p[1] + p[2] * p[2];
    r += p[3] * p[3] + p[4] * p[4] + p[5] * p[5];
  }
  trans = std::sqrt(t);
  rot = std::sqrt(r);
}

void VECADD(double* a, const double* b, int n) {
  for (int i = 0; i < n; ++i) a[i] += b[i];
}

void VECFILL(double* a, int n, double value) {
  for (int i = 0; i < n; ++i) a[i] = value;
}

void ELEMSCAT(const SlabModel& m, const std::vector<double>& elemres, std::vector<double>& nodal) {
  const int nnode = m.ctl.NNODE, nevab = m.ctl.NEVAB;
  for (int e = 0; e < m.ctl.NELEM; ++e)
    for (int j = 0; j < nnode; ++j) {
      const int node = m.node(e, j);
      for (int k = 0; k < kNdofn; ++k)
        nodal[sz(kNdofn * (node - 1) + k)] += elemres[sz(e * nevab + 6 * j + k)];
    }
}

}  // namespace kelmo::fecap
