// The laterally loaded pile in two planes: the one-plane finite-difference
// solver and the iteration of the soil moduli and bending stiffness.
#include "pile/llp3d.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "cap/kernels.h"
#include "cap/soilmove.h"
#include "pile/headresponse.h"
#include "pile/nodevals.h"
#include "pile/results.h"
#include "run/abort.h"
#include "run/f32.h"
#include "run/format.h"
#include "run/ordered_loop.h"
#include "run/section_lookup.h"
#include "run/soil_lookup.h"
#include "run/tables.h"
#include "run/units.h"
#include "soil/lateral/builders.h"
#include "soil/lateral/reduction.h"

namespace kelmo {

namespace {

std::size_t at(int k) { return static_cast<std::size_t>(k); }

// A deflection near the tip as an affine function of the two unknowns of the
// tip system, u = y(t+1) and v = y(t+2): k + cu u + cv v.
struct Affine {
  double k = 0.0, cu = 0.0, cv = 0.0;
};
Affine comb(const LlpElim& e, int i, const Affine& y1, const Affine& y2) {
  // y(i) = a(i) + b(i) y(i+1) + c(i) y(i+2)
  return {e.a[at(i)] + e.b[at(i)] * y1.k + e.c[at(i)] * y2.k, e.b[at(i)] * y1.cu + e.c[at(i)] * y2.cu,
          e.b[at(i)] * y1.cv + e.c[at(i)] * y2.cv};
}

void noClosure(RunContext& c, int limit, int entry) {
  static const Format f("(/,/,5X,'** WARNING **  ','NO CLOSURE OF A LLP AFTER ',I5,2X,'ITERATIONS',10X,'PILE GROUP',I5)");
  c.units[unit::kResults].write(f, {limit, entry});
  c.units[unit::kLog].write(f, {limit, entry});
  setIERRCODE(c.state.IERRCODE, ierr::kNoClosure);
}


// Steps of the result pass: the per-node results of both planes and the head
// values, stored into PILERES and HEADRES.
bool resultPass(RunContext& c, int entry, int prop, int n, double h, double F, double T,
                std::span<const double, 6> dl, const std::array<double, 36>& RG, bool axVar,
                std::span<const double> axialDisp, const LlpHeadForces& hf, RunStatus& status, LlpScratch& s) {
  const int t = n + 4;
  const double h2 = h * h;
  // Moments of rows 3 .. n+5; row 3 extended linearly from rows 4 and 5.
  LlpRows M[2]{}, V[2]{};
  for (int pl = 0; pl < 2; ++pl) {
    const LlpRows& y = s.y[pl];
    for (int r = 4; r <= t + 1; ++r)
      M[pl][at(r)] = -s.R[pl][at(r)] * (y[at(r - 1)] - 2.0 * y[at(r)] + y[at(r + 1)]) / h2;
    M[pl][3] = 2.0 * M[pl][4] - M[pl][5];
    for (int r = 4; r <= t; ++r) {
      const double slope = (y[at(r + 1)] - y[at(r - 1)]) / (2.0 * h);
      V[pl][at(r)] = s.Q[at(r)] * slope - (M[pl][at(r + 1)] - M[pl][at(r - 1)]) / (2.0 * h);
    }
  }
  const LoadTab& lt = c.input.LOADTAB;
  const int comb = lt.ICOMB;
  double bendRF = 0.0, shearRF = 0.0;
  if (comb >= 1 && at(comb) <= lt.combs.size()) {
    bendRF = lt.combs[at(comb - 1)].bendRF;
    shearRF = lt.combs[at(comb - 1)].shearRF;
  }
  const bool moving = c.input.SMOVIN.SMNPT > 0;
  NodeVals& v = s.vals;
  v.clear();
  double headStress = 0.0;
  for (int r = 4; r <= t; ++r) {
    const std::size_t k = at(r);
    const double x = c.piles.NODEALONG(entry, r - 3);
    const double y1 = s.y[0][k], y2 = s.y[1][k];
    const double M1 = M[0][k], M2 = M[1][k], V1 = V[0][k], V2 = V[1][k];
    double p1 = s.Es[k] * y1, p2 = s.Es[k] * y2;
    double pyz = VECLEN2(p1, p2);
    if (moving) {
      const double sm = std::hypot(s.s[0][k], s.s[1][k]);
      if (sm != 0.0) {
        p1 = s.p[k] * s.s[0][k] / sm;
        p2 = s.p[k] * s.s[1][k] / sm;
        pyz = std::fabs(s.p[k]);
      }
    }
    // Stresses and capacities of the section at the node.
    const double area = PSAREA(c, entry, prop, x);
    const double Iz = PSIZ(c, entry, prop, x), Iy = PSIY(c, entry, prop, x);
    const double axial = s.Q[k];
    double stress = area > 0.0 ? std::fabs(axial) / area : 0.0;
    const double bz = Iz != 0.0 ? M1 / (2.0 * Iz) : 0.0;
    const double by = Iy != 0.0 ? M2 / (2.0 * Iy) : 0.0;
    if (PSSHAPE(c, entry, prop, x) > 1) {
      stress += std::fabs(bz * PSFIBREZ(c, entry, prop, x)) + std::fabs(by * PSFIBREY(c, entry, prop, x));
    } else {
      const double D = PSDIAM(c, entry, prop, x);
      stress += std::sqrt((bz * D) * (bz * D) + (by * D) * (by * D));
    }
    if (r == 4) headStress = stress;
    double dcM = 0.0, dcV = 0.0;
    if (comb != 0) {
      const double Mn = PSMN(c, entry, prop, x), Vn = PSVN(c, entry, prop, x);
      if (Mn > f32(1e-14) && bendRF > 0.0) dcM = std::sqrt(M1 * M1 + M2 * M2) / Mn / bendRF;
      if (Vn > f32(1e-14) && shearRF > 0.0) dcV = std::sqrt(V1 * V1 + V2 * V2) / Vn / shearRF;
    }
    const double ux = axVar ? axialDisp[k] : 0.0;
    double X, Y, Z;
    PILEROT(c, entry, ux, y1, y2, X, Y, Z);
    v(rq::kDispx, r) = ux;
    v(rq::kDispy, r) = y1;
    v(rq::kDispz, r) = y2;
    v(rq::kDispyz, r) = VECLEN2(y1, y2);
    v(rq::kDispX, r) = X;
    v(rq::kDispY, r) = Y;
    v(rq::kDispZ, r) = Z;
    v(rq::kDispYZ, r) = VECLEN2(Y, Z);
    v(rq::kMomentz, r) = -M1;
    v(rq::kMomenty, r) = -M2;
    v(rq::kMomentyz, r) = VECLEN2(M1, M2);
    v(rq::kSheary, r) = V1;
    v(rq::kShearz, r) = V2;
    v(rq::kShearyz, r) = VECLEN2(V1, V2);
    v(rq::kReacty, r) = p1;
    v(rq::kReactz, r) = p2;
    v(rq::kReactyz, r) = pyz;
    v(rq::kAxialx, r) = axial;
    v(rq::kStress, r) = stress;
    v(rq::kRigidz, r) = s.R[0][k];
    v(rq::kRigidy, r) = s.R[1][k];
    v(rq::kDistLoady, r) = s.w[0][k];
    v(rq::kDistLoadz, r) = s.w[1][k];
    v(rq::kDemCapMoment, r) = dcM;
    v(rq::kDemCapShear, r) = dcV;
  }
  // Head values in pile and global axes.
  const std::array<double, 6> fp{F, hf.S1, hf.S2, T, -hf.M2, hf.M1};
  std::array<double, 6> dp{}, fg{}, dg{};
  for (int i = 0; i < 6; ++i) dp[at(i)] = dl[at(i)];
  MATVEC6B(fg.data(), RG.data(), fp.data(), 1);
  MATVEC6B(dg.data(), RG.data(), dp.data(), 1);
  if (!HEADRESSTORE(c, entry, headStress, dg, dp, fg, fp, status)) return false;
  return PILERESSTORE(c, entry, t, v, status);
}

}  // namespace

void PILEROT(const RunContext& c, int p, double x, double y, double z, double& X, double& Y, double& Z) {
  const PileTab& pt = c.piles.PILETAB;
  const double th = pt.THETA.at(at(p)), be = pt.BETA.at(at(p)), al = pt.ALPHA.at(at(p));
  const double yr = y * std::cos(th) - z * std::sin(th);
  const double zr = y * std::sin(th) + z * std::cos(th);
  X = x * std::sin(be) - yr * std::cos(be);
  const double t = x * std::cos(be) + yr * std::sin(be);
  Y = t * std::cos(al) - zr * std::sin(al);
  Z = t * std::sin(al) + zr * std::cos(al);
}

LlpHeadRow llpHeadRow(int code, double y0, double t, double h, double R4, double k) {
  if (code == 2) return {2.0 * h * t, 1.0};
  const double den = 2.0 * R4 + h * k;
  if (code == 1 || den == 0.0) return {2.0 * y0, -1.0};
  return {(2.0 * t * h * h * k + 4.0 * R4 * y0) / den, (h * k - 2.0 * R4) / den};
}

bool LLPPLANE(int n, double h, double y0, const LlpHeadRow& hd, const LlpRows& R, const LlpRows& Q,
              const LlpRows& Es, const LlpRows& W, LlpRows& y, LlpElim& e) {
  const int t = n + 4;
  const double h2 = h * h;
  const double h4 = h2 * h2;
  // Fictitious row 3 and the head row.
  e.a[3] = hd.A;
  e.b[3] = 0.0;
  e.c[3] = hd.B;
  e.a[4] = y0;
  e.b[4] = 0.0;
  e.c[4] = 0.0;
  bool solved = true;
  for (int i = 5; i <= t; ++i) {
    const std::size_t k = at(i);
    const double e1 = R[k - 1];
    const double e2 = -2.0 * R[k - 1] - 2.0 * R[k] + Q[k] * h2;
    const double e3 = R[k - 1] + 4.0 * R[k] + R[k + 1] - 2.0 * Q[k] * h2 + Es[k] * h4;
    const double e4 = -2.0 * R[k] - 2.0 * R[k + 1] + Q[k] * h2;
    const double e5 = R[k + 1];
    // Row i-2 and then row i-1 eliminated.
    const double f2 = e2 + e1 * e.b[k - 2];
    const double f3 = e3 + e1 * e.c[k - 2];
    const double r = W[k] * h4 - e1 * e.a[k - 2];
    const double D = f3 + f2 * e.b[k - 1];
    if (D == 0.0 || !std::isfinite(D)) {
      e.a[k] = e.b[k] = e.c[k] = 0.0;
      solved = false;
      continue;
    }
    e.a[k] = (r - f2 * e.a[k - 1]) / D;
    e.b[k] = -(e4 + f2 * e.c[k - 1]) / D;
    e.c[k] = -e5 / D;
  }
  // Tip: zero moment and zero shear give two equations in y(t+1), y(t+2).
  const Affine u{0.0, 1.0, 0.0}, v{0.0, 0.0, 1.0};
  const Affine yt = comb(e, t, u, v);
  const Affine yt1 = comb(e, t - 1, yt, u);
  const Affine yt2 = comb(e, t - 2, yt1, yt);
  const double Rt = R[at(t)];
  const double g = (Rt != 0.0 ? Q[at(t)] * h2 / Rt : 0.0) - 2.0;
  // yt1 - 2 yt + u = 0
  const double a11 = yt1.cu - 2.0 * yt.cu + 1.0, a12 = yt1.cv - 2.0 * yt.cv, b1 = -(yt1.k - 2.0 * yt.k);
  // v + g u - g yt1 - yt2 = 0
  const double a21 = g - g * yt1.cu - yt2.cu, a22 = 1.0 - g * yt1.cv - yt2.cv, b2 = g * yt1.k + yt2.k;
  const double det = a11 * a22 - a12 * a21;
  double yu = 0.0, yv = 0.0;
  if (det != 0.0 && std::isfinite(det)) {
    yu = (b1 * a22 - a12 * b2) / det;
    yv = (a11 * b2 - a21 * b1) / det;
  } else {
    solved = false;
  }
  y[at(t + 1)] = yu;
  y[at(t + 2)] = yv;
  for (int i = t; i >= 5; --i) y[at(i)] = e.a[at(i)] + e.b[at(i)] * y[at(i + 1)] + e.c[at(i)] * y[at(i + 2)];
  y[4] = y0;
  y[3] = hd.A + hd.B * y[5];
  return solved;
}

bool LLP3D(RunContext& c, int entry, const LlpHeadDisp& d, double F, double T, std::span<const double, 6> dl,
           const std::array<double, 36>& RG, std::span<const double> axialForce, std::span<const double> axialDisp,
           LlpHeadForces& out, RunStatus& status, LlpScratch& s) {
  const PileTab& pt = c.piles.PILETAB;
  // An entry, property or increment count outside the tables is an engine
  // fault; inside the pile loops it is reported through the status, never
  // thrown.
  if (entry < 1 || entry > c.entries() || axialForce.size() < at(lim::kNodeRows) + 1 ||
      axialDisp.size() < at(lim::kNodeRows) + 1) {
    status.setIfClear(kStatusInternal);
    return false;
  }
  const std::size_t pe = at(entry);
  const int prop = pt.PROPNO[pe];
  if (prop < 1 || prop > PileProps::kProps) {
    status.setIfClear(kStatusInternal);
    return false;
  }
  const int n = c.piles.PILEPROPS.NINC[at(prop)];
  const double h = c.piles.PILEPROPS.INCLEN[at(prop)];
  if (n < 1 || n > lim::kIncrements || !(h > 0.0)) {
    status.setIfClear(kStatusInternal);
    return false;
  }
  const int t = n + 4;
  const int last = n + 6;
  s.iterations = 0;

  // 1. Set-up: clear the work arrays, soil movement and distributed load.
  for (int pl = 0; pl < 2; ++pl) {
    s.y[pl].fill(0.0);
    s.yprev[pl].fill(0.0);
    s.R[pl].fill(0.0);
    s.w[pl].fill(0.0);
    s.s[pl].fill(0.0);
    s.W[pl].fill(0.0);
  }
  s.Q.fill(0.0);
  s.Es.fill(0.0);
  s.yr.fill(0.0);
  s.Esys.fill(0.0);
  s.p.fill(0.0);
  const bool moving = c.input.SMOVIN.SMNPT > 0;
  if (moving) {
    SOILMOVPILE(c, entry, c.prof.SOILMOVE);
    // Node-indexed routines: node j lands in row j+3.
    SOILMOV1(c, c.prof.SOILMOVE, entry, std::span<double>(s.s[0]).subspan(3));
    SOILMOV2(c, c.prof.SOILMOVE, entry, std::span<double>(s.s[1]).subspan(3));
  }
  if (c.prof.DISTLOADNODE.pile[pe].n != 0) {
    DLOADNODE1(c, entry, std::span<double>(s.w[0]).subspan(3));
    DLOADNODE2(c, entry, std::span<double>(s.w[1]).subspan(3));
  }

  // 2. Initial soil moduli.
  const bool userSet = c.state.USERPYOPT == 1 && pt.PYSET[pe] > 0;
  if (userSet) {
    SOILMODULI(c, entry, s.yr, s.Es, s.s[0], s.s[1], s.Esys, s.p);
  } else {
    const double ground = pt.GROUNDOFF[pe] + pt.HEADX[pe];
    for (int r = 4; r <= t; ++r) {
      const double x = c.piles.NODEDEPTH(entry, r - 3);
      s.Es[at(r)] = c.soil.layers.LAYTOP[1] <= x ? SOILKDEF(c, x) * (x - ground) : 0.0;
    }
  }

  // 3. Axial force and bending stiffness.
  const bool axVar = c.solv.AXVARSW == 1 && pt.LSCURVE[pe] <= 0;
  for (int r = 3; r <= last; ++r) {
    const int node = std::max(1, std::min(r - 3, n + 1));
    s.Q[at(r)] = axVar ? axialForce[at(node + 3)] : F;
    const double x = c.piles.NODEALONG(entry, node);
    s.R[0][at(r)] = PSEIZ(c, entry, prop, x);
    s.R[1][at(r)] = PSEIY(c, entry, prop, x);
  }
  const bool mphi = c.mphi.MPHIOPT > 0;
  if (mphi) {
    EIBENDX(c, entry, F, s.R[0], s.y[0]);
    EIBENDY(c, entry, F, s.R[1], s.y[1]);
  }
  for (int pl = 0; pl < 2; ++pl) s.W[pl] = s.w[pl];

  // 8. Iteration.
  const int codes[2] = {pt.CONNZ[pe], pt.CONNY[pe]};
  const double springs[2] = {pt.SPZ[pe], pt.SPY[pe]};
  const double y0[2] = {d.y1, d.y2};
  const double t0[2] = {d.t1, d.t2};
  const int limit = c.solv.LLPITER;
  const double tol = c.solv.LLPTOL;
  for (int it = 1;; ++it) {
    if (mphi && c.solv.EIPREVSW == 1) {
      EIBENDX(c, entry, F, s.R[0], s.y[0]);
      EIBENDY(c, entry, F, s.R[1], s.y[1]);
    }
    bool solved = true;
    for (int pl = 0; pl < 2; ++pl) {
      s.yprev[pl] = s.y[pl];
      const LlpHeadRow hd = llpHeadRow(codes[pl], y0[pl], t0[pl], h, s.R[pl][4], springs[pl]);
      solved = LLPPLANE(n, h, y0[pl], hd, s.R[pl], s.Q, s.Es, s.W[pl], s.y[pl], s.elim) && solved;
    }
    s.iterations = it;
    // A singular difference system has no deflections to close on: the
    // solution fails as one that does not close, after the solves made.
    if (!solved) {
      noClosure(c, it, entry);
      return false;
    }
    if (mphi && c.solv.EIPREVSW == 0) {
      EIBENDX(c, entry, F, s.R[0], s.y[0]);
      EIBENDY(c, entry, F, s.R[1], s.y[1]);
    }
    bool closed = it != 1;
    for (int pl = 0; pl < 2 && closed; ++pl)
      for (int r = 4; r <= t; ++r)
        if (!(std::fabs(s.y[pl][at(r)] - s.yprev[pl][at(r)]) < tol)) {
          closed = false;
          break;
        }
    if (closed) break;
    if (it + 1 > limit) {
      noClosure(c, limit, entry);
      return false;
    }
    // New moduli at the resultant deflection.
    for (int r = 4; r <= t; ++r) s.yr[at(r)] = std::hypot(s.y[0][at(r)], s.y[1][at(r)]);
    if (userSet) {
      SOILMODULI(c, entry, s.yr, s.Es, s.s[0], s.s[1], s.Esys, s.p);
    } else {
      PyArgs a{.prop = prop,
               .layer = 0,
               .status = status,
               .pile = entry,
               .mult = entry,
               .y = std::span<const double>(s.yr).subspan(3),
               .Es = std::span<double>(s.Es).subspan(3),
               .ys1 = std::span<const double>(s.s[0]).subspan(3),
               .ys2 = std::span<const double>(s.s[1]).subspan(3),
               .Esys = std::span<double>(s.Esys).subspan(3),
               .p = std::span<double>(s.p).subspan(3),
               .cache = &s.py};
      PYSOIL(c, a);
      if (status != 0) return false;
    }
    for (int pl = 0; pl < 2; ++pl)
      for (int r = 4; r <= t; ++r)
        s.W[pl][at(r)] = s.w[pl][at(r)] + (moving ? s.Es[at(r)] * s.s[pl][at(r)] : 0.0);
  }

  // 9. Head forces: the soil reaction against the relative displacement,
  // less the distributed load, summed over the nodes.
  double S[2] = {0.0, 0.0}, M[2] = {0.0, 0.0};
  for (int pl = 0; pl < 2; ++pl) {
    const LlpRows& y = s.y[pl];
    for (int r = 4; r <= t; ++r) {
      const double wt = (r == 4 || r == t) ? 0.5 : 1.0;
      S[pl] += (wt * s.Es[at(r)] * (y[at(r)] - s.s[pl][at(r)]) - s.w[pl][at(r)]) * h;
    }
    M[pl] = -s.R[pl][4] * (y[3] - 2.0 * y[4] + y[5]) / (h * h);
  }
  out.S1 = S[0];
  out.S2 = S[1];
  out.M1 = M[0];
  out.M2 = M[1];

  if (c.state.PRINTPASS == 1) return resultPass(c, entry, prop, n, h, F, T, dl, RG, axVar, axialDisp, out, status, s);

  // Equivalent springs of the converged case.
  if (c.state.PRINTPASS == 2) {
    EqkData& q = c.results.EQKDATA;
    constexpr double tiny = 1e-14;
    q.K1[pe] = F;
    if (std::fabs(dl[0]) > tiny) q.K2[pe] = F / dl[0];
    else AXKINIT(c, entry, q.K2[pe]);
    if (std::fabs(dl[3]) > tiny) q.K3[pe] = T / dl[3];
    else TORKINIT(c, entry, q.K3[pe]);
    q.K4[pe] = h;
    for (int pl = 0; pl < 2; ++pl) {
      s.react[pl].fill(0.0);
      for (int r = 4; r <= t; ++r) s.react[pl][at(r)] = s.Es[at(r)] * s.y[pl][at(r)];
    }
    if (!eqkNodeSprings(c, entry, n, h, s.y[0], s.react[0], s.y[1], s.react[1], tiny, status)) return false;
  }
  return true;
}

}  // namespace kelmo
