// Elastic subgrade criterion (code 12): a linear spring k b per unit length,
// capped at the ultimate resistance st b when the layer gives a positive
// strength st. No cap pass, no equivalent depth, no static or cyclic
// distinction; the diameter is always the pile's.
#include <cmath>

#include "context/soil_lookup.h"
#include "soil/lateral/builders.h"
#include "soil/lateral/elastic.h"
#include "soil/lateral/pyheaders.h"

namespace kelmo {

namespace {

struct ElasticCriterion : PyCriterionBase {
  // Plotted under the curve type of vuggy limestone.
  static constexpr int kPlotCode = pyCodeValue(PyCode::kVuggyLimestone);
  static constexpr bool kCapPass = false;
  static constexpr bool kCapWidth = false;

  ElasticCurve cv;

  bool soil(PyNode& n) {
    RunContext& c = n.c;
    cv.st = SOILCOH(c, n.x, n.a.status);
    cv.k = SOILKVAL(c.soil.prof, n.x);
    if (n.a.status != 0) return false;
    SOILGAMAVG(c, n.x, n.a.status);  // for its extent check only
    return n.a.status == 0;
  }

  void ultimate(const PyNode& n) { cv.set(n.b); }

  double curve(const PyNode&, double y) const { return cv.p(y); }
  double k0(const PyNode&) const { return cv.kb; }

  // Only an exactly zero deflection takes the spring stiffness as modulus;
  // any other deflection its secant.
  PyPoint point(const PyNode& n, double y) const {
    PyPoint pt;
    if (y != 0.0) {
      pt.pk = curve(n, y);
      pt.es = pt.pk * n.pmult / (y * n.ymult);
    } else {
      pt.pk = 0.0;
      pt.es = cv.kb / n.ymult;
    }
    if (n.factors) pt.es = pt.es * n.fp / n.fy;
    return pt;
  }

  double defaultY(const PyNode& n, int kk) const {
    // Steps of yu/10 up to 1.6 yu when the spring is capped; a modulus that
    // gives no finite positive yu steps by b/320 like an uncapped spring.
    const double s = (cv.st > 0.0 && cv.yu > 0.0 && std::isfinite(cv.yu)) ? cv.yu / 10.0 : f32(0.003125) * n.b;
    return (kk - 1) * s;
  }

  void header(const PyNode& n) const { pyHeaderElastic(n, cv.st, cv.k); }
  void row(const PyNode& n, double yP, double pP) const { pyRowRock(n, yP, pP); }
};

}  // namespace

void PYELASTIC(RunContext& c, PyArgs& a) {
  ElasticCriterion cr;
  pyFrame(c, a, cr);
}

}  // namespace kelmo
