// Modified soft clay with initial k (code 14): the soft-clay curve with J
// from the soil profile (as code 13), cut off by the initial line k zeq y.
#include <algorithm>

#include "run/soil_lookup.h"
#include "soil/lateral/builders.h"
#include "soil/lateral/defaults.h"
#include "soil/lateral/softclay.h"

namespace kelmo {

namespace {

struct ModSoftClayCriterion : SoftClayCriterion<true> {
  using Base = SoftClayCriterion<true>;
  double k = 0.0;
  double kx = 0.0;

  bool soil(PyNode& n) {
    if (!Base::soil(n)) return false;
    // k with the stiff-clay default by strength class (unit systems 1, 2;
    // unit system 3 keeps the input value).
    k = SOILKVAL(n.c, n.x);
    if (!(k > 0.0)) KSTIFFDEF(cv.c, k, n.c.state.UNITSYS, n.isStatic ? 1 : 0);
    return true;
  }

  void ultimate(const PyNode& n) {
    Base::ultimate(n);
    kx = k * n.zeq;
  }

  double curve(const PyNode&, double y) const { return std::min(cv.p(y), kx * y); }
  double k0(const PyNode&) const { return kx; }

  // Below 1e-14 the modulus is kx and p = kx y; the cap pass keeps the
  // previous CAPLEVELP there.
  PyPoint point(const PyNode& n, double yk) const {
    PyPoint pt = pyDefaultPoint(*this, n, yk);
    pt.capStore = yk >= kPyTinyY;
    return pt;
  }

  void afterRow(const PyNode& n, double yP) const { tinyWarning(n, yP, kx); }
};

}  // namespace

void PYMODSOFTK(RunContext& c, PyArgs& a) {
  ModSoftClayCriterion cr;
  pyFrame(c, a, cr);
}

}  // namespace kelmo
