// t-z curve shapes and the ultimate unit side friction and end bearing.
#include "soil/axial/tz_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "run/abort.h"
#include "run/f32.h"
#include "run/index.h"
#include "run/modes.h"
#include "context/soil_lookup.h"
#include "run/tables.h"
#include "tables/pycode.h"

namespace kelmo {

namespace {

using Ratios = std::array<double, kTzPoints>;

// Curve k must fit the caller's arrays.
void checkCurve(const char* who, int k, std::size_t tSize, std::size_t zSize, std::size_t perCurve) {
  // Checking only row kTzPoints of column k is enough, because rows 1 to 10 of a column are
  // contiguous and row 10 has the highest index. For k = 2 that is 1 x 50 + 9 = 59, so both arrays
  // need at least 60 elements. The test against perCurve covers the t_max entry (and the friction
  // angle) at index k-1.
  if (k < 1 || tzAt(kTzPoints, k) >= tSize || tzAt(kTzPoints, k) >= zSize ||
      static_cast<std::size_t>(k) > perCurve)
    runAbort(kStatusInternal, std::string(who) + ": t-z curve " + std::to_string(k) +
                                  " does not fit the curve arrays");
}

// Writes curve k: z_i = zr_i x zScale, t_i = tr_i x t_max(k).
void writeShape(int k, const Ratios& zr, double zScale, const Ratios& tr, std::span<double> t,
                std::span<double> z, std::span<const double> tmax) {
  const double tm = tmax[ix1(k)];
  // Every ratio table starts with 0, so row 1 comes out as the origin (0, 0) whatever the scale
  // and t_max.
  for (int i = 1; i <= kTzPoints; ++i) {
    z[tzAt(i, k)] = zr[ix1(i)] * zScale;
    t[tzAt(i, k)] = tr[ix1(i)] * tm;
  }
}

// Movements of the drilled-shaft shapes, in diameters.
constexpr Ratios kShaftZ{0.0,        f32(0.001), f32(0.002), f32(0.003), f32(0.005),
                         f32(0.006), f32(0.008), f32(0.012), f32(0.016), f32(0.1)};

// Fixed movements of the driven-pile shapes, in inches.
constexpr Ratios kDrivClayZin{0.0,       f32(0.01), f32(0.02), f32(0.04), f32(0.06),
                              f32(0.08), f32(0.12), f32(0.16), f32(0.5),  10.0};
// The same movements as kDrivClayZin times 0.0254, used outside unit system 1.
constexpr Ratios kDrivClayZm{0.0,           f32(0.000254), f32(0.000508), f32(0.001016), f32(0.001524),
                             f32(0.002032), f32(0.003048), f32(0.004064), f32(0.0127),   f32(0.254)};
constexpr Ratios kDrivSandZin{0.0,       f32(0.01), f32(0.02), f32(0.04), f32(0.06),
                              f32(0.08), f32(0.12), f32(0.16), f32(0.5),  2.5};

// The side friction of the clays and of liquefied sand is the cohesive one.
bool isCohesiveCode(int code) { return isClayCode(code) || pyCodeIn(code, PyCode::kLiqSand); }

}  // namespace

// The t ratios peak at 0.965 on point 8 and then drop slightly, so the curve softens after its
// peak.
void TZSHAFTSAND(int k, double D, std::span<double> t, std::span<double> z, std::span<const double> tmax) {
  checkCurve("TZSHAFTSAND", k, t.size(), z.size(), tmax.size());
  static constexpr Ratios kT{0.0,        f32(0.335), f32(0.58), f32(0.72),  f32(0.86),
                             f32(0.91),  f32(0.95),  f32(0.965), f32(0.96), f32(0.95)};
  writeShape(k, kShaftZ, D, kT, t, z, tmax);
}

void TZSHAFTCLAY(int k, double D, std::span<double> t, std::span<double> z, std::span<const double> tmax) {
  checkCurve("TZSHAFTCLAY", k, t.size(), z.size(), tmax.size());
  // The peak ratio 0.955 is at point 7, and later points fall back to 0.835 at 0.1 diameters.
  static constexpr Ratios kT{0.0,         f32(0.51),  f32(0.72),  f32(0.90), f32(0.925),
                             f32(0.945),  f32(0.955), f32(0.925), f32(0.90), f32(0.835)};
  writeShape(k, kShaftZ, D, kT, t, z, tmax);
}

void TZDIAMRATIO(int k, double D, std::span<double> t, std::span<double> z, std::span<const double> tmax) {
  checkCurve("TZDIAMRATIO", k, t.size(), z.size(), tmax.size());
  static constexpr Ratios kZ{0.0,       f32(0.0016), f32(0.0031), f32(0.0057), f32(0.008),
                             f32(0.01), f32(0.02),   f32(0.03),   f32(0.05),   f32(0.1)};
  // Full t_max is reached at point 6, and then the curve holds a residual 0.8 of it.
  static constexpr Ratios kT{0.0, f32(0.30), f32(0.50), f32(0.75), f32(0.90), 1.0, f32(0.80), f32(0.80),
                             f32(0.80), f32(0.80)};
  writeShape(k, kZ, D, kT, t, z, tmax);
}

void TZDRIVCLAY(const RunState& st, int k, std::span<double> t, std::span<double> z,
                std::span<const double> tmax) {
  checkCurve("TZDRIVCLAY", k, t.size(), z.size(), tmax.size());
  static constexpr Ratios kT{0.0, f32(0.18), f32(0.38), f32(0.79), f32(0.97), 1.0, f32(0.97), f32(0.93),
                             f32(0.93), f32(0.93)};
  // A zScale of 1.0 takes the fixed movements as they are, so this shape does not depend on the
  // diameter.
  writeShape(k, isInchPound(st) ? kDrivClayZin : kDrivClayZm, 1.0, kT, t, z, tmax);
}

void TZDRIVSAND(const RunState& st, int k, std::span<double> t, std::span<double> z, std::span<double> tmax,
                std::span<const double> phiDeg) {
  checkCurve("TZDRIVSAND", k, t.size(), z.size(), std::min(tmax.size(), phiDeg.size()));
  const auto kk = ix1(k);
  // The floor keeps zi / tm in the hyperbola below finite. Because the caller's array is written,
  // later users of t_max(k) see 0.001 too.
  if (tmax[kk] <= f32(1e-15)) tmax[kk] = f32(0.001);
  const double tm = tmax[kk];

  // Initial modulus in pounds per square foot per inch of movement.
  const double phi = phiDeg[kk];
  const double slope = f32(1333.3);
  // The modulus is piecewise over the friction angle, with flat steps and ramps of slope 1333.3.
  // For example, phi = 30 gives 6000 + 1333.3 x 2 = 8666.6.
  double ei;
  if (phi <= 28.0)
    ei = 6000.0;
  else if (phi <= 31.0)
    ei = 6000.0 + slope * (phi - 28.0);
  else if (phi <= 32.0)
    ei = 10000.0;
  else if (phi <= 34.0)
    ei = 10000.0 + slope * (phi - 32.0);
  else if (phi <= 35.0)
    ei = 14000.0;
  else if (phi <= 38.0)
    ei = 14000.0 + slope * (phi - 35.0);
  else
    ei = 18000.0;  // also a friction angle that is not a number

  z[tzAt(1, k)] = 0.0;
  t[tzAt(1, k)] = 0.0;
  if (isInchPound(st)) {
    for (int i = 2; i <= kTzPoints; ++i) {
      const double zi = kDrivSandZin[ix1(i)];
      z[tzAt(i, k)] = zi;
      // The hyperbola starts with slope ei / 144 and approaches tm as zi grows, so t never exceeds
      // t_max.
      t[tzAt(i, k)] = zi / (zi / tm + 144.0 / ei);
    }
  } else {
    // The hyperbola is in pounds per square foot and inches.
    const double toPsf = f32(20.88);
    const double tmPsf = toPsf * tm;
    for (int i = 2; i <= kTzPoints; ++i) {
      const double zi = kDrivSandZin[ix1(i)];
      z[tzAt(i, k)] = zi * f32(0.0254);
      // z is turned from inches into metres. t is computed against t_max scaled by toPsf, and the
      // result is divided by toPsf again to return it in the run's units.
      t[tzAt(i, k)] = (zi / (zi / tmPsf + 1.0 / ei)) / toPsf;
    }
  }
}

bool TZGENERATE(const RunState& st, int pileType, int code, int k, double D, std::span<double> t,
                std::span<double> z, std::span<double> tmax, std::span<const double> phiDeg) {
  // Returning false here writes nothing, so the caller's column k keeps its old contents.
  if (code > kPyCodeLast) return false;
  const bool sand = hasFrictionAngle(code);
  if (pileType == 1) {
    // Among driven piles, any code with a friction angle takes the hyperbolic shape. User-curve
    // and elastic codes take diameter ratios, and every other code takes the driven-clay shape.
    if (sand)
      TZDRIVSAND(st, k, t, z, tmax, phiDeg);
    else if (pyCodeIn(code, PyCode::kUserCurves, PyCode::kElastic))
      TZDIAMRATIO(k, D, t, z, tmax);
    else
      TZDRIVCLAY(st, k, t, z, tmax);
    return true;
  }
  if (pileType == 2) {
    bool useSand = sand;
    if (pyCodeIn(code, PyCode::kUserCurves)) {
      // Only the user-curve code reads phiDeg, so only that code needs the bounds check.
      if (k < 1 || static_cast<std::size_t>(k) > phiDeg.size())
        runAbort(kStatusInternal, "TZGENERATE: t-z curve " + std::to_string(k) + " has no friction angle");
      // Exactly 1 degree (or no angle) counts as cohesive.
      useSand = phiDeg[ix1(k)] > 1.0;
    }
    if (useSand)
      TZSHAFTSAND(k, D, t, z, tmax);
    else
      TZSHAFTCLAY(k, D, t, z, tmax);
    return true;
  }
  return false;
}

void sideFrictionRules(const RunState& st, int code, double z, double gam, double phi, double c, double fs,
                       double& fsDriven, double& fsDrilled) {
  const int us = st.UNITSYS;

  // Adhesion factor from c over the overburden. Without overburden (zero
  // unit weight) a positive strength gives alpha 0 (the limit of the rule)
  // and no strength the smallest ratio, so no division by zero reaches it.
  const double overburden = gam * z;
  double psi;
  // The lower bound 1e-10 keeps pow(psi, -0.5) finite when c is zero.
  if (overburden > 0.0)
    psi = std::max(f32(1e-10), c / overburden);
  else
    psi = c > 0.0 ? std::numeric_limits<double>::infinity() : f32(1e-10);
  // Both branches give 0.5 at psi = 1. For example, psi = 0.25 gives 0.5 x 2 = 1.0, and psi = 4
  // gives 0.5 x 0.707 = 0.354.
  double alpha = psi <= 1.0 ? 0.5 * std::pow(psi, -0.5) : 0.5 * std::pow(psi, -0.25);
  // alpha is below 0.5 only when psi exceeds 1. A small strength then resets it to 1.0, so the
  // rule never lowers the adhesion of a weak soil.
  if (alpha < 0.5 && ((us == 1 && c < f32(3.47)) || (us == 2 && c < 24.0))) alpha = 1.0;

  // Drilled-shaft factor from the depth in feet.
  double zft = 0.0;
  if (us == 1)
    zft = z / 12.0;
  else if (us == 2)
    zft = z / f32(0.3048);
  // In a unit system other than 1 and 2, zft stays 0 and is raised to 1e-7. beta then comes out at
  // the 1.2 cap.
  zft = std::max(zft, f32(1e-7));
  // For example, zft = 4 gives 1.5 - 0.27 = 1.23, which is clamped to 1.2, and zft = 100 gives
  // 0.15, which is raised to 0.25.
  const double beta = std::clamp(1.5 - f32(0.135) * std::sqrt(zft), 0.25, f32(1.2));

  // The cohesive test comes first, so liquefied sand takes the clay rule and not the sand rule
  // below.
  if (isCohesiveCode(code)) {
    fsDriven = alpha * c;
    fsDrilled = f32(0.55) * c;
  } else if (pyCodeIn(code, PyCode::kSand, PyCode::kApiSand)) {
    fsDriven = f32(0.8) * gam * z * std::tan(phi - f32(0.087));
    fsDrilled = beta * gam * z;
  } else if (pyCodeIn(code, PyCode::kSilt)) {
    fsDriven = f32(0.8) * gam * z * std::tan(phi - f32(0.087)) + alpha * c;
    fsDrilled = f32(0.55) * c + beta * gam * z;
  } else if (isRockCode(code)) {
    fsDriven = f32(0.1) * c;
    fsDrilled = f32(0.1) * c;
  } else {
    // Any code with no rule of its own takes the profile's side friction for both pile types.
    fsDriven = fs;
    fsDrilled = fs;
  }
}

double bearingNq(double phi) {
  const double d = f32(57.296) * phi;
  if (d <= 20.0) return 8.0;
  if (d <= 25.0) return 8.0 + 4.0 * (d - 20.0) / 5.0;
  if (d <= 30.0) return 12.0 + 8.0 * (d - 25.0) / 5.0;
  if (d <= 35.0) return 20.0 + 20.0 * (d - 30.0) / 5.0;
  if (d <= 40.0) return 40.0 + 10.0 * (d - 35.0) / 5.0;
  return 50.0;
}

double drilledSandTipUnit(const RunState& st, double phi, double unitSys3Value) {
  const int us = st.UNITSYS;
  if (phi < f32(0.5236)) return f32(0.1);
  if (phi < f32(0.628)) {
    if (us == 1) return f32(222.2);
    if (us == 2) return 1530.0;
    return unitSys3Value;
  }
  if (us == 1) return f32(555.56);
  if (us == 2) return 3830.0;
  return unitSys3Value;
}

void ULTSIDETIP(RunContext& c, int code, double x, int& sideFlag, double& fsDriven, double& fsDrilled,
                int& tipFlag, double& qDriven, double& qDrilled, RunStatus& status) {
  // All outputs are reset first, so an early return on a lookup status leaves zeros in whatever
  // was not yet computed.
  sideFlag = 0;
  tipFlag = 0;
  fsDriven = fsDrilled = 0.0;
  qDriven = qDrilled = 0.0;

  double z = x - c.soil.layers.LAYTOP[1];
  const double fs = SOILFSMAX(c, x, status);
  if (status != 0) return;

  // The rules run only when the profile gives no side friction. Otherwise sideFlag stays 0 and
  // both side results stay 0.
  if (fs < f32(1e-10)) {
    sideFlag = 1;
    const double gam = SOILGAMAVG(c, x, status);
    if (status != 0) return;
    const double phi = SOILPHI(c, x, status);
    if (status != 0) return;
    const double coh = SOILCOH(c, x, status);
    if (status != 0) return;
    // At or above the first layer top, z becomes 1.0, so the overburden and the drilled-shaft
    // depth are not zero.
    if (z < f32(1e-10)) z = 1.0;
    sideFrictionRules(c.state, code, z, gam, phi, coh, fs, fsDriven, fsDrilled);
  }

  const double qt = SOILQTMAX(c, x, status);
  // A profile end bearing ends the call with tipFlag 0 and both unit bearings at 0.
  if (status != 0 || qt >= f32(1e-10)) return;
  const double coh = SOILCOH(c, x, status);
  if (status != 0) return;
  const double phi = SOILPHI(c, x, status);
  if (status != 0) return;
  // A purely cohesive soil takes the clay rule whatever its code.
  const int tipCode = (coh > f32(0.1) && phi < f32(1e-4)) ? pyCodeValue(PyCode::kStiffClayNoWater) : code;

  if (isClayCode(tipCode)) {
    qDriven = qDrilled = 9.0 * coh;
  } else if (hasFrictionAngle(tipCode)) {
    const double gam = SOILGAMAVG(c, x, status);
    if (status != 0) return;
    // For example, a friction angle of 32.5 degrees gives Nq = 20 + 20 x 2.5 / 5 = 30.
    const double q = gam * z * bearingNq(phi);
    qDriven = q;
    // The driven-pile value q is what unit system 3 returns from 30 degrees on.
    qDrilled = drilledSandTipUnit(c.state, phi, q);
    if (pyCodeIn(tipCode, PyCode::kSilt)) {
      qDriven += 9.0 * coh;
      qDrilled += 9.0 * coh;
    }
  } else if (pyCodeIn(tipCode, PyCode::kUserCurves, PyCode::kVuggyLimestone, PyCode::kWeakRock, PyCode::kLiqSand)) {
    qDriven = qDrilled = 9.0 * coh;
  }
  tipFlag = 1;
}

}  // namespace kelmo
