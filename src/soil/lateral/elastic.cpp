// Elastic subgrade criterion (code 12): a linear spring k b per unit length,
// capped at the ultimate resistance st b when the layer gives a positive
// strength st. No cap pass, no equivalent depth, no static or cyclic
// distinction; the diameter is always the pile's.
#include <cmath>

#include "run/soil_lookup.h"
#include "soil/lateral/builders.h"

namespace kelmo {

namespace {

struct ElasticCriterion : PyCriterionBase {
  static constexpr int kPlotCode = 6;
  static constexpr bool kCapPass = false;
  static constexpr bool kCapWidth = false;

  double st = 0.0;  // ultimate soil stress; not above 0: no cap
  double k = 0.0;   // subgrade modulus
  double kb = 0.0, pu = 0.0, yu = 0.0;

  bool soil(PyNode& n) {
    RunContext& c = n.c;
    st = SOILCOH(c, n.x, n.a.status);
    k = SOILKVAL(c, n.x);
    if (n.a.status != 0) return false;
    SOILGAMAVG(c, n.x, n.a.status);  // for its extent check only
    return n.a.status == 0;
  }

  void ultimate(const PyNode& n) {
    kb = k * n.b;
    pu = st * n.b;
    yu = st / k;
  }

  double curve(const PyNode&, double y) const {
    if (st > 0.0 && !(y < yu)) return pu;
    return kb * y;
  }
  double k0(const PyNode&) const { return kb; }

  // Only an exactly zero deflection takes the spring stiffness as modulus;
  // any other deflection its secant.
  PyPoint point(const PyNode& n, double y) const {
    PyPoint pt;
    if (y != 0.0) {
      pt.pk = curve(n, y);
      pt.es = pt.pk * n.pmult / (y * n.ymult);
    } else {
      pt.pk = 0.0;
      pt.es = kb / n.ymult;
    }
    if (n.factors) pt.es = pt.es * n.fp / n.fy;
    return pt;
  }

  double defaultY(const PyNode& n, int kk) const {
    // Steps of yu/10 up to 1.6 yu when the spring is capped; a modulus that
    // gives no finite positive yu steps by b/320 like an uncapped spring.
    const double s = (st > 0.0 && yu > 0.0 && std::isfinite(yu)) ? yu / 10.0 : f32(0.003125) * n.b;
    return (kk - 1) * s;
  }

  void header(const PyNode& n) const {
    static const Format h(
        "(/,10X,'DEPTH BELOW GS',5X,'DIAM',8X,'ST',11X,'ES',/,"
        "16X,A2,12X,A2,6X,A3,A1,A2,A2,A1,5X,A3,A1,A2,A2,A1,1X,/,"
        "10X,F10.2,5X,F10.3,E11.2,3X,E11.2,/,/,38X,'Y',19X,'P',/,38X,A2,15X,A3,A1,A2)");
    RunContext& c = n.c;
    const UnitStr& u = c.ustr;
    c.units[unit::kEcho].write(
        h, {u.outLenS, u.secLenS, u.outForceS, u.slash, u.inLenS, u.power, u.two, u.outForceS, u.slash, u.inLenS,
            u.power, u.three, INTOFT(c, n.z), MTOMM(c, n.b), FORCEOUT(c, st), FORCEOUT(c, k), u.inLenS, u.outForceS,
            u.slash, u.inLenS});
  }

  void row(const PyNode& n, double yP, double pP) const {
    static const Format f17("(1P,1X,2(G15.8,2X))");
    PyCriterionBase::reportRow(n, yP, pP, f17);
  }
};

}  // namespace

void PYELASTIC(RunContext& c, PyArgs& a) {
  ElasticCriterion cr;
  pyFrame(c, a, cr);
}

}  // namespace kelmo
