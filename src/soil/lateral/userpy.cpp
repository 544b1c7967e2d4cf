// User-defined p-y curves: the copy of the input sets into the table and the
// builder of criterion code 5, which interpolates in depth between the two curves of the pile
// group's set that bracket a node.
#include "soil/lateral/userpy.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "run/index.h"
#include "run/modes.h"
#include "run/ordered_loop.h"
#include "soil/lateral/builders.h"
#include "tables/pyreach.h"

namespace kelmo {

void fillUserPy(RunContext& c) {
  UserPyTables& t = c.userpy;
  const PyUserIn& in = c.input.PYUSERIN;
  t = UserPyTables{};
  t.NPYSETS = in.NSETS;
  const int nsets = std::min({in.NSETS, static_cast<int>(in.set.size()), UserPyTables::kSets});
  for (int s = 1; s <= nsets; ++s) {
    const UserPySetIn& set = in.set[ix1(s)];
    const int ncrv = std::min(static_cast<int>(set.curve.size()), UserPyTables::kCurves);
    t.PYSETNCRV(s) = ncrv;
    for (int k = 1; k <= ncrv; ++k) {
      const UserPyCurveIn& cv = set.curve[ix1(k)];
      const int np =
          static_cast<int>(std::min({cv.y.size(), cv.p.size(), static_cast<std::size_t>(UserPyTables::kPoints)}));
      t.PYSETY(0, k, s) = cv.depth;
      t.PYSETNPT(k, s) = np;
      for (int m = 1; m <= np; ++m) {
        t.PYSETY(m, k, s) = cv.y[ix1(m)];
        t.PYSETP(m, k, s) = cv.p[ix1(m)];
      }
    }
  }
}

double userPyAt(const UserPyTables& t, int c, int s, double y) {
  const int np = t.points(c, s);
  if (np < 1) return 0.0;
  for (int m = 2; m <= np; ++m) {
    const double ym = t.PYSETY(m, c, s);
    if (ym >= y) {
      const double pm = t.PYSETP(m, c, s);
      if (ym == y) return pm;
      const double y0 = t.PYSETY(m - 1, c, s);
      const double p0 = t.PYSETP(m - 1, c, s);
      const double width = ym - y0;
      // Two points at one deflection leave no segment to interpolate on.
      if (!(width > 0.0)) return pm;
      // The same straight line, taken from its nearer end: a deflection far
      // below the segment's end (1e-14 at rest) keeps its digits.
      if (y - y0 < ym - y) return p0 + (pm - p0) * (y - y0) / width;
      return pm - (pm - p0) * (ym - y) / width;
    }
  }
  return t.PYSETP(np, c, s);
}

namespace {

constexpr double kCapDepthFactor = f32(0.99);

// Code 5 in the builder frame. The frame supplies the passes, the node loop,
// the reduction factors, the multipliers, the relative deflection (the head
// deflection in the cap pass), the sign of p and Esys; this criterion finds
// the bracketing curves of the node and interpolates the secant modulus in
// depth. p is the reaction of the deeper curve (not interpolated in depth),
// times the p-factor fp: the secant modulus Es that the pile solution uses
// carries fp, and at nodes with soil movement the pile results print this p
// as the soil reaction, so a p without fp would not match the modulus that
// produced the deflections. Every other criterion and the whole-pile user
// curves apply fp to their reaction in the same way.
//
// The cap pass of an equivalent lateral load (capLevelCurve) evaluates the cap's curve at the deflection of
// the pile head, node 1: the head is row 4 of the lateral solution's
// row-indexed arrays, and node 1 here. Taking node 4 instead would use a
// point three increments below the head, and read past a pile of fewer than
// three increments.
struct UserCurveCriterion : PyCriterionBase {
  static constexpr bool kCapWidth = false;  // the curves carry their own width
  static constexpr bool kOutputsInPrint = false;

  const UserPyTables& t;
  int set = 0;
  int nc = 0;      // curves of the set
  double inc = 0;  // increment length of the property (integration step)
  double len = 0;  // the pile's length, which sets the reach tolerance (tables/pyreach.h)

  // Per node.
  int kc = 2;           // deeper bracketing curve; only moves down within a pass
  int pass = 0;         // the pass kc belongs to
  int kl = 1;           // shallower bracketing curve (kc when the node is at its depth)
  double d = 0.0;       // D(kc) - t
  double span = 0.0;    // D(kc) - D(kl); 0 when one curve holds alone

  UserCurveCriterion(const UserPyTables& tab, int s, double incLen, double pileLength)
      : t(tab), set(s), nc(tab.curves(s)), inc(incLen), len(pileLength) {}

  // Linear in depth between the two curves (extrapolated above the first
  // one); a resistance or modulus never turns negative.
  double inDepth(double vl, double vc) const {
    if (span <= 0.0) return std::max(vc, 0.0);
    return std::max(vc - (vc - vl) * d / span, 0.0);
  }

  bool soil(PyNode& n) {
    RunContext& c = n.c;
    const int p = n.a.pile;
    if (nc < 1) {
      // The group names no set (or an empty one) while its soil asks for user curves.
      if (n.a.status == 0) {
        static const Format f(
            "(/,/,'  -  P-Y CURVE SET ',I5,' OF PILE GROUP ',I5,' IS NOT DEFINED OR HOLDS NO CURVE',/,"
            "'     (SOIL LAYER ',I3,' USES USER-DEFINED P-Y CURVES)')");
        const int named = std::abs(c.piles.PILETAB.PYSET.at(ix(p)));
        c.units[unit::kResults].write(f, {named, p, n.L});
        c.units[unit::kLog].write(f, {named, p, n.L});
      }
      n.a.status.setIfClear(kStatusInputData);
      return false;
    }
    // The search starts again at the second curve in each pass: the cap
    // pass looks at 0.99 of the head depth, which lies below the head when
    // the head stands above the origin of the depths.
    if (n.pass != pass) {
      pass = n.pass;
      kc = std::min(2, nc);
    }
    const double depth = n.capCurve ? kCapDepthFactor * c.piles.PILETAB.HEADX.at(ix(p)) : n.x;
    // The cap's curve takes the reduction factors at its own depth.
    if (n.capCurve && n.factors)
      REDFACAT(c.input.REDFACSET, c.piles.PILETAB.RFLSET.at(ix(p)), depth, n.fp, n.fy);
    // The search ends at the set's last curve, which a depth past it by
    // rounding only still takes (pySetReaches).
    while (kc <= nc && t.depth(kc, set) - depth < 0.0) ++kc;
    if (kc > nc && pySetReaches(t.depth(nc, set), depth, len)) kc = nc;
    if (kc > nc) {
      static const Format f("(/,/,'  -  P-Y CURVES DO NOT EXTEND THE LENGTH OF THE PILE',', PILE GROUP = ',I5)");
      c.units[unit::kResults].write(f, {p});
      c.units[unit::kLog].write(f, {p});
      setIERRCODE(c.state.IERRCODE, ierr::kCurvesShort);
      return false;
    }
    const double dc = t.depth(kc, set);
    kl = (dc <= depth || kc == 1) ? kc : kc - 1;
    d = dc - depth;
    span = dc - t.depth(kl, set);
    return true;
  }

  void ultimate(const PyNode&) {}

  // The last-point resistances of the two curves, interpolated in depth,
  // over one increment; at every node of the layer, its first included.
  void addShare(const PyNode&, PySum& s) const {
    auto last = [&](int j) {
      const int np = t.points(j, set);
      return np > 0 ? t.PYSETP(np, j, set) : 0.0;
    };
    s.S += inDepth(last(kl), last(kc)) * inc;
  }

  PyPoint point(const PyNode& n, double yk) const {
    const double y = std::max(yk, kPyTinyY);
    double ys = y * n.ymult;
    if (!(ys > 0.0)) ys = kPyTinyY;  // a zero or negative y-multiplier
    auto modulus = [&](double pj) {
      double e = n.pmult * pj / ys;
      if (n.factors) e = e * n.fp / n.fy;
      return e;
    };
    const double pc = userPyAt(t, kc, set, ys);
    const double pl = kl == kc ? pc : userPyAt(t, kl, set, ys);
    PyPoint pt;
    pt.es = inDepth(modulus(pl), modulus(pc));
    // The cap pass stores the raw resistance at the cap level (CAPLEVELP);
    // the pile pass returns the deeper curve's resistance, which the frame
    // multiplies into p.
    pt.pk = n.capCurve ? inDepth(pl, pc) : pc;
    return pt;
  }

  double defaultY(const PyNode&, int) const { return 0.0; }  // no printed curves of code 5
};

}  // namespace

void PYUSERCRV(RunContext& c, PyArgs& a) {
  const int p = a.pile;
  const auto& pt = c.piles.PILETAB;
  const int outmode = c.state.PYOUTMODE;
  if (isAnalysisPyMode(outmode) || isPrintedPyMode(outmode))
    c.soil.py.PILEZOFF.at(ix(p)) =
        pt.HEADX.at(ix(p)) + pt.GROUNDOFF.at(ix(p));
  // The p-y report generates no curve in a layer of user curves, and the
  // plot file takes none from it: nothing to evaluate while curves are printed.
  if (c.py.PYPRINTFLAG == 1) return;
  const int set = std::abs(pt.PYSET.at(ix(p)));
  const double inc = c.piles.PILEPROPS.INCLEN.at(ix(a.prop));
  UserCurveCriterion cr(c.userpy, set, inc, c.piles.PILEPROPS.NINC.at(ix(a.prop)) * inc);
  pyFrame(c, a, cr);
}

}  // namespace kelmo
