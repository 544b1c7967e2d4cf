// Rock criteria: vuggy limestone (code 6) and weak rock (code 9).
//
// Both read the rock's uniaxial compressive strength qu from the strength
// column of the soil profile (kept in force per square internal length, never
// converted) and work with half of it, su. Both run a single pass (no cap
// pass), always take the pile's own diameter and use no equivalent depth.
//
//   vuggy limestone: two straight lines, k0 = 2000 su up to y1 = 0.0004 b,
//     then a slope of 100 su up to the ultimate resistance b su.
//   weak rock: an initial line of slope Kir up to yA, then
//     0.5 pur (y / yrm)^(1/4) capped at pur; pur and Kir from the layer
//     strength sr, the RQD reduction alpha_r and the rock modulus Eir,
//     yrm = krm b.
//
// The input check of the rock layers (rockchecks.cpp) makes sure that the
// values the curves divide by are above 0 before any curve is built; the
// builders still keep a degenerate curve finite (zero resistance) rather than
// let a NaN reach the pile solution.
#include <algorithm>
#include <array>
#include <cmath>

#include "context/soil_lookup.h"
#include "run/index.h"
#include "soil/lateral/builders.h"
#include "soil/lateral/pyheaders.h"
#include "soil/lateral/rock.h"

namespace kelmo {

namespace {

// Status of a weak-rock node without strength (message of the end of run:
// "WEAK ROCK, THE COHESIVE STRENGTH IS ZERO").
constexpr int kStatusWeakRockStrength = 21;

// ---------------------------------------------------------------------------
// Vuggy limestone.

struct VuggyCriterion : PyCriterionBase {
  static constexpr int kPlotCode = pyCodeValue(PyCode::kVuggyLimestone);
  static constexpr bool kCapPass = false;
  static constexpr bool kCapWidth = false;

  VuggyLimestoneCurve cv;

  bool soil(PyNode& n) {
    RunContext& c = n.c;
    const double qu = SOILCOH(c, n.x, n.a.status);
    if (n.a.status != 0) return false;
    cv.su = qu / 2.0;
    // The layer strength and the unit weight are not used by the curve; their
    // warnings and status still count.
    SOILSTRLAY(c, n.x, n.a.status);
    SOILGAMAVG(c, n.x, n.a.status);
    return n.a.status == 0;
  }

  void ultimate(const PyNode& n) { cv.set(n.b); }

  double curve(const PyNode&, double y) const { return cv.p(y); }
  double k0(const PyNode&) const { return cv.k0; }

  // Below the tiny deflection the modulus is k0 over the y-multiplier, with
  // the reduction factors when they apply.
  PyPoint point(const PyNode& n, double yk) const {
    if (yk >= kPyTinyY) return pyDefaultPoint(*this, n, yk);
    PyPoint pt;
    pt.pk = cv.k0 * yk;
    pt.es = cv.k0 / n.ymult;
    if (n.factors) pt.es = pt.es * n.fp / n.fy;
    return pt;
  }

  double defaultY(const PyNode&, int k) const { return (k - 1) * cv.y2 / 15.0; }

  void header(const PyNode& n) const { pyHeaderVuggy(n, cv.su); }
  void row(const PyNode& n, double yP, double pP) const { pyRowRock(n, yP, pP); }
};

// ---------------------------------------------------------------------------
// Weak rock.

constexpr double kRqdFactor = f32(2.0 / 300.0);  // alpha_r = 1 - RQD (in per cent) 2/300

// Default deflections of the printed curves, as multiples of yrm.
constexpr std::array<double, kPyDefaultPoints> kWeakRockFractions{
    f32(0.0005), f32(0.001), f32(0.003), f32(0.006), f32(0.009), f32(0.02), f32(0.04), f32(0.06), f32(0.08),
    f32(0.1),    f32(0.25),  f32(0.5),   f32(0.75),  1.0,        4.0,       8.0,       12.0};

struct WeakRockCriterion : PyCriterionBase {
  static constexpr int kPlotCode = pyCodeValue(PyCode::kWeakRock);
  static constexpr bool kCapPass = false;
  static constexpr bool kCapWidth = false;

  double su = 0.0;   // qu / 2 at the node
  double gam = 0.0;  // average unit weight (printed only)
  WeakRockCurve cv;

  // The running average of su over the layer (analysis, layers below the
  // first): trapezoid integral from the layer's first node handled.
  bool started = false;
  double integ = 0.0;
  double startX = 0.0;
  double prevSu = 0.0;
  double prevX = 0.0;

  bool soil(PyNode& n) {
    RunContext& c = n.c;
    const double qu = SOILCOH(c, n.x, n.a.status);
    if (n.a.status != 0) return false;
    su = qu / 2.0;
    cv.alpha = 1.0 - SOILPRMD(c.soil.prof, n.x) * kRqdFactor;
    if (!n.firstOfLayer && su < 1e-10) {
      static const Format w(
          "(/,7X,'--------------------WARNING----------------------',/,"
          "7X,'THE UNIAXIAL COMPRESION STRENGTH IS 0 FOR WEAK ROCK ',/,7X,'ACCORDING TO THE INPUT DATA.',/,"
          "7X,'PLEASE ENTER THE CORRECT VALUE AND RUN IT AGAIN.')");
      c.units[unit::kEcho].write(w, {});
      c.units[unit::kLog].write(w, {});
      n.a.status.setIfClear(kStatusWeakRockStrength);
      return false;
    }
    if (n.L == 1) {
      cv.sr = SOILSTRLAY(c, n.x, n.a.status) / 2.0;
      if (n.a.status != 0) return false;
    } else if (!n.analysis) {
      const double top = SOILCOH(c, c.soil.layers.LAYTOP[ix(n.L)], n.a.status);
      if (n.a.status != 0) return false;
      cv.sr = (su + top / 2.0) / 2.0;
    } else {
      if (!started) {
        cv.sr = su;
        integ = 0.0;
        startX = n.x;
        started = true;
      } else {
        integ += (prevSu + su) / 2.0 * (n.x - prevX);
        cv.sr = n.x > startX ? integ / (n.x - startX) : su;
      }
      prevSu = su;
      prevX = n.x;
    }
    gam = SOILGAMAVG(c, n.x, n.a.status);
    if (n.a.status != 0) return false;
    cv.krm = SOILE50(c.soil.prof, n.x);
    cv.eir = SOILPRMB(c.soil.prof, n.x);
    return true;
  }

  void ultimate(const PyNode& n) { cv.set(n.b, n.z); }

  double curve(const PyNode&, double y) const { return cv.p(y); }
  // In the initial range (1e-14 <= y < yA) Es is the frame's secant, so it
  // carries PMULT/YMULT and fp/fy like the reaction p does: an Es of Kir
  // alone there would ignore the group multiplier in the stiffness that the
  // pile solution uses while p carries it, and Es would jump by the factor
  // PMULT at yA. Below 1e-14 the frame's rule holds (Kir alone).
  double k0(const PyNode&) const { return cv.k0(); }

  // The integral of pur over the layer, a force: the trapezoid between
  // adjacent nodes, and pur from the layer's last node down to its bottom.
  void addShare(const PyNode& n, PySum& s) const {
    const double pv = std::max(cv.pur, 0.0);
    if (s.hasPrev) s.S += (s.prev + pv) / 2.0 * (n.x - s.prevX);
    s.prev = pv;
    s.prevX = n.x;
    s.hasPrev = true;
    if (n.i == n.last) s.S += std::max(n.c.soil.layers.LAYBOT[ix(n.L)] - n.x, 0.0) * pv;
  }

  double defaultY(const PyNode&, int k) const {
    return cv.yrm * kWeakRockFractions[ix1(k)];
  }

  // The depth record on unit 17 comes before the header.
  bool depthRecord(const PyNode&) const { return false; }

  void header(const PyNode& n) const { pyHeaderWeakRock(n, su, cv.pur, gam, cv.krm); }
  void row(const PyNode& n, double yP, double pP) const { pyRowWeakRock(n, yP, pP); }
};

}  // namespace

namespace {

constexpr double kZrShift = f32(1e-8);
constexpr double kDeepFactor = f32(10.4);  // 2 x 5.2
constexpr double kShallowFactor = f32(1.4);

}  // namespace

void WeakRockCurve::set(double b, double z) {
  const double zr = z + kZrShift;
  if (zr > 3.0 * b) {
    pur = kDeepFactor * alpha * sr * b;
    kir = 500.0 * eir;
  } else {
    pur = 2.0 * alpha * sr * (b + kShallowFactor * zr);
    kir = (100.0 + 400.0 * zr / (3.0 * b)) * eir;
  }
  yrm = krm * b;
  usable = pur > 0.0 && kir > 0.0 && yrm > 0.0;
  yA = usable ? std::pow(0.5 * pur / (std::pow(yrm, 0.25) * kir), 4.0 / 3.0) : 0.0;
}

double WeakRockCurve::p(double y) const {
  if (!usable) return 0.0;
  if (y < yA) return kir * y;
  return std::min(pur, 0.5 * pur * std::pow(y / yrm, 0.25));
}

void PYVUGGY(RunContext& c, PyArgs& a) {
  VuggyCriterion cr;
  pyFrame(c, a, cr);
}

void PYWEAKROCK(RunContext& c, PyArgs& a) {
  WeakRockCriterion cr;
  pyFrame(c, a, cr);
}

}  // namespace kelmo
