// Modified soft clay with initial k (code 14): the soft-clay curve with J
// from the soil profile (as code 13), cut off by the initial line k zeq y.
#include "context/soil_lookup.h"
#include "soil/lateral/builders.h"
#include "soil/lateral/defaults.h"
#include "soil/lateral/softclay.h"

namespace kelmo {

namespace {

struct ModSoftClayCriterion : SoftClayCriterion<true, ModSoftClayCurve> {
  using Base = SoftClayCriterion<true, ModSoftClayCurve>;

  bool soil(PyNode& n) {
    if (!Base::soil(n)) return false;
    // k with the stiff-clay default by strength class (unit systems 1, 2;
    // unit system 3 keeps the input value).
    cv.k = SOILKVAL(n.c.soil.prof, n.x);
    if (!(cv.k > 0.0)) KSTIFFDEF(cv.c, cv.k, n.c.state.UNITSYS, n.isStatic ? 1 : 0);
    return true;
  }

  // Below 1e-14 the modulus is kx and p = kx y; the cap pass keeps the
  // previous CAPLEVELP there.
  PyPoint point(const PyNode& n, double yk) const {
    PyPoint pt = pyDefaultPoint(*this, n, yk);
    pt.capStore = yk >= kPyTinyY;
    return pt;
  }
};

}  // namespace

void PYMODSOFTK(RunContext& c, PyArgs& a) {
  ModSoftClayCriterion cr;
  pyFrame(c, a, cr);
}

}  // namespace kelmo
