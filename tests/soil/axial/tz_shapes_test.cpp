// t-z curve shapes, the generator choice, the side-friction and end-bearing
// rules and ULTSIDETIP on a soil profile filled by hand.
#include "soil/axial/tz_shapes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "run/abort.h"
#include "run/f32.h"
#include "run/hand_context.h"
#include "run/tables.h"

namespace kelmo {
namespace {

constexpr double kSentinel = -99.0;

struct Curves {
  std::vector<double> t = std::vector<double>(kTzRows * 3, kSentinel);
  std::vector<double> z = std::vector<double>(kTzRows * 3, kSentinel);
  std::vector<double> tmax = {1.0, 2.0, 3.0};
  std::vector<double> phi = {30.0, 30.0, 30.0};
  double T(int row, int k) const { return t[tzAt(row, k)]; }
  double Z(int row, int k) const { return z[tzAt(row, k)]; }
  // Only rows 1 to 10 of column k were written.
  void expectOnlyCurve(int k) const {
    for (int kk = 1; kk <= 3; ++kk)
      for (int row = 1; row <= kTzRows; ++row) {
        const bool written = kk == k && row <= kTzPoints;
        EXPECT_EQ(T(row, kk) != kSentinel, written) << "t row " << row << " curve " << kk;
        EXPECT_EQ(Z(row, kk) != kSentinel, written) << "z row " << row << " curve " << kk;
      }
  }
};

std::unique_ptr<RunContext> context(int unitsys) {
  auto c = std::make_unique<RunContext>();
  c->state.UNITSYS = unitsys;
  return c;
}

TEST(TzShapes, DiameterAndFixedShapes) {
  const double D = 36.0;
  struct Case {
    const char* name; int us;
    std::array<int, 3> rows;
    std::array<double, 3> z, t;  // at the three rows, curve 2 with t_max 2
  };
  const Case cases[] = {
      {"shaftsand", 1, {2, 8, 10}, {f32(0.001) * D, f32(0.012) * D, f32(0.1) * D}, {f32(0.335) * 2, f32(0.965) * 2, f32(0.95) * 2}},
      {"shaftclay", 1, {2, 7, 10}, {f32(0.001) * D, f32(0.008) * D, f32(0.1) * D}, {f32(0.51) * 2, f32(0.955) * 2, f32(0.835) * 2}},
      {"diamratio", 1, {2, 6, 10}, {f32(0.0016) * D, f32(0.01) * D, f32(0.1) * D}, {f32(0.30) * 2, 2.0, f32(0.80) * 2}},
      {"drivclay", 1, {2, 6, 10}, {f32(0.01), f32(0.08), 10.0}, {f32(0.18) * 2, 2.0, f32(0.93) * 2}},
      {"drivclay", 2, {2, 6, 10}, {f32(0.000254), f32(0.002032), f32(0.254)}, {f32(0.18) * 2, 2.0, f32(0.93) * 2}},
      {"drivclay", 3, {2, 6, 10}, {f32(0.000254), f32(0.002032), f32(0.254)}, {f32(0.18) * 2, 2.0, f32(0.93) * 2}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.name) + " us " + std::to_string(k.us));
    auto c = context(k.us);
    Curves cv;
    const std::string n = k.name;
    if (n == "shaftsand") TZSHAFTSAND(2, D, cv.t, cv.z, cv.tmax);
    if (n == "shaftclay") TZSHAFTCLAY(2, D, cv.t, cv.z, cv.tmax);
    if (n == "diamratio") TZDIAMRATIO(2, D, cv.t, cv.z, cv.tmax);
    if (n == "drivclay") TZDRIVCLAY(c->state, 2, cv.t, cv.z, cv.tmax);
    cv.expectOnlyCurve(2);
    EXPECT_EQ(cv.Z(1, 2), 0.0);
    EXPECT_EQ(cv.T(1, 2), 0.0);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(cv.Z(k.rows[static_cast<std::size_t>(i)], 2), k.z[static_cast<std::size_t>(i)]);
      EXPECT_EQ(cv.T(k.rows[static_cast<std::size_t>(i)], 2), k.t[static_cast<std::size_t>(i)]);
    }
  }
}

// Driven pile in sand: hyperbola t = z / (z / t_max + 144 / Ei), Ei from the
// friction angle; 34 degrees gives 10000 + 2 x 1333.3 = 12666.6 (single
// precision), 34.5 steps to 14000.
TEST(TzShapes, DrivenSandHyperbola) {
  struct Case { double phi; double t2; double t10; };  // t_max 2, inch/pound
  const Case cases[] = {
      {28.0, 0.34482757982827816, 1.9623233908948194},  // Ei 6000
      {29.5, 0.434780477548442, 1.9716086581368728},    // 7999.95
      {31.5, 0.5154639089737197, 1.9772223979753243},   // 10000
      {34.0, 0.6109302364403427, 1.9819743699447898},   // 12666.6
      {34.5, 0.6542055976371055, 1.9836771707095897},   // 14000
      {36.0, 0.694863053894068, 1.9850859307200197},    // 15333.3
      {40.0, 0.769230758650063, 1.987281399046105},     // 18000
  };
  auto c = context(1);
  for (const Case& k : cases) {
    Curves cv;
    cv.phi[0] = k.phi;
    cv.tmax[0] = 2.0;
    TZDRIVSAND(c->state, 1, cv.t, cv.z, cv.tmax, cv.phi);
    cv.expectOnlyCurve(1);
    EXPECT_EQ(cv.Z(2, 1), f32(0.01));
    EXPECT_EQ(cv.Z(10, 1), 2.5);
    EXPECT_NEAR(cv.T(2, 1), k.t2, 1e-13) << k.phi;
    EXPECT_NEAR(cv.T(10, 1), k.t10, 1e-13) << k.phi;
    EXPECT_EQ(cv.tmax[0], 2.0);
  }

  // Zero t_max: the curve for 0.001, which stays in the caller's array.
  Curves cv;
  cv.tmax[2] = 0.0;
  TZDRIVSAND(c->state, 3, cv.t, cv.z, cv.tmax, cv.phi);
  EXPECT_EQ(cv.tmax[2], f32(0.001));
  EXPECT_NEAR(cv.T(10, 3), 0.0009999934013360959, 1e-16);

  // Metre/kN: the hyperbola in psf and inches, movements stored in metres.
  auto m = context(2);
  Curves mv;
  mv.phi[0] = 34.0;
  mv.tmax[0] = 50.0;
  TZDRIVSAND(m->state, 1, mv.t, mv.z, mv.tmax, mv.phi);
  EXPECT_EQ(mv.Z(2, 1), f32(0.01) * f32(0.0254));
  EXPECT_EQ(mv.Z(10, 1), 2.5 * f32(0.0254));
  EXPECT_NEAR(mv.T(2, 1), 5.409997509378408, 1e-11);
  EXPECT_NEAR(mv.T(9, 1), 42.92424086680342, 1e-11);
  EXPECT_NEAR(mv.T(10, 1), 48.404182217352975, 1e-11);
  EXPECT_EQ(mv.tmax[0], 50.0);
}

TEST(TzShapes, GeneratorChoiceByPileTypeAndCode) {
  enum Shape { kNone, kDrivSand, kDrivClay, kDiam, kShaftSand, kShaftClay };
  struct Case { int type; int code; double phi; Shape shape; };
  const Case cases[] = {
      {1, 4, 30, kDrivSand},   {1, 7, 30, kDrivSand},   {1, 8, 30, kDrivSand},    {1, 0, 30, kDrivClay},
      {1, 3, 30, kDrivClay},   {1, 6, 30, kDrivClay},   {1, 11, 30, kDrivClay},   {1, 14, 30, kDrivClay},
      {1, 5, 30, kDiam},       {1, 12, 30, kDiam},      {2, 4, 30, kShaftSand},   {2, 7, 30, kShaftSand},
      {2, 1, 30, kShaftClay},  {2, 9, 30, kShaftClay},  {2, 12, 30, kShaftClay},  {2, 5, 1.01, kShaftSand},
      {2, 5, 1.0, kShaftClay}, {2, 5, 0.5, kShaftClay}, {1, 15, 30, kNone},       {2, 15, 30, kNone},
      {3, 1, 30, kNone},       {0, 4, 30, kNone},
  };
  auto c = context(1);
  const double D = 24.0;
  for (const Case& k : cases) {
    SCOPED_TRACE("type " + std::to_string(k.type) + " code " + std::to_string(k.code));
    Curves got, want;
    got.phi[1] = want.phi[1] = k.phi;
    const bool made = TZGENERATE(c->state, k.type, k.code, 2, D, got.t, got.z, got.tmax, got.phi);
    EXPECT_EQ(made, k.shape != kNone);
    switch (k.shape) {
      case kNone: break;
      case kDrivSand: TZDRIVSAND(c->state, 2, want.t, want.z, want.tmax, want.phi); break;
      case kDrivClay: TZDRIVCLAY(c->state, 2, want.t, want.z, want.tmax); break;
      case kDiam: TZDIAMRATIO(2, D, want.t, want.z, want.tmax); break;
      case kShaftSand: TZSHAFTSAND(2, D, want.t, want.z, want.tmax); break;
      case kShaftClay: TZSHAFTCLAY(2, D, want.t, want.z, want.tmax); break;
    }
    EXPECT_EQ(got.t, want.t);
    EXPECT_EQ(got.z, want.z);
  }
}

TEST(TzShapes, CurveOutsideTheArraysIsAnEngineFault) {
  auto c = context(1);
  Curves cv;
  for (int k : {0, 4}) {
    try {
      TZDRIVCLAY(c->state, k, cv.t, cv.z, cv.tmax);
      ADD_FAILURE() << "curve " << k << " accepted";
    } catch (const RunAbort& e) {
      EXPECT_EQ(e.status(), kStatusInternal);
      EXPECT_NE(std::string(e.what()).find("TZDRIVCLAY"), std::string::npos);
    }
  }
  std::vector<double> shortT(kTzRows + 5);
  EXPECT_THROW(TZSHAFTSAND(2, 1.0, shortT, cv.z, cv.tmax), RunAbort);  // curve 2 needs 60 rows
  std::vector<double> bigT(kTzRows * 4), bigZ(kTzRows * 4);
  EXPECT_THROW(TZSHAFTSAND(4, 1.0, bigT, bigZ, cv.tmax), RunAbort);  // no t_max for curve 4
  EXPECT_NO_THROW(TZSHAFTSAND(1, 1.0, std::span<double>(cv.t).first(kTzPoints), cv.z, cv.tmax));
}

// Side friction by code from given soil values (psi, pci, inches unless
// said). The adhesion factor is raised to 1 for c below 3.47 psi, which is
// 3.4700000286 in single precision: c = 3.47 is raised, 3.4700001 is not.
TEST(TzShapes, SideFrictionRules) {
  struct Case {
    int us; int code; double z; double gam; double phi; double c; double fs;
    double driven; double drilled;
  };
  const Case cases[] = {
      {1, 1, 120, 0.07, 0, 5.0, 0, 3.2403703492039297, 2.7500000596046448},
      {1, 1, 600, 0.07, 0, 2.0, 0, 4.582575694955841, 1.100000023841858},   // alpha 2.29, not capped
      {1, 3, 120, 0.07, 0, 20.0, 0, 8.050304775850329, 11.000000238418579},
      {1, 1, 12, 0.07, 0, 3.47, 0, 3.47, 1.9085000413656237},
      {1, 1, 12, 0.07, 0, 3.4700001, 0, 1.2169898085577606, 1.9085000963656247},
      {2, 1, 1, 18, 0, 23.99, 0, 23.99, 13.194500285983084},
      {2, 1, 1, 18, 0, 24.0, 0, 11.167258309225195, 13.200000286102295},
      {3, 1, 12, 0.07, 0, 1.0, 0, 0.4786739858690798, 0.550000011920929},  // never raised
      {1, 4, 240, 0.06, 0.6, 0, 0, 6.489262151067213, 12.906167358018958},  // beta(20 ft) 0.896
      {2, 8, 6, 9.5, 0.6, 0, 0, 25.68666268130772, 51.35895715454595},
      {3, 4, 240, 0.06, 0.6, 0, 0, 6.489262151067213, 17.280000686645504},  // beta 1.2
      {1, 4, 12000, 0.06, 0.6, 0, 0, 324.46310755336066, 180.0},           // beta 0.25
      {1, 7, 240, 0.06, 0.5, 4.0, 0, 8.842827079457606, 15.106167405702674},
      {1, 9, 240, 0.06, 0.5, 100.0, 0, 10.000000149011612, 10.000000149011612},
      {1, 5, 240, 0.06, 0.5, 100.0, 7.5, 7.5, 7.5},
      {1, 12, 240, 0.06, 0.5, 100.0, 7.5, 7.5, 7.5},
      {1, 15, 240, 0.06, 0.5, 100.0, 7.5, 7.5, 7.5},
      // No overburden: no division by zero, alpha 0 (raised in inch/pound).
      {3, 2, 240, 0.0, 0.0, 5.0, 0, 0.0, 2.7500000596046448},
      {1, 2, 240, 0.0, 0.0, 0.0, 0, 0.0, 0.0},
      {1, 2, 240, 0.0, 0.0, 2.0, 0, 2.0, 1.100000023841858},
  };
  for (const Case& k : cases) {
    auto c = context(k.us);
    double d = kSentinel, s = kSentinel;
    sideFrictionRules(c->state, k.code, k.z, k.gam, k.phi, k.c, k.fs, d, s);
    SCOPED_TRACE("us " + std::to_string(k.us) + " code " + std::to_string(k.code) + " c " + std::to_string(k.c));
    EXPECT_NEAR(d, k.driven, 1e-13 * std::max(1.0, k.driven));
    EXPECT_NEAR(s, k.drilled, 1e-13 * std::max(1.0, k.drilled));
  }
}

// Nq over the friction angle in degrees (57.296 x phi); drilled-shaft unit
// tip classes at 0.5236 and 0.628 rad, which single precision moves to
// 0.52359998 and 0.62800002: 0.5236 is already the middle class and 0.628
// still is.
TEST(TzShapes, EndBearingFactors) {
  const double perDeg = f32(57.296);
  const std::pair<double, double> nq[] = {{10, 8}, {22.5, 10}, {27.5, 16}, {32.5, 30}, {37.5, 45}, {45, 50}};
  for (const auto& [deg, n] : nq) EXPECT_NEAR(bearingNq(deg / perDeg), n, 1e-12) << deg;

  struct Case { int us; double phi; double unit; };
  const double own = 777.0;  // the unit-system-3 value of the caller
  const Case cases[] = {
      {1, 30.0 * std::numbers::pi / 180.0, f32(0.1)},
      {1, 0.52359997, f32(0.1)},   {1, 0.5236, f32(222.2)},  {1, 0.628, f32(222.2)},
      {1, 0.62800003, f32(555.56)}, {1, 36.0 * std::numbers::pi / 180.0, f32(555.56)},
      {2, 0.5, f32(0.1)},          {2, 0.55, 1530.0},          {2, 0.7, 3830.0},
      {3, 0.5, f32(0.1)},          {3, 0.55, own},             {3, 0.7, own},
  };
  for (const Case& k : cases) {
    auto c = context(k.us);
    EXPECT_EQ(drilledSandTipUnit(c->state, k.phi, own), k.unit) << "us " << k.us << " phi " << k.phi;
  }
}

// ULTSIDETIP on a two-layer profile (inch/pound): ground at X = 12; clay
// (code 1 of the profile) from 12 to 252 with c 5 psi, unit weight 0.07 pci;
// sand from 252 to 612 with phi 0.6 rad, c 1 psi, unit weight 0.04 pci.
struct Profile {
  test::HandContext h{7, 10};  // results report and log for the lookup warnings
  RunContext& c = *h.c;
  explicit Profile(int unitsys) {
    c.state.UNITSYS = unitsys;
    auto& L = c.soil.layers;
    L.LAYCOUNT = 2;
    L.LAYCODE[1] = 1;
    L.LAYCODE[2] = 4;
    L.LAYTOP[1] = 12;
    L.LAYBOT[1] = 252;
    L.LAYTOP[2] = 252;
    L.LAYBOT[2] = 612;
    auto& p = c.soil.prof;
    p.PROFNPT = p.PROFNPTG = 4;
    const double x[] = {12, 252, 252, 612};
    for (int i = 1; i <= 4; ++i) {
      const bool clay = i <= 2;
      p.PROFX[i] = p.PROFGAMX[i] = x[i - 1];
      p.PROFGAM[i] = clay ? 0.07 : 0.04;
      p.PROFSTR[i] = clay ? 5.0 : 1.0;
      p.PROFPHI[i] = clay ? 0.0 : 0.6;
    }
  }
  struct Out {
    int side = -1, tip = -1;
    double fsP = kSentinel, fsS = kSentinel, qP = kSentinel, qS = kSentinel;
  };
  Out run(int code, double x, RunStatus& status) {
    Out o;
    ULTSIDETIP(c, code, x, o.side, o.fsP, o.fsS, o.tip, o.qP, o.qS, status);
    return o;
  }
};

TEST(UltSideTip, DrivenPileAndDrilledShaftInClayAndSand) {
  // At x = 432 (z = 420): average unit weight 24 / 420, overburden 24 psi.
  const double q = 900.2496826171871;  // 24 x Nq(0.6) = 24 x 37.5104
  struct Case {
    int us; int code; double x;
    double fsP, fsS, qP, qS;
  };
  const Case cases[] = {
      // Top of the first layer: z = 1 inch; c 5 and no friction take the clay tip 9c.
      {1, 1, 12, 0.8599476570625983, 2.7500000596046448, 45.0, 45.0},
      {1, 4, 432, 10.815436918445355, 16.831900741085445, q, f32(222.2)},
      {1, 7, 432, 13.264926661228534, 17.381900753006374, q + 9.0, f32(222.2) + 9.0},
      {3, 4, 432, 10.815436918445355, 28.80000114440918, q, q},  // generic units: beta 1.2, tip gamma z Nq
      {1, 6, 432, f32(0.1), f32(0.1), 9.0, 9.0},
      {1, 5, 432, 0.0, 0.0, 9.0, 9.0},
      {1, 12, 432, 0.0, 0.0, 0.0, 0.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE("us " + std::to_string(k.us) + " code " + std::to_string(k.code) + " x " + std::to_string(k.x));
    Profile pr(k.us);
    RunStatus status{0};
    const auto o = pr.run(k.code, k.x, status);
    EXPECT_EQ(status.get(), 0);
    EXPECT_EQ(o.side, 1);
    EXPECT_EQ(o.tip, 1);
    const double tol = 1e-12;
    EXPECT_NEAR(o.fsP, k.fsP, tol * std::max(1.0, k.fsP));
    EXPECT_NEAR(o.fsS, k.fsS, tol * std::max(1.0, k.fsS));
    EXPECT_NEAR(o.qP, k.qP, tol * std::max(1.0, k.qP));
    EXPECT_NEAR(o.qS, k.qS, tol * std::max(1.0, k.qS));
  }
}

TEST(UltSideTip, ProfileValuesAndSpecialSoils) {
  // Side friction and tip resistance given by the profile: flags 0, results 0.
  {
    Profile pr(1);
    for (int i = 3; i <= 4; ++i) {
      pr.c.soil.prof.PROFFS[i] = 2.0;
      pr.c.soil.prof.PROFQT[i] = 300.0;
    }
    RunStatus status{0};
    const auto o = pr.run(4, 432, status);
    EXPECT_EQ(status.get(), 0);
    EXPECT_EQ(o.side, 0);
    EXPECT_EQ(o.tip, 0);
    EXPECT_EQ(o.fsP, 0.0);
    EXPECT_EQ(o.fsS, 0.0);
    EXPECT_EQ(o.qP, 0.0);
    EXPECT_EQ(o.qS, 0.0);
  }
  // c = 0.2 and no friction under a sand code: 9c for both pile types.
  {
    Profile pr(1);
    for (int i = 3; i <= 4; ++i) {
      pr.c.soil.prof.PROFSTR[i] = 0.2;
      pr.c.soil.prof.PROFPHI[i] = 0.0;
    }
    RunStatus status{0};
    const auto o = pr.run(4, 432, status);
    EXPECT_EQ(o.tip, 1);
    EXPECT_NEAR(o.qP, 1.8, 1e-14);
    EXPECT_NEAR(o.qS, 1.8, 1e-14);
  }
  // 36 degrees: the upper drilled-shaft class.
  {
    Profile pr(1);
    for (int i = 3; i <= 4; ++i) pr.c.soil.prof.PROFPHI[i] = 36.0 * std::numbers::pi / 180.0;
    RunStatus status{0};
    const auto o = pr.run(8, 432, status);
    EXPECT_NEAR(o.qP, 1008.0066929870337, 1e-10);
    EXPECT_EQ(o.qS, f32(555.56));
  }
}

TEST(UltSideTip, BeyondTheProfileEndsWithTheLookupStatus) {
  Profile pr(1);
  RunStatus status{0};
  const auto o = pr.run(4, 700, status);
  EXPECT_EQ(status.get(), 25);
  EXPECT_EQ(o.side, 0);
  EXPECT_EQ(o.tip, 0);
  EXPECT_EQ(o.fsP, 0.0);
  EXPECT_EQ(o.qS, 0.0);
  EXPECT_NE(pr.h.text(10).find("THE INPUT MAX. LOAD TRANSFER"), std::string::npos);
}

}  // namespace
}  // namespace kelmo
