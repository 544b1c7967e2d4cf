// Soft clay criteria: code 1 (J = 0.5, and every code outside 1 .. 14) and
// code 13 (J from the soil profile). A cube-root curve up to the ultimate
// resistance, with a static and a cyclic branch.
#include <algorithm>
#include <cmath>

#include "run/soil_lookup.h"
#include "soil/lateral/builders.h"
#include "soil/lateral/defaults.h"
#include "soil/lateral/eqdepth.h"
#include "soil/lateral/softclay.h"

namespace kelmo {

namespace {

constexpr double kOneThird = f32(1.0 / 3.0);
constexpr double kTwoThirds = f32(2.0 / 3.0);
constexpr double kCyclicFactor = f32(0.72);

}  // namespace

template <bool UserJ>
bool SoftClayCriterion<UserJ>::soil(PyNode& n) {
  RunContext& c = n.c;
  cv.c = SOILCOH(c, n.x, n.a.status);
  if (n.a.status != 0) return false;
  gam = SOILGAMAVG(c, n.x, n.a.status);
  if (n.a.status != 0) return false;
  cv.e50 = SOILE50(c, n.x);
  if (!(cv.e50 > 0.0)) E50DEF(cv.c, cv.e50, c.state.UNITSYS);
  cv.J = UserJ ? SOILPRMD2(c, n.x) : 0.5;
  return true;
}

template <bool UserJ>
double SoftClayCriterion<UserJ>::eqDepthTop(const PyNode& n) const {
  EqDepthIn in;
  in.b = n.b;
  in.c = cv.c;
  in.gam = gam;
  in.z = n.z;
  in.J = cv.J;
  return EQDEPTH(n.c, n.a.pile, n.a.prop, n.L, in);
}

template <bool UserJ>
void SoftClayCriterion<UserJ>::addShare(const PyNode& n, PySum& s) const {
  const double groundoff = n.c.piles.PILETAB.GROUNDOFF[static_cast<std::size_t>(n.a.pile)];
  if (n.L == 1 && groundoff <= 0.0 && s.S <= 0.0) s.S = -0.5 * cv.pu * groundoff;
  if (n.share) s.S += n.dz * (n.isStatic ? cv.pu : kCyclicFactor * cv.pu);
}

template <bool UserJ>
void SoftClayCriterion<UserJ>::header(const PyNode& n) const {
  static const Format h1(
      "(/,9X,'DEPTH BELOW GS',6X,'DIAM',9X,'C',9X,'GAMMA',9X,'E50',/,"
      "15X,A2,13X,A2,7X,A3,A1,A2,A2,A1,4X,A3,A1,A2,A2,A1)");
  static const Format h1j(
      "(/,9X,'DEPTH BELOW GS',6X,'DIAM',9X,'C',9X,'GAMMA',9X,'E50',11X,'J',/,"
      "15X,A2,13X,A2,7X,A3,A1,A2,A2,A1,4X,A3,A1,A2,A2,A1)");
  static const Format v1("(8X,F10.2,6X,F10.3,3X,E11.4,2X,E11.4,1X,E12.4)");
  static const Format v1j("(8X,F10.2,6X,F10.3,3X,E11.4,2X,E11.4,1X,E12.4,E12.4)");
  static const Format eq("(13X,'EQ. DEPTH =',F8.2,1X,A2)");
  static const Format yp("(/,37X,'Y,',A2,13X,'P,',A3,A1,A2)");
  RunContext& c = n.c;
  const UnitStr& u = c.ustr;
  Unit& out = c.units[unit::kEcho];
  out.write(UserJ ? h1j : h1, {u.outLenS, u.secLenS, u.outForceS, u.slash, u.outLenS, u.power, u.two,
                               u.outForceS, u.slash, u.outLenS, u.power, u.three});
  const double zP = INTOFT(c, n.z);
  const double bP = MTOMM(c, n.b);
  const double cP = FORCEOUT(c, PSITOPSF(c, cv.c));
  const double gP = FORCEOUT(c, PCITOPCF(c, gam));
  if (UserJ)
    out.write(v1j, {zP, bP, cP, gP, cv.e50, cv.J});
  else
    out.write(v1, {zP, bP, cP, gP, cv.e50});
  out.write(eq, {INTOFT(c, n.zeq), u.outLenS});
  // The rows print p through FORCEOUT: the output force label (KIP with kips).
  out.write(yp, {u.inLenS, u.outForceS, u.slash, u.inLenS});
}

template <bool UserJ>
void SoftClayCriterion<UserJ>::tinyWarning(const PyNode& n, double yP, double modulus) {
  static const Format w(
      "(/,29X,'**** WARNING ****',/,5X,'DEFLECTION IS LESS THAN 1.0E-14.  THE PROGRAM',/,5X,"
      "'USED A SOIL MODULUS OF ',E12.4)");
  if (n.k > 1 && yP < kPyTinyY) n.c.units[unit::kEcho].write(w, {modulus});
}

template struct SoftClayCriterion<false>;
template struct SoftClayCriterion<true>;

void SoftClayCurve::set(double b, double gam, double z, double zeq, bool staticLoad) {
  isStatic = staticLoad;
  this->zeq = zeq;
  pu = c > 0.0 ? c * b * std::min(3.0 + gam * z / c + J * zeq / b, 9.0) : 0.0;
  y50 = 2.5 * e50 * b;
  xr = 6.0 * c * b / (gam * b + J * c);
  if (!(xr >= kPyTinyZ)) xr = b;  // also when there is no strength and no weight
  if (pu > 0.0 && y50 > 0.0)
    k0 = 0.5 * pu * std::pow(y50 / kPyTinyY, kTwoThirds) / y50;
  else
    k0 = 0.0;
}

double SoftClayCurve::p(double y) const {
  if (!(pu > 0.0 && y50 > 0.0)) return 0.0;
  const double cube = 0.5 * pu * std::pow(y / y50, kOneThird);
  if (y <= 3.0 * y50) return cube;
  if (isStatic) return y < 8.0 * y50 ? cube : pu;
  const double pc = kCyclicFactor * pu;
  if (zeq >= xr) return pc;
  const double pr = pc * zeq / xr;  // residual resistance
  if (y >= 15.0 * y50) return pr;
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
