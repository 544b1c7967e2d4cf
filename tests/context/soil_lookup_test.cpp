// Soil-profile lookups: the point, interval and average rules at layer
// boundaries, the warnings and statuses beyond the profile, the default
// modulus by strength class and the z/D tables.
#include "context/soil_lookup.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <thread>
#include <vector>

#include "run/hand_context.h"
#include "run/f32.h"
#include "run/tables.h"

namespace kelmo {
namespace {

using test::HandContext;

constexpr int kRes = 7;   // results report (unit 16) in the run-file list
constexpr int kLog = 10;  // log (unit 10)

struct Layer {
  int code;
  double top, bot;
  SoilValues vt, vb;
};

// Two elastic-subgrade layers (code 12 keeps every property) meeting at 120:
// 0-120 and 120-240, with the value column of a property given at the four
// points; the other properties are 0.
void twoLayers(RunContext& c, int prop, std::array<double, 4> v) {
  SoilIn& in = c.input.SOILIN;
  in.NLAYERS = 2;
  in.layer.assign(2, SoilLayerIn{});
  for (int l = 0; l < 2; ++l) {
    SoilLayerIn& s = in.layer[static_cast<std::size_t>(l)];
    s.LAYCODE = 12;
    s.xTop = 120.0 * l;
    s.xBot = 120.0 * (l + 1);
    s.top[static_cast<std::size_t>(prop)] = v[static_cast<std::size_t>(2 * l)];
    s.bot[static_cast<std::size_t>(prop)] = v[static_cast<std::size_t>(2 * l + 1)];
  }
  buildSoilTables(c.soil, c.input.SOILIN, c.num.pi);
}

std::string warning(const std::string& number, const std::string& t1, const std::string& t2) {
  return "\n                             **** WARNING ****\n     THE VALUE OF X =" + number + t1 + "\n     " + t2 +
         "\n";
}

TEST(SoilLookup, PointRuleMeanAndLowerValueAtBoundaries) {
  struct Case {
    std::array<double, 4> k;
    double x, kval;
  };
  const Case cases[] = {
      {{50, 100, 300, 400}, 120.0, 200.0},  // mean at the boundary
      {{50, 0, 300, 400}, 120.0, 300.0},    // upper value 0: the lower one
      {{50, 100, -5, 400}, 120.0, 100.0},   // a negative value counts as not given
      {{50, 100, 300, 400}, 60.0, 75.0},    // linear inside a layer
      {{50, 100, 300, 400}, 240.0, 400.0},  // the last depth
      {{50, 100, 300, 400}, -12.0, 45.0},   // above the first point: extrapolated
      {{50, 100, 300, 400}, 240.5, 0.0},    // beyond: 0 without a message
  };
  for (const Case& k : cases) {
    HandContext h({kRes, kLog});
    twoLayers(*h.c, sp::kK, k.k);
    EXPECT_DOUBLE_EQ(SOILKVAL(h.c->soil.prof, k.x), k.kval) << "x = " << k.x;
    EXPECT_EQ(h.text(kRes), "");
  }

  // Cohesion at a boundary: the lower layer's top value unless it is not given.
  HandContext h;
  RunStatus st;
  twoLayers(*h.c, sp::kStrength, {5, 10, 30, 40});
  EXPECT_DOUBLE_EQ(SOILCOH(*h.c, 120.0, st), 30.0);
  twoLayers(*h.c, sp::kStrength, {5, 10, 1e-21, 40});
  EXPECT_DOUBLE_EQ(SOILCOH(*h.c, 120.0, st), 10.0);
  EXPECT_EQ(st, 0);
}

TEST(SoilLookup, IntervalRuleTakesTheLowerLayerAtABoundary) {
  HandContext h({kRes, kLog});
  RunStatus st;
  twoLayers(*h.c, sp::kFs, {1, 2, 3, 5});
  EXPECT_DOUBLE_EQ(SOILFSMAX(*h.c, 120.0, st), 3.0);
  EXPECT_DOUBLE_EQ(SOILFSMAX(*h.c, 180.0, st), 4.0);
  EXPECT_DOUBLE_EQ(SOILFSMAX(*h.c, 240.0, st), 5.0);
  EXPECT_DOUBLE_EQ(SOILFSMAX(*h.c, -60.0, st), 0.5);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(h.text(kRes), "");
}

TEST(SoilLookup, BeyondTheProfileWarnsAndSetsTheStatus) {
  struct Case {
    const char* name;
    int prop;
    double (*f)(RunContext&, double, RunStatus&);
    int status;
    std::string warn;
    bool log;
    std::string prefix = "";  // the free-form line ahead of the warning (results report only)
  };
  // 251 prints as 0.3E+03 under E9.1 and 0.25E+03 under E9.2.
  const std::string number1 = "  0.3E+03", number2 = " 0.25E+03";
  const Case cases[] = {
      {"SOILGAMAVG", sp::kGamma, SOILGAMAVG, 22,
       warning(number2, "IS BEYOND THE EXTENT OF", "THE INPUT CURVE FOR UNIT WEIGHT"), true},
      {"SOILCOH", sp::kStrength, SOILCOH, 23, warning(number1, " IS BEYOND THE EXTENT OF", "THE INPUT STRENGTH CURVE"),
       true},
      {"SOILPHI", sp::kPhi, SOILPHI, 24, warning(number1, " IS BEYOND THE EXTENT OF", "THE INPUT PHI CURVE"), true},
      {"SOILFSMAX", sp::kFs, SOILFSMAX, 25,
       warning(number2, " IS BEYOND THE EXTENT OF", "THE INPUT MAX. LOAD TRANSFER"), true,
       "   2.51000000E+02 4   2.40000000E+02\n"},
      {"SOILQTMAX", sp::kQt, SOILQTMAX, 26,
       warning(number2, "IS BEYOND THE EXTENT OF", "THE INPUT MAX. LOAD TRANSFER"), true},
      {"SOILBPHI", sp::kPhi, SOILBPHI, 27,
       warning(number2, "IS BEYOND THE EXTENT OF", "THE INPUT STRENGTH CURVE, BPHI"), true},
      {"SOILSTRLAY", sp::kStrength, SOILSTRLAY, 0,
       warning(number2, "IS BEYOND THE EXTENT OF THE", "INPUT CURVE FOR STRENGTH"), false},
  };
  for (const Case& k : cases) {
    HandContext h({kRes, kLog});
    RunStatus st;
    twoLayers(*h.c, k.prop, {1, 1, 1, 1});
    const double v = k.f(*h.c, 251.0, st);
    EXPECT_EQ(st, k.status) << k.name;
    // Beyond the curve the strength average holds the last value.
    EXPECT_DOUBLE_EQ(v, k.status == 0 ? 1.0 : 0.0) << k.name;
    h.c->units.closeAll();
    EXPECT_EQ(h.t.read(kRes), k.prefix + k.warn) << k.name;
    EXPECT_EQ(h.t.read(kLog), k.log ? k.warn : "") << k.name;
  }
}

TEST(SoilLookup, WarningsFromParallelPilesComeOutWhole) {
  HandContext h({kRes, kLog});
  RunStatus st;
  twoLayers(*h.c, sp::kPhi, {1, 1, 1, 1});
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 20; ++i) SOILPHI(*h.c, 251.0, st);
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(st, 24);
  const std::string one = warning("  0.3E+03", " IS BEYOND THE EXTENT OF", "THE INPUT PHI CURVE");
  std::string all;
  for (int i = 0; i < 160; ++i) all += one;
  EXPECT_EQ(h.text(kRes), all);
}

TEST(SoilLookup, AverageRuleFromTheGroundSurface) {
  HandContext h({kRes, kLog});
  RunContext& c = *h.c;
  RunStatus st;
  twoLayers(c, sp::kGamma, {0.05, 0.05, 0.03, 0.05});
  EXPECT_NEAR(SOILGAMAVG(c, 180.0, st), (0.05 * 120.0 + 30.0 * (0.06 + 60.0 * 0.02 / 120.0)) / 180.0, 1e-15);
  EXPECT_NEAR(SOILGAMAVG(c, 240.0, st), (0.05 * 120.0 + 0.04 * 120.0) / 240.0, 1e-15);
  EXPECT_DOUBLE_EQ(SOILGAMAVG(c, -1.0, st), 0.0);  // above the ground surface
  // Just below the surface: the first positive unit weight of the curve.
  twoLayers(c, sp::kGamma, {0.0, 0.04, 0.03, 0.05});
  EXPECT_DOUBLE_EQ(SOILGAMAVG(c, 5e-7, st), 0.04);

  twoLayers(c, sp::kStrength, {10, 10, 20, 40});
  EXPECT_DOUBLE_EQ(SOILSTRLAY(c, 180.0, st), (10.0 * 120.0 + 60.0 / 2.0 * (40.0 + 60.0 * 20.0 / 120.0)) / 180.0);
  EXPECT_DOUBLE_EQ(SOILSTRLAY(c, 0.0, st), 10.0);  // the point rule at the surface
  // Beyond the curve: the last value held below it.
  EXPECT_DOUBLE_EQ(SOILSTRLAY(c, 300.0, st), (10.0 * 120.0 + 30.0 * 120.0 + 40.0 * 60.0) / 300.0);
  EXPECT_EQ(st, 0);
}

TEST(SoilLookup, DefaultModulusByStrengthClass) {
  struct Case {
    int unitsys;
    double k, strength, x, expected;
  };
  const Case cases[] = {
      {1, 0.0, 2.0, 60.0, 50.0},      {1, 0.0, 3.47, 60.0, 50.0},   {1, 0.0, 6.9, 60.0, 100.0},
      {1, 0.0, 6.95, 60.0, 500.0},    {1, 0.0, 20.0, 60.0, 1000.0}, {1, 0.0, 30.0, 60.0, 2000.0},
      {2, 0.0, 20.0, 60.0, 13575.0},  {2, 0.0, 60.0, 60.0, 135750.0},
      {1, 75.0, 2.0, 60.0, 75.0},     // a given k stands
      {1, 0.0, 2.0, -1.0, 0.0},       // above the first point
      {3, 0.0, 30.0, 60.0, 2000.0},   // generic units: the values as they are
  };
  for (const Case& k : cases) {
    HandContext h({kRes, kLog});
    RunContext& c = *h.c;
    c.state.UNITSYS = k.unitsys;
    twoLayers(c, sp::kK, {k.k, k.k, k.k, k.k});
    for (SoilLayerIn& l : c.input.SOILIN.layer) l.top[sp::kStrength] = l.bot[sp::kStrength] = k.strength;
    buildSoilTables(c.soil, c.input.SOILIN, c.num.pi);
    EXPECT_DOUBLE_EQ(SOILKDEF(c, k.x), k.expected) << k.unitsys << " " << k.strength;
  }

  // Beyond the profile: the default of a zero strength and the strength
  // warning on both units, without a status.
  HandContext h({kRes, kLog});
  twoLayers(*h.c, sp::kK, {0, 0, 0, 0});
  EXPECT_DOUBLE_EQ(SOILKDEF(*h.c, 251.0), 50.0);
  h.c->state.UNITSYS = 2;
  EXPECT_DOUBLE_EQ(SOILKDEF(*h.c, 251.0), 13575.0);
  const std::string w = warning("  0.3E+03", " IS BEYOND THE EXTENT OF", "THE INPUT STRENGTH CURVE");
  h.c->units.closeAll();
  EXPECT_EQ(h.t.read(kRes), w + w);
  EXPECT_EQ(h.t.read(kLog), w + w);
}

TEST(SoilLookup, EmptyProfileCountsAsBeyond) {
  HandContext h({kRes, kLog});
  RunStatus st;
  EXPECT_DOUBLE_EQ(SOILKVAL(h.c->soil.prof, 10.0), 0.0);
  EXPECT_DOUBLE_EQ(SOILFSMAX(*h.c, 0.0, st), 0.0);
  EXPECT_EQ(st, 25);
  st = 0;
  EXPECT_DOUBLE_EQ(SOILGAMAVG(*h.c, 0.0, st), 0.0);
  EXPECT_EQ(st, 22);
}

TEST(SoilLookup, ZeroThicknessLayersGiveNoNaN) {
  HandContext h;
  RunContext& c = *h.c;
  RunStatus st;
  // A first layer of no thickness at 10, then 10-20.
  SoilIn& in = c.input.SOILIN;
  in.NLAYERS = 2;
  in.layer.assign(2, SoilLayerIn{});
  in.layer[0] = {12, 10.0, 10.0, {}, {}};
  in.layer[1] = {12, 10.0, 20.0, {}, {}};
  in.layer[0].top[sp::kK] = 4.0;
  in.layer[0].bot[sp::kK] = 6.0;
  in.layer[1].top[sp::kK] = 8.0;
  in.layer[1].bot[sp::kK] = 8.0;
  in.layer[1].top[sp::kFs] = in.layer[1].bot[sp::kFs] = 2.0;
  buildSoilTables(c.soil, c.input.SOILIN, c.num.pi);
  EXPECT_DOUBLE_EQ(SOILKVAL(c.soil.prof, 5.0), 5.0);  // above the layer: its two points as one boundary
  EXPECT_DOUBLE_EQ(SOILFSMAX(c, 5.0, st), 0.0);
  EXPECT_DOUBLE_EQ(SOILGAMAVG(c, 15.0, st), 0.0);
  EXPECT_EQ(st, 0);
}

TEST(SoilLookup, DepthOverDiameterTables) {
  HandContext h;
  RunContext& c = *h.c;
  // Pile entry 1: property 1, one section of diameter 10 from the head at 0.
  c.piles.PILETAB.PROPNO[1] = 1;
  c.piles.PILEPROPS.PLENGTH[1] = 200.0;
  c.piles.PILEPROPS.NSECT[1] = 1;
  Section& s = c.piles.SECTTAB(1, 1);
  s.SFROM = 0.0;
  s.STO = 200.0;
  s.SDIAM = {10.0, 10.0};
  c.soil.py.PILEZOFF[1] = 5.0;  // ground surface 5 below the head
  struct Case {
    double r, as, ac;
  };
  const Case cases[] = {
      {2.5, f32(0.55) + (f32(0.59) - f32(0.55)) * 0.5, f32(0.3)},
      {7.0, f32(0.6), f32(0.3)},
      {-1.0, f32(0.223) - (f32(0.46) - f32(0.223)), f32(0.2) - (f32(0.29) - f32(0.2))},
      {0.5, f32(0.223) + (f32(0.46) - f32(0.223)) * 0.5, f32(0.2) + (f32(0.29) - f32(0.2)) * 0.5},
  };
  for (const Case& k : cases) {
    const double x = 5.0 + 10.0 * k.r;
    EXPECT_NEAR(ZDTABAS(c.piles, c.soil.py, 1, 1, x), k.as, 1e-15) << k.r;
    EXPECT_NEAR(ZDTABAC(c.piles, c.soil.py, 1, 1, x), k.ac, 1e-15) << k.r;
  }
  EXPECT_NEAR(ZDTABAS(c.piles, c.soil.py, 1, 1, 30.0), 0.57, 1e-7);
  EXPECT_NEAR(ZDTABAS(c.piles, c.soil.py, 1, 1, -5.0), -0.014, 1e-7);
  EXPECT_NEAR(ZDTABAC(c.piles, c.soil.py, 1, 1, 10.0), 0.245, 1e-7);

  const std::array<double, 10> zd = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  const std::array<double, 10> co = {0, 1, 2, 3, 4, 5, 6, 7, 8, 8};
  EXPECT_DOUBLE_EQ(ZDTABUSER(c.piles, c.soil.py, 1, 1, 5.0 + 35.0, co, zd), 3.5);
  EXPECT_DOUBLE_EQ(ZDTABUSER(c.piles, c.soil.py, 1, 1, 5.0 + 200.0, co, zd), 8.0);  // last segment, flat
  // A repeated abscissa gives no division by zero.
  const std::array<double, 10> zd2 = {1, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_DOUBLE_EQ(ZDTABUSER(c.piles, c.soil.py, 1, 1, 5.0, co, zd2), 0.0);

  // A property without a positive diameter: the deepest value, not NaN.
  s.SDIAM = {0.0, 0.0};
  EXPECT_DOUBLE_EQ(ZDTABAS(c.piles, c.soil.py, 1, 1, 30.0), f32(0.6));
  EXPECT_DOUBLE_EQ(ZDTABUSER(c.piles, c.soil.py, 1, 1, 30.0, co, zd), 8.0);
}

}  // namespace
}  // namespace kelmo
