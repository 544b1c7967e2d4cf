// Default soil parameters for zero inputs.
#include "soil/lateral/defaults.h"

#include <array>
#include <cmath>
#include <numbers>

#include "run/f32.h"
#include "run/index.h"
#include "tables/pycode.h"

namespace kelmo {

namespace {

// Effective unit weight above which the soil lies above the water table.
bool aboveWaterTable(double gam, int unitsys) {
  // Any unit system other than 1 is compared against the second threshold, unit system 3 included.
  return gam > (unitsys == 1 ? f32(0.045) : f32(12.225));
}

// Friction angles arrive in radians; every angle boundary below (27.6423, 45, 30, 36) is in
// degrees.
double degrees(double phi) { return phi * 180.0 / std::numbers::pi; }

// Soft-clay eps50 by 10 x unit system + class - 11; the unit-system-1 and -2
// rows hold classes 1 to 5.
constexpr std::array<double, 15> kE50Tab{
    f32(0.02),  f32(0.01),  f32(0.005), f32(0.005), f32(0.004),  //
    f32(0.001), f32(0.001), f32(0.001), f32(0.001), f32(0.001),  //
    f32(0.02),  f32(0.01),  f32(0.005), f32(0.005), f32(0.004)};

// Leaves k as the caller had it for a unit system other than 1 or 2 and for a NaN angle. Above 45
// degrees k is a fixed value. Below a1 it is a straight ramp from 0 (13.82 degrees gives v of
// about 5.10). From a1 it is a polynomial, whose value at a1 (about 10.2067) meets the end of the
// ramp.
void apiSandK(double phi, double gam, double& k, int unitsys) {
  if ((unitsys != 1 && unitsys != 2) || std::isnan(phi)) return;
  const double a = degrees(phi);
  const double a1 = f32(27.6423);
  const double a2 = 45.0;
  double v;
  if (aboveWaterTable(gam, unitsys)) {
    if (a > a2) {
      k = unitsys == 1 ? f32(394.71298) : f32(107143.71);
      return;
    }
    if (a < a1)
      v = 10.206787109375 * a / a1;
    else
      v = (f32(0.4168) * a - f32(8.1254)) * a - f32(83.664);
  } else {
    if (a > a2) {
      k = unitsys == 1 ? f32(228.76556) : f32(62097.758);
      return;
    }
    if (a < a1)
      v = 10.20672607421875 * a / a1;
    else
      v = ((f32(0.0166) * a - f32(1.55262)) * a + f32(58.42955)) * a - f32(769.18353);
  }
  // The unit-system-2 value is the unit-system-1 value scaled by one factor, so both systems
  // follow the same curve.
  k = unitsys == 1 ? v : v * 271.4471435546875;
}

}  // namespace

double softClayLimit(int unitsys) {
  if (unitsys == 1) return f32(3.472222);
  if (unitsys == 2) return f32(23.94013);
  return 0.0;
}

double stiffClayLimit(int unitsys) {
  if (unitsys == 1) return f32(6.944445);
  if (unitsys == 2) return f32(47.88026);
  return 0.0;
}

// The class bounds double each time: L, 2L and 4L. With unit system 1, c = 10 psi lies at or above
// 2 x 6.944 but below 4 x 6.944, so it is class 3. With a limit of 0, any c that is not negative
// is class 4.
int strengthClass4(double c, double limit) {
  if (c < limit) return 1;
  if (c < 2.0 * limit) return 2;
  if (c < 4.0 * limit) return 3;
  return 4;
}

// The same doubling rule with a fifth bound at 8L. With unit system 1 (limit 3.472), c = 10 is at
// least 6.944 and below 13.89, so it is class 3.
int strengthClass5(double c, double limit) {
  if (c < limit) return 1;
  if (c < 2.0 * limit) return 2;
  if (c < 4.0 * limit) return 3;
  if (c < 8.0 * limit) return 4;
  return 5;
}

void E50DEF(double c, double& eps50, int unitsys) {
  // Unit system 1 maps classes 1 to 5 onto elements 0 to 4, and unit system 2 onto 10 to 14. Unit
  // system 3 gives 20 to 24, which fails the range check and takes 0.001.
  const int index = 10 * unitsys + strengthClass5(c, softClayLimit(unitsys)) - 11;
  eps50 = (index >= 0 && index <= 14) ? kE50Tab[ix(index)] : f32(0.001);
}

void E50DEFR(double c, double& eps50, int unitsys) { E50DEF(c, eps50, unitsys); }

void E50STIFFDEF(double c, double& eps50, int unitsys) {
  if (unitsys != 1 && unitsys != 2) return;
  static constexpr std::array<double, 4> kE50{f32(0.011), f32(0.007), f32(0.005), f32(0.004)};
  // The class is always 1 to 4, so the index 0 to 3 stays inside kE50.
  eps50 = kE50[ix(strengthClass4(c, stiffClayLimit(unitsys)) - 1)];
}

void KSTIFFDEF(double c, double& k, int unitsys, int staticFlag) {
  if (unitsys != 1 && unitsys != 2) return;
  // [unit system - 1][static flag][class - 1]
  static constexpr double kTab[2][2][4] = {
      {{100.0, 200.0, 400.0, 800.0}, {250.0, 500.0, 1000.0, 2000.0}},
      {{f32(27144.71), f32(54289.42), f32(108578.84), f32(217157.69)},
       {f32(67861.78), f32(135723.56), f32(271447.13), f32(542894.25)}}};
  const int cls = strengthClass4(c, stiffClayLimit(unitsys));
  // A static flag of exactly 1 picks the static row; any other flag picks the cyclic one.
  k = kTab[unitsys - 1][staticFlag == 1 ? 1 : 0][cls - 1];
}

void KAPISAND(double phi, double gam, double& k, int unitsys) { apiSandK(phi, gam, k, unitsys); }

void KAPISANDB(double phi, double gam, double& k, int unitsys) { apiSandK(phi, gam, k, unitsys); }

void KSILTDEF(double gam, double c, double phi, double& k, int unitsys, int staticFlag) {
  if (unitsys != 1 && unitsys != 2) return;
  // The silt k is built on the stiff-clay k. A NaN angle stops here, so the result is the
  // stiff-clay k alone.
  KSTIFFDEF(c, k, unitsys, staticFlag);
  if (std::isnan(phi)) return;
  // [unit system - 1][above water table][angle class]
  static constexpr double kInc[2][2][3] = {
      {{20.0, 60.0, 125.0}, {25.0, 90.0, 225.0}},
      {{f32(5428.94), f32(16286.83), f32(33930.90)}, {f32(6786.18), f32(24430.24), f32(61075.60)}}};
  const double a = degrees(phi);
  // An angle of exactly 30 degrees is class 0, and exactly 36 degrees is class 1.
  const int cls = a <= 30.0 ? 0 : (a <= 36.0 ? 1 : 2);
  k += kInc[unitsys - 1][aboveWaterTable(gam, unitsys) ? 1 : 0][cls];
}

void E50BYTYPE(double c, double& eps50, int code, int unitsys) {
  switch (static_cast<PyCode>(code)) {
    case PyCode::kSoftClay:
    case PyCode::kSilt:
    case PyCode::kSoftClayJ:
    case PyCode::kModSoftClayK:
      E50DEF(c, eps50, unitsys);
      break;
    case PyCode::kStiffClayFreeWater:
    case PyCode::kStiffClayNoWater:
    case PyCode::kStiffClayK:
      E50STIFFDEF(c, eps50, unitsys);
      break;
    default:
      break;
  }
}

void KDEFAULT(double c, double phi, double gam, double kIn, double& kStatic, double& kCyclic, int unitsys,
              int code, int& defaultFlag, int& cyclicFlag) {
  // For sand codes only kStatic is replaced, so kCyclic keeps the input k and cyclicFlag stays 0.
  // A NaN kIn fails the test below and takes the defaults.
  kStatic = kIn;
  kCyclic = kIn;
  cyclicFlag = 0;
  if (kIn > 0.0) {
    defaultFlag = 0;
    return;
  }
  defaultFlag = 1;
  switch (static_cast<PyCode>(code)) {
    case PyCode::kStiffClayFreeWater:
    case PyCode::kStiffClayK:
    case PyCode::kModSoftClayK:
      KSTIFFDEF(c, kStatic, unitsys, 1);
      KSTIFFDEF(c, kCyclic, unitsys, 0);
      cyclicFlag = 1;
      break;
    case PyCode::kSand:
      KAPISAND(phi, gam, kStatic, unitsys);
      break;
    case PyCode::kApiSand:
      KAPISANDB(phi, gam, kStatic, unitsys);
      break;
    case PyCode::kSilt:
      KSILTDEF(gam, c, phi, kStatic, unitsys, 1);
      KSILTDEF(gam, c, phi, kCyclic, unitsys, 0);
      cyclicFlag = 1;
      break;
    default:
      break;
  }
}

void E50DEFAULT(double c, double eps50In, double& eps50, int unitsys, int code, int& defaultFlag) {
  eps50 = eps50In;
  // A NaN or non-positive input takes the default. For codes that E50BYTYPE does not handle, eps50
  // stays at that input, while the flag is still 1.
  if (eps50In > 0.0) {
    defaultFlag = 0;
    return;
  }
  defaultFlag = 1;
  E50BYTYPE(c, eps50, code, unitsys);
}

}  // namespace kelmo
