// Pile discretisation: node depths and positions, the layer node ranges, the
// batter option, thin layers, and a pile reaching below the deepest layer.
#include "pile/mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "run/hand_context.h"
#include "run/abort.h"
#include "run/tables.h"

namespace kelmo {
namespace {

using test::HandContext;

// A hand-built run: soil layers (top, bottom) and entry 1 with property 1
// of the given length and increments, its head at X = head.
struct Mesh {
  HandContext h{{7, 10}};  // the results report and the log
  RunContext& c = *h.c;
  Mesh(const std::vector<std::pair<double, double>>& layers, double length, int ninc, double head = 0.0) {
    SoilLayers& s = c.soil.layers;
    s.LAYCOUNT = static_cast<int>(layers.size());
    for (std::size_t L = 0; L < layers.size(); ++L) {
      s.LAYTOP[L + 1] = layers[L].first;
      s.LAYBOT[L + 1] = layers[L].second;
    }
    c.piles.PILETAB.PROPNO[1] = 1;
    c.piles.PILETAB.HEADX[1] = head;
    c.piles.PILEPROPS.PLENGTH[1] = length;
    c.piles.PILEPROPS.NINC[1] = ninc;
    c.piles.PILEPROPS.INCLEN[1] = length / ninc;
  }
  std::vector<int> first() const { return nodes(true); }
  std::vector<int> last() const { return nodes(false); }
  std::vector<int> nodes(bool f) const {
    std::vector<int> v;
    for (int L = 1; L <= c.soil.layers.LAYCOUNT; ++L) v.push_back(f ? c.piles.LAYNODES.first(L, 1) : c.piles.LAYNODES.last(L, 1));
    return v;
  }
};

TEST(PileMesh, VerticalPileNodesAndLayerRanges) {
  Mesh m({{0, 30}, {30, 50}, {50, 120}}, 100, 10);
  RunStatus st(0);
  EXPECT_TRUE(PILEMESH(m.c, 1, st));
  EXPECT_EQ(st, 0);
  for (int i = 1; i <= 11; ++i) {
    EXPECT_EQ(m.c.piles.NODEDEPTH(1, i), 10.0 * (i - 1));
    EXPECT_EQ(m.c.piles.NODEALONG(1, i), 10.0 * (i - 1));
  }
  EXPECT_EQ(m.first(), (std::vector<int>{1, 4, 6}));
  EXPECT_EQ(m.last(), (std::vector<int>{3, 5, 11}));
}

TEST(PileMesh, TipAboveDeeperLayers) {
  // Tip (depth 100) in layer 2: layer 3 holds the tip node only, layer 4 none.
  Mesh m({{0, 40}, {40, 105}, {105, 150}, {150, 200}}, 100, 10);
  RunStatus st(0);
  EXPECT_TRUE(PILEMESH(m.c, 1, st));
  EXPECT_EQ(m.first(), (std::vector<int>{1, 5, 11, 0}));
  EXPECT_EQ(m.last(), (std::vector<int>{4, 11, 11, 11}));
}

TEST(PileMesh, HeadAboveGroundAndThinLayers) {
  // Head 20 above the ground; two layer tops (42, 44) between nodes 5 and 6:
  // the next nodes start one layer each.
  Mesh m({{0, 42}, {42, 44}, {44, 46}, {46, 200}}, 100, 10, -20.0);
  RunStatus st(0);
  EXPECT_TRUE(PILEMESH(m.c, 1, st));
  EXPECT_EQ(m.first(), (std::vector<int>{3, 8, 9, 10}));
  EXPECT_EQ(m.last(), (std::vector<int>{7, 8, 9, 11}));
}

TEST(PileMesh, BatterOptionShortensOnlyTheDepths) {
  for (int adjust : {0, 1}) {
    SCOPED_TRACE(adjust);
    Mesh m({{0, 500}}, 100, 10, 5.0);
    m.c.state.BATTERADJ = adjust;
    m.c.piles.PILETAB.INCLIN[1] = 0.3;
    RunStatus st(0);
    EXPECT_TRUE(PILEMESH(m.c, 1, st));
    const double hv = adjust == 1 ? 10.0 * std::cos(0.3) : 10.0;
    double d = 5.0;
    for (int i = 1; i <= 11; ++i) {
      EXPECT_EQ(m.c.piles.NODEALONG(1, i), 5.0 + 10.0 * (i - 1));
      EXPECT_EQ(m.c.piles.NODEDEPTH(1, i), d);
      d += hv;
    }
  }
}

TEST(PileMesh, TipExactlyAtTheDeepestBottomIsAccepted) {
  Mesh m({{0, 60}, {60, 100}}, 100, 10);
  RunStatus st(0);
  EXPECT_TRUE(PILEMESH(m.c, 1, st));
  EXPECT_EQ(st, 0);
  EXPECT_EQ(m.last(), (std::vector<int>{6, 11}));
  EXPECT_EQ(m.h.text(7), "");
}

TEST(PileMesh, BelowTheDeepestLayerStopsWithStatus3Or13) {
  const std::string block =
      "\n\n\n     **** FATAL ERROR ****\n     THE PILE LENGTH,   0.60E+03( IN), EXTENDS BELOW THE\n"
      "     BOTTOM OF THE DEEPEST LAYER.\n";
  for (bool plane : {false, true}) {
    SCOPED_TRACE(plane);
    Mesh m({{0, 300}, {300, 599.999}}, 600, 10);
    RunStatus st(0);
    EXPECT_FALSE(plane ? PILEMESH2D(m.c, 1, st) : PILEMESH(m.c, 1, st));
    EXPECT_EQ(st, plane ? 13 : 3);
    EXPECT_EQ(m.h.text(7), block);
    EXPECT_EQ(m.h.t.read(10), block);
  }
}

TEST(PileMesh, StatusOfOtherPilesIsKept) {
  Mesh m({{0, 200}}, 100, 10);
  RunStatus st(7);
  EXPECT_TRUE(PILEMESH2D(m.c, 1, st));
  EXPECT_EQ(st, 7);
  EXPECT_TRUE(PILEMESH(m.c, 1, st));
  EXPECT_EQ(st, 7);
}

TEST(PileMesh, UserCurveSetPlacesNodesOnly) {
  Mesh m({{0, 50}}, 100, 10);
  m.c.state.USERPYOPT = 1;
  m.c.piles.PILETAB.PYSET[1] = 2;
  m.c.piles.LAYNODES.first(1, 1) = 9;  // left by an earlier call
  RunStatus st(0);
  EXPECT_TRUE(PILEMESH(m.c, 1, st));  // reaches below the layer: no check
  EXPECT_EQ(st, 0);
  EXPECT_EQ(m.c.piles.NODEDEPTH(1, 11), 100.0);
  EXPECT_EQ(m.first(), (std::vector<int>{0}));
  EXPECT_EQ(m.last(), (std::vector<int>{0}));
}

TEST(PileMesh, ReadsButNeverWritesSharedValues) {
  Mesh m({{0, 200}}, 100, 8);
  m.c.piles.PILEPROPS.INCLEN[1] = 12.5;
  const double top2 = m.c.soil.layers.LAYTOP[2];
  RunStatus st(0);
  EXPECT_TRUE(PILEMESH(m.c, 1, st));
  EXPECT_EQ(m.c.piles.PILEPROPS.INCLEN[1], 12.5);
  EXPECT_EQ(m.c.soil.layers.LAYTOP[2], top2);  // no sentinel written
  EXPECT_EQ(m.c.piles.NODEALONG(1, 9), 100.0);
}

}  // namespace
}  // namespace kelmo

namespace kelmo {
namespace {

// The pile loops mesh their piles in parallel: every thread writes only its
// own pile's columns, so a loop over many piles on several threads leaves
// the same tables, status and fatal-error blocks as the same loop on one.
TEST(PileMesh, ParallelLoopAgreesWithSerialLoop) {
  constexpr int kPiles = 240;
  auto build = [](test::HandContext& h) {
    RunContext& c = *h.c;
    SoilLayers& s = c.soil.layers;
    s.LAYCOUNT = 4;
    const double tops[5] = {0, 0, 12, 13, 60};
    const double bots[5] = {0, 12, 13, 60, 150};
    for (int L = 1; L <= 4; ++L) s.LAYTOP[static_cast<std::size_t>(L)] = tops[L], s.LAYBOT[static_cast<std::size_t>(L)] = bots[L];
    c.state.BATTERADJ = 1;
    for (int prop = 1; prop <= 3; ++prop) {
      c.piles.PILEPROPS.PLENGTH[static_cast<std::size_t>(prop)] = 60.0 + 35.0 * prop;  // 95, 130, 165
      c.piles.PILEPROPS.NINC[static_cast<std::size_t>(prop)] = 20 * prop + 7;
    }
    for (int p = 1; p <= kPiles; ++p) {
      const auto ps = static_cast<std::size_t>(p);
      c.piles.PILETAB.PROPNO[ps] = 1 + p % 3;
      c.piles.PILETAB.HEADX[ps] = -2.0 + 0.01 * p;
      c.piles.PILETAB.INCLIN[ps] = 0.002 * p;
    }
  };
  test::HandContext serial({7, 10}), parallel({7, 10});
  build(serial);
  build(parallel);
  RunStatus st1(0), st2(0);
  int failed1 = 0;
  for (int p = 1; p <= kPiles; ++p) failed1 += PILEMESH(*serial.c, p, st1) ? 0 : 1;
  std::atomic<int> failed2{0};
#pragma omp parallel for schedule(static) num_threads(4)
  for (int p = 1; p <= kPiles; ++p) {
    if (!PILEMESH(*parallel.c, p, st2)) failed2.fetch_add(1);
  }
  // Property 3 (165 long) reaches below the deepest layer from some heads.
  ASSERT_GT(failed1, 0);
  ASSERT_LT(failed1, kPiles);
  EXPECT_EQ(failed2.load(), failed1);
  EXPECT_EQ(st1.get(), 3);
  EXPECT_EQ(st2.get(), 3);
  const PileTables& a = serial.c->piles;
  const PileTables& b = parallel.c->piles;
  for (int p = 1; p <= kPiles; ++p) {
    for (int i = 1; i <= NodeTable::kRows; ++i) {
      ASSERT_EQ(a.NODEDEPTH(p, i), b.NODEDEPTH(p, i)) << p << " " << i;
      ASSERT_EQ(a.NODEALONG(p, i), b.NODEALONG(p, i)) << p << " " << i;
    }
    for (int L = 1; L <= LayNodes::kLayers; ++L) {
      ASSERT_EQ(a.LAYNODES.first(L, p), b.LAYNODES.first(L, p)) << p << " " << L;
      ASSERT_EQ(a.LAYNODES.last(L, p), b.LAYNODES.last(L, p)) << p << " " << L;
    }
  }
  // Each fatal-error block is written whole: the same lines in any order.
  for (int rec : {7, 10}) {
    auto sorted = [&](test::HandContext& h) {
      std::vector<std::string> lines;
      std::istringstream in(h.text(rec));
      for (std::string l; std::getline(in, l);) lines.push_back(l);
      std::sort(lines.begin(), lines.end());
      return lines;
    };
    const auto x = sorted(serial), y = sorted(parallel);
    EXPECT_EQ(x, y) << rec;
    EXPECT_EQ(std::count(x.begin(), x.end(), "     **** FATAL ERROR ****"), failed1);
  }
}

TEST(PileMesh, EntryWithoutIncrementsFailsWithoutTouchingTheTables) {
  test::HandContext h({10});
  RunContext& c = *h.c;
  c.piles.PILETAB.PROPNO[1] = 0;  // no property
  RunStatus st(0);
  EXPECT_FALSE(PILEMESH(c, 1, st));
  EXPECT_EQ(st, kStatusInternal);
  RunStatus st2(0);
  EXPECT_FALSE(placePileNodes(c, 1, 107, 1.0, 1.0, true, 107.0, st2, 3));  // 108 nodes do not fit
  EXPECT_EQ(st2, kStatusInternal);
  EXPECT_NE(h.text(10).find("FATAL ERROR"), std::string::npos);
}

}  // namespace
}  // namespace kelmo
