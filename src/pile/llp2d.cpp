// The laterally loaded pile row of a plane analysis.
#include "pile/llp2d.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "cap/soilmove.h"
#include "pile/nodevals.h"
#include "run/abort.h"
#include "run/f32.h"
#include "run/format.h"
#include "run/ordered_loop.h"
#include "run/section_lookup.h"
#include "run/tables.h"
#include "run/units.h"
#include "soil/lateral/builders.h"
#include "soil/lateral/reduction.h"

namespace kelmo {

namespace {

std::size_t at(int k) { return static_cast<std::size_t>(k); }

void noClosure(RunContext& c, int limit, int entry) {
  static const Format f("(/,/,5X,'** WARNING **  ','NO CLOSURE OF A LLP AFTER ',I5,2X,'ITERATIONS',10X,'PILE GROUP',I5)");
  c.units[unit::kResults].write(f, {limit, entry});
  c.units[unit::kLog].write(f, {limit, entry});
  setIERRCODE(c.state.IERRCODE, ierr::kNoClosure);
}

// a / b, or 0 when b is 0 (a section without area or inertia, a resistance
// factor not given).
double over(double a, double b) { return b != 0.0 ? a / b : 0.0; }

// The p-y moduli of the deflections y (solver rows 4 .. n+4) into s.Es, with
// the soil movement and the reactions of the entry.
void pyModuli(RunContext& c, int entry, int prop, const LlpRows& y, Llp2dScratch& s, RunStatus& status) {
  PyArgs a{.prop = prop,
           .layer = 0,
           .status = status,
           .pile = entry,
           .mult = entry,
           .y = std::span<const double>(y).subspan(3),
           .Es = std::span<double>(s.Es).subspan(3),
           .ys1 = std::span<const double>(s.ys).subspan(3),
           .ys2 = {},
           .Esys = std::span<double>(s.Esys).subspan(3),
           .p = std::span<double>(s.p).subspan(3)};
  PYSOIL(c, a);
}

// Node results of rows 4 .. t (moments also at t+1) from the last solve.
void nodeResults(int t, double h, Llp2dScratch& s) {
  const double h2 = h * h;
  const LlpRows& y = s.y;
  for (int r = 4; r <= t + 1; ++r) s.M[at(r)] = -s.R[at(r)] * (y[at(r - 1)] - 2.0 * y[at(r)] + y[at(r + 1)]) / h2;
  for (int r = 4; r <= t; ++r) {
    const double slope = (y[at(r + 1)] - y[at(r - 1)]) / (2.0 * h);
    const double dM = r == 4 ? (s.M[5] - s.M[4]) / h : (s.M[at(r + 1)] - s.M[at(r - 1)]) / (2.0 * h);
    s.V[at(r)] = s.Q[at(r)] * slope - dM;
    s.P[at(r)] = s.Es[at(r)] * y[at(r)];
  }
}

// Result pass: head values and the per-node results of the row.
bool resultPass(RunContext& c, int entry, int prop, int n, double F, double V, double M, double y0,
                double t0, double a0, const PlaneTrans& T, bool axVar, const AxialNodeRows& ax, RunStatus& status,
                Llp2dScratch& s) {
  const int t = n + 4;
  const LoadTab& lt = c.input.LOADTAB;
  const int comb = lt.ICOMB;
  double bendRF = 0.0, shearRF = 0.0;
  if (comb >= 1 && at(comb) <= lt.combs.size()) {
    bendRF = lt.combs[at(comb - 1)].bendRF;
    shearRF = lt.combs[at(comb - 1)].shearRF;
  }
  const bool moving = c.input.SMOVIN.SMNPT > 0;
  const double beta = c.piles.PILETAB.ALPHA[at(entry)];
  const double cb = std::cos(beta), sb = std::sin(beta);
  NodeVals& v = s.vals;
  v.clear();
  double headStress = 0.0;
  for (int r = 4; r <= t; ++r) {
    const std::size_t k = at(r);
    const double x = c.piles.NODEALONG(entry, r - 3);
    const double Mr = s.M[k], Vr = s.V[k];
    const double D = PSDIAM(c, entry, prop, x), I = PSIZ(c, entry, prop, x), A = PSAREA(c, entry, prop, x);
    const double axial = axVar ? ax.force[k] : F;
    const double stress = over(std::fabs(Mr) * D, 2.0 * I) + over(std::fabs(s.Q[k]), A);
    if (r == 4) headStress = stress;
    double dcM = 0.0, dcV = 0.0;
    if (comb != 0) {
      const double Mn = PSMN(c, entry, prop, x), Vn = PSVN(c, entry, prop, x);
      if (Mn > f32(1e-14)) dcM = over(std::fabs(Mr) / Mn, bendRF);
      if (Vn > f32(1e-14)) dcV = over(std::fabs(Vr) / Vn, shearRF);
    }
    const double u = axVar ? ax.move[k] : 0.0;
    v(rq::kDispx, r) = u;
    v(rq::kDispy, r) = s.y[k];
    v(rq::kDispX, r) = u * cb - s.y[k] * sb;
    v(rq::kDispY, r) = u * sb + s.y[k] * cb;
    v(rq::kMomentz, r) = -Mr;
    v(rq::kSheary, r) = Vr;
    v(rq::kReacty, r) = moving ? s.p[k] : s.P[k];
    v(rq::kAxialx, r) = axial;
    v(rq::kStress, r) = stress;
    v(rq::kRigidz, r) = s.R[k];
    v(rq::kDistLoady, r) = s.w[k];
    v(rq::kDemCapMoment, r) = dcM;
    v(rq::kDemCapShear, r) = dcV;
  }
  // Head values: forces carried to cap components, displacement turned by
  // the batter angle.
  const double g1 = T[0] * F + T[3] * V + T[6] * M;
  const double g2 = T[1] * F + T[4] * V + T[7] * M;
  const double X = a0 * cb - y0 * sb, Y = a0 * sb + y0 * cb;
  if (!PILEHEADENV(c, entry, X, Y, t0, a0, y0, t0, g1, g2, M, F, V, M, headStress, status)) return false;
  return PILERESSTORE(c, entry, t, v, status);
}

}  // namespace

PlaneTrans planeTrans(const RunContext& c, int p) {
  const PileTab& pt = c.piles.PILETAB;
  const double a = pt.ALPHA[at(p)], X = pt.CORX[at(p)], Y = pt.CORY[at(p)];
  const double cs = std::cos(a), sn = std::sin(a);
  return {cs, sn, X * sn - Y * cs, -sn, cs, X * cs + Y * sn, 0.0, 0.0, 1.0};
}

bool PILEHEADENV(RunContext& c, int p, double X, double Y, double rot, double axialDisp, double latDisp,
                 double rotPile, double forceX, double forceY, double moment, double axialForce, double latForce,
                 double momentPile, double stress, RunStatus& status) {
  const double vals[14] = {X, Y, rot, forceX, forceY, moment, stress,
                           axialDisp, latDisp, rotPile, axialForce, latForce, momentPile, stress};
  for (int i = 0; i < 14; ++i) {
    const int row = i < 7 ? i : i + 6;
    if (!headResStoreRow(c, p, row, vals[i], status)) return false;
  }
  return true;
}

bool LLP2D(RunContext& c, int entry, double y0, double t0, double F, double& V, double& M, RunStatus& status,
           double a0, const PlaneTrans& T, const AxialNodeRows& ax, Llp2dScratch& s) {
  const PileTab& pt = c.piles.PILETAB;
  // An entry, property or increment count outside the tables is an engine
  // fault, reported through the status inside the row loop.
  if (entry < 1 || entry > c.entries()) {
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

  // 1. Set-up.
  for (LlpRows* a : {&s.y, &s.yprev, &s.Es, &s.R, &s.Q, &s.W, &s.w, &s.ys, &s.Esys, &s.p, &s.trial, &s.M, &s.V, &s.P})
    a->fill(0.0);
  const bool moving = c.input.SMOVIN.SMNPT > 0;
  if (moving) {
    SOILMOVPILE(c, entry, c.prof.SOILMOVE);
    SOILMOV1(c, c.prof.SOILMOVE, entry, std::span<double>(s.ys).subspan(3));
  }
  if (c.prof.DISTLOADNODE.pile[pe].n != 0) {
    DLOADNODE1(c, entry, std::span<double>(s.w).subspan(3));
    for (int r = 4; r <= t; ++r) s.W[at(r)] = s.w[at(r)];
  }

  // 2. Starting moduli.
  const bool userSet = c.state.USERPYOPT == 1 && pt.PYSET[pe] > 0;
  if (userSet) {
    for (int j = 0; j <= n; ++j) s.Es[at(j + 4)] = j * h;
  } else {
    for (int j = 0; j <= n; ++j)
      s.trial[at(j + 4)] = (1.0 - static_cast<double>(static_cast<float>(j) / static_cast<float>(n))) * y0;
    pyModuli(c, entry, prop, s.trial, s, status);
    if (status != 0) return false;
  }

  // 3. Bending stiffness, 4. axial force.
  const bool axVar = c.solv.AXVARSW == 1 && pt.LSCURVE[pe] < 1;
  for (int r = 3; r <= last; ++r) {
    const int node = std::clamp(r - 4, 0, n);
    s.R[at(r)] = PSEIZ(c, entry, prop, c.piles.NODEALONG(entry, node + 1));
    s.Q[at(r)] = axVar ? ax.force[at(node + 4)] : F;
  }
  const bool mphi = c.mphi.MPHIOPT > 0;
  if (mphi) EIBENDX(c, entry, F, s.R, s.y);

  // 5.-6. Iteration.
  const int code = pt.CONNZ[pe];
  const double spring = pt.SPZ[pe];
  const int limit = c.solv.LLPITER;
  const double tol = c.solv.LLPTOL;
  for (int it = 1;; ++it) {
    if (mphi && c.solv.EIPREVSW == 1) EIBENDX(c, entry, F, s.R, s.y);
    s.yprev = s.y;
    // The head relation with the head stiffness of this solve; the head
    // rotation is the slope, the opposite sense of the relation's angle.
    const LlpHeadRow hd = llpHeadRow(code, y0, -t0, h, s.R[4], spring);
    const bool solved = LLPPLANE(n, h, y0, hd, s.R, s.Q, s.Es, s.W, s.y, s.elim);
    s.iterations = it;
    // A singular difference system has no deflections to close on: the
    // solution fails as one that does not close, after the solves made.
    if (!solved) {
      noClosure(c, it, entry);
      return false;
    }
    if (mphi && c.solv.EIPREVSW == 0) EIBENDX(c, entry, F, s.R, s.y);
    bool finite = true, closed = it != 1;
    for (int r = 3; r <= last; ++r) {
      if (!std::isfinite(s.y[at(r)])) finite = false;
      if (r >= 4 && r <= t && !(std::fabs(s.y[at(r)] - s.yprev[at(r)]) < tol)) closed = false;
    }
    // A deflection that is not finite (a singular system) never closes and
    // must not reach the moduli.
    if (!finite) {
      noClosure(c, limit, entry);
      return false;
    }
    if (closed) break;
    if (it + 1 > limit) {
      noClosure(c, limit, entry);
      return false;
    }
    if (userSet) {
      SOILMODULI(c, entry, s.y, s.Es, s.ys, {}, s.Esys, s.p);
    } else {
      pyModuli(c, entry, prop, s.y, s, status);
      if (status != 0) return false;
      if (moving)
        for (int r = 4; r <= t; ++r) s.W[at(r)] = s.w[at(r)] + s.Es[at(r)] * s.ys[at(r)];
    }
  }

  // 7. Node results; 8. head forces: the soil term (Es y less the soil
  // movement's share of W) at one half at the head and tip rows.
  nodeResults(t, h, s);
  double sum = 0.0;
  for (int r = 4; r <= t; ++r) {
    const double wt = (r == 4 || r == t) ? 0.5 : 1.0;
    const double soil = s.P[at(r)] - (s.W[at(r)] - s.w[at(r)]);
    sum += wt * soil - s.w[at(r)];
  }
  V = h * sum;
  M = s.M[4];

  if (c.state.PRINTPASS == 1)
    return resultPass(c, entry, prop, n, F, V, M, y0, t0, a0, T, axVar, ax, status, s);
  if (c.state.PRINTPASS == 2) {
    EqkData& q = c.results.EQKDATA;
    const double tiny = f32(1e-14);
    q.K1[pe] = F;
    if (std::fabs(a0) > tiny)
      q.K2[pe] = F / a0;
    else
      AXKINIT(c, entry, q.K2[pe]);
    q.K3[pe] = h;
    return eqkNodeSprings(c, entry, n, h, s.y, s.P, {}, {}, tiny, status);
  }
  return true;
}

}  // namespace kelmo
