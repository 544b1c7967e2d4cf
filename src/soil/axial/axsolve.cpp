// Axial load transfer of one pile entry under a prescribed head movement.
#include "soil/axial/axsolve.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "run/abort.h"
#include "run/f32.h"
#include "run/index.h"
#include "run/ordered_loop.h"
#include "run/tables.h"

namespace kelmo {

namespace {

// Unit side friction of curve k at movement mv: linear between the points
// around mv; the last value past the last point.
double curveAt(const AxialWork& w, int k, double mv) {
  const int n = std::min(w.count(k), kTzRows);
  for (int j = 1; j <= n; ++j) {
    const double zj = w.Z(j, k);
    if (zj == mv) return w.T(j, k);
    if (zj > mv) {
      if (j == 1) return w.T(1, k);  // a movement before the first point
      const double z0 = w.Z(j - 1, k), t0 = w.T(j - 1, k);
      return t0 + (w.T(j, k) - t0) * (mv - z0) / (zj - z0);
    }
  }
  return n >= 1 ? w.T(n, k) : 0.0;
}

// One side of the search bracket: a head movement and its tip movement, or
// open (no evaluation bounds the search on that side yet).
struct Side {
  bool open = true;
  double head = 0.0;
  double tip = 0.0;
};

}  // namespace

AxialGeometry axialGeometry(const PileTables& pt, const RunState& st, int entry, int prop, const AxialWork& w) {
  AxialGeometry g;
  g.n = pt.PILEPROPS.NINC[ix(prop)];
  g.L = pt.PILEPROPS.PLENGTH[ix(prop)];
  g.Lv = st.BATTERADJ == 1 ? g.L * std::cos(pt.PILETAB.INCLIN[ix(entry)]) : g.L;
  g.dl = g.L / g.n;
  g.dv = g.Lv / g.n;
  g.headX = pt.PILETAB.HEADX[ix(entry)];
  g.As = f32(3.1416) * w.D * g.dl;
  return g;
}

double tipLoadAt(const AxialWork& w, double mv) {
  const int n = std::clamp(w.tipCount, 0, kTipPoints);
  if (n < 2) return 0.0;
  int i = n;
  for (int j = 1; j <= n; ++j) {
    if (w.tipW[ix(j - 1)] >= mv) {
      i = j;
      break;
    }
  }
  if (i == 1) return 0.0;
  const double w0 = w.tipW[ix(i - 2)], w1 = w.tipW[ix(i - 1)];
  const double q0 = w.tipQ[ix(i - 2)], q1 = w.tipQ[ix(i - 1)];
  // Two points at one movement: the load of the later one.
  if (!(w1 - w0 > 0.0)) return q1;
  return q0 + (q1 - q0) * (mv - w0) / (w1 - w0);
}

double sideFrictionAt(const AxialWork& w, double x, double mv) {
  const int m = w.npts;
  for (int k = 1; k <= m; ++k) {
    const double xk = w.depth(k);
    if (x < xk) {
      if (k == 1) return 0.0;  // above the ground line
      const double x0 = w.depth(k - 1);
      const double t0 = curveAt(w, k - 1, mv);
      return t0 + (curveAt(w, k, mv) - t0) * (x - x0) / (xk - x0);
    }
    if (x == xk || k == m) return curveAt(w, k, mv);
  }
  return 0.0;
}

double axialStiffnessAt(const AxialWork& w, double s) {
  const int nb = 2 * std::clamp(w.nsect, 0, kSectValues / 2);
  if (nb < 2) return 0.0;
  int i = nb;
  for (int j = 2; j <= nb; ++j) {
    if (!(w.secBound[ix(j - 1)] < s)) {
      i = j;
      break;
    }
  }
  if (i == nb && w.secBound[ix(nb - 1)] < s) return w.secEA[ix(nb - 1)];
  const double b0 = w.secBound[ix(i - 2)], b1 = w.secBound[ix(i - 1)];
  const double e0 = w.secEA[ix(i - 2)], e1 = w.secEA[ix(i - 1)];
  if (!(b1 - b0 > 0.0)) return e1;
  return e0 + (e1 - e0) * (s - b0) / (b1 - b0);
}

bool AXPILEEVAL(const AxialGeometry& g, const AxialWork& w, double tipMove, double tipForce,
                std::span<double> nodeMove, std::span<double> nodeForce) {
  const double tol = f32(1e-4);
  double wb = tipMove;
  double fb = tipForce;
  nodeMove[0] = wb;
  nodeForce[0] = fb;
  bool settled = true;
  for (int i = 1; i <= g.n; ++i) {
    const double x = g.depthMid(i);
    const double ea = axialStiffnessAt(w, g.alongMid(i));
    double wu = wb;
    double wtop = wb, ft = fb;
    for (int rep = 1;; ++rep) {
      const double fs = sideFrictionAt(w, x, wu) * g.As;
      ft = fb + fs;
      wtop = wb + (fb + fs / 2.0) * g.dl / ea;
      const double wmid = wb + ((fb + ft) / 2.0 + fb) * g.dl / (4.0 * ea);
      if (!(std::fabs(wmid - wu) > tol)) break;
      if (rep >= kAxInnerLimit) {
        settled = false;
        break;
      }
      wu = wmid;
    }
    wb = wtop;
    fb = ft;
    nodeMove[ix(i)] = wb;
    nodeForce[ix(i)] = fb;
  }
  return settled;
}

void AXSOLVE(RunContext& c, int entry, int prop, double d, RunStatus& status, const AxialWork& w,
             std::span<double> nodeMove, std::span<double> nodeForce) {
  // A failed curve building leaves nothing to integrate.
  if (status != 0 || !w.curvesReady || !w.tipReady) return;
  if (entry < 1 || entry > c.piles.PILETAB.entries() || prop < 1 || prop > PileProps::kProps) return;
  const AxialGeometry g = axialGeometry(c.piles, c.state, entry, prop, w);
  if (g.n < 1 || g.n > lim::kIncrements) return;
  const auto rows = ix(4 + g.n + 1);
  if (nodeMove.size() < rows || nodeForce.size() < rows) {
    axialFault(c, status, kStatusInternal,
               "AXSOLVE: THE NODE ARRAYS HOLD FEWER THAN " + std::to_string(rows - 1) + " ROWS");
    return;
  }
  if (!std::isfinite(d)) {
    setIERRCODE(c.state.IERRCODE, ierr::kAxialNotConverged);
    return;
  }

  std::array<double, lim::kIncrements + 1> mv{}, fv{}, scratchM{}, scratchF{};
  bool settled = true;
  // Head movement for the signed tip movement search variable: a pile
  // evaluation at the magnitude, its values negated for g <= 0.
  auto head = [&](double mag, double sgn, bool keep) {
    auto& m = keep ? mv : scratchM;
    auto& f = keep ? fv : scratchF;
    if (!AXPILEEVAL(g, w, mag, tipLoadAt(w, mag), m, f)) settled = false;
    return sgn * m[ix(g.n)];
  };

  // Start from the stored load-settlement curve of the entry: the tip
  // movement read at d (the end point's beyond either end). The stored
  // points only give the start: the curve may come from other tip rules or
  // another entry of the same curve, so the bracket of the search is made of
  // this pile's own evaluations, never of stored points it may not enclose.
  Side lo, hi;
  double gv = d;
  const AxlsTab& tab = c.axial.AXLSTAB;
  const int lsc = c.piles.PILETAB.LSCURVE[ix(entry)];
  const int row = -lsc;
  const int N = tab.count;
  if (row >= 1 && row <= AxlsTab::kRows && N >= 2 && N <= AxlsTab::kPoints) {
    if (d < tab.topMove(row, 1)) {
      gv = tab.tipMove(row, 1);
    } else if (d > tab.topMove(row, N)) {
      gv = tab.tipMove(row, N);
    } else {
      int j = N;
      for (int jj = 2; jj <= N; ++jj) {
        if (tab.topMove(row, jj) > d) {
          j = jj;
          break;
        }
      }
      const double m0 = tab.topMove(row, j - 1), m1 = tab.topMove(row, j);
      const double w0 = tab.tipMove(row, j - 1), w1 = tab.tipMove(row, j);
      // Two stored points at one head movement: no width to divide by.
      gv = m1 - m0 > 0.0 ? w0 + (d - m0) * (w1 - w0) / (m1 - m0) : w1;
    }
    if (!std::isfinite(gv)) gv = d;
  }

  bool converged = false;
  for (int pass = 0;; ++pass) {
    const double ag = std::fabs(gv);
    const double h = ag >= f32(1e-6) ? f32(1e-6) : ag / 2.0;
    const double sgn = gv > 0.0 ? 1.0 : -1.0;
    const double h1 = head(ag - h, sgn, false);
    const double h2 = head(ag + h, sgn, false);
    const double h3 = head(ag, sgn, true);
    for (int idx = 0; idx <= g.n; ++idx) {
      const auto r = ix(4 + g.n - idx);
      nodeMove[r] = sgn * mv[ix(idx)] + 0.0;
      nodeForce[r] = sgn * fv[ix(idx)] + 0.0;
    }

    const double e = d - h3;
    if (std::fabs(d) < f32(1e-14))
      converged = std::fabs(e) <= f32(1e-4);
    else
      converged = std::fabs(e / d) <= f32(1e-4) || (pass > 10 && std::fabs(e / d) <= f32(1e-3));
    if (converged || pass + 1 > 25) break;

    if (h3 > d)
      hi = {false, h3, gv};
    else
      lo = {false, h3, gv};
    // Regula falsi inside a closed bracket; with one side still open the tip
    // moves by the head error (the head moves at least as much as the tip).
    double gr;
    if (!lo.open && !hi.open) {
      const double width = hi.head - lo.head;
      gr = width > 0.0 ? lo.tip + (d - lo.head) * (hi.tip - lo.tip) / width : (lo.tip + hi.tip) / 2.0;
    } else {
      gr = gv + e;
    }
    double next = gr;
    if (h2 != h1) {
      const double gn = gv + sgn * 2.0 * h * e / (h2 - h1);
      const double lower = lo.open ? -std::numeric_limits<double>::infinity() : lo.tip;
      const double upper = hi.open ? std::numeric_limits<double>::infinity() : hi.tip;
      if (gn >= lower && gn <= upper) next = gn;
    }
    gv = next;
  }
  if (!converged || !settled) setIERRCODE(c.state.IERRCODE, ierr::kAxialNotConverged);
}

}  // namespace kelmo
