// Sand criteria: code 4 (sand: wedge and flow-around resistances scaled by
// the empirical coefficients A and B, a curve of an initial line, a parabola,
// a second line and a constant ultimate value) and code 8 (API sand:
// p = A ps tanh(k zeq y / (A ps))). The frictional resistance and the
// coefficient tables are shared with the silt criterion (sand.h).
#include "soil/lateral/sand.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "run/index.h"
#include "run/modes.h"
#include "context/soil_lookup.h"
#include "soil/lateral/builders.h"
#include "soil/lateral/defaults.h"
#include "soil/lateral/eqdepth.h"
#include "soil/lateral/pyheaders.h"

namespace kelmo {

// ---------------------------------------------------------------------------
// Shared pieces.

void SandAngles::set(double phiRad) {
  // With phi = 30 degrees: alpha = 15 degrees, beta = 60 degrees, Ka = tan^2(30 degrees) = 1/3 and
  // T = tan^2(60 degrees) = 3.
  phi = phiRad;
  alpha = phiRad / 2.0;
  beta = kPi / 4.0 + phiRad / 2.0;
  const double ta = std::tan(kPi / 4.0 - phiRad / 2.0);
  Ka = ta * ta;
  const double tb = std::tan(beta);
  T = tb * tb;
}

// gz is the unit weight times the true depth z, while zeq enters the wedge geometry; pst is the
// wedge resistance and psd the flow-around resistance.
SandResistance sandResistance(const SandAngles& a, double gz, double zeq, double b) {
  const double K0 = SandAngles::kK0;
  const double tp = std::tan(a.phi);
  const double tb = std::tan(a.beta);
  const double ta = std::tan(a.alpha);
  const double sb = std::sin(a.beta);
  const double tbp = std::tan(a.beta - a.phi);
  SandResistance r;
  r.pst = gz * (K0 * zeq * tp * sb / (tbp * std::cos(a.alpha)) + tb / tbp * (b + zeq * tb * ta) +
                K0 * zeq * tb * (tp * sb - ta) - a.Ka * b);
  // t4 is T^2, so t4 * t4 is tan^8(beta); with T = 3 it is 81.
  const double t4 = a.T * a.T;
  r.psd = a.Ka * b * gz * (t4 * t4 - 1.0) + K0 * b * gz * tp * t4;
  return r;
}

// The common abscissa of the four coefficient tables, ten points each; the last two coefficients
// of each table are equal, so the value stays constant between 5 and 6.
const std::array<double, 10> kSandZd{0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0};

namespace {

constexpr std::array<double, 10> kAStatic{f32(2.83), f32(2.48), f32(2.11), f32(1.76), f32(1.48),
                                          f32(1.23), f32(1.06), f32(0.90), f32(0.88), f32(0.88)};
constexpr std::array<double, 10> kBStatic{f32(2.14), f32(1.83), f32(1.54), f32(1.27), f32(1.05),
                                          f32(0.86), f32(0.71), f32(0.53), f32(0.50), f32(0.50)};
constexpr std::array<double, 10> kACyclic{f32(0.75), f32(0.93), f32(1.07), f32(1.11), f32(1.03),
                                          f32(0.98), f32(0.94), f32(0.90), f32(0.88), f32(0.88)};
constexpr std::array<double, 10> kBCyclic{f32(0.53), f32(0.72), f32(0.83), f32(0.86), f32(0.82),
                                          f32(0.77), f32(0.70), f32(0.55), f32(0.55), f32(0.55)};

}  // namespace

// The lookup depth is PILEZOFF plus zeq, which is the X coordinate of the equivalent depth while
// PYSOIL has PILEZOFF set to the ground surface; ZDTABUSER receives the static or cyclic table
// chosen by the loading.
SandCoef sandCoefficients(RunContext& c, int pile, int prop, double zeq, bool isStatic) {
  const double x = c.soil.py.PILEZOFF.at(ix(pile)) + zeq;
  SandCoef r;
  r.A = ZDTABUSER(c.piles, c.soil.py, pile, prop, x, isStatic ? kAStatic : kACyclic, kSandZd);
  r.B = ZDTABUSER(c.piles, c.soil.py, pile, prop, x, isStatic ? kBStatic : kBCyclic, kSandZd);
  return r;
}

// Sand passes c = 0 and API sand passes the layer cohesion; the angle terms and the zd table are
// shared by both.
EqDepthIn sandEqDepthIn(const SandAngles& a, double b, double c, double gam, double z) {
  EqDepthIn in;
  in.b = b;
  in.c = c;
  in.gam = gam;
  in.phi = a.phi;
  in.alpha = a.alpha;
  in.beta = a.beta;
  in.K0 = SandAngles::kK0;
  in.Ka = a.Ka;
  in.T = a.T;
  in.z = z;
  in.zd = kSandZd;
  return in;
}

void SandCurve::set(double ps, double A, double B, double b, double zeq) {
  pu = A * ps;
  pm = B * ps;
  yu = 3.0 * b / 80.0;
  ym = b / 60.0;
  kz = k * zeq;
  if (zeq > 0.0) {
    // The parabola p = C y^(1/n) passes through (ym, pm) with slope m there; e.g. pu = 10 and pm =
    // 6 give m = 4 / 0.0125 = 320 and n = 6 / (320 * 0.01) = 1.875.
    m = (pu - pm) / (yu - ym);
    nexp = pm / (m * ym);
    C = pm / std::pow(ym, 1.0 / nexp);
    // yk is where the parabola meets the initial line kz y: solving C y^(1/n) = kz y gives y = (C
    // / kz)^(n / (n - 1)).
    yk = std::pow(C / kz, nexp / (nexp - 1.0));
    // If pm, m or kz is not positive, or yk is NaN or negative, the parabola is dropped: C becomes
    // 0 and yk infinite, so below ym the curve follows kz y.
    if (!(pm > 0.0 && m > 0.0 && kz > 0.0) || !(yk >= 0.0)) {
      m = pm > 0.0 && m > 0.0 ? m : 0.0;
      nexp = 1.0;
      C = 0.0;
      yk = std::numeric_limits<double>::infinity();
    }
  } else {
    // At zeq <= 0 kz is 0, so the cap in p() holds the curve at 0 or below for y >= 0, whatever
    // the other branches give.
    yk = 2.0 * b;
  }
}

double SandCurve::p(double y) const {
  double pv;
  if (y >= ym)
    pv = y >= yu ? pu : pm + m * (y - ym);
  else if (y > yk)
    pv = C * std::pow(y, 1.0 / nexp);
  else
    pv = kz * y;
  // Every branch is capped by the initial line kz y, so the curve never lies above it.
  return std::min(pv, kz * y);
}

// C1, C2 and C3 depend only on the angles, so soil() sets them once for each node before set().
void ApiSandCurve::setFriction(const SandAngles& a) {
  const double K0 = SandAngles::kK0;
  const double tb = std::tan(a.beta);
  const double tp = std::tan(a.phi);
  const double ta = std::tan(a.alpha);
  const double T = a.T;
  C1 = tb * (K0 * (tp * std::sin(a.beta) * (1.0 / std::cos(a.alpha) + 1.0) - ta) + T * ta);
  C2 = T - a.Ka;
  C3 = T * T * T - a.Ka + K0 * tp * T * T;
}

void ApiSandCurve::set(double b, double gam, double z, double zeq, bool isStatic) {
  const double gz = gam * z;
  // zt is the equivalent depth at which the wedge value equals the flow-around value: C1 zt + C2 b
  // = C3 b.
  const double zt = (C3 - C2) * b / C1;
  pct = (C1 * zeq + C2 * b) * gz;
  pcd = C3 * b * gz;
  const double ps = zeq <= zt ? pct : pcd;
  // For static loading A = 3 - 0.8 zeq/b, with a floor of 0.9; e.g. zeq/b = 1 gives 2.2, and from
  // zeq/b = 2.625 on A is 0.9. Cyclic loading always uses 0.9.
  A = isStatic ? std::max(3.0 - f32(0.8) * zeq / b, f32(0.9)) : f32(0.9);
  pu = A * ps;
  kz = k * zeq;
  // yr = pu / kz turns the curve into pu tanh(y / yr), so defaultY can place its points at
  // multiples of yr.
  yr = zeq < f32(1e-10) ? 0.0 : pu / kz;
  if (!(yr > 0.0 && std::isfinite(yr))) yr = 0.0;  // no resistance or no initial modulus
}

namespace {

// ---------------------------------------------------------------------------
// Code 4: sand.
struct SandCriterion : PyCriterionBase {
  static constexpr int kPlotCode = pyCodeValue(PyCode::kSand);
  static constexpr bool kEqDepth = true;

  SandAngles ang;
  double gam = 0.0;
  SandResistance r;
  SandCoef co;
  SandCurve cv;

  bool soil(PyNode& n) {
    RunContext& c = n.c;
    gam = SOILGAMAVG(c, n.x, n.a.status);
    if (n.a.status != 0) return false;
    const double phi = SOILPHI(c, n.x, n.a.status);
    if (n.a.status != 0) return false;
    ang.set(phi);
    // A profile k that is not above 0 is replaced by the KAPISAND default for phi, the unit weight
    // and the unit system.
    cv.k = SOILKVAL(c.soil.prof, n.x);
    if (!(cv.k > 0.0)) KAPISAND(phi, gam, cv.k, c.state.UNITSYS);
    return true;
  }

  bool deeperThanCritical(const PyNode& n) const {
    // Tests the true depth z as both the overburden depth and the wedge depth.
    const SandResistance r0 = sandResistance(ang, gam * n.z, n.z, n.b);
    return r0.pst > r0.psd;
  }

  double eqDepthTop(const PyNode& n) const {
    return EQDEPTH(n.c, n.a.pile, n.a.prop, n.L, sandEqDepthIn(ang, n.b, 0.0, gam, n.z));
  }

  void ultimate(const PyNode& n) {
    r = sandResistance(ang, gam * n.z, n.zeq, n.b);
    co = sandCoefficients(n.c, n.a.pile, n.a.prop, n.zeq, n.isStatic);
    cv.set(r.ps(), co.A, co.B, n.b, n.zeq);
  }

  double curve(const PyNode&, double y) const { return cv.p(y); }
  double k0(const PyNode&) const { return cv.kz; }

  void addShare(const PyNode& n, PySum& s) const {
    // Each node with n.share adds its depth share times pu, and the layer's last node adds pu for
    // the stretch down to the layer bottom.
    if (n.share) s.S += n.dz * cv.pu;
    if (n.i == n.last) s.S += (n.c.soil.layers.LAYBOT[ix(n.L)] - n.x) * cv.pu;
  }

  double defaultY(const PyNode&, int kk) const {
    const double yk = cv.yk, ym = cv.ym, yu = cv.yu;
    // y1 is yk when the initial line meets the parabola before ym, otherwise ym / 10; e.g. ym =
    // 0.01 and yk = 0.004 give points 0.002 and 0.004, then 0.0046 for point 4.
    const double y1 = yk <= ym ? yk : ym / 10.0;
    if (kk == 1) return 0.0;
    if (kk == 2) return y1 / 2.0;
    if (kk == 3) return y1;
    // Points 4 to 12 split y1 .. ym into tenths, point 12 lying at y1 + 0.9 (ym - y1).
    if (kk <= 12) return y1 + (kk - 3) * (ym - y1) / 10.0;
    switch (kk) {
      case 13: return ym;
      case 14: return (yu + 2.0 * ym) / 3.0;
      case 15: return (2.0 * yu + ym) / 3.0;
      case 16: return yu;
      default: return f32(1.2) * yu;
    }
  }

  void header(const PyNode& n) const { pyHeaderSand(n, ang.phi, gam, co.A, co.B, r.pst, r.psd, false); }
};

// ---------------------------------------------------------------------------
// Code 8: API sand.
constexpr double kY95 = 1.8317806720733643;   // tanh reaches 0.95
constexpr double kY99 = 2.646652936935425;    // 0.99
constexpr double kY9999 = 4.951635837554932;  // 0.9999

struct ApiSandCriterion : PyCriterionBase {
  static constexpr int kPlotCode = pyCodeValue(PyCode::kApiSand);
  static constexpr bool kEqDepth = true;
  static constexpr bool kPlotRaw = true;

  SandAngles ang;
  double gam = 0.0, coh = 0.0;
  ApiSandCurve cv;

  bool soil(PyNode& n) {
    RunContext& c = n.c;
    gam = SOILGAMAVG(c, n.x, n.a.status);
    if (n.a.status != 0) return false;
    coh = SOILCOH(c, n.x, n.a.status);
    if (n.a.status != 0) return false;
    const double phi = SOILPHI(c, n.x, n.a.status);
    if (n.a.status != 0) return false;
    // Every node is tested, the layer's first included: with no friction
    // the coefficients vanish and the curve would be 0/0.
    if (phi < 1e-10) {
      zeroFriction(c);
      n.a.status = 30;
      return false;
    }
    ang.set(phi);
    cv.k = SOILKVAL(c.soil.prof, n.x);
    if (!(cv.k > 0.0)) KAPISAND(phi, gam, cv.k, c.state.UNITSYS);
    cv.setFriction(ang);
    return true;
  }

  static void zeroFriction(RunContext& c) {
    static const Format w(
        "(/,7X,'--------------------WARNING----------------------',/,"
        "7X,'THE FRICTION ANGLE IS 0 FOR SAND ACCORING TO THE INPUT',/,"
        "7X,'DATA. PLEASE ENTER THE CORRECT VALUE AND RUN IT AGAIN.')");
    Unit& log = c.units[unit::kLog];
    {
      // The log write and its flush are done while the log is held, so the block is flushed
      // together; the echo copy is written afterwards without a hold.
      auto lk = log.hold();
      log.write(w, {});
      log.flush();
    }
    c.units[unit::kEcho].write(w, {});
  }

  bool deeperThanCritical(const PyNode& n) const { return cv.deeperThanCritical(n.b, gam, n.z); }

  double eqDepthTop(const PyNode& n) const {
    return EQDEPTH(n.c, n.a.pile, n.a.prop, n.L, sandEqDepthIn(ang, n.b, coh, gam, n.z));
  }

  void ultimate(const PyNode& n) { cv.set(n.b, gam, n.z, n.zeq, n.isStatic); }

  double curve(const PyNode&, double y) const { return cv.p(y); }
  double k0(const PyNode&) const { return cv.kz; }

  void addShare(const PyNode& n, PySum& s) const {
    const auto& lay = n.c.soil.layers;
    const double pu = cv.pu;
    const double groundoff = n.c.piles.PILETAB.GROUNDOFF[ix(n.a.pile)];
    // For layer 1 with GROUNDOFF <= 0, an empty sum starts at -0.5 GROUNDOFF p(3b/80); at
    // GROUNDOFF = 0 this seed is 0.
    if (n.L == 1 && groundoff <= 0.0 && s.S <= 0.0) s.S = -0.5 * groundoff * cv.p(3.0 * n.b / 80.0);
    if (n.share) s.S += n.dz * pu;
    if (n.i == n.last) s.S += (lay.LAYBOT[ix(n.L)] - n.x) * pu;
    // For GROUNDOFF below -1e-5 the whole sum of layer 1 is replaced by half pu times the layer's
    // thickness; e.g. pu = 50 over a layer from 0 to 4 gives 100.
    if (n.L == 1 && groundoff < -f32(1e-5)) s.S = 0.5 * pu * (lay.LAYBOT[1] - lay.LAYTOP[1]);
  }

  double defaultY(const PyNode&, int kk) const {
    // Since tanh(y / yr) reaches 0.95, 0.99 and 0.9999 at these multiples of yr, the points are
    // spread over the rise of the curve.
    const double y95 = kY95 * cv.yr, y99 = kY99 * cv.yr, y9999 = kY9999 * cv.yr;
    if (kk == 1) return 0.0;
    // Points 2 to 10 split 0 .. y95 into tenths, point 10 lying at 0.9 y95.
    if (kk <= 10) return (kk - 1) * y95 / 10.0;
    switch (kk) {
      case 11: return y95;
      case 12: return (y95 + y99) / 2.0;
      case 13: return y99;
      case 14: return (y9999 + 2.0 * y99) / 3.0;
      case 15: return (2.0 * y9999 + y99) / 3.0;
      case 16: return y9999;
      default: return f32(1.2) * y9999;
    }
  }

  // API sand prints no B coefficient (0) and passes true as the last argument of the sand header.
  void header(const PyNode& n) const { pyHeaderSand(n, ang.phi, gam, cv.A, 0.0, cv.pct, cv.pcd, true); }
  bool depthRecord(const PyNode& n) const { return isPrintedPyMode(n.c.state.PYOUTMODE); }
  void row(const PyNode& n, double yP, double pP) const { pyRowSand(n, yP, pP); }
};

}  // namespace

// A fresh criterion object is made for each call, so no node state is carried over from a previous
// layer or call.
void PYSAND(RunContext& c, PyArgs& a) {
  SandCriterion cr;
  pyFrame(c, a, cr);
}

void PYAPISAND(RunContext& c, PyArgs& a) {
  ApiSandCriterion cr;
  pyFrame(c, a, cr);
}

}  // namespace kelmo
