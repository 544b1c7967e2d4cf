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

#include "run/soil_lookup.h"
#include "soil/lateral/builders.h"

namespace kelmo {

namespace {

constexpr std::array<double, kPyDefaultPoints> kDefaultFractions{
    f32(0.0001), f32(0.02), f32(0.04), f32(0.08), f32(0.1), f32(0.15), f32(0.2), f32(0.25), f32(0.3),
    f32(0.4),    f32(0.5),  f32(0.6),  f32(0.7),  f32(0.8), f32(0.9),  1.0,       f32(1.1)};

struct LiqSandCriterion : PyCriterionBase {
  static constexpr int kPlotCode = 11;

  double gam = 0.0;
  double A = 0.0, B = 0.0, C = 0.0;
  double F = 1.0;   // kN/m to the force per length of the run
  double Y = 1.0;   // internal length to millimetres
  double Pd = 0.0;  // diameter factor
  double cap = 0.0; // min(q(150 mm), 15 kN/m)
  double pu = 0.0;
  double y15 = 0.0; // deflection where the base curve reaches 15 kN/m (at most 150 mm)

  bool soil(PyNode& n) {
    RunContext& c = n.c;
    SOILCOH(c, n.x, n.a.status);
    if (n.a.status != 0) return false;
    SOILSTRLAY(c, n.x, n.a.status);
    gam = SOILGAMAVG(c, n.x, n.a.status);
    return n.a.status == 0;
  }

  // Base curve in kN/m at a deflection y in internal units.
  double q(double y) const { return A * std::pow(B * Y * y, C); }

  void ultimate(const PyNode& n) {
    const bool inch = n.c.state.UNITSYS == 1;
    double z = n.z;
    if (!(z > 1e-7)) z = f32(1e-4);
    const double zm = inch ? z * f32(0.0254) : z;
    A = f32(3e-7) * std::pow(1.0 + zm, f32(6.05));
    B = f32(2.80) * std::pow(1.0 + zm, f32(0.11));
    C = f32(2.85) * std::pow(1.0 + zm, -f32(0.41));
    const double bm = inch ? n.b * f32(0.0254) : n.b;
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
    pu = Pd > 0.0 ? F * Pd * std::min(cap, q(n.b / 2.0)) : 0.0;
    y15 = std::min(150.0, std::pow(15.0 / A, 1.0 / C) / B) / 1000.0;
    if (inch) y15 = y15 * 1000.0 / f32(25.4);
  }

  double curve(const PyNode&, double y) const {
    if (!(Pd > 0.0)) return 0.0;
    return std::min(pu, F * Pd * std::min(cap, q(y)));
  }

  // The secant modulus near zero deflection: the secant to the curve at a
  // fixed small reference deflection (the first default point). The first
  // deflection of a requested report curve is not used: in analysis it would
  // make the pile solution depend on what the report pass left behind.
  double yRef() const { return kDefaultFractions[0] * y15; }
  double k0(const PyNode& n) const { return curve(n, yRef()) / yRef(); }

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
      const double yr = yRef();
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
    if (!n.firstOfLayer) s.S += 0.5 * (s.prev + pu) * n.dz1;
    s.prev = pu;
    if (n.i == n.last) s.S += (n.c.soil.layers.LAYBOT[static_cast<std::size_t>(n.L)] - n.x) * pu;
  }

  double defaultY(const PyNode&, int k) const { return kDefaultFractions[static_cast<std::size_t>(k - 1)] * y15; }

  void header(const PyNode& n) const {
    static const Format h(
        "(/,9X,'Depth below ground surface       = ',F12.3,1X,A2,/,"
        "9X,'Diameter                         = ',F12.3,1X,A2,/,"
        "9X,'Gamma Avg                        = ',F12.5,1X,A3,A1,2A2,A1,/,"
        "9X,'Pu                               = ',F12.3,1X,A3,A1,A2,/,"
        "26X,'         y, ',A2,'            p, ',A3,A1,A2,/,"
        "30X,'------------       -------------')");
    RunContext& c = n.c;
    const UnitStr& u = c.ustr;
    c.units[unit::kEcho].write(
        h, {INTOFT(c, n.z), u.outLenS, MTOMM(c, n.b), u.secLenS, FORCEOUT(c, PCITOPCF(c, gam)), u.outForceS, u.slash,
            u.outLenS, u.power, u.three, FORCEOUT(c, pu), u.outForceS, u.slash, u.inLenS, u.inLenS, u.outForceS,
            u.slash, u.inLenS});
  }

  void row(const PyNode& n, double yP, double pP) const {
    static const Format f17("(7X,1P,2G20.8)");
    Unit& u32 = n.c.units[unit::kEcho];
    WBLANK(u32, 27);
    WREAL(u32, 14, 5, yP);
    WREAL(u32, 20, 5, FORCEOUT(n.c, pP));
    WENDLINE(u32);
    n.c.units[unit::kCurves].write(f17, {yP, pP});
  }
};

}  // namespace

void PYLIQSAND(RunContext& c, PyArgs& a) {
  LiqSandCriterion cr;
  pyFrame(c, a, cr);
}

}  // namespace kelmo
