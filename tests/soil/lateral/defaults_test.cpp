// Default eps50 and k by strength class, friction angle and criterion, at the
// class edges that the single-precision limits move.
#include "soil/lateral/defaults.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "run/f32.h"

namespace kelmo {
namespace {

double rad(double deg) { return deg * std::numbers::pi / 180.0; }

constexpr double kUnset = -7.0;  // a caller's value that a rule without a default keeps

// Soft-clay eps50 (five classes, limit c1). The limits are single precision:
// c1 = 3.4722220898 (above the decimal 3.472222), 2c1 = 6.9444441795,
// 8c1 = 27.777776718 psi; c1 = 23.940130234 kPa.
TEST(SoilDefaults, SoftClayEps50ByClass) {
  struct Case { int us; double c; double eps50; };
  const Case cases[] = {
      {1, -1.0, f32(0.02)},        {1, 3.47, f32(0.02)},
      {1, 3.472222, f32(0.02)},    {1, 3.4722220, f32(0.02)},   // the decimal limit is still class 1
      {1, 3.4723, f32(0.01)},      {1, 6.9444441, f32(0.01)},
      {1, 6.9444442, f32(0.005)},  {1, 13.8888885, f32(0.005)},  // classes 3 and 4 share 0.005
      {1, 27.777776, f32(0.005)},  {1, 27.7777768, f32(0.004)}, {1, 27.8, f32(0.004)},
      {2, 23.94013, f32(0.02)},    {2, 23.9401303, f32(0.01)},  {2, 200.0, f32(0.004)},
      {3, -1.0, f32(0.001)},       {3, 0.0, f32(0.001)},        {3, 100.0, f32(0.001)},
      {0, 1.0, f32(0.001)},        {4, 1.0, f32(0.001)},
  };
  for (const Case& k : cases) {
    double e = kUnset, r = kUnset;
    E50DEF(k.c, e, k.us);
    E50DEFR(k.c, r, k.us);
    EXPECT_EQ(e, k.eps50) << "us " << k.us << " c " << k.c;
    EXPECT_EQ(r, k.eps50) << "us " << k.us << " c " << k.c;
  }
  EXPECT_EQ(f32(0.02), 0.019999999552965164);
  EXPECT_EQ(f32(0.004), 0.004000000189989805);
}

// Stiff-clay eps50 and k (four classes, limit c2). c2 = 6.9444451332 psi
// (above the decimal 6.944445), 2c2 = 13.888890266, 4c2 = 27.777780533;
// c2 = 47.880260468 kPa, 4c2 = 191.52104187.
TEST(SoilDefaults, StiffClayEps50AndKByClass) {
  struct Case { int us; double c; double eps50; double kStatic; double kCyclic; };
  const Case cases[] = {
      {1, -5.0, f32(0.011), 250, 100},
      {1, 6.944445, f32(0.011), 250, 100},  // the decimal limit is still class 1
      {1, 6.9444452, f32(0.007), 500, 200},
      {1, 13.88889, f32(0.007), 500, 200},
      {1, 13.8888903, f32(0.005), 1000, 400},
      {1, 27.77778, f32(0.005), 1000, 400},
      {1, 27.7777806, f32(0.004), 2000, 800},
      {2, 47.88, f32(0.011), f32(67861.78), f32(27144.71)},
      {2, 47.88026, f32(0.011), f32(67861.78), f32(27144.71)},
      {2, 47.8802605, f32(0.007), f32(135723.56), f32(54289.42)},
      {2, 100.0, f32(0.005), f32(271447.13), f32(108578.84)},
      {2, 200.0, f32(0.004), f32(542894.25), f32(217157.69)},
  };
  for (const Case& k : cases) {
    double e = kUnset, ks = kUnset, kc = kUnset;
    E50STIFFDEF(k.c, e, k.us);
    KSTIFFDEF(k.c, ks, k.us, 1);
    KSTIFFDEF(k.c, kc, k.us, 0);
    EXPECT_EQ(e, k.eps50) << "us " << k.us << " c " << k.c;
    EXPECT_EQ(ks, k.kStatic) << "us " << k.us << " c " << k.c;
    EXPECT_EQ(kc, k.kCyclic) << "us " << k.us << " c " << k.c;
  }
  // No stiff-clay default in the generic unit system: the caller's value stays.
  double e = kUnset, ks = kUnset;
  E50STIFFDEF(100.0, e, 3);
  KSTIFFDEF(100.0, ks, 3, 1);
  EXPECT_EQ(e, kUnset);
  EXPECT_EQ(ks, kUnset);
}

// API sand k. The lower limit 27.6423 is 27.642299652 in single precision, so
// 27.6423 degrees is already on the polynomial; the water-table thresholds
// 0.045 and 12.225 lie just above their decimals (0.045 itself is submerged).
TEST(SoilDefaults, ApiSandKByFrictionAngle) {
  struct Case { int us; double deg; double gam; double k; };
  const Case cases[] = {
      {1, 20.0, 0.06, 7.384904467309563},          {1, 20.0, 0.03, 7.384860306615976},
      {1, 27.64229, 0.06, 10.206783545383322},     {1, 27.64229, 0.03, 10.206722510248385},
      {1, 27.6423, 0.06, 10.206784699295554},      {1, 27.6423, 0.03, 10.206781005581433},
      {1, 35.0, 0.06, 142.5270034968853},          {1, 35.0, 0.045, 85.6161468680948},
      {1, 35.0, 0.0450000019, 142.5270034968853},  {1, 45.0, 0.06, 394.71300145983696},
      {1, 45.0, 0.03, 228.76559343375266},         {1, 50.0, 0.06, f32(394.71298)},
      {1, 50.0, 0.03, f32(228.76556)},
      {2, 20.0, 18.0, 2004.611223075432},          {2, 35.0, 12.225, 23240.25850950294},
      {2, 35.0, 12.2250004, 38688.54797863847},    {2, 45.0, 18.0, 107143.71677016994},
      {2, 50.0, 18.0, f32(107143.71)},             {2, 50.0, 9.0, f32(62097.758)},
  };
  for (const Case& k : cases) {
    double a = kUnset, b = kUnset;
    KAPISAND(rad(k.deg), k.gam, a, k.us);
    KAPISANDB(rad(k.deg), k.gam, b, k.us);
    EXPECT_NEAR(a, k.k, 1e-12 * k.k) << "us " << k.us << " deg " << k.deg << " gam " << k.gam;
    EXPECT_EQ(a, b);
  }
  double k = kUnset;
  KAPISAND(rad(35.0), 0.06, k, 3);
  EXPECT_EQ(k, kUnset);
  KAPISAND(std::numeric_limits<double>::quiet_NaN(), 0.06, k, 1);
  EXPECT_EQ(k, kUnset);
}

// Silt k: stiff-clay k plus an increment by friction angle (30 degrees in
// radians converts back to 29.999999999999996, the lowest class).
TEST(SoilDefaults, SiltKAddsFrictionIncrement) {
  struct Case { int us; double c; double deg; double gam; int stat; double k; };
  const Case cases[] = {
      {1, 10.0, 33.0, 0.05, 1, 590.0},  // 500 + 90
      {1, 10.0, 30.0, 0.05, 1, 525.0},
      {1, 10.0, 30.0, 0.045, 1, 520.0},  // 0.045 is not above the single-precision threshold
      {1, 10.0, 36.0, 0.05, 0, 290.0},
      {1, 10.0, 36.0, 0.03, 0, 260.0},
      {1, 10.0, 36.0000001, 0.05, 1, 725.0},
      {1, 3.0, 40.0, 0.03, 1, 375.0},
      {2, 60.0, 33.0, 18.0, 1, f32(135723.56) + f32(24430.24)},
      {2, 60.0, 20.0, 12.225, 0, f32(54289.42) + f32(5428.94)},
      {2, 60.0, 40.0, 9.0, 1, f32(135723.56) + f32(33930.90)},
      {2, 60.0, 40.0, 12.2250004, 1, f32(135723.56) + f32(61075.60)},
      {1, 10.0, std::numeric_limits<double>::quiet_NaN(), 0.05, 1, 500.0},
      {3, 10.0, 33.0, 0.05, 1, kUnset},
  };
  for (const Case& k : cases) {
    double v = kUnset;
    KSILTDEF(k.gam, k.c, rad(k.deg), v, k.us, k.stat);
    EXPECT_EQ(v, k.k) << "us " << k.us << " deg " << k.deg << " gam " << k.gam;
  }
}

TEST(SoilDefaults, Eps50ByCriterionCode) {
  struct Case { int us; int code; double c; double in; double eps50; int flag; };
  const Case cases[] = {
      {1, 1, 3.0, 0.03, 0.03, 0},  // a positive input is kept
      {1, 1, 3.0, 0.0, f32(0.02), 1},     {1, 13, 6.95, -1.0, f32(0.005), 1},
      {2, 14, 30.0, 0.0, f32(0.01), 1},   {1, 7, 30.0, 0.0, f32(0.004), 1},
      {1, 2, 6.944445, 0.0, f32(0.011), 1}, {1, 3, 200.0, 0.0, f32(0.004), 1},
      {2, 10, 47.8802605, 0.0, f32(0.007), 1},
      {1, 4, 3.0, 0.0, 0.0, 1},    {1, 5, 3.0, -2.0, -2.0, 1},  // no default: the input stays
      {3, 1, 3.0, 0.0, f32(0.001), 1},     {3, 2, 3.0, 0.0, 0.0, 1},
  };
  for (const Case& k : cases) {
    double e = kUnset;
    int flag = -1;
    E50DEFAULT(k.c, k.in, e, k.us, k.code, flag);
    EXPECT_EQ(e, k.eps50) << "us " << k.us << " code " << k.code;
    EXPECT_EQ(flag, k.flag) << "us " << k.us << " code " << k.code;
    double b = k.in;
    E50BYTYPE(k.c, b, k.code, k.us);
    if (k.in <= 0.0) {
      EXPECT_EQ(b, k.eps50) << "us " << k.us << " code " << k.code;
    }
  }
}

TEST(SoilDefaults, KByCriterionCode) {
  struct Case {
    int us; int code; double c; double deg; double gam; double in;
    double kStatic; double kCyclic; int dflag; int cflag;
  };
  const Case cases[] = {
      {1, 4, 0.0, 35.0, 0.06, 5.0, 5.0, 5.0, 0, 0},
      {1, 4, 0.0, 35.0, 0.06, 0.0, 142.5270034968853, 0.0, 1, 0},
      {1, 8, 0.0, 35.0, 0.03, -1.0, 85.6161468680948, -1.0, 1, 0},
      {1, 2, 6.9444452, 0.0, 0.07, 0.0, 500.0, 200.0, 1, 1},
      {2, 10, 200.0, 0.0, 18.0, 0.0, f32(542894.25), f32(217157.69), 1, 1},
      {1, 14, 1.0, 0.0, 0.07, 0.0, 250.0, 100.0, 1, 1},
      {1, 7, 10.0, 33.0, 0.05, 0.0, 590.0, 290.0, 1, 1},
      {1, 1, 1.0, 0.0, 0.07, 0.0, 0.0, 0.0, 1, 0},
      {3, 2, 100.0, 0.0, 0.07, 0.0, 0.0, 0.0, 1, 1},  // generic units: flags only
      {3, 4, 0.0, 35.0, 0.06, 0.0, 0.0, 0.0, 1, 0},
  };
  for (const Case& k : cases) {
    double ks = kUnset, kc = kUnset;
    int dflag = -1, cflag = -1;
    KDEFAULT(k.c, rad(k.deg), k.gam, k.in, ks, kc, k.us, k.code, dflag, cflag);
    EXPECT_NEAR(ks, k.kStatic, 1e-12 * std::abs(k.kStatic)) << "us " << k.us << " code " << k.code;
    EXPECT_EQ(kc, k.kCyclic) << "us " << k.us << " code " << k.code;
    EXPECT_EQ(dflag, k.dflag) << "us " << k.us << " code " << k.code;
    EXPECT_EQ(cflag, k.cflag) << "us " << k.us << " code " << k.code;
  }
}

}  // namespace
}  // namespace kelmo
