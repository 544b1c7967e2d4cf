// The t-z curves along a pile entry and its tip q-w curve, on soil layers and
// piles filled by hand.
#include "soil/axial/tzpile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "run/abort.h"
#include "run/f32.h"
#include "soil/axial/axial_fixture.h"

namespace kelmo {
namespace {

using test::AxialPile;
using Soil = AxialPile::Soil;

const double kPiIn = f32(3.14159);  // the pi of the input conversion
double rad(double deg) { return deg * kPiIn / 180.0; }
double relNear(double got, double want) { return std::fabs(got - want) / std::max(1e-300, std::fabs(want)); }

// One layer 0 - 600 in; pile of 240 in, D 12 in, area 100 in^2.
struct OneLayer {
  AxialPile p;
  std::unique_ptr<AxialWork> w = std::make_unique<AxialWork>();
  RunStatus st;
  OneLayer(int unitsys, int code, int type, const Soil& s, double area = 100.0) : p(unitsys) {
    p.layer(code, 0.0, 600.0, s);
    p.property(1, type, 240.0, 8, 12.0, area, 3e6);
    p.entry(1, 1);
  }
};

// Depths: the ground line twice, then 0.1 in below the ground line, the
// middle and 0.1 in above the bottom of layer 1. Ultimate side friction by
// pile type and code at point 4 (z = 300.05 in), with the shape of the curve.
TEST(TzPile, SideFrictionAndShapesByPileTypeAndCode) {
  const Soil clay{0.04, 5.0, 0.0, 0.01, 0.0, 0.0};
  const Soil sand{0.04, 0.0, 30.0, 0.0, 0.0, 0.0};
  const double z4 = (f32(0.1) + 600.0) / 2.0;  // the middle of the layer below its top point
  const double phi = rad(30.0);
  const double psi4 = 5.0 / (0.04 * z4);                      // below 1: alpha = 0.5 psi^-0.5
  const double beta4 = 1.5 - f32(0.135) * std::sqrt(z4 / 12.0);  // 0.825
  struct Case {
    int type, code;
    Soil soil;
    double tmax4;
    int row;
    double z, tRatio;  // one curve point: movement and t / t_max
  };
  const Case cases[] = {
      {1, 1, clay, 0.5 / std::sqrt(psi4) * 5.0, 6, f32(0.08), 1.0},
      {2, 1, clay, f32(0.55) * 5.0, 2, f32(0.001) * 12.0, f32(0.51)},
      {1, 4, sand, f32(0.8) * 0.04 * z4 * std::tan(phi - f32(0.087)), 10, 2.5, -1.0},
      {2, 4, sand, beta4 * 0.04 * z4, 9, f32(0.016) * 12.0, f32(0.96)},
      {1, 12, Soil{0.04, 0.0, 0.0, 0.0, 3.0, 0.0}, 3.0, 6, f32(0.01) * 12.0, 1.0},  // profile value
  };
  for (const Case& k : cases) {
    SCOPED_TRACE("type " + std::to_string(k.type) + " code " + std::to_string(k.code));
    OneLayer o(1, k.code, k.type, k.soil);
    TZPILECURVES(o.p.c, 1, 1, o.st, *o.w);
    ASSERT_EQ(o.st, 0);
    const AxialWork& w = *o.w;
    EXPECT_TRUE(w.curvesReady);
    ASSERT_EQ(w.npts, 5);
    const double depths[5] = {0.0, 0.0, f32(0.1), z4, 600.0 - f32(0.1)};
    for (int i = 1; i <= 5; ++i) {
      EXPECT_EQ(w.depth(i), depths[i - 1]) << i;
      EXPECT_EQ(w.count(i), 10);
    }
    EXPECT_EQ(w.tmaxList[0], f32(1e-6));
    EXPECT_EQ(w.tmaxList[1], f32(1e-6));
    EXPECT_LT(relNear(w.tmaxList[3], k.tmax4), 1e-12) << w.tmaxList[3] << " vs " << k.tmax4;
    EXPECT_EQ(w.Z(1, 4), 0.0);
    EXPECT_EQ(w.T(1, 4), 0.0);
    EXPECT_DOUBLE_EQ(w.Z(k.row, 4), k.z);
    if (k.tRatio > 0) {
      EXPECT_LT(relNear(w.T(k.row, 4), k.tRatio * k.tmax4), 1e-12);
    } else {
      // Driven pile in sand: hyperbola with Ei from the friction angle in
      // degrees (30 degrees of input, radians and back: 29.9998).
      const double deg = phi * 180.0 / f32(3.1416);
      EXPECT_DOUBLE_EQ(w.phiList[3], deg);
      const double ei = 6000.0 + f32(1333.3) * (deg - 28.0);
      EXPECT_LT(relNear(w.T(10, 4), 2.5 / (2.5 / k.tmax4 + 144.0 / ei)), 1e-12);
    }
    EXPECT_EQ(w.D, 12.0);
    EXPECT_EQ(w.nsect, 1);
    EXPECT_EQ(w.secBound[0], 0.0);
    EXPECT_EQ(w.secBound[1], 240.0);
    EXPECT_EQ(w.secEA[0], 3e8);
    EXPECT_EQ(w.secEA[1], 3e8);
  }
}

// A code or pile type without a t-z shape gives a zero curve, not the
// values left in the arrays.
TEST(TzPile, NoShapeGivesZeroCurve) {
  struct Case { int type, code; };
  for (const Case& k : {Case{1, 15}, Case{3, 1}}) {
    OneLayer o(1, k.code, k.type, Soil{0.04, 5.0, 0.0, 0.01, 0.0, 0.0});
    std::fill(o.w->t.begin(), o.w->t.end(), -99.0);
    std::fill(o.w->z.begin(), o.w->z.end(), -99.0);
    TZPILECURVES(o.p.c, 1, 1, o.st, *o.w);
    ASSERT_EQ(o.st, 0);
    for (int p = 1; p <= o.w->npts; ++p)
      for (int r = 1; r <= kTzPoints; ++r) {
        EXPECT_EQ(o.w->T(r, p), 0.0);
        EXPECT_EQ(o.w->Z(r, p), 0.0);
      }
  }
}

// Metre/kN: points 0.00254 m inside every layer, the first ones measured
// from the entry's ground line (head 1.0 m, ground 0.5 m below it).
TEST(TzPile, DepthListOfTwoLayersInMetres) {
  AxialPile p(2);
  p.layer(1, 0.0, 5.0, Soil{9.0, 30.0, 0.0, 0.01, 0.0, 0.0});
  p.layer(3, 5.0, 12.0, Soil{9.0, 60.0, 0.0, 0.005, 0.0, 0.0});
  p.property(1, 1, 8.0, 10, 0.6, 0.28, 2e7);
  p.entry(1, 1, 1.0, 0.5);
  auto w = std::make_unique<AxialWork>();
  RunStatus st;
  TZPILECURVES(p.c, 1, 1, st, *w);
  ASSERT_EQ(st, 0);
  const double d = f32(0.00254);
  const double want[8] = {1.5, 1.5, 1.5 + d, (1.5 + d + 5.0) / 2.0, 5.0 - d, 5.0 + d, (5.0 + d + 12.0) / 2.0,
                          12.0 - d};
  ASSERT_EQ(w->npts, 8);
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(w->depth(i), want[i - 1]) << i;
  // Driven pile in clay, metre movements of the fixed shape.
  EXPECT_EQ(w->Z(6, 7), f32(0.002032));
  EXPECT_EQ(w->T(6, 7), w->tmaxList[6]);
}

// Tip curves: ultimate tip load (a force) and shape by tip code and pile
// type; inch/pound unless said, tip at 240 in, D 12 in, tip area 100 in^2.
TEST(TzPile, TipCurveByCodeAndPileType) {
  const Soil clay{0.04, 5.0, 0.0, 0.01, 0.0, 0.0};
  {  // Driven pile in clay: parabola up to 9 c A at 8 eps50 D.
    OneLayer o(1, 1, 1, clay);
    QWTIPCURVE(o.p.c, 1, 1, 1.0, o.st, *o.w);
    ASSERT_EQ(o.st, 0);
    const AxialWork& w = *o.w;
    EXPECT_TRUE(w.tipReady);
    EXPECT_EQ(w.tipCount, 10);
    EXPECT_EQ(w.tipW[0], 0.0);
    EXPECT_EQ(w.tipQ[0], 0.0);
    const double Q = 9.0 * 5.0 * 100.0, wf = 8.0 * 0.01 * 12.0;
    EXPECT_NEAR(w.tipW[8], wf, 1e-12);
    EXPECT_NEAR(w.tipW[9], 10.0 * wf, 1e-11);
    EXPECT_NEAR(w.tipW[1], wf / 8.0, 1e-12);
    EXPECT_NEAR(w.tipQ[1], Q * std::sqrt(1.0 / 8.0), 1e-9);
    EXPECT_NEAR(w.tipQ[4], Q * std::sqrt(4.0 / 8.0), 1e-9);
    EXPECT_EQ(w.tipQ[8], Q);
    EXPECT_EQ(w.tipQ[9], Q);
    // Pulled upward: tip area 1e-4.
    QWTIPCURVE(o.p.c, 1, 1, -1.0, o.st, *o.w);
    EXPECT_NEAR(o.w->tipQ[9], 45.0 * f32(1e-4), 1e-15);
  }
  {  // Driven pile in sand: Nq gamma h A, exponent 0.333 at 35 degrees,
     // capped at the ultimate load past 0.05 D.
    OneLayer o(1, 4, 1, Soil{0.04, 0.0, 35.0, 0.0, 0.0, 0.0});
    QWTIPCURVE(o.p.c, 1, 1, 1.0, o.st, *o.w);
    ASSERT_EQ(o.st, 0);
    // 35 degrees of input through the single-precision pi and 57.296 is
    // 35.0001 degrees: Nq = 40 + 10 (deg - 35) / 5.
    const double deg = f32(57.296) * rad(35.0);
    ASSERT_GT(deg, 35.0);
    const double Q = (40.0 + 10.0 * (deg - 35.0) / 5.0) * 0.04 * 240.0 * 100.0;
    const AxialWork& w = *o.w;
    EXPECT_EQ(w.tipW[3], f32(0.01));
    EXPECT_LT(relNear(w.tipQ[3], Q * std::pow(f32(0.01) / (f32(0.05) * 12.0), f32(0.333))), 1e-9);
    EXPECT_LT(relNear(w.tipQ[8], Q), 1e-9);  // w 0.8 > 0.6: capped
    EXPECT_LT(relNear(w.tipQ[9], Q), 1e-9);
  }
  // Drilled shaft in sand: the unit tip resistance by friction angle times
  // the tip area (also the 0.1 below 30 degrees), shape 1.46 Q at 0.1 D.
  struct Shaft { int us; double phi; double unitQ; };
  const Shaft shafts[] = {
      {1, 25.0, f32(0.1)}, {1, 32.0, f32(222.2)}, {1, 36.0, f32(555.56)},
      {2, 25.0, f32(0.1)}, {2, 32.0, 1530.0},     {2, 36.0, 3830.0},
      {3, 32.0, 0.0},  // generic units keep the profile's (zero) value
  };
  for (const Shaft& s : shafts) {
    SCOPED_TRACE("us " + std::to_string(s.us) + " phi " + std::to_string(s.phi));
    OneLayer o(s.us, 4, 2, Soil{0.04, 0.0, s.phi, 0.0, 0.0, 0.0});
    QWTIPCURVE(o.p.c, 1, 1, 1.0, o.st, *o.w);
    ASSERT_EQ(o.st, 0);
    EXPECT_DOUBLE_EQ(o.w->tipQ[9], f32(1.46) * s.unitQ * 100.0);
    EXPECT_DOUBLE_EQ(o.w->tipW[9], f32(0.1) * 12.0);
  }
  {  // Drilled shaft in clay: 9 c A on the clay shape.
    OneLayer o(1, 1, 2, clay);
    QWTIPCURVE(o.p.c, 1, 1, 1.0, o.st, *o.w);
    EXPECT_DOUBLE_EQ(o.w->tipQ[5], f32(0.90) * 4500.0);
  }
  {  // A pile type without shapes: no tip resistance.
    OneLayer o(1, 1, 3, clay);
    QWTIPCURVE(o.p.c, 1, 1, 1.0, o.st, *o.w);
    ASSERT_EQ(o.st, 0);
    for (double q : o.w->tipQ) EXPECT_EQ(q, 0.0);
    EXPECT_EQ(o.w->tipW[9], 5.0);
  }
  {  // Default movements in metres in the metre/kN system.
    OneLayer o(2, 4, 1, Soil{9.0, 0.0, 35.0, 0.0, 0.0, 0.0}, 0.1);
    QWTIPCURVE(o.p.c, 1, 1, 1.0, o.st, *o.w);
    EXPECT_EQ(o.w->tipW[9], 5.0 * f32(0.0254));
    EXPECT_EQ(o.w->tipW[1], f32(0.0001) * f32(0.0254));
  }
}

// The exponent of a driven pile's sand tip curve comes from the friction
// angle at the tip (40 degrees: 0.25), not from the deepest t-z point (30
// degrees in the layer below: 0.5). A tip on a layer bottom takes the code
// of the layer below.
TEST(TzPile, SandTipExponentFromTheTipAndTipCodeAtABoundary) {
  AxialPile p;
  p.layer(4, 0.0, 300.0, Soil{0.04, 0.0, 40.0, 0.0, 0.0, 0.0});
  p.layer(4, 300.0, 600.0, Soil{0.04, 0.0, 30.0, 0.0, 0.0, 0.0});
  p.property(1, 1, 240.0, 8, 12.0, 100.0, 3e6);
  p.entry(1, 1);
  auto w = std::make_unique<AxialWork>();
  RunStatus st;
  QWTIPCURVE(p.c, 1, 1, 1.0, st, *w);
  ASSERT_EQ(st, 0);
  const double Q = 50.0 * 0.04 * 240.0 * 100.0;
  EXPECT_LT(relNear(w->tipQ[2], Q * std::pow(f32(0.005) / (f32(0.05) * 12.0), 0.25)), 1e-9);

  AxialPile b;
  b.layer(1, 0.0, 240.0, Soil{0.04, 5.0, 0.0, 0.01, 0.0, 0.0});
  b.layer(4, 240.0, 600.0, Soil{0.04, 0.0, 35.0, 0.0, 0.0, 0.0});
  b.property(1, 1, 240.0, 8, 12.0, 100.0, 3e6);
  b.entry(1, 1);
  QWTIPCURVE(b.c, 1, 1, 1.0, st, *w);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(w->tipW[9], 5.0);  // sand movements, not the clay parabola
}

// A driven pile in clay without a strain (no default for stiff clay in
// generic units) stops with 32; without strength with 33; a drilled shaft
// there has no check.
TEST(TzPile, TipChecksOfTheClayParabola) {
  const std::string e50 =
      "\n                             **** WARNING ****\n     THE VALUE OF E50 AT TIP OF PILE IS EQUAL TO ZERO, LS "
      "CURVE\n";
  const std::string coh =
      "\n                             **** WARNING ****\n     THE VALUE OF COHESION AT TIP OF PILE IS EQUAL TO ZERO, "
      "LS CURVE\n";
  struct Case { int us, code, type; double c; int status; std::string text; };
  const Case cases[] = {
      {3, 10, 1, 5.0, 32, e50},
      {1, 1, 1, 0.0, 33, coh},
      {1, 1, 2, 0.0, 0, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.status);
    OneLayer o(k.us, k.code, k.type, Soil{0.04, k.c, 0.0, 0.0, 0.0, 0.0});
    QWTIPCURVE(o.p.c, 1, 1, 1.0, o.st, *o.w);
    EXPECT_EQ(o.st, k.status);
    EXPECT_EQ(o.w->tipReady, k.status == 0);
    EXPECT_EQ(o.p.h.text(test::kRecResults), k.text);
    EXPECT_EQ(o.p.h.t.read(test::kRecLog), k.text);
  }
}

// Bad input and lookups beyond the profile end the routines with a status.
TEST(TzPile, FailuresEndWithAStatus) {
  {  // No axial stiffness.
    AxialPile p;
    p.layer(1, 0.0, 600.0, Soil{0.04, 5.0, 0.0, 0.01, 0.0, 0.0});
    p.property(1, 1, 240.0, 8, 12.0, 100.0, 0.0);
    p.entry(1, 1);
    auto w = std::make_unique<AxialWork>();
    RunStatus st;
    TZPILECURVES(p.c, 1, 1, st, *w);
    EXPECT_EQ(st, kStatusInputData);
    EXPECT_FALSE(w->curvesReady);
    EXPECT_NE(p.h.text(test::kRecLog).find("PILE PROPERTY 1, SECTION 1: THE AXIAL STIFFNESS (AREA x MODULUS) AT "
                                           "ITS TOP IS NOT POSITIVE"),
              std::string::npos);
  }
  {  // The tip lies below the soil profile: the strength lookup fails.
    AxialPile p;
    p.layer(1, 0.0, 100.0, Soil{0.04, 5.0, 0.0, 0.01, 0.0, 0.0});
    p.property(1, 1, 240.0, 8, 12.0, 100.0, 3e6);
    p.entry(1, 1);
    auto w = std::make_unique<AxialWork>();
    RunStatus st;
    TZPILECURVES(p.c, 1, 1, st, *w);
    ASSERT_EQ(st, 0);
    QWTIPCURVE(p.c, 1, 1, 1.0, st, *w);
    EXPECT_EQ(st, 23);
    EXPECT_FALSE(w->tipReady);
  }
}

}  // namespace
}  // namespace kelmo
