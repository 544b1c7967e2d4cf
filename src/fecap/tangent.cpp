#include "fecap/tangent.h"

#include <cmath>
#include <cstring>

#include "cap/kernels.h"
#include "fecap/element.h"
#include "run/f32.h"

namespace kelmo::fecap {

namespace {

constexpr std::size_t sz(int i) { return static_cast<std::size_t>(i); }

// Local node numbers (0-based) of side `side` (1-4): first corner, second
// corner, mid-side node.
void sideNodes(int side, int& a, int& b, int& mid) {
  a = side - 1;
  b = side == 4 ? 0 : side;
  mid = side + 3;
}

}  // namespace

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

TangentResult STIFFASM(SlabModel& m, const std::vector<double>& asdis, const std::vector<double>& tsdis,
                       std::vector<double>& elemres, std::vector<double>& estiff, std::vector<ElemRecord>& records,
                       PileSprings* piles, const std::vector<double>* prevInc, int iteration) {
  const SlabCtl& c = m.ctl;
  SlabWork& w = m.work;
  const int nnode = c.NNODE, nevab = c.NEVAB, ngaus = c.NGAUS;
  const double tiny = f32(1e-30);
  TangentResult result;
  records.resize(sz(c.NELEM));
  estiff.resize(sz(nevab * nevab * c.NELEM));

  std::vector<char> springUsed(sz(m.nodalStiff.size()), 0);
  const bool withPiles = c.PILESW > 0 && c.NCTSTI > 0;
  const std::array<double, 36> T = PILEXFORM();
  std::array<double, 36> Tt{};
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) Tt[sz(j * 6 + i)] = T[sz(i * 6 + j)];

  static thread_local double ek[kMaxEvab * kMaxEvab];
  double kmem[18][18], kplt[27][27];
  double u[kMaxNode][kNdofn];

  for (int e = 0; e < c.NELEM; ++e) {
    // 1. Geometry and centre.
    for (int n = 0; n < nnode; ++n) {
      const int node = m.node(e, n);
      w.elcod[n][0] = m.x(node);
      w.elcod[n][1] = m.y(node);
      for (int k = 0; k < kNdofn; ++k) {
        const std::size_t g = sz(kNdofn * (node - 1) + k);
        u[n][k] = asdis[g] + tsdis[g];
      }
    }
    SHAPEQ(w, 0.0, 0.0, nnode);
    double xc = 0.0, yc = 0.0;
    for (int n = 0; n < nnode; ++n) {
      xc += w.shape[n] * w.elcod[n][0];
      yc += w.shape[n] * w.elcod[n][1];
    }

    // 2. Zero and material.
    std::memset(ek, 0, sizeof ek);
    std::memset(kmem, 0, sizeof kmem);
    std::memset(kplt, 0, sizeof kplt);
    const int mat = m.matno[sz(e)];
    const double* prop = &m.props[sz(3 * (mat - 1))];
    const double E = prop[0], nu = prop[1], t = prop[2];
    DPLATE(w, mat, m.props.data());
    DMEMB(w, mat, m.props.data());

    // 3. Integration.
    const int nplt = 3 * nnode, nmem = 2 * nnode;
    double ip = 0.0;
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
            kplt[a][b] += sum;
          }
        std::memcpy(w.pltdb[kgasp], w.dbplt, sizeof(double) * 5 * sz(nplt));
        const double dvm = t != 0.0 ? t * dv : dv;
        BMEMB(w, nnode);
        DBMEMB(w, nnode);
        for (int a = 0; a < nmem; ++a)
          for (int b = a; b < nmem; ++b) {
            double sum = 0.0;
            for (int r = 0; r < 3; ++r) sum += w.bmem[a][r] * dvm * w.dbmem[b][r];
            kmem[a][b] += sum;
          }
        std::memcpy(w.memdb[kgasp], w.dbmem, sizeof(double) * 3 * sz(nmem));
        const double dx = w.gpcod[kgasp][0] - xc, dy = w.gpcod[kgasp][1] - yc;
        ip += dv * (dx * dx + dy * dy);
        ++kgasp;
      }

    // 4. Symmetry.
    for (int a = 0; a < nplt; ++a)
      for (int b = 0; b < a; ++b) kplt[a][b] = kplt[b][a];
    for (int a = 0; a < nmem; ++a)
      for (int b = 0; b < a; ++b) kmem[a][b] = kmem[b][a];

    // 5. Element tangent; the drilling term from the last Gauss point's
    // shape values.
    auto K = [&](int r, int col) -> double& { return ek[sz(col * nevab + r)]; };
    const double kd = ip * (E * 0.5 / (nu + 1.0)) / t;
    for (int a = 0; a < nnode; ++a)
      for (int b = 0; b < nnode; ++b) {
        for (int i = 0; i < 2; ++i)
          for (int j = 0; j < 2; ++j) K(6 * a + i, 6 * b + j) = kmem[2 * a + i][2 * b + j];
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) K(6 * a + 2 + i, 6 * b + 2 + j) = kplt[3 * a + i][3 * b + j];
        K(6 * a + 5, 6 * b + 5) = a == b ? w.shape[a] * kd : 0.0;
      }

    // 6. Internal forces.
    double* res = &elemres[sz(e * nevab)];
    for (int r = 0; r < nevab; ++r) {
      double sum = 0.0;
      for (int col = 0; col < nevab; ++col) sum += K(r, col) * u[col / 6][col % 6];
      res[r] -= sum;
    }

    // 7. Nodal springs: each entry once, in the first element holding its node.
    for (int n = 0; n < nnode; ++n)
      for (int q = 0; q < m.nodalStiff.size(); ++q) {
        if (springUsed[sz(q)] || m.nodalStiff.no[sz(q)] != m.node(e, n)) continue;
        for (int k = 0; k < kNdofn; ++k) {
          const double s = m.nodalStiff.val[sz(6 * q + k)];
          K(6 * n + k, 6 * n + k) += s;
          res[6 * n + k] -= s * u[n][k];
        }
        springUsed[sz(q)] = 1;
      }

    // 8. Distributed springs, lumped onto the diagonal.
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
              if (std::fabs(s) < tiny) continue;
              K(6 * n + k, 6 * n + k) += w.shape[n] * dv * s;
              res[6 * n + k] -= w.shape[n] * dv * s * u[n][k];
            }
        }
    }

    // 9. Concentrated springs.
    for (int q = 0; q < m.concStiff.size(); ++q) {
      if (m.concStiff.elem[sz(q)] != e + 1) continue;
      SHAPEQ(w, m.concStiff.xy[sz(2 * q)], m.concStiff.xy[sz(2 * q + 1)], nnode);
      for (int n = 0; n < nnode; ++n)
        for (int k = 0; k < kNdofn; ++k) {
          const double s = m.concStiff.val[sz(6 * q + k)];
          if (std::fabs(s) < tiny) continue;
          K(6 * n + k, 6 * n + k) += w.shape[n] * s;
          res[6 * n + k] -= w.shape[n] * s * u[n][k];
        }
    }

    // 10. Edge springs.
    for (int q = 0; q < m.edgeStiff.size(); ++q) {
      if (m.edgeStiff.elem[sz(q)] != e + 1) continue;
      const int side = m.edgeStiff.side[sz(q)], k = m.edgeStiff.dof[sz(q)] - 1;
      const double* cv = &m.edgeStiff.val[sz(3 * q)];
      int a, b, mid;
      sideNodes(side, a, b, mid);
      for (int g = 0; g < ngaus; ++g) {
        SHAPEQ(w, w.posgp[g], -1.0, nnode <= 4 ? 4 : 8);
        double cval = w.shape[0] * cv[0] + w.shape[1] * cv[1];
        if (nnode > 4) cval += w.shape[4] * cv[2];
        const double wt = cval * w.weigp[g] * sideLength(w, nnode, side);
        const double n1 = w.shape[0], n2 = w.shape[1], n5 = w.shape[4];
        K(6 * a + k, 6 * a + k) += n1 * wt;
        res[6 * a + k] -= n1 * wt * u[a][k];
        K(6 * b + k, 6 * b + k) += n2 * wt;
        res[6 * b + k] -= n2 * wt * u[b][k];
        if (nnode > 4) {
          K(6 * mid + k, 6 * mid + k) += n5 * wt;
          res[6 * mid + k] -= n5 * wt * u[mid][k];
        }
      }
    }

    // 11. Pile points.
    if (withPiles && piles) {
      for (int p = 0; p < m.pilePt.size(); ++p) {
        if (m.pilePt.elem[sz(p)] != e + 1) continue;
        SHAPEQ(w, m.pilePt.xy[sz(2 * p)], m.pilePt.xy[sz(2 * p + 1)], nnode);
        PileTrace tr;
        tr.pile = p + 1;
        std::array<double, 6> vprev{}, dprev{};
        for (int k = 0; k < kNdofn; ++k) {
          double sum = 0.0, sumPrev = 0.0;
          for (int n = 0; n < nnode; ++n) {
            sum += w.shape[n] * u[n][k];
            if (prevInc) sumPrev += w.shape[n] * (*prevInc)[sz(kNdofn * (m.node(e, n) - 1) + k)];
          }
          tr.v[sz(k)] = sum;
          vprev[sz(k)] = sumPrev;
        }
        MATVEC6(tr.d.data(), Tt.data(), tr.v.data(), 1);
        MATVEC6(dprev.data(), Tt.data(), vprev.data(), 1);
        std::array<double, 36> Kh{};
        PileResult st = piles->stiffness(p + 1, tr.d, dprev, iteration, Kh);
        if (st == PileResult::RunStatus) throw ModelFailure(piles->statusMessage());
        bool failed = st == PileResult::Failed;
        if (st == PileResult::Ok) {
          MATVEC6(tr.TK.data(), T.data(), Kh.data(), 6);
          MATVEC6(tr.Kp.data(), tr.TK.data(), Tt.data(), 6);
          for (int n = 0; n < nnode; ++n)
            for (int j = 0; j < 6; ++j)
              for (int i = 0; i < 6; ++i) {
                const double kv = tr.Kp[sz(j * 6 + i)];
                if (std::fabs(kv) >= tiny) K(6 * n + i, 6 * n + j) -= w.shape[n] * kv;
              }
        }
        std::array<double, 6> f{}, fp{};
        st = piles->forces(p + 1, tr.d, f);
        if (st == PileResult::RunStatus) throw ModelFailure(piles->statusMessage());
        if (st == PileResult::Ok) {
          MATVEC6(fp.data(), T.data(), f.data(), 1);
          for (int n = 0; n < nnode; ++n)
            for (int k = 0; k < 6; ++k)
              if (std::fabs(fp[sz(k)]) >= tiny) res[6 * n + k] += w.shape[n] * fp[sz(k)];
        } else {
          failed = true;
        }
        if (failed) result.failedPiles.push_back(p + 1);
        result.piles.push_back(tr);
      }
    }

    // 12. Keep the tangent and the stress-recovery record.
    std::memcpy(&estiff[sz(e * nevab * nevab)], ek, sizeof(double) * sz(nevab * nevab));
    ElemRecord& rec = records[sz(e)];
    std::memcpy(rec.pltdb, w.pltdb, sizeof rec.pltdb);
    std::memcpy(rec.memdb, w.memdb, sizeof rec.memdb);
    std::memcpy(rec.gpcod, w.gpcod, sizeof rec.gpcod);
  }
  return result;
}

}  // namespace kelmo::fecap
