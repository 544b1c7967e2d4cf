// The laterally loaded pile row of a plane analysis.
#include "pile/llp2d.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "pile/llp_common.h"
#include "pile/nodevals.h"
#include "run/f32.h"
#include "run/index.h"
#include "run/modes.h"
#include "tables/section_lookup.h"
#include "run/tables.h"
#include "context/resultstore.h"

namespace kelmo {

namespace {

// a / b, or 0 when b is 0 (a section without area or inertia, a resistance
// factor not given).
double over(double a, double b) { return b != 0.0 ? a / b : 0.0; }

// The head displacement and loads of one row solve, and the node rows of
// its axial solution.
struct RowLoads {
  double y0 = 0.0;   // lateral head displacement
  double t0 = 0.0;   // head rotation (slope)
  double a0 = 0.0;   // axial head displacement
  double F = 0.0;    // axial head force
  const PlaneTrans& T;
  bool axVar = false;  // axial force and movement along the pile from the axial solution
  const AxialNodeRows& ax;
};

// Clears the work arrays and loads the soil movement and the distributed
// load of the row.
void setUpRows(RunContext& c, const LlpPile& pile, Llp2dScratch& s) {
  for (LlpRows* a : {&s.y, &s.yprev, &s.Es, &s.R, &s.Q, &s.W, &s.w, &s.ys, &s.Esys, &s.p, &s.trial, &s.M, &s.V, &s.P})
    a->fill(0.0);
  if (llpLoadRows(c, pile.entry, s.ys, nullptr, s.w, nullptr))
    for (int r = 4; r <= pile.tip(); ++r) s.W[ix(r)] = s.w[ix(r)];
}

// The moduli before the first solve: for a user p-y set the depth below the
// head, else the p-y moduli at a linear trial deflection (the head
// deflection y0 at the head, nothing at the tip). False when a p-y routine
// sets the status.
bool startingModuli(RunContext& c, const LlpPile& pile, bool userSet, double y0, RunStatus& status,
                    Llp2dScratch& s) {
  const int n = pile.n;
  if (userSet) {
    for (int j = 0; j <= n; ++j) s.Es[ix(j + 4)] = j * pile.h;
    return true;
  }
  for (int j = 0; j <= n; ++j)
    s.trial[ix(j + 4)] = (1.0 - static_cast<double>(static_cast<float>(j) / static_cast<float>(n))) * y0;
  llpPySoil(c, pile, s.trial, s.ys, nullptr, s.Es, s.Esys, s.p, status, nullptr);
  return status == 0;
}

// Solves the row and updates the moduli (and with MPHIOPT > 0 the bending
// stiffness) until the deflections settle (llpIterate).
bool iterateModuli(RunContext& c, const LlpPile& pile, const RowLoads& ld, bool userSet, RunStatus& status,
                   Llp2dScratch& s) {
  const PileTab& pt = c.piles.PILETAB;
  const int entry = pile.entry, n = pile.n, t = pile.tip();
  const double h = pile.h;
  const int code = pt.CONNZ[ix(entry)];
  const double spring = pt.SPZ[ix(entry)];
  const double tol = c.solv.LLPTOL;
  const bool moving = c.input.SMOVIN.SMNPT > 0;
  auto bend = [&] { EIBENDX(c, entry, ld.F, s.R, s.y); };
  auto solve = [&] {
    s.yprev = s.y;
    // The head relation with the head stiffness of this solve; the head
    // rotation is the slope, the opposite sense of the relation's angle.
    const LlpHeadRow hd = llpHeadRow(code, ld.y0, -ld.t0, h, s.R[4], spring);
    return LLPPLANE(n, h, ld.y0, hd, s.R, s.Q, s.Es, s.W, s.y, s.elim);
  };
  auto check = [&] {
    for (int r = 3; r <= n + 6; ++r)
      if (!std::isfinite(s.y[ix(r)])) return LlpCheck::notFinite;
    return llpSettled(s.y, s.yprev, t, tol) ? LlpCheck::settled : LlpCheck::open;
  };
  auto update = [&] {
    if (userSet) {
      SOILMODULI(c, entry, s.y, s.Es, s.ys, {}, s.Esys, s.p);
      return true;
    }
    llpPySoil(c, pile, s.y, s.ys, nullptr, s.Es, s.Esys, s.p, status, nullptr);
    if (status != 0) return false;
    if (moving)
      for (int r = 4; r <= t; ++r) s.W[ix(r)] = s.w[ix(r)] + s.Es[ix(r)] * s.ys[ix(r)];
    return true;
  };
  return llpIterate(c, entry, llpIterControl(c.mphi, c.solv), s.iterations, bend, solve, check, update);
}

// Node results of rows 4 .. t (moments also at t+1) from the last solve.
void nodeResults(int t, double h, Llp2dScratch& s) {
  const LlpRows& y = s.y;
  llpMoments(y, s.R, t, h, s.M);
  for (int r = 4; r <= t; ++r) {
    const double slope = (y[ix(r + 1)] - y[ix(r - 1)]) / (2.0 * h);
    const double dM = r == 4 ? (s.M[5] - s.M[4]) / h : (s.M[ix(r + 1)] - s.M[ix(r - 1)]) / (2.0 * h);
    s.V[ix(r)] = s.Q[ix(r)] * slope - dM;
    s.P[ix(r)] = s.Es[ix(r)] * y[ix(r)];
  }
}

// Head forces of the row from its node results: the soil term (Es y less
// the soil movement's share of W) at one half at the head and tip rows.
void headForces(const LlpPile& pile, const Llp2dScratch& s, double& V, double& M) {
  const int t = pile.tip();
  double sum = 0.0;
  for (int r = 4; r <= t; ++r) {
    const double wt = (r == 4 || r == t) ? 0.5 : 1.0;
    const double soil = s.P[ix(r)] - (s.W[ix(r)] - s.w[ix(r)]);
    sum += wt * soil - s.w[ix(r)];
  }
  V = pile.h * sum;
  M = s.M[4];
}

// Result pass: head values and the per-node results of the row.
bool resultPass(RunContext& c, const LlpPile& pile, const RowLoads& ld, double V, double M, RunStatus& status,
                Llp2dScratch& s) {
  const int entry = pile.entry, prop = pile.prop, t = pile.tip();
  const double F = ld.F, y0 = ld.y0, t0 = ld.t0, a0 = ld.a0;
  const PlaneTrans& T = ld.T;
  const bool axVar = ld.axVar;
  const AxialNodeRows& ax = ld.ax;
  const LlpResistFactors rf = llpResistFactors(c.input.LOADTAB);
  const bool moving = c.input.SMOVIN.SMNPT > 0;
  const double beta = c.piles.PILETAB.ALPHA[ix(entry)];
  const double cb = std::cos(beta), sb = std::sin(beta);
  NodeVals& v = s.vals;
  v.clear();
  double headStress = 0.0;
  for (int r = 4; r <= t; ++r) {
    const std::size_t k = ix(r);
    const double x = c.piles.NODEALONG(entry, r - 3);
    const double Mr = s.M[k], Vr = s.V[k];
    const double D = PSDIAM(c.piles, entry, prop, x), I = PSIZ(c.piles, entry, prop, x), A = PSAREA(c.piles, entry, prop, x);
    const double axial = axVar ? ax.force[k] : F;
    const double stress = over(std::fabs(Mr) * D, 2.0 * I) + over(std::fabs(s.Q[k]), A);
    if (r == 4) headStress = stress;
    double dcM = 0.0, dcV = 0.0;
    if (rf.comb != 0) {
      const double Mn = PSMN(c.piles, entry, prop, x), Vn = PSVN(c.piles, entry, prop, x);
      if (Mn > f32(1e-14)) dcM = over(std::fabs(Mr) / Mn, rf.bend);
      if (Vn > f32(1e-14)) dcV = over(std::fabs(Vr) / Vn, rf.shear);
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

// Equivalent springs of the converged case into EQKDATA: the secant axial
// head stiffness (the initial slope of the head curve at no displacement),
// the increment length and the node springs p / y.
bool springPass(RunContext& c, const LlpPile& pile, const RowLoads& ld, RunStatus& status, Llp2dScratch& s) {
  const int entry = pile.entry;
  const std::size_t pe = ix(entry);
  EqkData& q = c.results.EQKDATA;
  const double tiny = f32(1e-14);
  q.K1[pe] = ld.F;
  if (std::fabs(ld.a0) > tiny)
    q.K2[pe] = ld.F / ld.a0;
  else
    AXKINIT(c, entry, q.K2[pe]);
  q.K3[pe] = pile.h;
  return eqkNodeSprings(c, entry, pile.n, pile.h, s.y, s.P, {}, {}, tiny, status);
}

}  // namespace

PlaneTrans planeTrans(const PileTab& pt, int p) {
  const double a = pt.ALPHA[ix(p)], X = pt.CORX[ix(p)], Y = pt.CORY[ix(p)];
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
  LlpPile pile;
  if (!llpCheckedPile(c, entry, status, pile)) return false;
  s.iterations = 0;
  const RowLoads ld{.y0 = y0,
                    .t0 = t0,
                    .a0 = a0,
                    .F = F,
                    .T = T,
                    .axVar = llpAxialAlongPile(c.solv, c.piles.PILETAB, entry),
                    .ax = ax};
  const bool userSet = llpUserPySet(c.state, c.piles.PILETAB, entry);

  setUpRows(c, pile, s);
  if (!startingModuli(c, pile, userSet, y0, status, s)) return false;
  llpStiffnessRows(c, pile, F, ld.axVar, ax.force, s.Q, s.R, nullptr);
  if (c.mphi.MPHIOPT > 0) EIBENDX(c, entry, F, s.R, s.y);
  if (!iterateModuli(c, pile, ld, userSet, status, s)) return false;
  nodeResults(pile.tip(), pile.h, s);
  headForces(pile, s, V, M);

  if (isResultPass(c.state)) return resultPass(c, pile, ld, V, M, status, s);
  if (isSpringPass(c.state)) return springPass(c, pile, ld, status, s);
  return true;
}

}  // namespace kelmo
