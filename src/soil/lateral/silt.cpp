// Silt criterion (code 7): soil with cohesion and friction. The ultimate
// resistance adds the frictional resistance of sand (wedge and flow around)
// and a cohesive resistance of the soft-clay kind; the curve takes one of
// three shapes, chosen at each node from where the initial line k zeq y
// meets the other pieces.
#include <algorithm>
#include <cmath>

#include "context/soil_lookup.h"
#include "run/index.h"
#include "run/modes.h"
#include "soil/lateral/builders.h"
#include "soil/lateral/defaults.h"
#include "soil/lateral/eqdepth.h"
#include "soil/lateral/pyheaders.h"
#include "soil/lateral/sand.h"
#include "soil/lateral/silt.h"

namespace kelmo {

namespace {

// Works through pyFrame: soil() reads the node's values and sets the wedge angles and k,
// ultimate() builds the silt curve at the equivalent depth, and curve(), k0(), addShare() and
// defaultY() then read that curve; co keeps the static or cyclic A and B only so that header() can
// print them.
struct SiltCriterion : PyCriterionBase {
  static constexpr int kPlotCode = pyCodeValue(PyCode::kSilt);
  static constexpr bool kEqDepth = true;
  static constexpr bool kPlotRaw = true;
  static constexpr bool kOutputsInPrint = false;

  SandAngles ang;
  SandCoef co;
  SiltCurve cv;

  // Each lookup returns false at its first nonzero status. A zero friction angle is refused at
  // once except at the first node of a layer; there it reaches the next test, where sin²φ = 0
  // gives status 29 instead of 28.
  bool soil(PyNode& n) {
    RunContext& c = n.c;
    cv.gam = SOILGAMAVG(c, n.x, n.a.status);
    if (n.a.status != 0) return false;
    cv.coh = SOILCOH(c, n.x, n.a.status);
    if (n.a.status != 0) return false;
    const double phi = SOILPHI(c, n.x, n.a.status);
    if (n.a.status != 0) return false;
    if (!n.firstOfLayer && phi < 1e-10) {
      static const Format w(
          "(/,7X,'--------------------WARNING----------------------',/,"
          "7X,'THE FRICTION ANGLE IS 0 FOR SILT ACCORING TO THE INPUT',/,"
          "7X,'DATA. PLEASE ENTER THE CORRECT VALUE AND RUN IT AGAIN.')");
      warn(c, w);
      n.a.status = 28;
      return false;
    }
    const double cp = std::cos(phi);
    // 1 - cos²φ is sin²φ, so this refuses any φ whose sine is nearly zero, including φ = 0 at a
    // layer's first node.
    if (1.0 - cp * cp < f32(1e-10)) {
      static const Format w(
          "(/,/,7X,'WARNING-------The Angle of the slope can not',/,"
          "7X,'              be greater than the internal  ',/,"
          "7X,'              friction angle of the silt.   ',/)");
      warn(c, w);
      n.a.status = 29;
      return false;
    }
    ang.set(phi);
    cv.k = SOILKVAL(c.soil.prof, n.x);
    // The default modulus is applied only when the profile gives no positive k; the last argument
    // passes 1 for static loading and 0 for cyclic.
    if (!(cv.k > 0.0)) KSILTDEF(cv.gam, cv.coh, phi, cv.k, c.state.UNITSYS, n.isStatic ? 1 : 0);
    return true;
  }

  // Writes the warning to the echo unit, then to the log while holding its lock, and flushes the
  // log.
  static void warn(RunContext& c, const Format& w) {
    c.units[unit::kEcho].write(w, {});
    Unit& log = c.units[unit::kLog];
    auto lk = log.hold();
    log.write(w, {});
    log.flush();
  }

  // Uses the true depth both for the vertical stress and for the wedge geometry, so no equivalent
  // depth is needed to decide which resistance governs.
  bool deeperThanCritical(const PyNode& n) const {
    const SandResistance r0 = sandResistance(ang, cv.gam * n.z, n.z, n.b);
    return r0.pst > r0.psd;
  }

  double eqDepthTop(const PyNode& n) const {
    return EQDEPTH(n.c, n.a.pile, n.a.prop, n.L, sandEqDepthIn(ang, n.b, cv.coh, cv.gam, n.z));
  }

  // The vertical stress comes from the true depth and the wedge geometry from zeq; ps is the
  // smaller of the wedge and flow-around resistances, and only A reaches the curve.
  void ultimate(const PyNode& n) {
    const double ps = sandResistance(ang, cv.gam * n.z, n.zeq, n.b).ps();
    co = sandCoefficients(n.c, n.a.pile, n.a.prop, n.zeq, n.isStatic);
    cv.set(n.b, n.z, n.zeq, ps, co.A);
  }

  double curve(const PyNode&, double y) const { return cv.p(y); }
  double k0(const PyNode&) const { return cv.initialModulus(); }

  // The integral of pu over depth, a force: the trapezoid of the resistances
  // of the previous and the current node times the node spacing, plus the
  // rest of the layer below its last node.
  void addShare(const PyNode& n, PySum& s) const {
    const auto& lay = n.c.soil.layers;
    const double pu = cv.pu;
    const double groundoff = n.c.piles.PILETAB.GROUNDOFF[ix(n.a.pile)];
    // The start term is added only once, while the sum is not yet positive; a head below ground
    // (GROUNDOFF ≤ 0) makes -0.5 pu GROUNDOFF positive.
    if (n.L == 1 && groundoff <= 0.0 && s.S <= 0.0) s.S = -0.5 * pu * groundoff;
    if (n.share) s.S += 0.5 * (s.prev + pu) * n.dz;
    s.prev = pu;
    // At a layer's last node, pu is carried from that node down to the layer bottom.
    if (n.i == n.last) s.S += (lay.LAYBOT[ix(n.L)] - n.x) * pu;
    // This replaces everything summed so far for layer 1 with the trapezoid from 3 c b to pu over
    // the whole layer. Example: c = 10, b = 1, pu = 50 and a layer from 0 to 2 give S = 0.5 · (30
    // + 50) · 2 = 80.
    if (n.L == 1 && groundoff < -f32(1e-5))
      s.S = 0.5 * (3.0 * cv.coh * n.b + pu) * (lay.LAYBOT[1] - lay.LAYTOP[1]);
  }

  // Point 1 is always y = 0. The other points are spread according to the curve's shape, so that
  // its breaks (yk, ym, yi, yu or ye) fall on printed points.
  double defaultY(const PyNode&, int kk) const {
    const double yk = cv.yk, yi = cv.yi, ye = cv.ye, ym = cv.ym, yu = cv.yu;
    if (kk == 1) return 0.0;
    switch (cv.shape) {
      case SiltCurve::kParabola: {
        if (kk >= 13) {
          switch (kk) {
            case 13: return ym;
            case 14: return (yu + 2.0 * ym) / 3.0;
            case 15: return (2.0 * yu + ym) / 3.0;
            case 16: return yu;
            default: return f32(1.2) * yu;
          }
        }
        // When yk is close to ym, for example yk = 0.8 ym, points 1 to 7 split 0..yk into six
        // steps and points 7 to 13 split yk..ym; otherwise only one point lies inside 0..yk.
        if (yk > 0.75 * ym) {
          if (kk <= 6) return (kk - 1) * yk / 6.0;
          if (kk == 7) return yk;
          return yk + (kk - 7) * (ym - yk) / 6.0;
        }
        if (kk == 2) return yk / 2.0;
        if (kk == 3) return yk;
        return yk + (kk - 3) * (ym - yk) / 10.0;
      }
      case SiltCurve::kTwoLines:
        if (kk <= 6) return (kk - 1) * yi / 8.0;
        if (kk == 7) return 7.0 * yi / 8.0;
        if (kk <= 9) return yi;
        if (kk <= 14) return yi + (kk - 9) * (yu - yi) / 6.0;
        if (kk == 15) return yu;
        if (kk == 16) return f32(1.1) * yu;
        return f32(1.2) * yu;
      case SiltCurve::kLine:
        if (kk <= 12) return (kk - 1) * ye / 12.0;
        switch (kk) {
          case 13: return ye;
          case 14: return f32(1.05) * ye;
          case 15: return f32(1.1) * ye;
          case 16: return f32(1.15) * ye;
          default: return f32(1.2) * ye;
        }
      // A curve with no shape is zero: its points are only spread evenly from 0 to 1.2 yu.
      default:  // no curve: evenly up to 1.2 yu
        return (kk - 1) * f32(1.2) * yu / 16.0;
    }
  }

  void header(const PyNode& n) const { pyHeaderSilt(n, ang.phi, cv.gam, co.A, co.B, cv.pc, cv.ps); }
  bool depthRecord(const PyNode& n) const { return isPrintedPyMode(n.c.state.PYOUTMODE); }
  void row(const PyNode& n, double yP, double pP) const { pyRowSand(n, yP, pP); }
};

}  // namespace

// pc is the soft-clay resistance with J = 0.5, capped at 9 c b. pu takes A ps alone, while pm adds
// pc to 1.5 ps.
void SiltCurve::set(double b, double z, double zeq, double psIn, double A) {
  k0 = k * zeq;
  ps = psIn;
  pc = 0.0;
  if (coh > 0.0) {
    // Example: with c = 10, gam z = 20, zeq = 2 and b = 1, f = 3 + 2 + 1 = 6, so pc = 60.
    const double f = 3.0 + gam * z / coh + 0.5 * zeq / b;
    pc = f < 9.0 ? f * coh * b : 9.0 * coh * b;
  }
  pu = A * ps;
  pm = 1.5 * ps + pc;
  yu = 3.0 * b / 80.0;
  ym = b / 60.0;
  // Returning here leaves m, nexp, C, yi and ye as they were after the previous set().
  if (!(zeq > 0.0)) {
    // No initial modulus at the top of the soil: the curve k zeq y that
    // bounds every piece is 0.
    yk = 2.0 * b;
    shape = kNone;
    return;
  }
  if (!(pm > 0.0 && k0 > 0.0)) {
    shape = kNone;
    return;
  }
  // m is the slope of the line from (ym, pm) to (yu, pu), where yu - ym = b/48. Choosing n = pm /
  // (|m| ym) makes the parabola's slope at ym equal |m|.
  m = (pu - pm) / (yu - ym);
  nexp = pm / (std::fabs(m) * ym);
  C = pm / std::pow(ym, 1.0 / nexp);
  // m = 0 makes the parabola the constant pm (n infinite): the exponent
  // n/(n-1) tends to 1.
  const double e = std::isfinite(nexp) ? nexp / (nexp - 1.0) : 1.0;
  // yk solves k0 y = C y^(1/n), which gives y = (C/k0)^(n/(n-1)). A NaN fails the range test
  // below.
  yk = std::pow(C / k0, e);
  if (yk >= 0.0 && yk < ym) {
    shape = kParabola;
    return;
  }
  // yi is where k0 y meets the line pm + m (y - ym).
  yi = (pm - m * ym) / (k0 - m);
  if (yi >= ym && yi < yu) {
    shape = kTwoLines;
    return;
  }
  ye = pu / k0;
  // If the initial line reaches pu before yu, the curve is that line alone; otherwise the code
  // falls back to the parabola shape.
  shape = ye >= yu ? kLine : kParabola;
}

// Every piece is capped by the initial line k0 y.
double SiltCurve::p(double y) const {
  const double line = k0 * y;
  switch (shape) {
    case kParabola:
      if (y <= yk) return line;
      if (y <= ym) return std::min(C * std::pow(y, 1.0 / nexp), line);
      if (y <= yu) return std::min(pm + m * (y - ym), line);
      return std::min(pu, line);
    case kTwoLines:
      if (y <= yi) return line;
      // Starting at k0 yi keeps this piece on the line through (ym, pm), because k0 yi = pm + m
      // (yi - ym).
      if (y <= yu) return std::min(k0 * yi + m * (y - yi), line);
      return std::min(pu, line);
    case kLine:
      return std::min(line, pu);
    default:
      return 0.0;
  }
}

void PYSILT(RunContext& c, PyArgs& a) {
  SiltCriterion cr;
  pyFrame(c, a, cr);
}

}  // namespace kelmo
