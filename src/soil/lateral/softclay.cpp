// Soft clay criteria: code 1 (J = 0.5, and every code outside 1 .. 14) and
// code 13 (J from the soil profile). A cube-root curve up to the ultimate
// resistance, with a static and a cyclic branch.
#include <algorithm>
#include <cmath>

#include "context/soil_lookup.h"
#include "run/index.h"
#include "soil/lateral/builders.h"
#include "soil/lateral/defaults.h"
#include "soil/lateral/eqdepth.h"
#include "soil/lateral/pyheaders.h"
#include "soil/lateral/softclay.h"

namespace kelmo {

namespace {

// These constants are rounded to single precision through f32.
constexpr double kOneThird = f32(1.0 / 3.0);
constexpr double kTwoThirds = f32(2.0 / 3.0);
constexpr double kCyclicFactor = f32(0.72);

}  // namespace

// e50 takes its default only when the profile gives no positive value. J comes from the profile
// for UserJ and is otherwise the fixed 0.5 of code 1.
template <bool UserJ, class Curve>
bool SoftClayCriterion<UserJ, Curve>::soil(PyNode& n) {
  RunContext& c = n.c;
  cv.c = SOILCOH(c, n.x, n.a.status);
  if (n.a.status != 0) return false;
  gam = SOILGAMAVG(c, n.x, n.a.status);
  if (n.a.status != 0) return false;
  cv.e50 = SOILE50(c.soil.prof, n.x);
  if (!(cv.e50 > 0.0)) E50DEF(cv.c, cv.e50, c.state.UNITSYS);
  cv.J = UserJ ? SOILPRMD2(c.soil.prof, n.x) : 0.5;
  return true;
}

// Only b, c, gam, z and J are filled in; EQDEPTH sees every other field of EqDepthIn at its
// default.
template <bool UserJ, class Curve>
double SoftClayCriterion<UserJ, Curve>::eqDepthTop(const PyNode& n) const {
  EqDepthIn in;
  in.b = n.b;
  in.c = cv.c;
  in.gam = gam;
  in.z = n.z;
  in.J = cv.J;
  return EQDEPTH(n.c, n.a.pile, n.a.prop, n.L, in);
}

template <bool UserJ, class Curve>
void SoftClayCriterion<UserJ, Curve>::addShare(const PyNode& n, PySum& s) const {
  const double groundoff = n.c.piles.PILETAB.GROUNDOFF[ix(n.a.pile)];
  if (n.L == 1 && groundoff <= 0.0 && s.S <= 0.0) s.S = -0.5 * cv.pu * groundoff;
  if (n.share) s.S += n.dz * (n.isStatic ? cv.pu : kCyclicFactor * cv.pu);
}

template <bool UserJ, class Curve>
void SoftClayCriterion<UserJ, Curve>::header(const PyNode& n) const {
  pyHeaderSoftClay(n, cv, gam, UserJ);
}

// The first point is skipped; the header gives its deflection as 0.
template <bool UserJ, class Curve>
void SoftClayCriterion<UserJ, Curve>::tinyWarning(const PyNode& n, double yP, double modulus) {
  static const Format w(
      "(/,29X,'**** WARNING ****',/,5X,'DEFLECTION IS LESS THAN 1.0E-14.  THE PROGRAM',/,5X,"
      "'USED A SOIL MODULUS OF ',E12.4)");
  if (n.pointNo > 1 && yP < kPyTinyY) n.c.units[unit::kEcho].write(w, {modulus});
}

// These explicit instantiations match the extern declarations in the header, and include code 14's
// modified curve.
template struct SoftClayCriterion<false>;
template struct SoftClayCriterion<true>;
template struct SoftClayCriterion<true, ModSoftClayCurve>;

// Example: c = 20, b = 1, gam z = 40, J = 0.5 and zeq = 4 give pu = 20 · min(3 + 2 + 2, 9) = 140.
// With no strength and no weight, xr is 0/0, which is NaN and falls back to b.
void SoftClayCurve::set(double b, double gam, double z, double zeq, bool staticLoad) {
  isStatic = staticLoad;
  this->zeq = zeq;
  pu = c > 0.0 ? c * b * std::min(3.0 + gam * z / c + J * zeq / b, 9.0) : 0.0;
  y50 = 2.5 * e50 * b;
  xr = 6.0 * c * b / (gam * b + J * c);
  if (!(xr >= kPyTinyZ)) xr = b;  // also when there is no strength and no weight
  // k0 = p(y)/y of the cube-root curve at y = kPyTinyY, that is 0.5 pu (y50/y)^(2/3) / y50.
  if (pu > 0.0 && y50 > 0.0)
    k0 = 0.5 * pu * std::pow(y50 / kPyTinyY, kTwoThirds) / y50;
  else
    k0 = 0.0;
}

double SoftClayCurve::p(double y) const {
  if (!(pu > 0.0 && y50 > 0.0)) return 0.0;
  const double cube = 0.5 * pu * std::pow(y / y50, kOneThird);
  if (y <= 3.0 * y50) return cube;
  // The cube root reaches pu exactly at 8 y50, since 0.5 · 8^(1/3) = 1.
  if (isStatic) return y < 8.0 * y50 ? cube : pu;
  // At 3 y50 the cube root equals 0.5 · 3^(1/3) pu ≈ 0.72 pu, so the cyclic branch joins it
  // without a jump.
  const double pc = kCyclicFactor * pu;
  if (zeq >= xr) return pc;
  const double pr = pc * zeq / xr;  // residual resistance
  if (y >= 15.0 * y50) return pr;
  // Example: with zeq = xr/2, pr = 0.36 pu, and at y = 9 y50, p = 0.72 pu - 0.36 pu · 6/12 = 0.54
  // pu.
  return pc + (pr - pc) * (y - 3.0 * y50) / (12.0 * y50);
}

void PYSOFTCLAY(RunContext& c, PyArgs& a) {
  SoftClayCriterion<false> cr;
  pyFrame(c, a, cr);
}

void PYSOFTJ(RunContext& c, PyArgs& a) {
  SoftClayCriterion<true> cr;
  pyFrame(c, a, cr);
}

}  // namespace kelmo
