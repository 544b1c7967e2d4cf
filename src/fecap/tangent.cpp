/*
 * Builds each element's tangent and out-of-balance forces for one Newton iteration of the cap, and
 * keeps the tangents and the stress-recovery records. STIFFASM runs a fixed sequence per element:
 * gather coordinates and displacements, set the material, integrate plate and membrane stiffness,
 * assemble the six-freedom-per-node tangent with a drilling term, subtract internal forces, then
 * add nodal, distributed, concentrated, edge and pile springs. The helpers share the model's work
 * area, where each step leaves shape values, derivatives and records for the next, so the order
 * matters. Pile calls go through PileSprings, and each pass collects a pile trace and the failed
 * piles.
 */
#include "fecap/tangent.h"

#include <cmath>
#include <cstring>

#include "numerics/kernels.h"
#include "fecap/element.h"
#include "run/f32.h"
#include "run/index.h"

namespace kelmo::fecap {

namespace {

constexpr std::size_t sz(int i) { return ix(i); }

// Local node numbers (0-based) of side `side` (1-4): first corner, second
// corner, mid-side node.
void sideNodes(int side, int& a, int& b, int& mid) {
  // Side 1 gives 0, 1, 4; side 4 wraps round to 3, 0, 7.
  a = side - 1;
  b = side == 4 ? 0 : side;
  mid = side + 3;
}

}  // namespace

// T is 6x6, stored column by column (set(i, j) writes row i, column j). Each row and each column
// holds a single ±1, so T is a signed permutation and its transpose is its inverse.
std::array<double, 36> PILEXFORM() {
  std::array<double, 36> t{};
  auto set = [&](int i, int j, double v) { t[sz((j - 1) * 6 + (i - 1))] = v; };
  set(1, 3, 1.0);
  set(2, 2, 1.0);
  set(3, 1, -1.0);
  set(4, 5, -1.0);
  set(5, 6, 1.0);
  set(6, 4, -1.0);
  return t;
}

// The length factor of the side at the point last given to SHAPEQ: the first-coordinate
// derivatives of shapes 0, 1 and 4 applied to this side's corner and mid-side coordinates. It
// needs elcod filled and SHAPEQ evaluated on the reference side those shapes belong to.
double sideLength(const SlabWork& w, int nnode, int side) {
  int a, b, mid;
  sideNodes(side, a, b, mid);
  double dx = w.deriv[0][0] * w.elcod[a][0] + w.deriv[1][0] * w.elcod[b][0];
  double dy = w.deriv[0][0] * w.elcod[a][1] + w.deriv[1][0] * w.elcod[b][1];
  if (nnode > 4) {
    dx += w.deriv[4][0] * w.elcod[mid][0];
    dy += w.deriv[4][0] * w.elcod[mid][1];
  }
  return std::sqrt(dx * dx + dy * dy);
}

namespace {

// The working values of one element in the tangent pass: its tangent (ek,
// column-major, NEVAB rows), its residuals, the membrane and thick-plate
// stiffness before they are merged, its nodes' current displacements, its
// centre, material and the polar moment of its area about the centre (the
// drilling term).
struct ElementTangent {
  double* ek = nullptr;
  int nevab = 0;
  double* res = nullptr;
  double kmem[18][18];
  double kplt[27][27];
  double u[kMaxNode][kNdofn];
  double xc = 0.0, yc = 0.0;
  double E = 0.0, nu = 0.0, t = 0.0;
  double ip = 0.0;
  // Rows and columns of the column-major tangent run as 6·node + freedom.
  double& K(int r, int col) { return ek[sz(col * nevab + r)]; }
};

// The element's node coordinates and current displacements (u = asdis +
// tsdis), and its centre.
void gatherElement(SlabModel& m, int e, const std::vector<double>& asdis, const std::vector<double>& tsdis,
                   ElementTangent& el) {
  SlabWork& w = m.work;
  const int nnode = m.ctl.NNODE;
  for (int n = 0; n < nnode; ++n) {
    const int node = m.node(e, n);
    w.elcod[n][0] = m.x(node);
    w.elcod[n][1] = m.y(node);
    for (int k = 0; k < kNdofn; ++k) {
      const std::size_t g = sz(kNdofn * (node - 1) + k);
      el.u[n][k] = asdis[g] + tsdis[g];
    }
  }
  // Shape values at the reference centre (0, 0) weight the node coordinates, giving the centre
  // used for the polar moment.
  SHAPEQ(w, 0.0, 0.0, nnode);
  double xc = 0.0, yc = 0.0;
  for (int n = 0; n < nnode; ++n) {
    xc += w.shape[n] * w.elcod[n][0];
    yc += w.shape[n] * w.elcod[n][1];
  }
  el.xc = xc;
  el.yc = yc;
}

// Zeroes the element's matrices and sets its material (the plate and
// membrane elasticity in the work area).
void elementMaterial(SlabModel& m, int e, ElementTangent& el) {
  // assembleTangent writes only the membrane, plate and drilling blocks, so the cross entries
  // between them must start at zero; the whole capacity is cleared.
  std::memset(el.ek, 0, sizeof(double) * kMaxEvab * kMaxEvab);
  std::memset(el.kmem, 0, sizeof el.kmem);
  std::memset(el.kplt, 0, sizeof el.kplt);
  const int mat = m.matno[sz(e)];
  // Three properties per material (1-based number): E, Poisson's ratio, thickness.
  const double* prop = &m.props[sz(3 * (mat - 1))];
  el.E = prop[0];
  el.nu = prop[1];
  el.t = prop[2];
  DPLATE(m.work, mat, m.props.data());
  DMEMB(m.work, mat, m.props.data());
}

// The upper triangles of the plate and membrane stiffness over the Gauss
// points, the D*B records of every Gauss point and the polar moment of the
// area about the centre.
void integrateElement(SlabModel& m, int e, ElementTangent& el) {
  SlabWork& w = m.work;
  const int nnode = m.ctl.NNODE, ngaus = m.ctl.NGAUS;
  const int nplt = 3 * nnode, nmem = 2 * nnode;
  double ip = 0.0;
  // Numbers the Gauss points row by row (ig outer); gpcod and the D*B records use the same index.
  int kgasp = 0;
  for (int ig = 0; ig < ngaus; ++ig)
    for (int jg = 0; jg < ngaus; ++jg) {
      double det = 0.0;
      SHAPEQ(w, w.posgp[ig], w.posgp[jg], nnode);
      JACOB2(w, nnode, e + 1, det, kgasp);
      const double dv = det * w.weigp[ig] * w.weigp[jg];
      BPLATE(w, nnode);
      DBPLATE(w, nnode);
      for (int a = 0; a < nplt; ++a)
        for (int b = a; b < nplt; ++b) {
          double sum = 0.0;
          for (int r = 0; r < 5; ++r) sum += w.bplt[a][r] * dv * w.dbplt[b][r];
          el.kplt[a][b] += sum;
        }
      // This point's D*B rows, kept for stress recovery.
      std::memcpy(w.pltdb[kgasp], w.dbplt, sizeof(double) * 5 * sz(nplt));
      // Membrane stiffness scales with thickness; a zero thickness leaves it per unit thickness.
      const double dvm = el.t != 0.0 ? el.t * dv : dv;
      BMEMB(w, nnode);
      DBMEMB(w, nnode);
      for (int a = 0; a < nmem; ++a)
        for (int b = a; b < nmem; ++b) {
          double sum = 0.0;
          for (int r = 0; r < 3; ++r) sum += w.bmem[a][r] * dvm * w.dbmem[b][r];
          el.kmem[a][b] += sum;
        }
      std::memcpy(w.memdb[kgasp], w.dbmem, sizeof(double) * 3 * sz(nmem));
      const double dx = w.gpcod[kgasp][0] - el.xc, dy = w.gpcod[kgasp][1] - el.yc;
      // The polar moment uses the area weight dv only, without thickness.
      ip += dv * (dx * dx + dy * dy);
      ++kgasp;
    }
  el.ip = ip;
}

// The element tangent from the symmetric plate and membrane stiffness; the
// drilling term from the last Gauss point's shape values.
void assembleTangent(const SlabWork& w, int nnode, ElementTangent& el) {
  const int nplt = 3 * nnode, nmem = 2 * nnode;
  for (int a = 0; a < nplt; ++a)
    for (int b = 0; b < a; ++b) el.kplt[a][b] = el.kplt[b][a];
  for (int a = 0; a < nmem; ++a)
    for (int b = 0; b < a; ++b) el.kmem[a][b] = el.kmem[b][a];
  // Drilling stiffness ip·G/t with G = E/(2(1+nu)): E = 30000, nu = 0.2, ip = 2 and t = 0.5 give G
  // = 12500 and kd = 50000.
  const double kd = el.ip * (el.E * 0.5 / (el.nu + 1.0)) / el.t;
  for (int a = 0; a < nnode; ++a)
    for (int b = 0; b < nnode; ++b) {
      // Freedoms 0-1 of each node take membrane entries, 2-4 plate entries and 5 the drilling
      // term.
      for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) el.K(6 * a + i, 6 * b + j) = el.kmem[2 * a + i][2 * b + j];
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) el.K(6 * a + 2 + i, 6 * b + 2 + j) = el.kplt[3 * a + i][3 * b + j];
      // Only each node's own diagonal gets the drilling term. Its weight is the shape value left
      // by the last SHAPEQ call, so this must run straight after integrateElement.
      el.K(6 * a + 5, 6 * b + 5) = a == b ? w.shape[a] * kd : 0.0;
    }
}

// res -= K u.
void subtractInternalForces(ElementTangent& el) {
  // Column col is freedom col%6 of node col/6. This runs before any spring is added, because each
  // spring subtracts its own force; running it later would subtract spring forces twice.
  for (int r = 0; r < el.nevab; ++r) {
    double sum = 0.0;
    for (int col = 0; col < el.nevab; ++col) sum += el.K(r, col) * el.u[col / 6][col % 6];
    el.res[r] -= sum;
  }
}

// Nodal springs: each entry once, in the first element holding its node.
void addNodalSprings(const SlabModel& m, int e, std::vector<char>& springUsed, ElementTangent& el) {
  for (int n = 0; n < m.ctl.NNODE; ++n)
    for (int q = 0; q < m.nodalStiff.size(); ++q) {
      // springUsed stops the next element sharing the node from adding this spring again; two
      // entries for the same node are both added.
      if (springUsed[sz(q)] || m.nodalStiff.no[sz(q)] != m.node(e, n)) continue;
      for (int k = 0; k < kNdofn; ++k) {
        const double s = m.nodalStiff.val[sz(6 * q + k)];
        el.K(6 * n + k, 6 * n + k) += s;
        el.res[6 * n + k] -= s * el.u[n][k];
      }
      springUsed[sz(q)] = 1;
    }
}

// Distributed springs of the element, lumped onto the diagonal.
void addDistributedSprings(SlabModel& m, int e, double tiny, ElementTangent& el) {
  SlabWork& w = m.work;
  const int nnode = m.ctl.NNODE, ngaus = m.ctl.NGAUS;
  for (int q = 0; q < m.distStiff.size(); ++q) {
    if (m.distStiff.no[sz(q)] != e + 1) continue;
    int kg = 0;
    for (int ig = 0; ig < ngaus; ++ig)
      for (int jg = 0; jg < ngaus; ++jg) {
        double det = 0.0;
        SHAPEQ(w, w.posgp[ig], w.posgp[jg], nnode);
        JACOB2(w, nnode, e + 1, det, kg++);
        const double dv = det * w.weigp[ig] * w.weigp[jg];
        for (int n = 0; n < nnode; ++n)
          for (int k = 0; k < kNdofn; ++k) {
            const double s = m.distStiff.val[sz(6 * q + k)];
            // Values below tiny are skipped. Each spring adds to K and subtracts its force s·u,
            // keeping the residual in step with the tangent.
            if (std::fabs(s) < tiny) continue;
            el.K(6 * n + k, 6 * n + k) += w.shape[n] * dv * s;
            el.res[6 * n + k] -= w.shape[n] * dv * s * el.u[n][k];
          }
      }
  }
}

// Concentrated springs of the element, shared out by the shape values at
// their points.
void addConcentratedSprings(SlabModel& m, int e, double tiny, ElementTangent& el) {
  SlabWork& w = m.work;
  const int nnode = m.ctl.NNODE;
  for (int q = 0; q < m.concStiff.size(); ++q) {
    if (m.concStiff.elem[sz(q)] != e + 1) continue;
    // Shape values at the spring's stored point share it among the nodes; several entries on one
    // element all add.
    SHAPEQ(w, m.concStiff.xy[sz(2 * q)], m.concStiff.xy[sz(2 * q + 1)], nnode);
    for (int n = 0; n < nnode; ++n)
      for (int k = 0; k < kNdofn; ++k) {
        const double s = m.concStiff.val[sz(6 * q + k)];
        if (std::fabs(s) < tiny) continue;
        el.K(6 * n + k, 6 * n + k) += w.shape[n] * s;
        el.res[6 * n + k] -= w.shape[n] * s * el.u[n][k];
      }
  }
}

// Edge springs of the element, integrated along their side.
void addEdgeSprings(SlabModel& m, int e, ElementTangent& el) {
  SlabWork& w = m.work;
  const int nnode = m.ctl.NNODE, ngaus = m.ctl.NGAUS;
  for (int q = 0; q < m.edgeStiff.size(); ++q) {
    if (m.edgeStiff.elem[sz(q)] != e + 1) continue;
    // One freedom per entry (1-based in the data); cv holds the spring's values at the first
    // corner, the second corner and the mid-side node.
    const int side = m.edgeStiff.side[sz(q)], k = m.edgeStiff.dof[sz(q)] - 1;
    const double* cv = &m.edgeStiff.val[sz(3 * q)];
    int a, b, mid;
    sideNodes(side, a, b, mid);
    for (int g = 0; g < ngaus; ++g) {
      // Evaluated on the reference side at second coordinate -1. Its shapes 0, 1 and 4 are then
      // applied to this side's nodes a, b and mid, so one reference side serves all four sides.
      SHAPEQ(w, w.posgp[g], -1.0, nnode <= 4 ? 4 : 8);
      double cval = w.shape[0] * cv[0] + w.shape[1] * cv[1];
      if (nnode > 4) cval += w.shape[4] * cv[2];
      // Weight per Gauss point: interpolated spring value × Gauss weight × side length factor.
      const double wt = cval * w.weigp[g] * sideLength(w, nnode, side);
      const double n1 = w.shape[0], n2 = w.shape[1], n5 = w.shape[4];
      el.K(6 * a + k, 6 * a + k) += n1 * wt;
      el.res[6 * a + k] -= n1 * wt * el.u[a][k];
      el.K(6 * b + k, 6 * b + k) += n2 * wt;
      el.res[6 * b + k] -= n2 * wt * el.u[b][k];
      if (nnode > 4) {
        el.K(6 * mid + k, 6 * mid + k) += n5 * wt;
        el.res[6 * mid + k] -= n5 * wt * el.u[mid][k];
      }
    }
  }
}

// The pile springs at the pile points of the element: each pile's head
// tangent and forces at the interpolated displacement, turned into the
// model's freedoms and shared out by the shape values at the point.
void addPileSprings(SlabModel& m, int e, PileSprings& piles, const std::vector<double>* prevInc, int iteration,
                    double tiny, ElementTangent& el, TangentResult& result) {
  SlabWork& w = m.work;
  const int nnode = m.ctl.NNODE;
  // Displacements reach the pile call as Tt v, and its tangent comes back as T Kh Tt and its
  // forces as T f.
  const std::array<double, 36> T = PILEXFORM();
  std::array<double, 36> Tt{};
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) Tt[sz(j * 6 + i)] = T[sz(i * 6 + j)];
  for (int p = 0; p < m.pilePt.size(); ++p) {
    if (m.pilePt.elem[sz(p)] != e + 1) continue;
    SHAPEQ(w, m.pilePt.xy[sz(2 * p)], m.pilePt.xy[sz(2 * p + 1)], nnode);
    PileTrace tr;
    tr.pile = p + 1;
    std::array<double, 6> vprev{}, dprev{};
    for (int k = 0; k < kNdofn; ++k) {
      double sum = 0.0, sumPrev = 0.0;
      for (int n = 0; n < nnode; ++n) {
        sum += w.shape[n] * el.u[n][k];
        // Without prevInc the previous increment given to the pile is zero.
        if (prevInc) sumPrev += w.shape[n] * (*prevInc)[sz(kNdofn * (m.node(e, n) - 1) + k)];
      }
      tr.v[sz(k)] = sum;
      vprev[sz(k)] = sumPrev;
    }
    MATVEC6(tr.d.data(), Tt.data(), tr.v.data(), 1);
    MATVEC6(dprev.data(), Tt.data(), vprev.data(), 1);
    std::array<double, 36> Kh{};
    PileResult st = piles.stiffness(p + 1, tr.d, dprev, iteration, Kh);
    // A RunStatus answer aborts the pass as a model failure; Failed only marks the pile and the
    // pass goes on.
    if (st == PileResult::RunStatus) throw ModelFailure(piles.statusMessage());
    bool failed = st == PileResult::Failed;
    if (st == PileResult::Ok) {
      MATVEC6(tr.TK.data(), T.data(), Kh.data(), 6);
      MATVEC6(tr.Kp.data(), tr.TK.data(), Tt.data(), 6);
      // The transformed pile tangent goes only into each node's own 6x6 block, weighted by
      // shape[n]; no coupling between nodes is added.
      for (int n = 0; n < nnode; ++n)
        for (int j = 0; j < 6; ++j)
          for (int i = 0; i < 6; ++i) {
            const double kv = tr.Kp[sz(j * 6 + i)];
            if (std::fabs(kv) >= tiny) el.K(6 * n + i, 6 * n + j) -= w.shape[n] * kv;
          }
    }
    std::array<double, 6> f{}, fp{};
    // Forces are requested even after a failed stiffness call; a pile failing either call is
    // listed once in failedPiles.
    st = piles.forces(p + 1, tr.d, f);
    if (st == PileResult::RunStatus) throw ModelFailure(piles.statusMessage());
    tr.f = f;
    if (st == PileResult::Ok) {
      MATVEC6(fp.data(), T.data(), f.data(), 1);
      for (int n = 0; n < nnode; ++n)
        for (int k = 0; k < 6; ++k)
          if (std::fabs(fp[sz(k)]) >= tiny) el.res[6 * n + k] += w.shape[n] * fp[sz(k)];
    } else {
      failed = true;
    }
    if (failed) result.failedPiles.push_back(p + 1);
    result.piles.push_back(tr);
  }
}

// Keeps the element's tangent and its stress-recovery record.
void keepElement(const SlabWork& w, int e, const ElementTangent& el, std::vector<double>& estiff,
                 std::vector<ElemRecord>& records) {
  // Each element's nevab² block sits at offset e·nevab². The records copy the whole work arrays,
  // whatever NNODE and NGAUS are.
  std::memcpy(&estiff[sz(e * el.nevab * el.nevab)], el.ek, sizeof(double) * sz(el.nevab * el.nevab));
  ElemRecord& rec = records[sz(e)];
  std::memcpy(rec.pltdb, w.pltdb, sizeof rec.pltdb);
  std::memcpy(rec.memdb, w.memdb, sizeof rec.memdb);
  std::memcpy(rec.gpcod, w.gpcod, sizeof rec.gpcod);
}

}  // namespace

TangentResult STIFFASM(SlabModel& m, const std::vector<double>& asdis, const std::vector<double>& tsdis,
                       std::vector<double>& elemres, std::vector<double>& estiff, std::vector<ElemRecord>& records,
                       PileSprings* piles, const std::vector<double>* prevInc, int iteration) {
  const SlabCtl& c = m.ctl;
  const int nevab = c.NEVAB;
  // Spring and pile terms below this magnitude are skipped.
  const double tiny = f32(1e-30);
  TangentResult result;
  records.resize(sz(c.NELEM));
  estiff.resize(sz(nevab * nevab * c.NELEM));

  std::vector<char> springUsed(sz(m.nodalStiff.size()), 0);
  const bool withPiles = c.PILESW > 0 && c.NCTSTI > 0;

  // One buffer per thread is reused for every element; keepElement copies it out before the next
  // element overwrites it.
  static thread_local double ek[kMaxEvab * kMaxEvab];
  ElementTangent el;
  el.ek = ek;
  el.nevab = nevab;

  for (int e = 0; e < c.NELEM; ++e) {
    // elemres must already hold NELEM·nevab entries and is not cleared here. Each element's part
    // enters with the caller's values and leaves with internal and spring forces subtracted and
    // pile forces added.
    el.res = &elemres[sz(e * nevab)];
    gatherElement(m, e, asdis, tsdis, el);
    elementMaterial(m, e, el);
    integrateElement(m, e, el);
    assembleTangent(m.work, c.NNODE, el);
    subtractInternalForces(el);
    addNodalSprings(m, e, springUsed, el);
    addDistributedSprings(m, e, tiny, el);
    addConcentratedSprings(m, e, tiny, el);
    addEdgeSprings(m, e, el);
    // Piles are added only with PILESW > 0, NCTSTI > 0 and a non-null piles; otherwise they are
    // left out.
    if (withPiles && piles) addPileSprings(m, e, *piles, prevInc, iteration, tiny, el, result);
    keepElement(m.work, e, el, estiff, records);
  }
  return result;
}

}  // namespace kelmo::fecap
