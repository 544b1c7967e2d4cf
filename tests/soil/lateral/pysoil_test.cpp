// The p-y dispatcher and the builder frame: modes, passes, multipliers,
// reduction factors, soil movement, layers and the ground surface.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run/f32.h"
#include "soil/lateral/py_hand.h"
#include "soil/lateral/softclay.h"

namespace kelmo::test {
namespace {

const double kThird = f32(1.0 / 3.0);
const double kY50 = 2.5 * f32(0.02) * 12.0;  // soft clay, c = 2 psi, b = 12 in

double softPu(double z, double b = 12.0) { return 2.0 * b * std::min(3.0 + 0.03 * z / 2.0 + 0.5 * z / b, 9.0); }
double softP(double z, double yv, double b = 12.0) {  // static, below 8 y50
  const double y50 = 2.5 * f32(0.02) * b;
  return 0.5 * softPu(z, b) * std::pow(yv / y50, kThird);
}

// Pile of 120 in in 12 increments, b = 12 in, head at X = 0; soft clay.
struct Pile : PyHand {
  explicit Pile(double groundoff = 0.0, std::vector<PyLayer> ls = {}) {
    property(120.0, 12, 12.0);
    pile(1, 0.0, groundoff);
    if (ls.empty()) ls = {{.code = 1, .top = -50.0, .bot = 240.0, .c = 2.0, .gam = 0.03}};
    layers(ls);
    mesh(1);
  }
  void run() {
    PyArgs a = args(1);
    PYSOIL(c, a);
  }
};

TEST(PySoil, HeadAboveTheGroundSurface) {
  Pile s(25.0);  // ground 25 in below the head
  s.p.fill(99.0);
  s.Es.fill(99.0);
  s.y.fill(kY50);
  s.run();
  for (int i = 1; i <= 3; ++i) {  // X = 0, 10, 20
    EXPECT_EQ(s.Es[static_cast<std::size_t>(i)], 0.0) << i;
    EXPECT_EQ(s.p[static_cast<std::size_t>(i)], 99.0) << i;
  }
  // Node 4 at X = 30 lies 5 in below the ground.
  EXPECT_NEAR(s.p[4], -softP(5.0, kY50), 1e-12);
  EXPECT_EQ(s.c.soil.py.PILEZOFF[1], 25.0);
}

TEST(PySoil, TinyDeflectionTakesK0WithoutMultipliersOrFactors) {
  Pile s;
  s.c.input.PMULTTAB.PMULT[0] = 0.5;
  s.c.input.PMULTTAB.YMULT[0] = 2.0;
  s.c.state.REDFACOPT = 1;
  s.c.piles.PILETAB.RFLSET[1] = 1;
  s.c.input.REDFACSET.RFNSET = 1;
  s.c.input.REDFACSET.set.resize(1);
  auto& set = s.c.input.REDFACSET.set[0];
  set.RFNPT = 2;
  set.RFDEPTH = {-100.0, 500.0};
  set.RFPFAC = {0.6, 0.6};
  set.RFYFAC = {0.8, 0.8};
  s.y[6] = 0.0;
  s.y[7] = 1e-15;
  s.y[8] = kY50;
  s.run();
  SoftClayCurve cv;
  cv.c = 2.0;
  cv.e50 = f32(0.02);
  cv.set(12.0, 0.03, 50.0, 50.0, true);
  EXPECT_NEAR(s.Es[6], cv.k0, 1e-9 * cv.k0);
  EXPECT_EQ(s.p[6], 0.0);
  cv.set(12.0, 0.03, 60.0, 60.0, true);
  EXPECT_NEAR(s.Es[7], cv.k0, 1e-9 * cv.k0);
  // Above 1e-14: p multiplied by PMULT and fp; Es by PMULT/YMULT and fp/fy.
  const double pk = softP(70.0, kY50);
  EXPECT_NEAR(s.p[8], -pk * 0.5 * 0.6, 1e-12);
  EXPECT_NEAR(s.Es[8], pk * 0.5 / kY50 / 2.0 * 0.6 / 0.8, 1e-9);
}

TEST(PySoil, SoilMovementKeepsItsDirection) {
  struct Case {
    int dim;
    double y, ys;
    double yRel;  // expected relative displacement
    int sign;     // expected sign of p
  };
  for (const Case& k : {Case{2, 0.5, 0.5, 0.0, 1}, Case{2, 0.2, 0.5, 0.3, 1}, Case{2, 0.8, 0.5, 0.3, -1},
                        Case{2, 0.0, -0.5, 0.5, -1}, Case{2, -0.9, -0.5, 0.4, 1}, Case{3, 0.2, 0.5, 0.3, 1},
                        Case{3, 0.8, 0.5, 0.3, -1}}) {
    SCOPED_TRACE(std::to_string(k.dim) + " " + std::to_string(k.y) + " " + std::to_string(k.ys));
    Pile s;
    s.c.state.ANALDIM = k.dim;
    s.c.input.SMOVIN.SMNPT = 2;
    s.y[7] = k.y;
    s.ys1[7] = k.ys;
    s.run();
    const double pk = k.yRel > 0.0 ? softP(60.0, k.yRel) : 0.0;
    EXPECT_NEAR(s.p[7], k.sign * pk, 1e-12);
    EXPECT_NEAR(s.Esys[7], s.Es[7] * (k.dim == 2 ? k.ys : std::fabs(k.ys)), 1e-12);
  }
  // Space analysis with both deflection components: the length of the
  // vector difference; the reaction acts against it.
  Pile s;
  s.c.input.SMOVIN.SMNPT = 2;
  s.y[7] = 0.3;
  s.y2[7] = 0.4;
  s.ys1[7] = -0.3;
  s.ys2[7] = 0.4;  // relative displacement (0.6, 0)
  PyArgs a = s.args(1);
  a.y2 = s.y2;
  PYSOIL(s.c, a);
  EXPECT_NEAR(s.p[7], -softP(60.0, 0.6), 1e-12);
  EXPECT_NEAR(s.Esys[7], s.Es[7] * 0.5, 1e-12);
}

TEST(PySoil, TipOnlyLayerIsSkippedInAnalysisOnly) {
  // Layer 2 starts at the tip (X = 120): it holds the tip node alone. Both
  // layers have the same strength (the strength lookup takes the lower
  // layer's value at a boundary); layer 2 is code 13 with J = 0.1, so its
  // curve differs from layer 1's soft clay with J = 0.5.
  const std::vector<PyLayer> ls = {{.code = 1, .top = 0.0, .bot = 120.0, .c = 2.0, .gam = 0.03},
                                   {.code = 13, .top = 120.0, .bot = 240.0, .c = 2.0, .gam = 0.03, .prm = 0.1}};
  for (int outmode : {0, 1}) {
    Pile s(0.0, ls);
    ASSERT_EQ(s.c.piles.LAYNODES.first(2, 1), 13);
    ASSERT_EQ(s.c.piles.LAYNODES.last(2, 1), 13);
    ASSERT_EQ(s.c.piles.LAYNODES.last(1, 1), 13);
    s.c.state.PYOUTMODE = outmode;
    s.y[13] = kY50;
    s.run();
    if (outmode == 0) {
      EXPECT_NEAR(s.p[13], -0.5 * softPu(120.0), 1e-12);  // layer 1's curve: 0.5 x 9 c b
    } else {
      // Layer 2's curve with the stored equivalent depth (never computed
      // outside analysis: zeq = 0 + X - top = 0): pu = c b (3 + gam z / c).
      EXPECT_NEAR(s.p[13], -0.5 * 24.0 * (3.0 + 0.03 * 120.0 / 2.0), 1e-12);
    }
  }
}

TEST(PySoil, SharedBoundaryNodeTakesTheDeeperLayer) {
  Pile s(0.0, {{.code = 1, .top = 0.0, .bot = 60.0, .c = 2.0, .gam = 0.03},
               {.code = 13, .top = 60.0, .bot = 240.0, .c = 2.0, .gam = 0.03, .prm = 0.1}});
  auto& ln = s.c.piles.LAYNODES;
  ln.first(1, 1) = 1;
  ln.last(1, 1) = 7;
  ln.first(2, 1) = 7;
  ln.last(2, 1) = 13;
  s.y.fill(100.0);
  s.run();
  // Node 7 (X = 60): layer 2, code 13 with J = 0.1 and zeq of the same
  // profile (equivalent depth of the top from layer 1's resistance).
  const double zeq = s.c.py.EQDEP(PyState::kStatic, 2, 1);
  EXPECT_NEAR(s.p[7], -2.0 * 12.0 * std::min(3.0 + 0.03 * 60.0 / 2.0 + 0.1 * zeq / 12.0, 9.0), 1e-12);
  EXPECT_NEAR(s.p[6], -softPu(50.0), 1e-12);
}

TEST(PySoil, CapPassUsesTheCapWidthAtNodeOne) {
  // The cap's own curve is evaluated for the equivalent lateral load of an
  // embedded cap: option 1, or option 2 with the record's method 0; not
  // without an embedded cap nor for the lateral spring (method 1).
  struct Case {
    int cappass;
    int method;
    bool capCurve;
  };
  for (const Case& k : {Case{0, 0, false}, Case{1, 0, true}, Case{2, 0, true}, Case{2, 1, false}}) {
    SCOPED_TRACE("option " + std::to_string(k.cappass) + ", method " + std::to_string(k.method));
    Pile s(-5.0);  // head 5 in below the ground surface
    s.c.state.CAPPASSOPT = k.cappass;
    s.c.input.CAPEMBED.CAPEMBMETH = k.method;
    s.c.solv.CAPWIDTH = 48.0;
    s.c.solv.CAPTHICK = 10.0;
    s.y.fill(kY50);
    s.run();
    // The pile pass keeps the pile diameter at node 1 (z = 5).
    EXPECT_NEAR(s.p[1], -softP(5.0, kY50), 1e-12);
    const double pusum = s.c.soil.py.PUSUM(1, 1);
    if (k.capCurve) {
      EXPECT_NEAR(s.c.soil.py.CAPLEVELP[1], softP(5.0, kY50, 48.0), 1e-12);
    } else {
      EXPECT_EQ(s.c.soil.py.CAPLEVELP[1], 0.0);
    }
    // The running integral starts afresh in each pass: the cap pass leaves
    // no trace in PUSUM. Start term 0.5 pu 5, then 10 pu at each node.
    double expect = 0.5 * softPu(5.0) * 5.0;
    for (int i = 1; i <= 13; ++i) expect += 10.0 * softPu(5.0 + 10.0 * (i - 1));
    EXPECT_NEAR(pusum, expect, 1e-9 * expect);
    // A second call gives the same sum (nothing carried between calls).
    s.run();
    EXPECT_EQ(s.c.soil.py.PUSUM(1, 1), pusum);
  }
}

TEST(PySoil, CodesOutsideTheTableActAsSoftClay) {
  Pile ref;
  ref.y.fill(0.3);
  ref.run();
  for (int code : {0, 15, -3}) {
    Pile s(0.0, {{.code = code, .top = -50.0, .bot = 240.0, .c = 2.0, .gam = 0.03}});
    s.y.fill(0.3);
    s.run();
    EXPECT_EQ(s.p, ref.p) << code;
    EXPECT_EQ(s.Es, ref.Es) << code;
  }
  EXPECT_STREQ(pyCriterionName(15), "SOFT CLAY CRITERIA");
  EXPECT_STREQ(pyCriterionName(14), "MOD. SOFT CLAY WITH INITIAL K VALUE CRITERIA");
}

TEST(PySoil, LookupFailureInLayerTwoLeavesLayerOne) {
  // Ground at X = 25, the soil from X = 25: nodes 1 to 3 lie in no layer,
  // so only the dispatcher's final step could zero them (a builder zeroes
  // Es at every node of its own layer, above the ground too).
  Pile s(25.0, {{.code = 1, .top = 25.0, .bot = 60.0, .c = 2.0, .gam = 0.03},
                {.code = 1, .top = 60.0, .bot = 240.0, .c = 2.0, .gam = 0.03}});
  ASSERT_EQ(s.c.piles.LAYNODES.first(1, 1), 4);
  s.c.soil.prof.PROFNPT = s.c.soil.prof.PROFNPTG = 2;  // the curves end at X = 60
  s.Es.fill(99.0);
  s.y.fill(kY50);
  s.run();
  EXPECT_NE(s.status.get(), 0);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(s.Es[static_cast<std::size_t>(i)], 99.0) << i;  // not zeroed after a failure
  EXPECT_NEAR(s.p[4], -softP(5.0, kY50), 1e-12);
  EXPECT_EQ(s.c.soil.py.PILEZOFF[1], 25.0);  // still the ground-surface depth
}

TEST(PySoil, ShortNodeArraysAreAnInternalError) {
  Pile s;
  std::vector<double> shortEs(5);
  PyArgs a = s.args(1);
  a.Es = shortEs;
  EXPECT_THROW(PYSOIL(s.c, a), RunAbort);
}

}  // namespace
}  // namespace kelmo::test
