// Liquefied sand criterion (code 11): an empirical power law of the
// deflection, p = A (B y)^C in kN/m with y in millimetres, whose coefficients
// grow with depth, scaled by a diameter factor and capped at 15 kN/m, at the
// value reached at 150 mm and at the value reached at half the diameter.
// Inch/pound runs convert depth, diameter and deflection into metres and
// millimetres and the result back into pounds per inch; every other unit
// system reads its values as metres and kilonewtons. The curve has no static
// or cyclic distinction and reads no number of cycles, so the builder writes
// no shared word; a printed curve ends with its last row (the library writes
// nothing to standard output).
#include <algorithm>
#include <array>
#include <cmath>

#include "context/soil_lookup.h"
#include "run/index.h"
#include "run/modes.h"
#include "soil/lateral/builders.h"
#include "soil/lateral/liqsand.h"
#include "soil/lateral/pyheaders.h"

namespace kelmo {

namespace {

struct LiqSandCriterion : PyCriterionBase {
  static constexpr int kPlotCode = pyCodeValue(PyCode::kLiqSand);

  double gam = 0.0;
  LiqSandCurve cv;

  bool soil(PyNode& n) {
    RunContext& c = n.c;
    SOILCOH(c, n.x, n.a.status);
    if (n.a.status != 0) return false;
    SOILSTRLAY(c, n.x, n.a.status);
    gam = SOILGAMAVG(c, n.x, n.a.status);
    return n.a.status == 0;
  }

  void ultimate(const PyNode& n) { cv.set(n.z, n.b, isInchPound(n.c.state)); }

  double curve(const PyNode&, double y) const { return cv.p(y); }
  // The first deflection of a requested report curve is not used for the
  // initial modulus: in analysis it would make the pile solution depend on
  // what the report pass left behind.
  double k0(const PyNode&) const { return cv.k0(); }

  // The curve is evaluated at the relative deflection divided by the
  // y-multiplier, with soil movement as without, so that Es times the
  // deflection is the reaction in both cases (with the movement's deflection
  // left undivided, Es times it would be the reaction over YMULT).
  PyPoint point(const PyNode& n, double yk) const {
    PyPoint pt;
    pt.capStore = false;
    const double y = n.analysis ? yk / n.ymult : yk;
    if (y >= kPyTinyY) {
      pt.pk = curve(n, y);
      pt.es = pt.pk * n.pmult / (y * n.ymult);
    } else {
      const double yr = cv.yRef();
      const double pr = curve(n, yr);
      pt.pk = pr * y / yr;
      pt.es = pr * n.pmult / (yr * n.ymult);
    }
    if (n.factors) pt.es = pt.es * n.fp / n.fy;
    return pt;
  }

  // Trapezoid rule with the spacing of the pile's first two nodes, and the
  // rest of the layer below its last node.
  void addShare(const PyNode& n, PySum& s) const {
    const double pu = cv.pu;
    if (!n.firstOfLayer) s.S += 0.5 * (s.prev + pu) * n.dz1;
    s.prev = pu;
    if (n.i == n.last) s.S += (n.c.soil.layers.LAYBOT[ix(n.L)] - n.x) * pu;
  }

  double defaultY(const PyNode&, int k) const {
    return kLiqSandDefaultFractions[ix1(k)] * cv.y15;
  }

  void header(const PyNode& n) const { pyHeaderLiqSand(n, gam, cv.pu); }
  void row(const PyNode& n, double yP, double pP) const { pyRowLiqSand(n, yP, pP); }
};

}  // namespace

void LiqSandCurve::set(double zIn, double b, bool inch) {
  double z = zIn;
  if (!(z > 1e-7)) z = f32(1e-4);
  const double zm = inch ? z * f32(0.0254) : z;
  A = f32(3e-7) * std::pow(1.0 + zm, f32(6.05));
  B = f32(2.80) * std::pow(1.0 + zm, f32(0.11));
  C = f32(2.85) * std::pow(1.0 + zm, -f32(0.41));
  const double bm = inch ? b * f32(0.0254) : b;
  // A pile without a positive diameter has no resistance (and no logarithm).
  if (!(bm > 0.0))
    Pd = 0.0;
  else if (bm < f32(0.3))
    Pd = bm / f32(0.3);
  else
    Pd = f32(3.81) * std::log(bm) + f32(5.6);
  F = inch ? f32(5.7143) : 1.0;
  Y = inch ? f32(25.4) : 1000.0;
  cap = std::min(A * std::pow(150.0 * B, C), 15.0);
  pu = Pd > 0.0 ? F * Pd * std::min(cap, q(b / 2.0)) : 0.0;
  y15 = std::min(150.0, std::pow(15.0 / A, 1.0 / C) / B) / 1000.0;
  if (inch) y15 = y15 * 1000.0 / f32(25.4);
}

double LiqSandCurve::q(double y) const { return A * std::pow(B * Y * y, C); }

double LiqSandCurve::p(double y) const {
  if (!(Pd > 0.0)) return 0.0;
  return std::min(pu, F * Pd * std::min(cap, q(y)));
}

void PYLIQSAND(RunContext& c, PyArgs& a) {
  LiqSandCriterion cr;
  pyFrame(c, a, cr);
}

}  // namespace kelmo
