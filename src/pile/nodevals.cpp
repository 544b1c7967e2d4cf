// Node values of the lateral pile solutions: secant bending stiffness from
// the moment-curvature tables, distributed load at the nodes, and the soil
// moduli of a pile entry with its own user p-y curve set.
#include "pile/nodevals.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <string>

#include "run/abort.h"
#include "run/f32.h"
#include "run/format.h"
#include "run/index.h"
#include "run/modes.h"
#include "run/ordered_loop.h"
#include "tables/pyreach.h"
#include "tables/section_lookup.h"
#include "run/tables.h"
#include "run/units.h"
#include "soil/lateral/caplevel.h"
#include "soil/lateral/reduction.h"
#include "soil/lateral/userpy.h"

namespace kelmo {

namespace {

constexpr double kTinyCurvature = f32(1e-15);
constexpr double kTinyDefl = 1e-14;  // smallest deflection at which a curve is read (exact double)
constexpr double kPosTol = f32(1e-5);  // profile points closer than this are one position
constexpr double kCapDepthFactor = f32(0.99);

// The pile of one entry: property, increments and increment length.
struct PileGeom {
  int prop = 0;
  int n = 0;
  double h = 0.0;
};

[[noreturn]] void fault(const char* what, int entry, const std::string& why) {
  runAbort(kStatusInternal, std::string(what) + ", pile group " + std::to_string(entry) + ": " + why);
}

// The geometry of `entry`; an entry, property or increment count outside the
// tables is an engine fault (the echo and the discretisation never leave one).
PileGeom geometry(const PileTables& pt, int entry, const char* what) {
  if (entry < 1 || entry > pt.entries()) fault(what, entry, "no such pile entry");
  PileGeom g;
  g.prop = pt.PILETAB.PROPNO[ix(entry)];
  if (g.prop < 1 || g.prop > PileProps::kProps) fault(what, entry, "no pile property");
  g.n = pt.PILEPROPS.NINC[ix(g.prop)];
  if (g.n < 1 || g.n + 1 > lim::kNodeRows) fault(what, entry, "increments outside the node tables");
  g.h = pt.PILEPROPS.INCLEN[ix(g.prop)];
  return g;
}

void needRows(std::span<const double> a, int lastRow, const char* what, int entry, const char* name) {
  if (a.size() < ix(lastRow) + 1)
    fault(what, entry, std::string("the array ") + name + " does not hold row " + std::to_string(lastRow));
}

// ---------------------------------------------------------------------------
// Secant bending stiffness.

void eiBend(const RunContext& c, int entry, double P, std::span<double> EI, std::span<const double> Y, bool about2) {
  const char* what = about2 ? "EIBENDY" : "EIBENDX";
  const PileGeom g = geometry(c.piles, entry, what);
  const int tip = g.n + 4;
  needRows(EI, tip, what, entry, "EI");
  needRows(Y, tip + 1, what, entry, "Y");
  const double h2 = g.h * g.h;
  // Without an increment length there is no curvature: the elastic values stand.
  if (!(h2 > 0.0)) return;
  for (int r = 4; r <= tip; ++r) {
    const double x = c.piles.NODEALONG(entry, r - 3);
    const int t = about2 ? PSMPHIY(c.piles, entry, g.prop, x) : PSMPHIX(c.piles, entry, g.prop, x);
    if (t < 1 || t > MphiTables::kTables) continue;
    double phi = std::fabs(Y[ix(r + 1)] - 2.0 * Y[ix(r)] + Y[ix(r - 1)]) / h2;
    if (phi < kTinyCurvature) phi = 0.0;
    EI[ix(r)] = mphiTableEI(c.mphi, t, P, phi, EI[ix(r)]);
  }
}

// ---------------------------------------------------------------------------
// User p-y curve set of a pile entry.

// The two curves of the set around a depth. The search only moves down, and
// starts again at the second curve (the first for a set of one curve) for
// each pass over the pile.
struct CurvePair {
  const UserPyTables& t;
  int set = 0;
  int nc = 0;
  double len = 0.0;  // the pile's length, which sets the reach tolerance (tables/pyreach.h)
  int k = 2;   // deeper curve
  int kl = 1;  // shallower curve; k itself when the depth is at curve k or the set has one curve

  CurvePair(const UserPyTables& tab, int s, double pileLength)
      : t(tab), set(s), nc(tab.curves(s)), len(pileLength) {
    restart();
  }
  void restart() { k = nc >= 2 ? 2 : 1; }
  double depth(int j) const { return t.depth(j, set); }

  // False when the set does not reach d (pySetReaches), or has no curve. A
  // depth past the last curve by rounding only takes the last curve.
  bool find(double d) {
    if (nc < 1) return false;
    while (k <= nc && depth(k) < d) ++k;
    if (k > nc) {
      if (!pySetReaches(depth(nc), d, len)) return false;
      k = nc;
      kl = nc;
      return true;
    }
    kl = (k == 1 || depth(k) == d) ? k : k - 1;
    return true;
  }

  // A value of the two curves, linear in depth between them (extrapolated
  // above the upper one); the deeper curve's value when the two lie at one
  // depth. Never below 0: a modulus or a resistance extrapolated past zero
  // would pull the pile toward the soil.
  double inDepth(double vl, double vk, double d) const {
    double v = vk;
    if (kl != k) {
      const double span = depth(k) - depth(kl);
      if (span > 0.0) v = vk - (vk - vl) * (depth(k) - d) / span;
    }
    return v > 0.0 ? v : 0.0;
  }
};

void curvesEnd(RunContext& c, int entry) {
  static const Format f("(/,/,'  -  P-Y CURVES DO NOT EXTEND THE LENGTH OF THE PILE',', PILE GROUP = ',I5)");
  c.units[unit::kResults].write(f, {entry});
  c.units[unit::kLog].write(f, {entry});
  setIERRCODE(c.state.IERRCODE, ierr::kCurvesShort);
}

}  // namespace

// ---------------------------------------------------------------------------

double mphiLevelEI(const MphiTables& mt, int t, int L, double phi, double keep) {
  const int m = std::min(mt.MPHINPT(L, t), MphiTables::kPoints);
  // The initial stiffness is the secant of the second point: a level of one
  // point (or one whose second point lies at zero curvature) has none.
  if (m < 2) return keep;
  const double c2 = mt.MPHICURV(2, L, t);
  if (!(c2 > 0.0)) return keep;
  if (phi <= mt.MPHICURV(1, L, t) || phi <= 0.0) return mt.MPHIM(2, L, t) / c2;
  for (int k = 2; k <= m; ++k) {
    const double ck = mt.MPHICURV(k, L, t);
    if (phi <= ck) {
      // phi lies above point k-1, so the segment has a length.
      const double c0 = mt.MPHICURV(k - 1, L, t);
      const double m0 = mt.MPHIM(k - 1, L, t);
      const double mk = mt.MPHIM(k, L, t);
      return (m0 + (phi - c0) * (mk - m0) / (ck - c0)) / phi;
    }
  }
  return mt.MPHIM(m, L, t) / phi;  // the moment stays at its last value
}

double mphiTableEI(const MphiTables& mt, int t, double P, double phi, double keep) {
  const int nl = std::min(mt.MPHILEV(t), MphiTables::kLevels);
  if (nl < 1 || std::isnan(P)) return keep;
  int L = 1;
  if (nl == 1 || P <= mt.MPHIAXL(1, t)) {
    L = 1;
  } else if (P >= mt.MPHIAXL(nl, t)) {
    L = nl;
  } else {
    // AX(1) < P < AX(nl): a level with AX(j) <= P < AX(j+1) exists.
    L = 1;
    while (L < nl - 1 && !(mt.MPHIAXL(L, t) <= P && P < mt.MPHIAXL(L + 1, t))) ++L;
  }
  const double ei1 = mphiLevelEI(mt, t, L, phi, keep);
  const double a1 = mt.MPHIAXL(L, t);
  if (L < nl && P > a1) {
    const double a2 = mt.MPHIAXL(L + 1, t);
    const double ei2 = mphiLevelEI(mt, t, L + 1, phi, keep);
    if (a2 > a1) return ei2 - (a2 - P) * (ei2 - ei1) / (a2 - a1);
  }
  return ei1;
}

void EIBENDX(const RunContext& c, int entry, double P, std::span<double> EI, std::span<const double> Y) {
  eiBend(c, entry, P, EI, Y, false);
}

void EIBENDY(const RunContext& c, int entry, double P, std::span<double> EI, std::span<const double> Y) {
  eiBend(c, entry, P, EI, Y, true);
}

// ---------------------------------------------------------------------------

void DLOADNODE(const PileTables& pt, int entry, const LoadProfileView& prof, std::span<double> out) {
  const PileGeom g = geometry(pt, entry, "DLOADNODE");
  const int nodes = g.n + 1;
  needRows(out, nodes, "DLOADNODE", entry, "out");
  int cnt = prof.count;
  cnt = std::min({cnt, static_cast<int>(prof.pos.size()) - 1, static_cast<int>(prof.val.size()) - 1});
  const double head = pt.PILETAB.HEADX[ix(entry)];
  int k = 2;  // moves forward only: the nodes run down the pile
  for (int j = 1; j <= nodes; ++j) {
    double v = 0.0;
    if (cnt >= 1) {
      // The profile runs from 0 at the pile head: the node's distance from
      // the head, not its coordinate, is looked up.
      double x = pt.NODEALONG(entry, j) - head;
      const double first = prof.pos[1];
      const double last = prof.pos[ix(cnt)];
      if (x >= first - kPosTol && x <= last + kPosTol) {
        // A node that lies past an end by rounding only takes the end's value.
        x = std::clamp(x, first, std::max(first, last));
        if (cnt == 1) {
          v = prof.val[1];
        } else {
          while (k < cnt && !(prof.pos[ix(k)] >= x)) ++k;
          const double p0 = prof.pos[ix(k - 1)];
          const double p1 = prof.pos[ix(k)];
          const double v0 = prof.val[ix(k - 1)];
          const double v1 = prof.val[ix(k)];
          if (std::fabs(p1 - p0) < kPosTol)
            v = 0.5 * (v0 + v1);
          else
            v = v0 + (x - p0) * (v1 - v0) / (p1 - p0);
        }
      }
    }
    out[ix(j)] = v;
  }
}

namespace {

void dloadComponent(const PileTables& pt, const DistLoadNode& dl, int entry, std::span<double> out, bool second) {
  if (entry < 1 || entry > dl.entries()) fault("DLOADNODE", entry, "no such pile entry");
  const DistLoadProfile& pr = dl.pile[ix(entry)];
  LoadProfileView v;
  v.count = pr.n;
  v.pos = pr.pos;
  v.val = second ? std::span<const double>(pr.q2) : std::span<const double>(pr.q1);
  DLOADNODE(pt, entry, v, out);
}

}  // namespace

void DLOADNODE1(const PileTables& pt, const DistLoadNode& dl, int entry, std::span<double> out) {
  dloadComponent(pt, dl, entry, out, false);
}
void DLOADNODE2(const PileTables& pt, const DistLoadNode& dl, int entry, std::span<double> out) {
  dloadComponent(pt, dl, entry, out, true);
}

// ---------------------------------------------------------------------------

void SOILMODULI(RunContext& c, int entry, std::span<const double> y, std::span<double> Es,
                std::span<const double> s1, std::span<const double> s2, std::span<double> Esys,
                std::span<double> p) {
  static constexpr const char* what = "SOILMODULI";
  const PileGeom g = geometry(c.piles, entry, what);
  const int tip = g.n + 4;
  const bool movement = c.input.SMOVIN.SMNPT > 0;
  const bool plane = isPlane(c.state);
  needRows(y, tip, what, entry, "y");
  needRows(Es, tip, what, entry, "Es");
  needRows(p, tip, what, entry, "p");
  if (!Esys.empty()) needRows(Esys, tip, what, entry, "Esys");
  if (movement) {
    needRows(s1, tip, what, entry, "s1");
    if (!s2.empty()) needRows(s2, tip, what, entry, "s2");
  }

  const PileTab& pt = c.piles.PILETAB;
  const double headx = pt.HEADX[ix(entry)];
  const int outmode = c.state.PYOUTMODE;
  if (isAnalysisPyMode(outmode) || isPrintedPyMode(outmode)) c.soil.py.PILEZOFF.at(ix(entry)) = pt.GROUNDOFF[ix(entry)] + headx;

  CurvePair cv(c.userpy, std::abs(pt.PYSET[ix(entry)]), g.n * g.h);
  const int rfset = pt.RFLSET[ix(entry)];
  const bool factors = c.state.REDFACOPT == 1 && rfset > 0;
  const double pmult = c.input.PMULTTAB.PMULT.at(ix(entry - 1));
  const double ymult = c.input.PMULTTAB.YMULT.at(ix(entry - 1));

  // The secant modulus of one curve whose resistance at w is pv. A y-scale
  // that is not positive (a zero y-multiplier or y-factor) gives no spring
  // rather than an infinite one.
  auto modulus = [&](double pv, double w, double fp, double fy) {
    if (!(ymult > 0.0) || (factors && !(fy > 0.0))) return 0.0;
    double e = pmult * pv / (w * ymult);
    if (factors) e = e * fp / fy;
    return e;
  };

  // Cap-level pass: the resistance of the soil at the cap (0.99 of the head
  // depth) at the cap's lateral displacement, without multipliers. Running a
  // full pass over the pile for the other cap options would give the values
  // of the pile pass below, which follows it in any case.
  if (capLevelCurve(c.state, c.input.CAPEMBED)) {
    double& capP = c.soil.py.CAPLEVELP.at(ix(entry));
    const double d = kCapDepthFactor * headx;
    if (d < 0.0) {
      capP = 0.0;  // above the ground line
    } else {
      if (!cv.find(d)) {
        curvesEnd(c, entry);
        return;
      }
      const double w = c.solv.CAPLATDISP;
      const double pk = userPyAt(c.userpy, cv.k, cv.set, w);
      const double pl = cv.kl == cv.k ? pk : userPyAt(c.userpy, cv.kl, cv.set, w);
      capP = cv.inDepth(pl, pk, d);
    }
  }

  // Pile pass. The search starts again from the top: the cap level lies
  // below the head when the head stands above the origin of the depths.
  cv.restart();
  for (int r = 4; r <= tip; ++r) {
    const std::size_t rr = ix(r);
    const double s = (r - 4) * g.h;
    double fp = 1.0, fy = 1.0;
    if (factors) REDFACAT(c.input.REDFACSET, rfset, s, fp, fy);
    const double d = s + headx;
    if (d < 0.0) {
      // Above the ground line: no spring and no reaction.
      Es[rr] = 0.0;
      p[rr] = 0.0;
      if (!Esys.empty()) Esys[rr] = 0.0;
      continue;
    }
    if (!cv.find(d)) {
      curvesEnd(c, entry);
      return;
    }
    // Movement of the soil at the node: in space analysis the magnitude of
    // its two components against the resultant deflection; in plane analysis
    // the signed component against the signed deflection, so that a pile
    // moving with the soil has no relative displacement.
    double D = 0.0;
    if (movement) {
      const double m1 = s1[rr];
      const double m2 = s2.empty() ? 0.0 : s2[rr];
      D = plane ? m1 : std::sqrt(m1 * m1 + m2 * m2);
    }
    const double w = std::max(std::fabs(y[rr] - D), kTinyDefl);
    const double pk = userPyAt(c.userpy, cv.k, cv.set, w);
    const double ek = modulus(pk, w, fp, fy);
    const double el = cv.kl == cv.k ? ek : modulus(userPyAt(c.userpy, cv.kl, cv.set, w), w, fp, fy);
    Es[rr] = cv.inDepth(el, ek, d);
    if (isAnalysisPyMode(outmode) && movement && !Esys.empty()) Esys[rr] = Es[rr] * D;
    double react = pmult * pk;
    if (y[rr] > D) react = -react;
    if (factors) react *= fp;
    p[rr] = react;
  }
}

}  // namespace kelmo
