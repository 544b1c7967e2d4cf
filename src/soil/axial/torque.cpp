// Torque-rotation curves at the pile head: TRLSCURVE and the TQCURVES table.
#include "soil/axial/torque.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "run/abort.h"
#include "run/f32.h"
#include "run/format.h"
#include "run/index.h"
#include "run/modes.h"
#include "context/soil_lookup.h"
#include "run/tables.h"
#include "tables/pycode.h"
#include "soil/axial/tz_shapes.h"
#include "soil/lateral/defaults.h"

namespace kelmo {

namespace {

std::string num(int v) { return std::to_string(v); }

// Pile types of a pile property.
constexpr int kDriven = 1;
constexpr int kDrilled = 2;

// Layers whose side friction is only the input one: user p-y curves, elastic
// subgrade and codes beyond the table.
bool isInputSideCode(int code) {
  return pyCodeIn(code, PyCode::kUserCurves, PyCode::kElastic) || code > kPyCodeLast;
}

// The drilled-shaft factor of the side rules at a depth zb (internal length)
// below the first soil point: the depth in feet, raised to 1e-7, 0 in the
// generic unit system.
double shaftFactor(const RunContext& c, double zb) {
  double zft = 0.0;
  if (isInchPound(c.state))
    zft = zb / 12.0;
  else if (isMetreKN(c.state))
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
        X(sz(count)),
        P(sz(count)),
        tmax(sz(count)),
        phiDeg(sz(count)),
        t(sz(count) * kTzRows),
        z(sz(count) * kTzRows),
        code(sz(count)) {}
  double& x(int i) { return X[ix1(i)]; }
  double& p(int i) { return P[ix1(i)]; }
  double& tm(int i) { return tmax[ix1(i)]; }
  double& phi(int i) { return phiDeg[ix1(i)]; }
  int& cd(int i) { return code[ix1(i)]; }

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
      const double ps = P[ix1(s)];
      if (d < ps) {
        if (s == 1) return 0.0;
        const double p0 = P[ix(s - 2)];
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
  const int ns = c.piles.PILEPROPS.NSECT[ix(prop)];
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

void warnNoRigidity(RunContext& c) {
  static const Format f("(/,/,'       ERROR!!!     GJ(TORSIONAL RIGIDITY) IS ZERO',/,/)");
  warnBoth(c, f);
}

// What the torque-rotation curve reads of its pile entry and property.
struct CurvePile {
  int prop = 0, entry = 0;
  int nsect = 0, ninc = 0;  // sections and increments of the property
  int ptype = 0;            // pile type
  double L = 0.0, dx = 0.0;          // pile and increment length
  double D = 0.0, r = 0.0;           // diameter and radius at the top
  double headX = 0.0, ground = 0.0;  // head depth and ground offset
  double incl = 0.0;                 // inclination
  std::string who;                   // the curve and pile group, for messages
};

// The pile of curve k, checked: an entry or property outside the tables or
// result arrays too short are engine faults; no soil layer, section,
// increment or top diameter ends the run.
CurvePile checkedPile(const RunContext& c, int prop, int k, int entry, std::size_t results) {
  CurvePile tp;
  tp.who = "torque-rotation curve " + num(k) + " (pile group " + num(entry) + ")";
  const std::string& who = tp.who;
  if (prop < 1 || prop > PileProps::kProps || entry < 1 || entry > c.piles.PILETAB.entries())
    runAbort(kStatusInternal, who + ": pile property " + num(prop) + " or pile group out of range");
  if (results < kTrPairs) runAbort(kStatusInternal, who + ": result arrays hold fewer than 9 values");
  const PileProps& pp = c.piles.PILEPROPS;
  const PileTab& pt = c.piles.PILETAB;
  const auto pr = ix(prop);
  const auto e = ix(entry);
  tp.prop = prop;
  tp.entry = entry;
  tp.nsect = pp.NSECT[pr];
  tp.ninc = pp.NINC[pr];
  tp.ptype = pp.PTYPE[pr];
  tp.L = pp.PLENGTH[pr];
  if (c.soil.layers.LAYCOUNT < 1) runAbort(kStatusInputData, who + ": the input has no soil layer");
  if (tp.nsect < 1 || tp.nsect > lim::kSections)
    runAbort(kStatusInputData, who + ": pile property " + num(prop) + " has no section");
  if (tp.ninc < 1) runAbort(kStatusInputData, who + ": pile property " + num(prop) + " has no increment");
  tp.D = c.piles.SECTTAB(prop, 1).SDIAM[kTop];
  if (!(tp.D > 0.0))
    runAbort(kStatusInputData, who + ": the diameter at the top of pile property " + num(prop) + " is not positive");
  tp.r = tp.D / 2.0;
  tp.dx = tp.L / tp.ninc;
  tp.headX = pt.HEADX[e];
  tp.ground = pt.GROUNDOFF[e];
  tp.incl = pt.INCLIN[e];
  return tp;
}

// Depths and codes of the soil points: the top, middle and bottom of every
// layer, a little inside it (the first layer from the ground surface down).
void placeSoilPoints(const RunContext& c, const CurvePile& tp, SoilPoints& sp) {
  const SoilLayers& ly = c.soil.layers;
  const double d = isMetreKN(c.state) ? f32(0.00254) : f32(0.1);
  for (int m = 1; m <= ly.LAYCOUNT; ++m) {
    const auto mm = ix(m);
    const double first = m == 1 ? tp.headX + tp.ground + d : ly.LAYTOP[mm] + d;
    const int i = 3 * (m - 1) + 1;
    sp.x(i) = first;
    sp.x(i + 1) = (first + ly.LAYBOT[mm]) / 2.0;
    sp.x(i + 2) = ly.LAYBOT[mm] - d;
    sp.cd(i) = sp.cd(i + 1) = sp.cd(i + 2) = ly.LAYCODE[mm];
  }
}

// Ultimate unit side friction at a soil point of depth X and code `code`:
// the input value, or when it is nil for a driven pile or a drilled shaft
// the side rules of its code (x1 the depth of the first soil point). Returns
// at once, the value unused, when a soil lookup sets the status.
double ultimateSideFriction(RunContext& c, const CurvePile& tp, int code, double X, double x1, RunStatus& status) {
  double z = X - tp.ground - tp.headX;
  double tm = SOILFSMAX(c, X, status);
  if (status != 0) return 0.0;
  if (!(tm < f32(1e-10) && (tp.ptype == kDriven || tp.ptype == kDrilled))) return tm;
  const double fs = tm;
  double fsDriven = 0.0, fsDrilled = 0.0;
  if (tp.ptype == kDriven) {
    const double gam = SOILGAMAVG(c, X, status);
    if (status != 0) return 0.0;
    const double phi = SOILPHI(c, X, status);
    if (status != 0) return 0.0;
    const double coh = SOILCOH(c, X, status);
    if (status != 0) return 0.0;
    if (z < f32(1e-10)) z = 1.0;
    sideFrictionRules(c.state, code, z, gam, phi, coh, fs, fsDriven, fsDrilled);
    return fsDriven;
  }
  if (hasFrictionAngle(code)) {
    // The shaft factor takes its depth from the first soil point.
    const double gam = SOILGAMAVG(c, X, status);
    if (status != 0) return 0.0;
    SOILPHI(c, X, status);
    if (status != 0) return 0.0;
    double coh = 0.0;
    if (code == pyCodeValue(PyCode::kSilt)) {
      coh = SOILCOH(c, X, status);
      if (status != 0) return 0.0;
    }
    tm = shaftFactor(c, X - x1) * gam * z;
    if (code == pyCodeValue(PyCode::kSilt)) tm = f32(0.55) * coh + tm;
    return tm;
  }
  if (isInputSideCode(code)) return fs;
  const double coh = SOILCOH(c, X, status);
  if (status != 0) return 0.0;
  sideFrictionRules(c.state, code, z, 0.0, 0.0, coh, fs, fsDriven, fsDrilled);
  return fsDrilled;
}

// Side friction, friction angle and t-z curve of every soil point, and its
// depth below the head. False when a soil lookup sets the status.
bool resistSoilPoints(RunContext& c, const CurvePile& tp, SoilPoints& sp, RunStatus& status) {
  const double x1 = sp.x(1);
  for (int i = 1; i <= sp.n; ++i) {
    const double X = sp.x(i);
    const int code = sp.cd(i);
    double tm = ultimateSideFriction(c, tp, code, X, x1, status);
    if (status != 0) return false;
    if (i == 1) tm = f32(1e-6);
    sp.tm(i) = tm;
    sp.phi(i) = SOILBPHI(c, X, status) * 180.0 / f32(3.1416);
    if (status != 0) return false;
    // A point without a shape (unknown code or pile type) resists nothing.
    if (!TZGENERATE(c.state, tp.ptype, code, i, tp.D, sp.t, sp.z, sp.tmax, sp.phiDeg)) {
      for (int j = 1; j <= kTzPoints; ++j) sp.t[tzAt(j, i)] = sp.z[tzAt(j, i)] = 0.0;
    }
  }
  for (int i = 1; i <= sp.n; ++i) sp.p(i) = sp.x(i) - tp.headX;
  return true;
}

// The T-q listing of curve k: the t-z curves of the soil points rescaled to
// torque and rotation per unit length.
void writeTqListing(RunContext& c, int k, SoilPoints& sp, double r) {
  static const Format fListHead("(/,/,5X,'T-q CURVES, PILE PROPERTY:',I3,/)");
  static const Format fListCols("(10X,'CURVE',3X,'N. POINTS',5X,'DEPTH',11X,'T Value',9X,'q Value')");
  static const Format fListUnits("(10X,5X,3X,9X,5X,'(',A3,')',10X,'(',A3,'/',A3,')',9X,'(','RAD',')')");
  static const Format fListPoint("(8X,I5,I11,E16.4)");
  static const Format fListCurve("(40X,E17.4,E16.4)");
  Unit& out = c.units[unit::kAxial];
  const UnitStr& lb = c.ustr;
  auto lk = out.hold();
  out.write(fListHead, {k});
  out.write(fListCols, {});
  out.write(fListUnits, {lb.inLen, lb.inForceS, lb.inLen});
  for (int i = 1; i <= sp.n; ++i) {
    out.write(fListPoint, {i, kTzPoints, sp.x(i)});
    for (int j = 1; j <= kTzPoints; ++j) out.write(fListCurve, {sp.t[tzAt(j, i)] * r, sp.z[tzAt(j, i)] / r});
  }
}

// Every section needs some torsional rigidity, or the twist is undefined:
// the error block for every section without, then the end of the run.
void checkRigidity(RunContext& c, const CurvePile& tp) {
  std::string zeroGJ;
  int line = 0, xsec = 0;  // the cross section of the first zero GJ and the line of its record
  for (int j = 1; j <= tp.nsect; ++j) {
    const Section& s = c.piles.SECTTAB(tp.prop, j);
    if (s.SGJ[kTop] <= 1e-6 || s.SGJ[kBot] <= 1e-6) {
      warnNoRigidity(c);
      if (zeroGJ.empty()) {
        zeroGJ = num(j);
        xsec = s.SXSEC;
        line = InputLines::at(c.input.LINES.xsecValues, s.SXSEC, s.SGJ[kTop] <= 1e-6 ? 0 : 1);
      }
    }
  }
  if (!zeroGJ.empty())
    runAbort(kStatusInputData, inputFileLine(line) + ": " + tp.who +
                                   ": the torsional rigidity GJ of pile property " + num(tp.prop) + ", section " +
                                   zeroGJ + ", is zero (not above 1e-6) in cross section " + num(xsec));
}

// Tip checks (the tip carries no torque): a driven pile with its tip in clay
// or vuggy limestone needs an eps50 and a tip bearing there. False, with the
// status and the warning, when one is missing or a soil lookup fails.
bool checkTip(RunContext& c, const CurvePile& tp, int pass, RunStatus& status) {
  static const Format fE50Zero(
      "(/,29X,'**** WARNING ****',/,5X,'THE VALUE OF E50 AT TIP OF PILE IS EQUAL TO ZERO, TR CURVE')");
  static const Format fCohZero(
      "(/,29X,'**** WARNING ****',/,5X,'THE VALUE OF COHESION AT TIP OF PILE IS EQUAL TO ZERO, TR CURVE')");
  const SoilLayers& ly = c.soil.layers;
  const double xt = c.state.BATTERADJ == 1 ? tp.headX + tp.L * std::cos(tp.incl) : tp.headX + tp.L;
  int tipCode = ly.LAYCODE[ix(ly.LAYCOUNT)];
  for (int m = 1; m <= ly.LAYCOUNT; ++m) {
    if (xt < ly.LAYBOT[ix(m)]) {
      tipCode = ly.LAYCODE[ix(m)];
      break;
    }
  }
  const double area = pass == 1 ? f32(1e-4) : c.piles.SECTTAB(tp.prop, tp.nsect).SAREA[kBot];
  double e50 = SOILE50(c.soil.prof, xt);
  const double coh = SOILCOH(c, xt, status);
  if (status != 0) return false;
  if (e50 <= 0.0) E50BYTYPE(coh, e50, tipCode, c.state.UNITSYS);
  double Q = 0.0;
  if (isClayCode(tipCode)) {
    Q = 9.0 * coh * area;
  } else {
    SOILPHI(c, xt, status);
    if (status != 0) return false;
    SOILGAMAVG(c, xt, status);
    if (status != 0) return false;
    if (isRockCode(tipCode)) {
      const double qt = SOILQTMAX(c, xt, status);
      if (status != 0) return false;
      if (tipCode == pyCodeValue(PyCode::kVuggyLimestone)) {
        Q = qt * area;
        if (Q < f32(1e-10)) Q = 9.0 * coh * area;
      }
    }
  }
  if (tp.ptype == kDriven && (isClayCode(tipCode) || tipCode == pyCodeValue(PyCode::kVuggyLimestone))) {
    if (std::fabs(e50) < 1e-14) {
      status = 34;
      warnBoth(c, fE50Zero);
      return false;
    }
    if (std::fabs(Q) < 1e-14) {
      status = 35;
      warnBoth(c, fCohZero);
      return false;
    }
  }
  return true;
}

using TrPairs = std::array<double, kTrPairs>;

// The assumed tip rotations: tip movements in inches (metres in the
// metre/kN system) over the radius r.
TrPairs tipRotations(int unitsys, double r) {
  static constexpr TrPairs kTipMove{f32(1e-4), f32(1e-3), f32(0.005), f32(0.01), f32(0.05),
                                    f32(0.1),  f32(0.5),  1.0,        2.0};
  TrPairs thTip{};
  for (int q = 0; q < kTrPairs; ++q) {
    double w = kTipMove[ix(q)];
    if (unitsys == 2) w *= f32(0.0254);
    thTip[ix(q)] = w / r;
  }
  return thTip;
}

// Position along the pile of the middle of increment i (counted from the tip).
double incrementMiddle(double L, double dx, int i) { return L - (i - 0.5) * dx; }

// Outcome of the twist integration: the head torque and rotation of every
// tip rotation, or the increment (and its middle along the pile) that
// stopped it.
struct TwistCurve {
  enum class Fault { none, noRigidity, unsettled };
  TrPairs headT{}, headR{};
  Fault fault = Fault::none;
  int increment = 0;
  double xm = 0.0;
};

// The twist integration from the tip up, for every tip rotation thTip: ninc
// increments of length dx along a pile of length L (gj the torsional
// rigidity at each increment middle, increment i at gj[i-1]), the side
// resistance of the soil points met at the depth of the middle times
// depthScale, diameter D and radius r. Stops at the first increment without
// rigidity (not above 1e-6) or whose twist does not settle.
TwistCurve integrateTwist(const SoilPoints& sp, std::span<const double> gj, double L, double dx, double depthScale,
                          double D, double r, const TrPairs& thTip) {
  TwistCurve tc;
  const int ninc = static_cast<int>(gj.size());
  for (int q = 0; q < kTrPairs; ++q) {
    double tb = 0.0, thb = thTip[ix(q)];
    double tt = 0.0, tht = thb;
    for (int i = 1; i <= ninc; ++i) {
      const double xm = incrementMiddle(L, dx, i);
      const double depth = xm * depthScale;
      const double g = gj[ix1(i)];
      tc.increment = i;
      tc.xm = xm;
      if (!(g > 1e-6)) {
        tc.fault = TwistCurve::Fault::noRigidity;
        return tc;
      }
      auto side = [&sp, depth](double u) { return sp.side(depth, u); };
      if (!detail::twistIncrement(side, dx, D, r, g, tb, thb, tt, tht)) {
        tc.fault = TwistCurve::Fault::unsettled;
        return tc;
      }
      tb = tt;
      thb = tht;
    }
    tc.headT[ix(q)] = tt;
    tc.headR[ix(q)] = tht;
  }
  return tc;
}

// The result table of one call; pass 1 prints it with reversed signs.
void writeTorqueTable(RunContext& c, int pass, const TwistCurve& tc, const TrPairs& thTip) {
  static const Format fResHead("(/,/,/,8X,'TOP  MOM.     TOP MOVEMENT     TIP MOVEMENT',5X,'TIP  MOM.')");
  static const Format fResUnits("(9X,A3,'-',A3,11X,'RAD',14X,'RAD',9X,A3,'-',A3)");
  static const Format fResRow("(E17.4,3E16.4)");
  Unit& out = c.units[unit::kAxial];
  const UnitStr& lb = c.ustr;
  const double sg = pass == 1 ? -1.0 : 1.0;
  auto lk = out.hold();
  out.write(fResHead, {});
  out.write(fResUnits, {lb.inForceS, lb.inLen, lb.inLen, lb.inForceS});
  for (int q = 0; q < kTrPairs; ++q) {
    const auto qq = ix(q);
    out.write(fResRow, {sg * tc.headT[qq], sg * tc.headR[qq], sg * thTip[qq], sg * 0.0});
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
  static const Format fTwist(
      "(/,29X,'**** WARNING ****',/,5X,'THE ANGLE OF TWIST DOES NOT CONVERGE, TR CURVE')");
  const CurvePile tp = checkedPile(c, prop, k, entry, std::min(torque.size(), rot.size()));

  SoilPoints sp(3 * c.soil.layers.LAYCOUNT);
  placeSoilPoints(c, tp, sp);
  if (!resistSoilPoints(c, tp, sp, status)) return;
  if (pass == 1) writeTqListing(c, k, sp, tp.r);
  checkRigidity(c, tp);
  if (!checkTip(c, tp, pass, status)) return;

  // With the batter adjustment the soil is met at the vertical depth of
  // each increment middle.
  const TrPairs thTip = tipRotations(c.state.UNITSYS, tp.r);
  const double depthScale = c.state.BATTERADJ == 1 ? std::cos(tp.incl) : 1.0;
  std::vector<double> gj(sz(tp.ninc));
  for (int i = 1; i <= tp.ninc; ++i)
    gj[ix1(i)] = rigidityAt(c, prop, incrementMiddle(tp.L, tp.dx, i));
  const TwistCurve tc = integrateTwist(sp, gj, tp.L, tp.dx, depthScale, tp.D, tp.r, thTip);
  if (tc.fault == TwistCurve::Fault::noRigidity) {
    warnNoRigidity(c);
    runAbort(kStatusInputData, tp.who + ": the torsional rigidity GJ of pile property " + num(prop) +
                                   " is zero (not above 1e-6) at " + editG(tc.xm, 12, 5) + " along the pile");
  }
  if (tc.fault == TwistCurve::Fault::unsettled) {
    warnBoth(c, fTwist);
    runAbort(kStatusInputData, tp.who + ": the angle of twist of increment " + num(tc.increment) +
                                   " does not settle within " + num(kTwistIterations) +
                                   " iterations (the torsional rigidity of pile property " + num(prop) +
                                   " is too small for the side resistance)");
  }
  npt = kTrPairs;
  for (int q = 0; q < kTrPairs; ++q) {
    torque[ix(q)] = tc.headT[ix(q)];
    rot[ix(q)] = tc.headR[ix(q)];
  }
  writeTorqueTable(c, pass, tc, thTip);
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
    const UserCurveIn& u = in[ix1(n)];
    TqCurve& cv = tq.user[ix(n)];
    if (u.v1.size() > static_cast<std::size_t>(TqCurve::kPoints) || u.v2.size() != u.v1.size())
      runAbort(kStatusInputData, "user torque-rotation curve " + num(n) + ": more than " + num(TqCurve::kPoints) +
                                     " points");
    cv = TqCurve{};
    cv.npt = static_cast<int>(u.v1.size());
    for (int j = 1; j <= cv.npt; ++j) {
      cv.torque[ix(j)] = u.v1[ix1(j)];
      cv.rot[ix(j)] = u.v2[ix1(j)];
    }
  }
}

bool generateTorqueCurves(RunContext& c, RunStatus& status) {
  TorqueTables& tq = c.torque;
  PileTab& pt = c.piles.PILETAB;
  const int npiles = c.state.NPILES;
  tq.NGEN = 0;
  if (!isSpace(c.state) || c.soil.layers.LAYCOUNT < 1) return false;
  bool any = false;
  for (int p = 1; p <= npiles; ++p) any = any || pt.TRCURVE[ix(p)] == 0;
  if (!any) return false;

  const std::vector<int> list = c.input.GENLIST.torsion;
  if (list.size() > static_cast<std::size_t>(TorqueTables::kCurves))
    runAbort(kStatusInputData, "generated torsion curve section: " + num(static_cast<int>(list.size())) +
                                   " curves exceed the limit of " + num(TorqueTables::kCurves) +
                                   " generated torque-rotation curves");
  tq.NGEN = static_cast<int>(list.size());
  for (int p = 1; p <= npiles; ++p) {
    const auto pp = ix(p);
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
    const int entry = list[ix1(k)];
    if (entry < 1 || entry > npiles)
      runAbort(kStatusInputData, "generated torsion curve section, curve " + num(k) + ": pile group " + num(entry) +
                                     " does not exist");
    const int prop = pt.PROPNO[ix(entry)];
    TqCurve& cv = tq.gen[ix(k)];
    cv = TqCurve{};
    for (int pass = 1; pass <= 2; ++pass) {
      int n = 0;
      TRLSCURVE(c, prop, pass, k, entry, status, n, T, R);
      if (status != 0) return true;
      for (int i = 1; i <= n; ++i) {
        const auto ii = ix1(i);
        const auto slot = static_cast<std::size_t>(pass == 1 ? n + 1 - i : n + 1 + i);
        const double sg = pass == 1 ? -1.0 : 1.0;
        cv.torque[slot] = sg * T[ii];
        cv.rot[slot] = sg * R[ii];
      }
      cv.npt = 2 * n + 1;
      cv.torque[ix(n + 1)] = 0.0;
      cv.rot[ix(n + 1)] = 0.0;
    }
  }
  return true;
}

const TqCurve* torqueCurve(const TorqueTables& tq, int n) {
  if (n > 0 && n <= tq.NUSER) return &tq.user[ix(n)];
  if (n < 0 && -n <= tq.NGEN) return &tq.gen[ix(-n)];
  return nullptr;
}

void checkTorqueCurveNumbers(const RunContext& c) {
  if (!isSpace(c.state)) return;
  for (int p = 1; p <= c.state.NPILES; ++p) {
    const int n = c.piles.PILETAB.TRCURVE[ix(p)];
    const TqCurve* cv = torqueCurve(c.torque, n);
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
