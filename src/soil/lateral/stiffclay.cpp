// Stiff clay criteria: code 2 (below free water: a square-root curve with a
// softening branch under static loading and a bell-shaped curve under cyclic
// loading, both cut off by the initial line k zeq y), codes 3 and 10 (above
// the water table: a fourth-root curve stretched by the number of load
// cycles; code 10 cut off by k zeq y).
#include <algorithm>
#include <array>
#include <cmath>

#include "context/soil_lookup.h"
#include "run/index.h"
#include "soil/lateral/builders.h"
#include "soil/lateral/defaults.h"
#include "soil/lateral/eqdepth.h"
#include "soil/lateral/pyheaders.h"
#include "soil/lateral/softclay.h"
#include "soil/lateral/stiffclay.h"

namespace kelmo {

namespace {

// The average cohesion ca above a node. Layer 1: the average strength from
// the top of the soil profile (SOILSTRLAY). Deeper layers while curves are
// generated: the mean of the cohesions at the node and at the layer top. In
// analysis: the trapezoidal average over the nodes of the layer handled so
// far in the current pass (ca = c at the first one); it starts afresh in
// each pass, so the cap pass leaves nothing behind for the pile pass.
struct AverageCohesion {
  int pass = 0;
  bool started = false;
  double integral = 0.0;
  double cPrev = 0.0;
  double xPrev = 0.0;
  double xFirst = 0.0;

  // Returns false when a lookup set the status.
  bool at(PyNode& n, double c, double& ca) {
    RunContext& ctx = n.c;
    if (n.L <= 1) {
      ca = SOILSTRLAY(ctx, n.x, n.a.status);
      return n.a.status == 0;
    }
    if (!n.analysis) {
      const double top = ctx.soil.layers.LAYTOP[ix(n.L)];
      const double cTop = SOILCOH(ctx, top, n.a.status);
      if (n.a.status != 0) return false;
      ca = 0.5 * (c + cTop);
      return true;
    }
    if (n.pass != pass || n.firstOfLayer) {
      pass = n.pass;
      started = false;
    }
    if (!started || n.x - xFirst <= 0.0) {
      started = true;
      integral = 0.0;
      xFirst = n.x;
      ca = c;
    } else {
      integral += 0.5 * (cPrev + c) * (n.x - xPrev);
      ca = integral / (n.x - xFirst);
    }
    cPrev = c;
    xPrev = n.x;
    return true;
  }
};

// Stiff-clay eps50 and k with their defaults by strength class (unit systems
// 1 and 2; unit system 3 keeps the input values).
double stiffE50(RunContext& c, double x, double coh) {
  double e50 = SOILE50(c.soil.prof, x);
  if (!(e50 > 0.0)) E50STIFFDEF(coh, e50, c.state.UNITSYS);
  return e50;
}

double stiffK(RunContext& c, double x, double coh, bool isStatic) {
  double k = SOILKVAL(c.soil.prof, x);
  if (!(k > 0.0)) KSTIFFDEF(coh, k, c.state.UNITSYS, isStatic ? 1 : 0);
  return k;
}

void stiffEqDepthIn(const PyNode& n, double coh, double ca, double gam, EqDepthIn& in) {
  in.b = n.b;
  in.c = coh;
  in.ca = ca;
  in.gam = gam;
  in.z = n.z;
}

// ---------------------------------------------------------------------------
// Code 2: stiff clay with free water.

// Printed default deflections: static, multiples of As y50; cyclic,
// multiples of yp.
constexpr std::array<double, kPyDefaultPoints> kStaticMultiples{
    0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0, 4.5, 5.0, 5.5, 6.0, 10.0, 14.0, 18.0, 26.0};
constexpr std::array<double, kPyDefaultPoints> kCyclicMultiples{
    0.0,       f32(0.05), f32(0.10), f32(0.15), f32(0.20), f32(0.25), f32(0.30), f32(0.35), f32(0.40),
    f32(0.45), f32(0.50), f32(0.55), f32(0.60), 1.0,       f32(1.4),  f32(1.8),  10.0};

// The soil values both stiff-clay criteria read at a node: the cohesion and
// its running average, the average unit weight and the strain E50. False when
// a lookup set the status or the average cannot be formed.
bool readStiffClay(PyNode& n, AverageCohesion& avg, double& coh, double& ca, double& gam, double& e50) {
  RunContext& c = n.c;
  coh = SOILCOH(c, n.x, n.a.status);
  if (n.a.status != 0) return false;
  if (!avg.at(n, coh, ca)) return false;
  gam = SOILGAMAVG(c, n.x, n.a.status);
  if (n.a.status != 0) return false;
  e50 = stiffE50(n.c, n.x, coh);
  return true;
}

struct StiffWaterCriterion : PyCriterionBase {
  static constexpr int kPlotCode = pyCodeValue(PyCode::kStiffClayFreeWater);
  static constexpr bool kEqDepth = true;

  AverageCohesion avg;
  StiffClayCurve cv;

  bool soil(PyNode& n) {
    if (!readStiffClay(n, avg, cv.coh, cv.ca, cv.gam, cv.e50)) return false;
    cv.k = stiffK(n.c, n.x, cv.coh, n.isStatic);
    return true;
  }

  bool deeperThanCritical(const PyNode& n) const {
    return 11.0 * cv.coh * n.b < (cv.gam * n.b + f32(2.83) * cv.ca) * n.z + 2.0 * cv.ca * n.b;
  }

  double eqDepthTop(const PyNode& n) const {
    EqDepthIn in;
    stiffEqDepthIn(n, cv.coh, cv.ca, cv.gam, in);
    return EQDEPTH(n.c, n.a.pile, n.a.prop, n.L, in);
  }

  void ultimate(const PyNode& n) {
    RunContext& c = n.c;
    const double zeq = n.zeq < kPyTinyZ ? 0.0 : n.zeq;
    const double zoff = c.soil.py.PILEZOFF.at(ix(n.a.pile));
    const double As = ZDTABAS(c.piles, c.soil.py, n.a.pile, n.a.prop, zeq + zoff);
    const double Ac = ZDTABAC(c.piles, c.soil.py, n.a.pile, n.a.prop, zeq + zoff);
    cv.set(n.b, n.z, n.zeq, As, Ac, n.isStatic);
  }

  // Trapezoid rule over the nodes of the pass (the previous node's pc starts
  // at 0 in each pass); no start term above an embedded head.
  void addShare(const PyNode& n, PySum& s) const {
    if (n.share) s.S += n.dz * 0.5 * (s.prev + cv.pc) * cv.shareFactor();
    s.prev = cv.pc;
  }

  double curve(const PyNode&, double y) const { return cv.p(y); }
  double k0(const PyNode&) const { return cv.kx; }

  double defaultY(const PyNode&, int kk) const {
    const std::size_t i = ix1(kk);
    if (cv.isStatic) return kStaticMultiples[i] * cv.As * cv.y50;
    return kCyclicMultiples[i] * f32(4.1) * cv.Ac * cv.y50;
  }

  void header(const PyNode& n) const { pyHeaderStiffClay(n, cv); }
};

// ---------------------------------------------------------------------------
// Codes 3 and 10: stiff clay without free water (code 10 with the initial
// line k zeq y).

template <bool WithK>
struct StiffDryCriterion : PyCriterionBase {
  static constexpr int kPlotCode = pyCodeValue(WithK ? PyCode::kStiffClayK : PyCode::kStiffClayNoWater);
  static constexpr bool kEqDepth = true;

  AverageCohesion avg;
  DryStiffClayCurve cv;

  bool soil(PyNode& n) {
    if (!readStiffClay(n, avg, cv.coh, cv.ca, cv.gam, cv.e50)) return false;
    cv.initialLine = WithK;
    if constexpr (WithK) cv.k = stiffK(n.c, n.x, cv.coh, n.isStatic);
    return true;
  }

  bool deeperThanCritical(const PyNode& n) const {
    return 9.0 * cv.coh * n.b < (cv.gam * n.b + 0.5 * cv.ca) * n.z + 3.0 * cv.ca * n.b;
  }

  double eqDepthTop(const PyNode& n) const {
    EqDepthIn in;
    stiffEqDepthIn(n, cv.coh, cv.ca, cv.gam, in);
    return EQDEPTH(n.c, n.a.pile, n.a.prop, n.L, in);
  }

  // The number of cycles of the case: 1 under static loading; the input asks
  // for at least one under cyclic loading.
  void ultimate(const PyNode& n) { cv.set(n.b, n.z, n.zeq, n.isStatic, n.ncycles); }

  // Rectangle rule with the pile's first node spacing, the same under static
  // and cyclic loading; on layer 1 below an embedded head the start term
  // -0.5 pu GROUNDOFF first.
  void addShare(const PyNode& n, PySum& s) const {
    const double groundoff = n.c.piles.PILETAB.GROUNDOFF[ix(n.a.pile)];
    if (n.L == 1 && groundoff <= 0.0 && s.S <= 0.0) s.S = -0.5 * cv.pu * groundoff;
    if (n.share) s.S += n.dz1 * cv.pu;
  }

  double curve(const PyNode&, double y) const { return cv.p(y); }
  double k0(const PyNode&) const { return cv.k0; }
  // Below 1e-14 the reaction is the curve itself.
  double below(const PyNode& n, double y) const { return curve(n, y); }

  double defaultY(const PyNode&, int kk) const {
    return cv.yu * kClayDefaultFractions[ix1(kk)];
  }

  void header(const PyNode& n) const { pyHeaderDryStiffClay(n, cv); }
};

}  // namespace

void StiffClayCurve::set(double b, double z, double zeqIn, double as, double ac, bool staticLoad) {
  isStatic = staticLoad;
  zeq = zeqIn < kPyTinyZ ? 0.0 : zeqIn;
  As = as;
  Ac = ac;
  y50 = e50 * b;
  pc = std::min((gam * z + 2.0 * ca) * b + f32(2.83) * ca * zeq, 11.0 * coh * b);
  kx = k * zeq;
}

double StiffClayCurve::shareFactor() const {
  if (isStatic) return f32(1.225) * std::sqrt(As) - f32(0.411) - f32(0.75) * As;
  return f32(0.936) * Ac - f32(0.418) * As;
}

double StiffClayCurve::shape(double y) const {
  if (!(y50 > 0.0) || !(pc > 0.0)) return 0.0;
  if (isStatic) {
    const double ya = As * y50;
    if (y <= ya) return 0.5 * pc * std::sqrt(y / y50);
    if (y <= 6.0 * ya) return 0.5 * pc * std::sqrt(y / y50) - f32(0.055) * pc * std::pow(y / ya - 1.0, 1.25);
    const double top = 0.5 * pc * std::sqrt(6.0 * As) - f32(0.411) * pc;
    if (y <= 18.0 * ya) return top - 0.0625 * pc * (y - 6.0 * ya) / y50;
    return top - 0.75 * As * pc;
  }
  const double yp = f32(4.1) * Ac * y50;
  if (!(yp > 0.0)) return 0.0;
  if (y <= f32(0.6) * yp) {
    const double r = std::fabs((y - f32(0.45) * yp) / (f32(0.45) * yp));
    return Ac * pc * (1.0 - std::pow(r, 2.5));
  }
  if (y <= f32(1.8) * yp) return f32(0.936) * Ac * pc - f32(0.085) * pc * (y - f32(0.6) * yp) / y50;
  return f32(0.936) * Ac * pc - f32(0.102) * pc * yp / y50;
}

double StiffClayCurve::p(double y) const { return std::min(shape(y), kx * y); }

void DryStiffClayCurve::set(double b, double z, double zeqIn, bool staticLoad, double ncycles) {
  isStatic = staticLoad;
  zeq = zeqIn;
  y50 = 2.5 * e50 * b;
  pu = std::min((gam * z + 3.0 * ca) * b + 0.5 * ca * zeq, 9.0 * coh * b);
  const double lgN = std::log10(std::max(ncycles, 1.0));
  C = isStatic ? 1.0 : 1.0 + f32(0.6) * lgN;
  yu = isStatic ? 16.0 * y50 : (f32(9.6) * lgN + 16.0) * y50;
  kx = k * zeq;
  if (initialLine)
    k0 = kx;
  else
    k0 = (pu > 0.0 && y50 > 0.0) ? 0.5 * pu * std::pow(y50 / kPyTinyY, 0.75) / y50 : 0.0;
}

// A curve without strain (y50 not above 0) or without resistance is zero.
double DryStiffClayCurve::shape(double y) const {
  if (!(y50 > 0.0) || !(pu > 0.0) || !(y > 0.0)) return 0.0;
  if (isStatic) return y <= 16.0 * y50 ? 0.5 * pu * std::pow(y / y50, 0.25) : pu;
  return std::min(0.5 * pu * std::pow(y / (C * y50), 0.25), pu);
}

void PYSTIFFW(RunContext& c, PyArgs& a) {
  StiffWaterCriterion cr;
  pyFrame(c, a, cr);
}

void PYSTIFFNW(RunContext& c, PyArgs& a) {
  StiffDryCriterion<false> cr;
  pyFrame(c, a, cr);
}

void PYSTIFFK(RunContext& c, PyArgs& a) {
  StiffDryCriterion<true> cr;
  pyFrame(c, a, cr);
}

}  // namespace kelmo
