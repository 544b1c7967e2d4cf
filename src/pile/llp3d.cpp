// The laterally loaded pile in two planes: the one-plane finite-difference
// solver and the iteration of the soil moduli and bending stiffness.
#include "pile/llp3d.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "numerics/kernels.h"
#include "pile/headresponse.h"
#include "pile/llp_common.h"
#include "pile/nodevals.h"
#include "tables/results.h"
#include "context/resultstore.h"
#include "run/abort.h"
#include "run/f32.h"
#include "run/index.h"
#include "run/modes.h"
#include "tables/section_lookup.h"
#include "context/soil_lookup.h"
#include "run/tables.h"

namespace kelmo {

namespace {

// A deflection near the tip as an affine function of the two unknowns of the
// tip system, u = y(t+1) and v = y(t+2): k + cu u + cv v.
struct Affine {
  double k = 0.0, cu = 0.0, cv = 0.0;
};
Affine comb(const LlpElim& e, int i, const Affine& y1, const Affine& y2) {
  // y(i) = a(i) + b(i) y(i+1) + c(i) y(i+2)
  return {e.a[ix(i)] + e.b[ix(i)] * y1.k + e.c[ix(i)] * y2.k, e.b[ix(i)] * y1.cu + e.c[ix(i)] * y2.cu,
          e.b[ix(i)] * y1.cv + e.c[ix(i)] * y2.cv};
}

// The loads and transforms of one solve that the passes after the iteration
// read: the head forces and displacement in pile axes, the transformation
// to global axes, and the node rows of the axial solution.
struct LlpSolveLoads {
  double F = 0.0;                   // axial head force
  double T = 0.0;                   // head torque
  std::span<const double, 6> dl;    // head displacement in pile axes
  const std::array<double, 36>& RG; // pile axes to global
  bool axVar = false;               // axial force and displacement along the pile from the axial solution
  std::span<const double> axialForce;
  std::span<const double> axialDisp;
};

// Clears the work arrays and loads the soil movement and the distributed
// load of both planes (node-indexed routines: node j lands in row j+3).
void setUpRows(RunContext& c, const LlpPile& pile, LlpScratch& s) {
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
  llpLoadRows(c, pile.entry, s.s[0], &s.s[1], s.w[0], &s.w[1]);
}

// The soil moduli before the first solve: the user p-y set's at no
// deflection, or the initial subgrade modulus times the depth below the
// ground at the nodes within the soil.
void initialModuli(RunContext& c, const LlpPile& pile, bool userSet, LlpScratch& s) {
  const int entry = pile.entry;
  if (userSet) {
    SOILMODULI(c, entry, s.yr, s.Es, s.s[0], s.s[1], s.Esys, s.p);
    return;
  }
  const PileTab& pt = c.piles.PILETAB;
  const double ground = pt.GROUNDOFF[ix(entry)] + pt.HEADX[ix(entry)];
  for (int r = 4; r <= pile.tip(); ++r) {
    const double x = c.piles.NODEDEPTH(entry, r - 3);
    s.Es[ix(r)] = c.soil.layers.LAYTOP[1] <= x ? SOILKDEF(c, x) * (x - ground) : 0.0;
  }
}

// The secant bending stiffness of both planes at the last deflections.
void bendingSecants(RunContext& c, int entry, double F, LlpScratch& s) {
  EIBENDX(c, entry, F, s.R[0], s.y[0]);
  EIBENDY(c, entry, F, s.R[1], s.y[1]);
}

// Axial force and bending stiffness of rows 3 .. n+6 (the rows beyond the
// head and tip take the head and tip node's), the moment-curvature secant
// at no deflection, and the right-hand sides from the distributed load.
void stiffnessRows(RunContext& c, const LlpPile& pile, const LlpSolveLoads& ld, bool mphi, LlpScratch& s) {
  const int entry = pile.entry;
  llpStiffnessRows(c, pile, ld.F, ld.axVar, ld.axialForce, s.Q, s.R[0], &s.R[1]);
  if (mphi) bendingSecants(c, entry, ld.F, s);
  for (int pl = 0; pl < 2; ++pl) s.W[pl] = s.w[pl];
}

// New soil moduli at the resultant deflection of the last solve, and the
// right-hand sides with the soil movement. False when a p-y routine sets the
// status.
bool updateModuli(RunContext& c, const LlpPile& pile, bool userSet, RunStatus& status, LlpScratch& s) {
  const int entry = pile.entry, t = pile.tip();
  for (int r = 4; r <= t; ++r) s.yr[ix(r)] = std::hypot(s.y[0][ix(r)], s.y[1][ix(r)]);
  if (userSet) {
    SOILMODULI(c, entry, s.yr, s.Es, s.s[0], s.s[1], s.Esys, s.p);
  } else {
    llpPySoil(c, pile, s.yr, s.s[0], &s.s[1], s.Es, s.Esys, s.p, status, &s.py);
    if (status != 0) return false;
  }
  const bool moving = c.input.SMOVIN.SMNPT > 0;
  for (int pl = 0; pl < 2; ++pl)
    for (int r = 4; r <= t; ++r) s.W[pl][ix(r)] = s.w[pl][ix(r)] + (moving ? s.Es[ix(r)] * s.s[pl][ix(r)] : 0.0);
  return true;
}

// Solves both planes and updates the moduli (and with MPHIOPT > 0 the
// bending stiffness) until the deflections settle. False, after the
// warning, when a system is singular or LLPITER solves do not settle, or
// when a p-y routine sets the status.
bool iterateModuli(RunContext& c, const LlpPile& pile, const LlpHeadDisp& d, double F, bool userSet,
                   RunStatus& status, LlpScratch& s) {
  const PileTab& pt = c.piles.PILETAB;
  const std::size_t pe = ix(pile.entry);
  const int codes[2] = {pt.CONNZ[pe], pt.CONNY[pe]};
  const double springs[2] = {pt.SPZ[pe], pt.SPY[pe]};
  const double y0[2] = {d.y1, d.y2};
  const double t0[2] = {d.t1, d.t2};
  const double tol = c.solv.LLPTOL;
  auto bend = [&] { bendingSecants(c, pile.entry, F, s); };
  auto solve = [&] {
    bool solved = true;
    for (int pl = 0; pl < 2; ++pl) {
      s.yprev[pl] = s.y[pl];
      const LlpHeadRow hd = llpHeadRow(codes[pl], y0[pl], t0[pl], pile.h, s.R[pl][4], springs[pl]);
      solved = LLPPLANE(pile.n, pile.h, y0[pl], hd, s.R[pl], s.Q, s.Es, s.W[pl], s.y[pl], s.elim) && solved;
    }
    return solved;
  };
  auto check = [&] {
    const bool settled =
        llpSettled(s.y[0], s.yprev[0], pile.tip(), tol) && llpSettled(s.y[1], s.yprev[1], pile.tip(), tol);
    return settled ? LlpCheck::settled : LlpCheck::open;
  };
  auto update = [&] { return updateModuli(c, pile, userSet, status, s); };
  return llpIterate(c, pile.entry, llpIterControl(c.mphi, c.solv), s.iterations, bend, solve, check, update);
}

// Head forces: the soil reaction against the relative displacement, less
// the distributed load, summed over the nodes; the head moment from the
// curvature at the head.
LlpHeadForces headForces(const LlpPile& pile, const LlpScratch& s) {
  const int t = pile.tip();
  const double h = pile.h;
  double S[2] = {0.0, 0.0}, M[2] = {0.0, 0.0};
  for (int pl = 0; pl < 2; ++pl) {
    const LlpRows& y = s.y[pl];
    for (int r = 4; r <= t; ++r) {
      const double wt = (r == 4 || r == t) ? 0.5 : 1.0;
      S[pl] += (wt * s.Es[ix(r)] * (y[ix(r)] - s.s[pl][ix(r)]) - s.w[pl][ix(r)]) * h;
    }
    M[pl] = -s.R[pl][4] * (y[3] - 2.0 * y[4] + y[5]) / (h * h);
  }
  LlpHeadForces hf;
  hf.S1 = S[0];
  hf.S2 = S[1];
  hf.M1 = M[0];
  hf.M2 = M[1];
  return hf;
}

// Bending moments of rows 3 .. t+1 and shears of rows 4 .. t of one plane;
// the moment of row 3 extended linearly from rows 4 and 5.
void momentsAndShears(const LlpRows& y, const LlpRows& R, const LlpRows& Q, int t, double h, LlpRows& M,
                      LlpRows& V) {
  llpMoments(y, R, t, h, M);
  M[3] = 2.0 * M[4] - M[5];
  for (int r = 4; r <= t; ++r) {
    const double slope = (y[ix(r + 1)] - y[ix(r - 1)]) / (2.0 * h);
    V[ix(r)] = Q[ix(r)] * slope - (M[ix(r + 1)] - M[ix(r - 1)]) / (2.0 * h);
  }
}

// Combined stress of the section at x along the pile under the axial force
// and the two bending moments: about the section's extreme fibres, or for a
// round section at its diameter.
double sectionStress(const RunContext& c, int entry, int prop, double x, double axial, double M1, double M2) {
  const double area = PSAREA(c.piles, entry, prop, x);
  const double Iz = PSIZ(c.piles, entry, prop, x), Iy = PSIY(c.piles, entry, prop, x);
  double stress = area > 0.0 ? std::fabs(axial) / area : 0.0;
  const double bz = Iz != 0.0 ? M1 / (2.0 * Iz) : 0.0;
  const double by = Iy != 0.0 ? M2 / (2.0 * Iy) : 0.0;
  if (PSSHAPE(c.piles, entry, prop, x) > 1) {
    stress += std::fabs(bz * PSFIBREZ(c.piles, entry, prop, x)) + std::fabs(by * PSFIBREY(c.piles, entry, prop, x));
  } else {
    const double D = PSDIAM(c.piles, entry, prop, x);
    stress += std::sqrt((bz * D) * (bz * D) + (by * D) * (by * D));
  }
  return stress;
}

// The per-node results of both planes and the head values, stored into
// PILERES and HEADRES.
bool resultPass(RunContext& c, const LlpPile& pile, const LlpSolveLoads& ld, const LlpHeadForces& hf,
                RunStatus& status, LlpScratch& s) {
  const int entry = pile.entry, prop = pile.prop, t = pile.tip();
  LlpRows M[2]{}, V[2]{};
  for (int pl = 0; pl < 2; ++pl) momentsAndShears(s.y[pl], s.R[pl], s.Q, t, pile.h, M[pl], V[pl]);
  const LlpResistFactors rf = llpResistFactors(c.input.LOADTAB);
  const bool moving = c.input.SMOVIN.SMNPT > 0;
  NodeVals& v = s.vals;
  v.clear();
  double headStress = 0.0;
  for (int r = 4; r <= t; ++r) {
    const std::size_t k = ix(r);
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
    const double axial = s.Q[k];
    const double stress = sectionStress(c, entry, prop, x, axial, M1, M2);
    if (r == 4) headStress = stress;
    double dcM = 0.0, dcV = 0.0;
    if (rf.comb != 0) {
      const double Mn = PSMN(c.piles, entry, prop, x), Vn = PSVN(c.piles, entry, prop, x);
      if (Mn > f32(1e-14) && rf.bend > 0.0) dcM = std::sqrt(M1 * M1 + M2 * M2) / Mn / rf.bend;
      if (Vn > f32(1e-14) && rf.shear > 0.0) dcV = std::sqrt(V1 * V1 + V2 * V2) / Vn / rf.shear;
    }
    const double ux = ld.axVar ? ld.axialDisp[k] : 0.0;
    double X, Y, Z;
    PILEROT(c.piles.PILETAB, entry, ux, y1, y2, X, Y, Z);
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
  const std::array<double, 6> fp{ld.F, hf.S1, hf.S2, ld.T, -hf.M2, hf.M1};
  std::array<double, 6> dp{}, fg{}, dg{};
  for (int i = 0; i < 6; ++i) dp[ix(i)] = ld.dl[ix(i)];
  MATVEC6B(fg.data(), ld.RG.data(), fp.data(), 1);
  MATVEC6B(dg.data(), ld.RG.data(), dp.data(), 1);
  if (!HEADRESSTORE(c, entry, headStress, dg, dp, fg, fp, status)) return false;
  return PILERESSTORE(c, entry, t, v, status);
}

// Equivalent springs of the converged case into EQKDATA: the secant axial
// and torsional head stiffnesses (the initial slopes of the head curves at
// no displacement) and the node springs Es y / y of both planes.
bool springPass(RunContext& c, const LlpPile& pile, const LlpSolveLoads& ld, RunStatus& status, LlpScratch& s) {
  const int entry = pile.entry, t = pile.tip();
  const std::size_t pe = ix(entry);
  EqkData& q = c.results.EQKDATA;
  constexpr double tiny = 1e-14;
  q.K1[pe] = ld.F;
  if (std::fabs(ld.dl[0]) > tiny) q.K2[pe] = ld.F / ld.dl[0];
  else AXKINIT(c, entry, q.K2[pe]);
  if (std::fabs(ld.dl[3]) > tiny) q.K3[pe] = ld.T / ld.dl[3];
  else TORKINIT(c.piles.PILETAB, c.torque, entry, q.K3[pe]);
  q.K4[pe] = pile.h;
  for (int pl = 0; pl < 2; ++pl) {
    s.react[pl].fill(0.0);
    for (int r = 4; r <= t; ++r) s.react[pl][ix(r)] = s.Es[ix(r)] * s.y[pl][ix(r)];
  }
  return eqkNodeSprings(c, entry, pile.n, pile.h, s.y[0], s.react[0], s.y[1], s.react[1], tiny, status);
}

}  // namespace

void PILEROT(const PileTab& pt, int p, double x, double y, double z, double& X, double& Y, double& Z) {
  const double th = pt.THETA.at(ix(p)), be = pt.BETA.at(ix(p)), al = pt.ALPHA.at(ix(p));
  const double yr = y * std::cos(th) - z * std::sin(th);
  const double zr = y * std::sin(th) + z * std::cos(th);
  X = x * std::sin(be) - yr * std::cos(be);
  const double t = x * std::cos(be) + yr * std::sin(be);
  Y = t * std::cos(al) - zr * std::sin(al);
  Z = t * std::sin(al) + zr * std::cos(al);
}

int PILECOLUMN(const PileTables& piles, const LinPileData& lin, int p, std::span<double> values) {
  if (p < 1 || p > piles.PILETAB.entries() || p > lin.LINSPRING.entries()) return 0;
  const int prop = piles.PILETAB.PROPNO[ix(p)];
  if (prop < 1 || prop > PileProps::kProps) return 0;
  const int nodes = piles.PILEPROPS.NINC[ix(prop)] + 1;
  if (nodes < 2 || nodes > NodeTable::kRows || values.size() < sz(nodes)) return 0;
  for (int k = 1; k <= nodes; ++k) at1(values, k) = lin.LINSPRING(p, k);
  return nodes;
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
    const std::size_t k = ix(i);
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
  const double Rt = R[ix(t)];
  const double g = (Rt != 0.0 ? Q[ix(t)] * h2 / Rt : 0.0) - 2.0;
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
  y[ix(t + 1)] = yu;
  y[ix(t + 2)] = yv;
  for (int i = t; i >= 5; --i) y[ix(i)] = e.a[ix(i)] + e.b[ix(i)] * y[ix(i + 1)] + e.c[ix(i)] * y[ix(i + 2)];
  y[4] = y0;
  y[3] = hd.A + hd.B * y[5];
  return solved;
}

bool LLP3D(RunContext& c, int entry, const LlpHeadDisp& d, double F, double T, std::span<const double, 6> dl,
           const std::array<double, 36>& RG, std::span<const double> axialForce, std::span<const double> axialDisp,
           LlpHeadForces& out, RunStatus& status, LlpScratch& s) {
  LlpPile pile;
  if (axialForce.size() < ix(lim::kNodeRows) + 1 || axialDisp.size() < ix(lim::kNodeRows) + 1) {
    status.setIfClear(kStatusInternal);
    return false;
  }
  if (!llpCheckedPile(c, entry, status, pile)) return false;
  s.iterations = 0;
  const LlpSolveLoads ld{.F = F,
                         .T = T,
                         .dl = dl,
                         .RG = RG,
                         .axVar = llpAxialAlongPile(c.solv, c.piles.PILETAB, entry),
                         .axialForce = axialForce,
                         .axialDisp = axialDisp};
  const bool userSet = llpUserPySet(c.state, c.piles.PILETAB, entry);
  const bool mphi = c.mphi.MPHIOPT > 0;

  setUpRows(c, pile, s);
  initialModuli(c, pile, userSet, s);
  stiffnessRows(c, pile, ld, mphi, s);
  if (!iterateModuli(c, pile, d, F, userSet, status, s)) return false;
  out = headForces(pile, s);

  if (isResultPass(c.state)) return resultPass(c, pile, ld, out, status, s);
  if (isSpringPass(c.state)) return springPass(c, pile, ld, status, s);
  return true;
}

}  // namespace kelmo
