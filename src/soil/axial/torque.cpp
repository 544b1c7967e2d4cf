// Torque-rotation curves at the pile head: TRLSCURVE and the TQCURVES table.
#include "soil/axial/torque.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "run/abort.h"
#include "run/f32.h"
#include "run/format.h"
#include "run/soil_lookup.h"
#include "run/tables.h"
#include "soil/axial/tz_shapes.h"
#include "soil/lateral/defaults.h"

namespace kelmo {

namespace {

std::string num(int v) { return std::to_string(v); }

bool isSandCode(int code) { return code == 4 || code == 7 || code == 8; }
bool isClayTipCode(int code) { return code < 4 || code == 10 || code == 13 || code == 14; }

// The drilled-shaft factor of the side rules at a depth zb (internal length)
// below the first soil point: the depth in feet, raised to 1e-7, 0 in the
// generic unit system.
double shaftFactor(const RunContext& c, double zb) {
  double zft = 0.0;
  if (c.state.UNITSYS == 1)
    zft = zb / 12.0;
  else if (c.state.UNITSYS == 2)
    zft = zb / f32(0.3048);
  zft = std::max(zft, f32(1e-7));
  return std::clamp(1.5 - f32(0.135) * std::sqrt(zft), 0.25, f32(1.2));
}

// The soil points of the pile: three per layer, each with its depth, code,
// ultimate unit side friction, friction angle (degrees) and t-z curve.
struct SoilPoints {
  int n = 0;
  std::vector<double> X, P, tmax, phiDeg, t, z;
  std::vector<int> code;
  explicit SoilPoints(int count)
      : n(count),
        X(static_cast<std::size_t>(count)),
        P(static_cast<std::size_t>(count)),
        tmax(static_cast<std::size_t>(count)),
        phiDeg(static_cast<std::size_t>(count)),
        t(static_cast<std::size_t>(count) * kTzRows),
        z(static_cast<std::size_t>(count) * kTzRows),
        code(static_cast<std::size_t>(count)) {}
  double& x(int i) { return X[static_cast<std::size_t>(i - 1)]; }
  double& p(int i) { return P[static_cast<std::size_t>(i - 1)]; }
  double& tm(int i) { return tmax[static_cast<std::size_t>(i - 1)]; }
  double& phi(int i) { return phiDeg[static_cast<std::size_t>(i - 1)]; }
  int& cd(int i) { return code[static_cast<std::size_t>(i - 1)]; }

  // The curve of point i read at movement u: linear between the points that
  // bracket u, the last value beyond the last point.
  double read(int i, double u) const {
    for (int j = 1; j <= kTzPoints; ++j) {
      const double zj = z[tzAt(j, i)];
      if (u < zj) {
        if (j == 1) return t[tzAt(1, i)];
        const double z0 = z[tzAt(j - 1, i)], t0 = t[tzAt(j - 1, i)];
        return t0 + (t[tzAt(j, i)] - t0) * (u - z0) / (zj - z0);
      }
      if (u == zj) return t[tzAt(j, i)];
    }
    return t[tzAt(kTzPoints, i)];
  }

  // Unit side resistance at depth d below the head for movement u: none
  // above the first point, linear in depth between the points that bracket
  // d, the last point's curve below the last point.
  double side(double d, double u) const {
    for (int s = 1; s <= n; ++s) {
      const double ps = P[static_cast<std::size_t>(s - 1)];
      if (d < ps) {
        if (s == 1) return 0.0;
        const double p0 = P[static_cast<std::size_t>(s - 2)];
        const double t0 = read(s - 1, u);
        return t0 + (read(s, u) - t0) * (d - p0) / (ps - p0);
      }
      if (d == ps) return read(s, u);
    }
    return read(n, u);
  }
};

// Torsional rigidity at a position x along the pile: linear within each
// section; a section bottom takes that section's bottom value.
double rigidityAt(const RunContext& c, int prop, double x) {
  const int ns = c.piles.PILEPROPS.NSECT[static_cast<std::size_t>(prop)];
  double top = 0.0;
  for (int j = 1; j <= ns; ++j) {
    const Section& s = c.piles.SECTTAB(prop, j);
    if (x < s.STO) {
      const double len = s.STO - top;
      if (len <= 0.0) return s.SGJ[kBot];
      return s.SGJ[kTop] + (s.SGJ[kBot] - s.SGJ[kTop]) * (x - top) / len;
    }
    if (x == s.STO || j == ns) return s.SGJ[kBot];  // below the last section: its bottom value
    top = s.STO;
  }
  return 0.0;
}

void warnBoth(RunContext& c, const Format& f) {
  for (int no : {unit::kResults, unit::kLog}) {
    Unit& u = c.units[no];
    auto lk = u.hold();
    u.write(f, {});
    u.flush();
  }
}

}  // namespace

namespace detail {

bool twistIncrement(const std::function<double(double)>& side, double dx, double D, double r, double gj,
                    double tb, double thb, double& tt, double& tht) {
  const double pi = f32(3.1416);
  double thm = thb;
  for (int it = 1; it <= kTwistIterations; ++it) {
    const double t = side(r * thm);
    const double dT = t * dx * pi * D * r;
    tt = tb + dT;
    const double thm2 = thb + ((tb + tt) / 2.0 + tb) * (dx / 4.0) / gj;
    tht = thb + (tb + dT / 2.0) * dx / gj;
    if (!(std::fabs(thm2 - thm) > f32(1e-4))) return std::isfinite(thm2);
    thm = thm2;
  }
  return false;
}

}  // namespace detail

void TRLSCURVE(RunContext& c, int prop, int pass, int k, int entry, RunStatus& status, int& npt,
               std::span<double> torque, std::span<double> rot) {
  static const Format fListHead("(/,/,5X,'T-q CURVES, PILE PROPERTY:',I3,/)");
  static const Format fListCols("(10X,'CURVE',3X,'N. POINTS',5X,'DEPTH',11X,'T Value',9X,'q Value')");
  static const Format fListUnits("(10X,5X,3X,9X,5X,'(',A3,')',10X,'(',A3,'/',A3,')',9X,'(','RAD',')')");
  static const Format fListPoint("(8X,I5,I11,E16.4)");
  static const Format fListCurve("(40X,E17.4,E16.4)");
  static const Format fGJZero("(/,/,'       ERROR!!!     GJ(TORSIONAL RIGIDITY) IS ZERO',/,/)");
  static const Format fE50Zero(
      "(/,29X,'**** WARNING ****',/,5X,'THE VALUE OF E50 AT TIP OF PILE IS EQUAL TO ZERO, TR CURVE')");
  static const Format fCohZero(
      "(/,29X,'**** WARNING ****',/,5X,'THE VALUE OF COHESION AT TIP OF PILE IS EQUAL TO ZERO, TR CURVE')");
  static const Format fTwist(
      "(/,29X,'**** WARNING ****',/,5X,'THE ANGLE OF TWIST DOES NOT CONVERGE, TR CURVE')");
  static const Format fResHead("(/,/,/,8X,'TOP  MOM.     TOP MOVEMENT     TIP MOVEMENT',5X,'TIP  MOM.')");
  static const Format fResUnits("(9X,A3,'-',A3,11X,'RAD',14X,'RAD',9X,A3,'-',A3)");
  static const Format fResRow("(E17.4,3E16.4)");

  const PileTab& pt = c.piles.PILETAB;
  const PileProps& pp = c.piles.PILEPROPS;
  const SoilLayers& ly = c.soil.layers;
  const int us = c.state.UNITSYS;
  const auto e = static_cast<std::size_t>(entry);
  const auto pr = static_cast<std::size_t>(prop);
  const std::string who = "torque-rotation curve " + num(k) + " (pile group " + num(entry) + ")";

  if (prop < 1 || prop > PileProps::kProps || entry < 1 || entry > c.piles.PILETAB.entries())
    runAbort(kStatusInternal, who + ": pile property " + num(prop) + " or pile group out of range");
  if (torque.size() < kTrPairs || rot.size() < kTrPairs)
    runAbort(kStatusInternal, who + ": result arrays hold fewer than 9 values");
  const int nsect = pp.NSECT[pr];
  const int ninc = pp.NINC[pr];
  const int ptype = pp.PTYPE[pr];
  const double L = pp.PLENGTH[pr];
  if (ly.LAYCOUNT < 1) runAbort(kStatusInputData, who + ": the input has no soil layer");
  if (nsect < 1 || nsect > lim::kSections)
    runAbort(kStatusInputData, who + ": pile property " + num(prop) + " has no section");
  if (ninc < 1) runAbort(kStatusInputData, who + ": pile property " + num(prop) + " has no increment");
  const double D = c.piles.SECTTAB(prop, 1).SDIAM[kTop];
  if (!(D > 0.0))
    runAbort(kStatusInputData, who + ": the diameter at the top of pile property " + num(prop) + " is not positive");
  const double r = D / 2.0;
  const double dx = L / ninc;
  const double headX = pt.HEADX[e];
  const double ground = pt.GROUNDOFF[e];

  // 1. Soil points, three per layer.
  const double d = us == 2 ? f32(0.00254) : f32(0.1);
  SoilPoints sp(3 * ly.LAYCOUNT);
  for (int m = 1; m <= ly.LAYCOUNT; ++m) {
    const auto mm = static_cast<std::size_t>(m);
    const double first = m == 1 ? headX + ground + d : ly.LAYTOP[mm] + d;
    const int i = 3 * (m - 1) + 1;
    sp.x(i) = first;
    sp.x(i + 1) = (first + ly.LAYBOT[mm]) / 2.0;
    sp.x(i + 2) = ly.LAYBOT[mm] - d;
    sp.cd(i) = sp.cd(i + 1) = sp.cd(i + 2) = ly.LAYCODE[mm];
  }

  // 2. Ultimate side friction, friction angle and t-z curve of each point.
  const double x1 = sp.x(1);
  for (int i = 1; i <= sp.n; ++i) {
    const double X = sp.x(i);
    const int code = sp.cd(i);
    double z = X - ground - headX;
    double tm = SOILFSMAX(c, X, status);
    if (status != 0) return;
    if (tm < f32(1e-10) && (ptype == 1 || ptype == 2)) {
      const double fs = tm;
      double fsDriven = 0.0, fsDrilled = 0.0;
      if (ptype == 1) {
        const double gam = SOILGAMAVG(c, X, status);
        if (status != 0) return;
        const double phi = SOILPHI(c, X, status);
        if (status != 0) return;
        const double coh = SOILCOH(c, X, status);
        if (status != 0) return;
        if (z < f32(1e-10)) z = 1.0;
        sideFrictionRules(c, code, z, gam, phi, coh, fs, fsDriven, fsDrilled);
        tm = fsDriven;
      } else if (isSandCode(code)) {
        // The shaft factor takes its depth from the first soil point.
        const double gam = SOILGAMAVG(c, X, status);
        if (status != 0) return;
        SOILPHI(c, X, status);
        if (status != 0) return;
        double coh = 0.0;
        if (code == 7) {
          coh = SOILCOH(c, X, status);
          if (status != 0) return;
        }
        tm = shaftFactor(c, X - x1) * gam * z;
        if (code == 7) tm = f32(0.55) * coh + tm;
      } else if (code == 5 || code == 12 || code > 14) {
        tm = fs;
      } else {
        const double coh = SOILCOH(c, X, status);
        if (status != 0) return;
        sideFrictionRules(c, code, z, 0.0, 0.0, coh, fs, fsDriven, fsDrilled);
        tm = fsDrilled;
      }
    }
    if (i == 1) tm = f32(1e-6);
    sp.tm(i) = tm;
    sp.phi(i) = SOILBPHI(c, X, status) * 180.0 / f32(3.1416);
    if (status != 0) return;
    // A point without a shape (unknown code or pile type) resists nothing.
    if (!TZGENERATE(c, ptype, code, i, D, sp.t, sp.z, sp.tmax, sp.phiDeg)) {
      for (int j = 1; j <= kTzPoints; ++j) sp.t[tzAt(j, i)] = sp.z[tzAt(j, i)] = 0.0;
    }
  }

  // 3. The T-q listing.
  Unit& out = c.units[unit::kAxial];
  const UnitStr& lb = c.ustr;
  if (pass == 1) {
    auto lk = out.hold();
    out.write(fListHead, {k});
    out.write(fListCols, {});
    out.write(fListUnits, {lb.inLen, lb.inForceS, lb.inLen});
    for (int i = 1; i <= sp.n; ++i) {
      out.write(fListPoint, {i, kTzPoints, sp.x(i)});
      for (int j = 1; j <= kTzPoints; ++j) out.write(fListCurve, {sp.t[tzAt(j, i)] * r, sp.z[tzAt(j, i)] / r});
    }
  }

  // 4. Depths below the head.
  for (int i = 1; i <= sp.n; ++i) sp.p(i) = sp.x(i) - headX;

  // 5. Torsional rigidity: every section needs some, or the twist is
  // undefined.
  std::string zeroGJ;
  for (int j = 1; j <= nsect; ++j) {
    const Section& s = c.piles.SECTTAB(prop, j);
    if (s.SGJ[kTop] <= 1e-6 || s.SGJ[kBot] <= 1e-6) {
      warnBoth(c, fGJZero);
      if (zeroGJ.empty()) zeroGJ = num(j);
    }
  }
  if (!zeroGJ.empty())
    runAbort(kStatusInputData, who + ": the torsional rigidity GJ of pile property " + num(prop) + ", section " +
                                   zeroGJ + ", is zero (not above 1e-6)");

  // 6. Tip checks (the tip carries no torque).
  const double incl = pt.INCLIN[e];
  const double xt = c.state.BATTERADJ == 1 ? headX + L * std::cos(incl) : headX + L;
  int tipCode = ly.LAYCODE[static_cast<std::size_t>(ly.LAYCOUNT)];
  for (int m = 1; m <= ly.LAYCOUNT; ++m) {
    if (xt < ly.LAYBOT[static_cast<std::size_t>(m)]) {
      tipCode = ly.LAYCODE[static_cast<std::size_t>(m)];
      break;
    }
  }
  const double area = pass == 1 ? f32(1e-4) : c.piles.SECTTAB(prop, nsect).SAREA[kBot];
  double e50 = SOILE50(c, xt);
  const double coh = SOILCOH(c, xt, status);
  if (status != 0) return;
  if (e50 <= 0.0) E50BYTYPE(coh, e50, tipCode, us);
  double Q = 0.0;
  if (isClayTipCode(tipCode)) {
    Q = 9.0 * coh * area;
  } else {
    SOILPHI(c, xt, status);
    if (status != 0) return;
    SOILGAMAVG(c, xt, status);
    if (status != 0) return;
    if (tipCode == 6 || tipCode == 9) {
      const double qt = SOILQTMAX(c, xt, status);
      if (status != 0) return;
      if (tipCode == 6) {
        Q = qt * area;
        if (Q < f32(1e-10)) Q = 9.0 * coh * area;
      }
    }
  }
  if (ptype == 1 && (isClayTipCode(tipCode) || tipCode == 6)) {
    if (std::fabs(e50) < 1e-14) {
      status = 34;
      warnBoth(c, fE50Zero);
      return;
    }
    if (std::fabs(Q) < 1e-14) {
      status = 35;
      warnBoth(c, fCohZero);
      return;
    }
  }

  // 7. Assumed tip movements (inches; metres in the metre/kN system).
  static constexpr std::array<double, kTrPairs> kTipMove{f32(1e-4), f32(1e-3), f32(0.005), f32(0.01), f32(0.05),
                                                         f32(0.1),  f32(0.5),  1.0,        2.0};
  std::array<double, kTrPairs> thTip{};
  for (int q = 0; q < kTrPairs; ++q) {
    double w = kTipMove[static_cast<std::size_t>(q)];
    if (us == 2) w *= f32(0.0254);
    thTip[static_cast<std::size_t>(q)] = w / r;
  }

  // 8. Integration from the tip up. With the batter adjustment the soil is
  // met at the vertical depth of each increment middle.
  const double depthScale = c.state.BATTERADJ == 1 ? std::cos(incl) : 1.0;
  std::array<double, kTrPairs> headT{}, headR{};
  for (int q = 0; q < kTrPairs; ++q) {
    double tb = 0.0, thb = thTip[static_cast<std::size_t>(q)];
    double tt = 0.0, tht = thb;
    for (int i = 1; i <= ninc; ++i) {
      const double xm = L - (i - 0.5) * dx;
      const double depth = xm * depthScale;
      const double gj = rigidityAt(c, prop, xm);
      if (!(gj > 1e-6)) {
        warnBoth(c, fGJZero);
        runAbort(kStatusInputData, who + ": the torsional rigidity GJ of pile property " + num(prop) +
                                       " is zero (not above 1e-6) at " + editG(xm, 12, 5) + " along the pile");
      }
      auto side = [&sp, depth](double u) { return sp.side(depth, u); };
      if (!detail::twistIncrement(side, dx, D, r, gj, tb, thb, tt, tht)) {
        warnBoth(c, fTwist);
        runAbort(kStatusInputData, who + ": the angle of twist of increment " + num(i) + " does not settle within " +
                                       num(kTwistIterations) + " iterations (the torsional rigidity of pile "
                                       "property " + num(prop) + " is too small for the side resistance)");
      }
      tb = tt;
      thb = tht;
    }
    headT[static_cast<std::size_t>(q)] = tt;
    headR[static_cast<std::size_t>(q)] = tht;
  }
  npt = kTrPairs;
  for (int q = 0; q < kTrPairs; ++q) {
    torque[static_cast<std::size_t>(q)] = headT[static_cast<std::size_t>(q)];
    rot[static_cast<std::size_t>(q)] = headR[static_cast<std::size_t>(q)];
  }

  // 9. Result table; pass 1 prints it with reversed signs.
  {
    const double sg = pass == 1 ? -1.0 : 1.0;
    auto lk = out.hold();
    out.write(fResHead, {});
    out.write(fResUnits, {lb.inForceS, lb.inLen, lb.inLen, lb.inForceS});
    for (int q = 0; q < kTrPairs; ++q) {
      const auto qq = static_cast<std::size_t>(q);
      out.write(fResRow, {sg * headT[qq], sg * headR[qq], sg * thTip[qq], sg * 0.0});
    }
  }
}

void copyUserTorqueCurves(RunContext& c) {
  TorqueTables& tq = c.torque;
  tq.NUSER = 0;
  if (c.state.USERTQOPT != 1) return;
  const auto& in = c.input.CURVEIN.torque;
  if (in.size() > static_cast<std::size_t>(TorqueTables::kCurves))
    runAbort(kStatusInputData, "user torque-rotation curves: " + num(static_cast<int>(in.size())) +
                                   " curves exceed the limit of " + num(TorqueTables::kCurves));
  tq.NUSER = static_cast<int>(in.size());
  for (int n = 1; n <= tq.NUSER; ++n) {
    const UserCurveIn& u = in[static_cast<std::size_t>(n - 1)];
    TqCurve& cv = tq.user[static_cast<std::size_t>(n)];
    if (u.v1.size() > static_cast<std::size_t>(TqCurve::kPoints) || u.v2.size() != u.v1.size())
      runAbort(kStatusInputData, "user torque-rotation curve " + num(n) + ": more than " + num(TqCurve::kPoints) +
                                     " points");
    cv = TqCurve{};
    cv.npt = static_cast<int>(u.v1.size());
    for (int j = 1; j <= cv.npt; ++j) {
      cv.torque[static_cast<std::size_t>(j)] = u.v1[static_cast<std::size_t>(j - 1)];
      cv.rot[static_cast<std::size_t>(j)] = u.v2[static_cast<std::size_t>(j - 1)];
    }
  }
}

bool generateTorqueCurves(RunContext& c, RunStatus& status) {
  TorqueTables& tq = c.torque;
  PileTab& pt = c.piles.PILETAB;
  const int npiles = c.state.NPILES;
  tq.NGEN = 0;
  if (c.state.ANALDIM != 3 || c.soil.layers.LAYCOUNT < 1) return false;
  bool any = false;
  for (int p = 1; p <= npiles; ++p) any = any || pt.TRCURVE[static_cast<std::size_t>(p)] == 0;
  if (!any) return false;

  const std::vector<int> list = c.input.GENLIST.torsion;
  if (list.size() > static_cast<std::size_t>(TorqueTables::kCurves))
    runAbort(kStatusInputData, "generated torsion curve section: " + num(static_cast<int>(list.size())) +
                                   " curves exceed the limit of " + num(TorqueTables::kCurves) +
                                   " generated torque-rotation curves");
  tq.NGEN = static_cast<int>(list.size());
  for (int p = 1; p <= npiles; ++p) {
    const auto pp = static_cast<std::size_t>(p);
    if (pt.TRCURVE[pp] != 0) continue;
    const int g = pt.GENTR[pp];
    if (g < 1 || g > tq.NGEN)
      runAbort(kStatusInputData, "pile group " + num(p) + ": T-R curve 0 asks for a generated torque-rotation "
                                 "curve, but its generated curve number " + num(g) + " is not one of the " +
                                 num(tq.NGEN) + " listed curves");
    pt.TRCURVE[pp] = -g;
  }

  std::array<double, kTrPairs> T{}, R{};
  for (int k = 1; k <= tq.NGEN; ++k) {
    const int entry = list[static_cast<std::size_t>(k - 1)];
    if (entry < 1 || entry > npiles)
      runAbort(kStatusInputData, "generated torsion curve section, curve " + num(k) + ": pile group " + num(entry) +
                                     " does not exist");
    const int prop = pt.PROPNO[static_cast<std::size_t>(entry)];
    TqCurve& cv = tq.gen[static_cast<std::size_t>(k)];
    cv = TqCurve{};
    for (int pass = 1; pass <= 2; ++pass) {
      int n = 0;
      TRLSCURVE(c, prop, pass, k, entry, status, n, T, R);
      if (status != 0) return true;
      for (int i = 1; i <= n; ++i) {
        const auto ii = static_cast<std::size_t>(i - 1);
        const auto slot = static_cast<std::size_t>(pass == 1 ? n + 1 - i : n + 1 + i);
        const double sg = pass == 1 ? -1.0 : 1.0;
        cv.torque[slot] = sg * T[ii];
        cv.rot[slot] = sg * R[ii];
      }
      cv.npt = 2 * n + 1;
      cv.torque[static_cast<std::size_t>(n + 1)] = 0.0;
      cv.rot[static_cast<std::size_t>(n + 1)] = 0.0;
    }
  }
  return true;
}

const TqCurve* torqueCurve(const RunContext& c, int n) {
  const TorqueTables& tq = c.torque;
  if (n > 0 && n <= tq.NUSER) return &tq.user[static_cast<std::size_t>(n)];
  if (n < 0 && -n <= tq.NGEN) return &tq.gen[static_cast<std::size_t>(-n)];
  return nullptr;
}

void checkTorqueCurveNumbers(const RunContext& c) {
  if (c.state.ANALDIM != 3) return;
  for (int p = 1; p <= c.state.NPILES; ++p) {
    const int n = c.piles.PILETAB.TRCURVE[static_cast<std::size_t>(p)];
    const TqCurve* cv = torqueCurve(c, n);
    if (n == 0)
      runAbort(kStatusInputData, "pile group " + num(p) + ": T-R curve 0 asks for a generated torque-rotation curve, "
                                 "but none was generated (the input has no soil layer)");
    if (cv == nullptr)
      runAbort(kStatusInputData, "pile group " + num(p) + ": T-R curve " + num(n) + " selects no torque-rotation curve");
    if (cv->npt < 2)
      runAbort(kStatusInputData, "pile group " + num(p) + ": torque-rotation curve " + num(n) + " has " +
                                     num(cv->npt) + " points; a curve needs at least 2");
  }
}

}  // namespace kelmo
