// Node values of the lateral solutions: secant EI from the moment-curvature
// tables, the distributed load at the nodes, and the soil moduli of a pile
// entry with its own user p-y curve set, against hand values.
#include "pile/nodevals.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "pile/mesh.h"
#include "run/f32.h"
#include "run/hand_context.h"
#include "run/tables.h"

namespace kelmo {
namespace {

using test::HandContext;
using Rows = std::array<double, 108>;  // solver rows 1 .. 107, element 0 unused

// Entry 1 of property 1: n increments of 10, head at X = headx, nodes placed.
struct NodeHand {
  HandContext h{{7, 10}};  // results report (unit 16) and log (unit 10)
  RunContext& c = *h.c;
  int n;
  explicit NodeHand(int ninc, double headx = 0.0) : n(ninc) {
    auto& pp = c.piles.PILEPROPS;
    pp.PLENGTH[1] = 10.0 * ninc;
    pp.NINC[1] = ninc;
    pp.INCLEN[1] = 10.0;
    pp.NSECT[1] = 1;
    Section& s = c.piles.SECTTAB(1, 1);
    s.SFROM = 0.0;
    s.STO = 10.0 * ninc;
    c.piles.PILETAB.PROPNO[1] = 1;
    c.piles.PILETAB.HEADX[1] = headx;
    c.piles.PILETAB.CORX[1] = headx;
    c.state.NPILES = 1;
    RunStatus st(0);
    EXPECT_TRUE(placePileNodes(c, 1, ninc, 10.0, 10.0, false, 10.0 * ninc, st, 3));
  }
};

double rel(double v) { return std::fabs(v) * 1e-12; }

// ---------------------------------------------------------------------------
// Secant bending stiffness

// Table 1, two levels. P = 100: (0,0) (1e-4, 2e6) (3e-4, 4.5e6) (6e-4, 5e6);
// P = 300: (0,0) (1e-4, 3e6) (4e-4, 6e6). Table 2: one level of one point.
void mphiTables(RunContext& c) {
  MphiTables& mt = c.mphi;
  mt.MPHIOPT = 1;
  mt.NTABLES = 2;
  auto level = [&](int t, int L, double ax, const std::vector<double>& cv, const std::vector<double>& m) {
    mt.MPHIAXL(L, t) = ax;
    mt.MPHINPT(L, t) = static_cast<int>(cv.size());
    for (std::size_t k = 0; k < cv.size(); ++k) {
      mt.MPHICURV(static_cast<int>(k) + 1, L, t) = cv[k];
      mt.MPHIM(static_cast<int>(k) + 1, L, t) = m[k];
    }
  };
  mt.MPHILEV(1) = 2;
  level(1, 1, 100.0, {0.0, 1e-4, 3e-4, 6e-4}, {0.0, 2e6, 4.5e6, 5e6});
  level(1, 2, 300.0, {0.0, 1e-4, 4e-4}, {0.0, 3e6, 6e6});
  mt.MPHILEV(2) = 1;
  level(2, 1, 0.0, {0.0}, {0.0});
}

// Deflections with the same curvature phi at every node row.
Rows uniformCurvature(double phi, double h) {
  Rows y{};
  for (int r = 1; r < 108; ++r) y[static_cast<std::size_t>(r)] = 0.5 * phi * (r - 4) * (r - 4) * h * h;
  return y;
}

TEST(NodeValsEI, SecantStiffnessFromTheTable) {
  struct Case {
    const char* what;
    double P, phi, ei;
  };
  // Hand values: (M(k-1) + (phi - C(k-1)) (M(k) - M(k-1)) / (C(k) - C(k-1))) / phi.
  const std::vector<Case> cases = {
      {"zero curvature: secant of the second point", 100.0, 0.0, 2e6 / 1e-4},
      {"curvature below 1e-15 counts as zero", 100.0, 5e-16, 2e10},
      {"load below the first level takes the first", 50.0, 0.0, 2e10},
      {"between points 2 and 3", 100.0, 2e-4, (2e6 + 1e-4 * 2.5e6 / 2e-4) / 2e-4},
      {"on the first segment", 100.0, 0.5e-4, 2e10},
      {"beyond the last point: constant moment", 100.0, 1e-3, 5e6 / 1e-3},
      {"further beyond: smaller", 100.0, 2e-3, 5e6 / 2e-3},
      {"load above the last level takes the last", 500.0, 0.0, 3e10},
      {"second level between points", 300.0, 2e-4, (3e6 + 1e-4 * 3e6 / 3e-4) / 2e-4},
      {"halfway between the levels: the mean", 200.0, 2e-4, 0.5 * (1.625e10 + 2e10)},
      {"a quarter from the upper level", 250.0, 2e-4, 2e10 - 50.0 * (2e10 - 1.625e10) / 200.0},
      {"between levels, beyond both curves", 200.0, 1e-3, 0.5 * (5e9 + 6e6 / 1e-3)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    NodeHand m(10);
    mphiTables(m.c);
    // Nodes 1 .. 5 (s < 50): table 1 about z, table 2 about y; nodes 6 .. 11: none.
    Section& s1 = m.c.piles.SECTTAB(1, 1);
    s1.STO = 50.0;
    s1.SMPHIZ = 1;
    s1.SMPHIY = 2;
    m.c.piles.PILEPROPS.NSECT[1] = 2;
    Section& s2 = m.c.piles.SECTTAB(1, 2);
    s2.SFROM = 50.0;
    s2.STO = 100.0;
    const Rows y = uniformCurvature(k.phi, 10.0);
    Rows eiz, eiy;
    eiz.fill(7e9);
    eiy.fill(7e9);
    EIBENDX(m.c, 1, k.P, eiz, y);
    EIBENDY(m.c, 1, k.P, eiy, y);
    for (int r = 4; r <= 8; ++r) EXPECT_NEAR(eiz[static_cast<std::size_t>(r)], k.ei, rel(k.ei)) << "row " << r;
    // Sections without a table and the one-point level keep the elastic EI;
    // rows outside the pile are not touched.
    for (int r = 1; r < 108; ++r) {
      if (r < 4 || r > 8) {
        EXPECT_EQ(eiz[static_cast<std::size_t>(r)], 7e9) << "row " << r;
      }
      EXPECT_EQ(eiy[static_cast<std::size_t>(r)], 7e9) << "row " << r;
    }
  }
}

TEST(NodeValsEI, LevelsWithoutAStiffnessKeepTheIncomingValue) {
  NodeHand m(4);
  MphiTables& mt = m.c.mphi;
  // One level of one point; one whose second point has no curvature; and a
  // level without points next to a full one.
  const double keep = 4.5e9;
  mt.MPHINPT(1, 1) = 1;
  EXPECT_EQ(mphiLevelEI(mt, 1, 1, 0.0, keep), keep);
  EXPECT_EQ(mphiLevelEI(mt, 1, 1, 1e-3, keep), keep);
  mt.MPHINPT(1, 2) = 2;
  mt.MPHIM(2, 1, 2) = 1e6;
  EXPECT_EQ(mphiLevelEI(mt, 2, 1, 0.0, keep), keep);
  EXPECT_EQ(mphiTableEI(mt, 3, 100.0, 0.0, keep), keep);  // no levels
  mt.MPHILEV(3) = 2;
  mt.MPHIAXL(1, 3) = 0.0;
  mt.MPHIAXL(2, 3) = 100.0;
  mt.MPHINPT(2, 3) = 2;
  mt.MPHICURV(2, 2, 3) = 1e-4;
  mt.MPHIM(2, 2, 3) = 1e6;
  // Between an empty level (the incoming value) and a secant of 1e10.
  EXPECT_NEAR(mphiTableEI(mt, 3, 50.0, 0.0, keep), 0.5 * (keep + 1e10), rel(1e10));
  EXPECT_EQ(mphiTableEI(mt, 3, NAN, 0.0, keep), keep);
}

// ---------------------------------------------------------------------------
// Distributed load at the nodes

struct Profile {
  std::vector<double> pos, val;  // points 1 .. n (element 0 added)
  LoadProfileView view() const {
    return {static_cast<int>(pos.size()) - 1, pos, val};
  }
};
Profile profile(std::vector<double> pos, std::vector<double> val) {
  pos.insert(pos.begin(), 0.0);
  val.insert(val.begin(), 0.0);
  return {pos, val};
}

TEST(NodeValsLoad, ProfileAtTheNodes) {
  struct Case {
    const char* what;
    Profile prof;
    std::vector<double> expect;  // nodes 1 .. 6
  };
  const std::vector<Case> cases = {
      {"one point per node", profile({0, 10, 20, 30, 40, 50}, {1, 2, 3, 4, 5, 6}), {1, 2, 3, 4, 5, 6}},
      {"coarser profile: linear between points",
       profile({0, 25, 50}, {0, 50, 200}),
       {0, 20, 40, 50 + 5 * 150.0 / 25, 50 + 15 * 150.0 / 25, 200}},
      {"starts below the head and ends above the tip",
       profile({15, 35}, {10, 30}),
       {0, 0, 15, 25, 0, 0}},
      {"two points at one position: the mean", profile({0, 0, 50}, {10, 30, 130}), {20, 50, 70, 90, 110, 130}},
      {"one point at the head", profile({0}, {7}), {7, 0, 0, 0, 0, 0}},
      {"no points", profile({}, {}), {0, 0, 0, 0, 0, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // The head lies 30 below the origin: the profile is read from the head.
    NodeHand m(5, 30.0);
    Rows out;
    out.fill(-1.0);
    DLOADNODE(m.c.piles, 1, k.prof.view(), out);
    for (int j = 1; j <= 6; ++j)
      EXPECT_NEAR(out[static_cast<std::size_t>(j)], k.expect[static_cast<std::size_t>(j - 1)], 1e-12) << "node " << j;
    EXPECT_EQ(out[7], -1.0);
  }
}

TEST(NodeValsLoad, ComponentsOfTheCaseProfile) {
  NodeHand m(2, -12.0);
  DistLoadProfile& pr = m.c.prof.DISTLOADNODE.pile[1];
  pr.n = 3;
  for (int l = 1; l <= 3; ++l) {
    pr.pos[static_cast<std::size_t>(l)] = (l - 1) * 10.0;
    pr.q1[static_cast<std::size_t>(l)] = 1.5 * l;
    pr.q2[static_cast<std::size_t>(l)] = -2.0 * l;
  }
  Rows w1{}, w2{};
  DLOADNODE1(m.c.piles, m.c.prof.DISTLOADNODE, 1, w1);
  DLOADNODE2(m.c.piles, m.c.prof.DISTLOADNODE, 1, w2);
  for (int j = 1; j <= 3; ++j) {
    EXPECT_DOUBLE_EQ(w1[static_cast<std::size_t>(j)], 1.5 * j);
    EXPECT_DOUBLE_EQ(w2[static_cast<std::size_t>(j)], -2.0 * j);
  }
}

// ---------------------------------------------------------------------------
// Soil moduli from the entry's user p-y curve set

struct Curve {
  double depth;
  std::vector<double> y, p;
  double at(double v) const {  // linear between points, the last p beyond
    for (std::size_t m = 1; m < y.size(); ++m)
      if (y[m] >= v) return p[m - 1] + (v - y[m - 1]) * (p[m] - p[m - 1]) / (y[m] - y[m - 1]);
    return p.back();
  }
};

// Curves at 20, 45 and 100 (positions along the pile, head at head X).
const std::vector<Curve> kSet = {{20.0, {0.0, 0.5, 1.0}, {0.0, 100.0, 150.0}},
                                 {45.0, {0.0, 0.25, 1.0, 2.0}, {0.0, 150.0, 300.0, 320.0}},
                                 {100.0, {0.0, 1.0}, {0.0, 400.0}}};

struct UserSetPile : NodeHand {
  Rows y{}, Es{}, s1{}, s2{}, Esys{}, p{};
  explicit UserSetPile(int ninc, double headx, int nCurves = 3) : NodeHand(ninc, headx) {
    c.state.USERPYOPT = 1;
    c.piles.PILETAB.PYSET[1] = 1;
    c.piles.PILETAB.GROUNDOFF[1] = 2.5;
    UserPyTables& t = c.userpy;
    t.NPYSETS = 1;
    t.PYSETNCRV(1) = nCurves;
    for (int k = 1; k <= nCurves; ++k) {
      const Curve& cv = kSet[static_cast<std::size_t>(k - 1)];
      t.PYSETY(0, k, 1) = cv.depth;
      t.PYSETNPT(k, 1) = static_cast<int>(cv.y.size());
      for (std::size_t m = 0; m < cv.y.size(); ++m) {
        t.PYSETY(static_cast<int>(m) + 1, k, 1) = cv.y[m];
        t.PYSETP(static_cast<int>(m) + 1, k, 1) = cv.p[m];
      }
    }
    Es.fill(-7.0);
    Esys.fill(-7.0);
    p.fill(-7.0);
  }
  void run() { SOILMODULI(c, 1, y, Es, s1, s2, Esys, p); }
};

// Hand value at position d for the relative displacement w: curves k-1, k
// around d, multipliers and factors.
struct Hand {
  double es, p;
};
Hand hand(double d, double w, double pm, double ym, double fp, double fy) {
  std::size_t k = 1;
  while (kSet[k].depth < d) ++k;
  const Curve& hi = kSet[k];
  const Curve& lo = kSet[k - 1];
  const double w1 = std::max(w, 1e-14);
  const double ehi = pm * hi.at(w1) / (w1 * ym) * fp / fy;
  const double elo = pm * lo.at(w1) / (w1 * ym) * fp / fy;
  const double es = d == hi.depth ? ehi : ehi - (ehi - elo) * (hi.depth - d) / (hi.depth - lo.depth);
  return {std::max(es, 0.0), pm * hi.at(w1) * fp};
}

TEST(NodeValsSoil, ModuliBetweenAboveAndAtTheCurves) {
  // Head 15 above the origin: positions -15, -5, 5, ..., 65 for rows 4 .. 12.
  UserSetPile m(8, -15.0);
  for (int r = 4; r <= 12; ++r) m.y[static_cast<std::size_t>(r)] = 0.02 * (r - 3);
  m.y[10] = 0.6;
  m.y[11] = 2.5;  // beyond the last point of both curves around it
  m.run();
  EXPECT_EQ(m.c.state.IERRCODE, 0);
  EXPECT_DOUBLE_EQ(m.c.soil.py.PILEZOFF[1], 2.5 - 15.0);
  for (int r = 4; r <= 5; ++r) {  // above the ground line
    EXPECT_EQ(m.Es[static_cast<std::size_t>(r)], 0.0);
    EXPECT_EQ(m.p[static_cast<std::size_t>(r)], 0.0);
  }
  for (int r = 6; r <= 12; ++r) {
    SCOPED_TRACE("row " + std::to_string(r));
    const auto rr = static_cast<std::size_t>(r);
    const Hand e = hand(-15.0 + 10.0 * (r - 4), m.y[rr], 1.0, 1.0, 1.0, 1.0);
    EXPECT_NEAR(m.Es[rr], e.es, rel(e.es) + 1e-12);
    EXPECT_NEAR(m.p[rr], -e.p, rel(e.p));  // the reaction opposes the deflection
  }
  // Position 5, above the first curve, on the first segments (200 and 600):
  // 1.6*200 - 0.6*600 < 0.
  EXPECT_EQ(m.Es[6], 0.0);
  // Position 15: 1.2*200 - 0.2*600.
  EXPECT_NEAR(m.Es[7], 120.0, 1e-10);
  // Position 45, at the second curve: that curve alone, p(0.6) = 150 + 0.35/0.75*150.
  EXPECT_NEAR(m.Es[10], (150.0 + 0.35 / 0.75 * 150.0) / 0.6, 1e-10);
  // Position 55 at w = 2.5, beyond both curves: 400/2.5 - (400/2.5 - 320/2.5) * 45/55.
  EXPECT_NEAR(m.Es[11], 160.0 - 32.0 * 45.0 / 55.0, 1e-10);
  for (int r : {1, 2, 3, 13, 14}) EXPECT_EQ(m.Es[static_cast<std::size_t>(r)], -7.0);
}

TEST(NodeValsSoil, MultipliersFactorsAndSoilMovement) {
  UserSetPile m(8, -15.0);
  const double pm = 0.8, ym = 1.25;
  m.c.input.PMULTTAB.PMULT[0] = pm;
  m.c.input.PMULTTAB.YMULT[0] = ym;
  // Factors by distance from the head: (0: 1, 1), (40: 0.6, 2), 1 and 1 below.
  RedFacSet rs;
  rs.RFNPT = 2;
  rs.RFDEPTH = {0.0, 40.0};
  rs.RFPFAC = {1.0, 0.6};
  rs.RFYFAC = {1.0, 2.0};
  m.c.input.REDFACSET.set.assign(1, rs);
  m.c.input.REDFACSET.RFNSET = 1;
  m.c.state.REDFACOPT = 1;
  m.c.piles.PILETAB.RFLSET[1] = 1;
  m.c.input.SMOVIN.SMNPT = 2;
  for (int r = 4; r <= 12; ++r) {
    const auto rr = static_cast<std::size_t>(r);
    m.y[rr] = 0.15 * (r - 3);
    m.s1[rr] = 0.3;
    m.s2[rr] = -0.4;  // movement magnitude 0.5
  }
  m.run();
  EXPECT_EQ(m.c.state.IERRCODE, 0);
  for (int r = 6; r <= 12; ++r) {
    SCOPED_TRACE("row " + std::to_string(r));
    const auto rr = static_cast<std::size_t>(r);
    const double s = 10.0 * (r - 4);
    const double fp = s <= 40.0 ? 1.0 - 0.4 * s / 40.0 : 1.0;
    const double fy = s <= 40.0 ? 1.0 + s / 40.0 : 1.0;
    const double w = std::fabs(m.y[rr] - 0.5);
    const Hand e = hand(s - 15.0, w, pm, ym, fp, fy);
    EXPECT_NEAR(m.Es[rr], e.es, rel(e.es) + 1e-12);
    EXPECT_NEAR(m.Esys[rr], e.es * 0.5, rel(e.es) + 1e-12);
    // Against the relative displacement: the pile behind the soil is pushed on.
    EXPECT_NEAR(m.p[rr], m.y[rr] > 0.5 ? -e.p : e.p, rel(e.p));
    EXPECT_GE(m.Es[rr], 0.0);
  }
  // Row 6 (s 20, position 5): w = 0.05, fp 0.8, fy 1.5; moduli 0.8*0.8/(1.25*1.5)
  // times the initial slopes 200 and 600 -> 1.6*200 - 0.6*600 < 0 -> 0.
  EXPECT_EQ(m.Es[6], 0.0);
  // Row 8 (s 40, the set's last depth: 0.6 and 2), position 25, w = 0.25.
  const double k8 = 0.8 * 0.6 / (1.25 * 2.0);
  EXPECT_NEAR(m.Es[8], k8 * (600.0 - 400.0 * 20.0 / 25.0), 1e-10);
  EXPECT_NEAR(m.p[8], -0.8 * 150.0 * 0.6, 1e-10);  // the pile ahead of the soil
}

TEST(NodeValsSoil, PlaneMovementKeepsItsSign) {
  UserSetPile m(8, 5.0);
  m.c.state.ANALDIM = 2;
  m.c.input.SMOVIN.SMNPT = 1;
  for (int r = 4; r <= 12; ++r) m.s1[static_cast<std::size_t>(r)] = -0.3;
  m.y[6] = -0.3;  // moving with the soil
  m.y[7] = -0.5;  // ahead of the soil
  m.run();
  // Position 25 at w = 1e-14: the initial moduli 200 and 600 in depth.
  EXPECT_NEAR(m.Es[6], 600.0 - 400.0 * 20.0 / 25.0, 1e-8);
  EXPECT_NEAR(m.Esys[6], m.Es[6] * -0.3, 1e-8);
  // Position 35 at w = 0.2: 120/0.2 and 40/0.2; the soil pushes back (+).
  EXPECT_NEAR(m.Es[7], 600.0 - 400.0 * 10.0 / 25.0, 1e-10);
  EXPECT_NEAR(m.p[7], 120.0, 1e-10);
}

TEST(NodeValsSoil, ZeroDeflectionGivesTheInitialModuli) {
  UserSetPile m(8, 0.0);
  m.c.input.SMOVIN.SMNPT = 0;
  m.run();
  for (int r = 4; r <= 12; ++r) {
    const auto rr = static_cast<std::size_t>(r);
    const double d = 10.0 * (r - 4);
    EXPECT_TRUE(std::isfinite(m.Es[rr]) && std::isfinite(m.p[rr])) << "row " << r;
    EXPECT_GE(m.Es[rr], 0.0);
    const Hand e = hand(d, 0.0, 1.0, 1.0, 1.0, 1.0);
    EXPECT_NEAR(m.Es[rr], e.es, 1e-8) << "row " << r;
    EXPECT_NEAR(m.p[rr], e.p, 1e-20) << "row " << r;  // tiny and not against any deflection
  }
  // At the head (position 0): 1.8*200 - 0.8*600 < 0; at 20 the first curve's 200.
  EXPECT_EQ(m.Es[4], 0.0);
  EXPECT_NEAR(m.Es[6], 200.0, 1e-8);
  EXPECT_EQ(m.Esys[4], -7.0);  // no soil movement: not written
}

TEST(NodeValsSoil, NoYScaleGivesNoSpring) {
  // A zero y-multiplier (or y-factor) would divide by zero: no spring instead.
  UserSetPile m(8, 0.0);
  m.c.input.PMULTTAB.YMULT[0] = 0.0;
  m.y.fill(0.3);
  m.run();
  for (int r = 4; r <= 12; ++r) {
    EXPECT_EQ(m.Es[static_cast<std::size_t>(r)], 0.0) << "row " << r;
    EXPECT_TRUE(std::isfinite(m.p[static_cast<std::size_t>(r)])) << "row " << r;
  }
}

TEST(NodeValsSoil, CurvesEndingAboveANode) {
  // Two curves (20 and 45); the pile reaches position 80.
  UserSetPile m(8, 0.0, 2);
  m.run();
  EXPECT_EQ(m.c.state.IERRCODE, 5);
  // Rows down to position 40 are done; from position 50 on nothing is written.
  for (int r = 4; r <= 8; ++r) EXPECT_NE(m.Es[static_cast<std::size_t>(r)], -7.0) << "row " << r;
  for (int r = 9; r <= 12; ++r) EXPECT_EQ(m.Es[static_cast<std::size_t>(r)], -7.0) << "row " << r;
  const std::string msg = "\n\n  -  P-Y CURVES DO NOT EXTEND THE LENGTH OF THE PILE, PILE GROUP =     1\n";
  m.c.units.closeAll();
  EXPECT_NE(m.h.t.read(7).find(msg), std::string::npos);
  EXPECT_NE(m.h.t.read(10).find(msg), std::string::npos);
}

TEST(NodeValsSoil, OneCurveServesTheNodesAboveIt) {
  UserSetPile m(8, 0.0, 1);
  m.y.fill(0.5);
  m.run();
  // Positions 0, 10 and 20 take the curve at 20 alone (p(0.5) = 100); 30 is below it.
  for (int r = 4; r <= 6; ++r) EXPECT_NEAR(m.Es[static_cast<std::size_t>(r)], 200.0, 1e-10) << "row " << r;
  EXPECT_EQ(m.Es[7], -7.0);
  EXPECT_EQ(m.c.state.IERRCODE, 5);
}

TEST(NodeValsSoil, CapLevelPassAndCapOptions) {
  // Head at 30: rows at 30 .. 110; a deep curve (150) keeps every node inside.
  // The cap level is evaluated for the equivalent lateral load of an
  // embedded cap: option 1, and option 2 with the record's method 0 (m2);
  // not without an embedded cap (m0) nor for the lateral spring (m2s).
  auto build = [](int cappass, int method = 0) {
    auto m = std::make_unique<UserSetPile>(8, 30.0);
    m->c.userpy.PYSETY(0, 3, 1) = 150.0;
    m->c.state.CAPPASSOPT = cappass;
    m->c.input.CAPEMBED.CAPEMBMETH = method;
    m->c.solv.CAPLATDISP = 0.6;
    m->c.soil.py.CAPLEVELP[1] = -1.0;
    for (int r = 4; r <= 12; ++r) m->y[static_cast<std::size_t>(r)] = 0.07 * (r - 2);
    m->run();
    return m;
  };
  const auto m0 = build(0);
  const auto m1 = build(1);
  const auto m2 = build(2);
  const auto m2s = build(2, 1);
  EXPECT_EQ(m0->c.soil.py.CAPLEVELP[1], -1.0);
  EXPECT_EQ(m2s->c.soil.py.CAPLEVELP[1], -1.0);
  // 0.99 x 30 between the curves at 20 and 45: raw resistances at 0.6,
  // p(20) = 110 and p(45) = 220.
  const double d = f32(0.99) * 30.0;
  EXPECT_NEAR(m1->c.soil.py.CAPLEVELP[1], 220.0 - 110.0 * (45.0 - d) / 25.0, 1e-10);
  EXPECT_EQ(m2->c.soil.py.CAPLEVELP[1], m1->c.soil.py.CAPLEVELP[1]);
  // The pile pass is the same whatever the cap option (the curve search
  // starts again from the top for it).
  for (int r = 4; r <= 12; ++r) {
    const auto rr = static_cast<std::size_t>(r);
    EXPECT_EQ(m1->Es[rr], m0->Es[rr]) << "row " << r;
    EXPECT_EQ(m2->Es[rr], m0->Es[rr]) << "row " << r;
    EXPECT_EQ(m2->p[rr], m0->p[rr]) << "row " << r;
    EXPECT_EQ(m2s->Es[rr], m0->Es[rr]) << "row " << r;
    EXPECT_EQ(m2s->p[rr], m0->p[rr]) << "row " << r;
  }
  EXPECT_GT(m0->Es[4], 0.0);
}

}  // namespace
}  // namespace kelmo
