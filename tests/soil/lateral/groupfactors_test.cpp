// Group p-multipliers from the pile layout (PMULTX, PMULTY) against hand
// values of the spacing rule.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "run/tables.h"
#include "soil/lateral/groupfactors.h"

namespace kelmo {
namespace {

// Hand values of the rule at 3 and 2 diameters.
const double kSide3 = 0.64 * std::pow(3.0, 0.34);   // 0.9298
const double kLead3 = 0.70 * std::pow(3.0, 0.26);   // 0.9314
const double kTrail3 = 0.48 * std::pow(3.0, 0.38);  // 0.7287

constexpr double kB = 24.0;  // pile diameter

struct Layout {
  std::unique_ptr<RunContext> c = std::make_unique<RunContext>();
  // ANALDIM, and piles given by (Y, Z) in diameters (space) or rows given by
  // (Y, count, spacing in diameters) (plane).
  explicit Layout(int dim) {
    c->state.ANALDIM = dim;
    c->piles.PILEPROPS.NSECT[1] = 1;
    c->piles.SECTTAB(1, 1).SDIAM = {kB, kB};
  }
  void pile(double y, double z) {
    const int p = ++c->state.NPILES;
    PileTab& t = c->piles.PILETAB;
    t.NPROW[p] = 1.0;
    t.CORY[p] = y * kB;
    t.CORZ[p] = z * kB;
    t.PROPNO[p] = 1;
  }
  void row(double y, int n, double s) {
    const int p = ++c->state.NPILES;
    PileTab& t = c->piles.PILETAB;
    t.NPROW[p] = n;
    t.CORY[p] = y * kB;
    t.PILESPACE[p] = s * kB;
    t.PROPNO[p] = 1;
  }
  double pm(int p) const { return c->input.PMULTTAB.PMULT[static_cast<std::size_t>(p - 1)]; }
  double pmz(int p) const { return c->input.PMULTTAB.PMULTZ[static_cast<std::size_t>(p - 1)]; }
};

TEST(GroupFactors, PairRuleAgainstHandValues) {
  const double r = 3.0 / std::sqrt(2.0);
  struct Case {
    double a, c, d, want;
  } cases[] = {
      {3, 0, 1, 0.9314},   {3, 0, -1, 0.7287}, {-3, 0, 1, 0.7287}, {0, 3, 1, 0.9298},  {0, -3, -1, 0.9298},
      {2, 0, 1, 0.8382},   {-2, 0, 1, 0.6246}, {0, 2, 1, 0.8101},  {r, r, 1, 0.9306},  {-r, r, 1, 0.8353},
      {r, -r, -1, 0.8353}, {9, 0, -1, 1.0},    {0, 6, 1, 1.0},     {6, 6, -1, 1.0},    {0, 0, 1, 1.0},
  };
  for (const Case& k : cases) {
    EXPECT_NEAR(groupPairFactor(k.a, k.c, k.d), k.want, 5e-5) << "a=" << k.a << " c=" << k.c << " d=" << k.d;
  }
  EXPECT_EQ(groupPairFactor(std::nan(""), 1.0, 1.0), 1.0);
}

TEST(GroupFactors, TwoSpacePilesInLineAndSideBySide) {
  // In line along Y: the pile with the larger Y leads for d = +1.
  Layout l(3);
  l.pile(0, 0);
  l.pile(3, 0);
  l.c->input.PMULTTAB.YMULT[0] = 0.5;  // an input value that the call replaces
  PMULTX(*l.c, 1.0);
  EXPECT_NEAR(l.pm(1), kTrail3, 1e-6);
  EXPECT_NEAR(l.pm(2), kLead3, 1e-6);
  EXPECT_EQ(l.c->input.PMULTTAB.YMULT[0], 1.0);
  EXPECT_EQ(l.c->piles.PILETAB.HEADY[2], 3 * kB);
  PMULTX(*l.c, -1.0);
  EXPECT_NEAR(l.pm(1), kLead3, 1e-6);
  EXPECT_NEAR(l.pm(2), kTrail3, 1e-6);
  // Movement along Z: the same piles stand side by side.
  PMULTY(*l.c, 1.0);
  EXPECT_NEAR(l.pmz(1), kSide3, 1e-6);
  EXPECT_NEAR(l.pmz(2), kSide3, 1e-6);
  EXPECT_EQ(l.c->input.PMULTTAB.YMULTZ[1], 1.0);

  // Side by side across Y; in line for movement along Z.
  Layout s(3);
  s.pile(0, 0);
  s.pile(0, 3);
  PMULTX(*s.c, 1.0);
  EXPECT_NEAR(s.pm(1), kSide3, 1e-6);
  EXPECT_NEAR(s.pm(2), kSide3, 1e-6);
  PMULTY(*s.c, -1.0);
  EXPECT_NEAR(s.pmz(1), kLead3, 1e-6);
  EXPECT_NEAR(s.pmz(2), kTrail3, 1e-6);
}

TEST(GroupFactors, SquareGroups) {
  // 2x2 at 3 diameters: each pile has one in-line neighbour, one side by
  // side and a diagonal one at r = 4.24 (below the cut-off of 8): the
  // skewed rule gives 1 when leading (fs and fa both reach 1) and
  // sqrt((fs sin 45)^2 + (fa cos 45)^2) with fs = 1, fa = 0.48 r^0.38 when
  // trailing.
  Layout g(3);
  g.pile(0, 0);
  g.pile(3, 0);
  g.pile(0, 3);
  g.pile(3, 3);
  PMULTX(*g.c, 1.0);
  const double r = std::sqrt(18.0);
  const double fa = 0.48 * std::pow(r, 0.38);
  const double kDiagTrail = std::sqrt(0.5 + 0.5 * fa * fa);  // 0.9195
  EXPECT_NEAR(kDiagTrail, 0.9195, 1e-4);
  for (int p : {1, 3}) EXPECT_NEAR(g.pm(p), kTrail3 * kSide3 * kDiagTrail, 1e-6) << p;
  for (int p : {2, 4}) EXPECT_NEAR(g.pm(p), kLead3 * kSide3, 1e-6) << p;

  // 3x3 at 3 diameters, movement along +Y.
  Layout n(3);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) n.pile(3.0 * i, 3.0 * j);  // entry 3i+j+1
  }
  PMULTX(*n.c, 1.0);
  // Centre (entry 5): led by one, leading one, two side by side, two
  // diagonal piles ahead of it (factor kDiagTrail each); the diagonal piles
  // behind it do not reduce it.
  EXPECT_NEAR(n.pm(5), kLead3 * kTrail3 * kSide3 * kSide3 * kDiagTrail * kDiagTrail, 1e-6);
  // Front middle (entry 8): leads the centre, two side by side; the pile 6
  // diameters behind it and every skewed one give 1.
  EXPECT_NEAR(n.pm(8), kLead3 * kSide3 * kSide3, 1e-6);
  // Mirror images across the line of movement agree.
  EXPECT_NEAR(n.pm(1), n.pm(3), 1e-12);
  EXPECT_NEAR(n.pm(7), n.pm(9), 1e-12);
}

TEST(GroupFactors, PlaneRows) {
  // A row of 3 piles spaced 3b: offsets 0, +3b, -3b across the movement.
  Layout r(2);
  r.row(0, 3, 3.0);
  PMULTX(*r.c, 1.0);
  EXPECT_NEAR(r.pm(1), (kSide3 * kSide3 + 2.0 * kSide3) / 3.0, 1e-6);
  // Two piles: offsets +s/2 and -s/2, so 2 diameters apart for s = 2b.
  Layout e(2);
  e.row(0, 2, 2.0);
  PMULTX(*e.c, 1.0);
  EXPECT_NEAR(e.pm(1), 0.64 * std::pow(2.0, 0.34), 1e-6);
  // Two rows of one pile, 3b apart along the movement.
  Layout t(2);
  t.row(0, 1, 0.0);
  t.row(3, 1, 0.0);
  PMULTX(*t.c, -1.0);
  EXPECT_NEAR(t.pm(1), kLead3, 1e-6);
  EXPECT_NEAR(t.pm(2), kTrail3, 1e-6);
}

TEST(GroupFactors, CoincidentPilesAreReportedNotZeroed) {
  Layout l(3);
  l.pile(0, 0);
  l.pile(0, 0);
  l.pile(3, 0);
  PMULTX(*l.c, 1.0);
  EXPECT_NEAR(l.pm(1), kTrail3, 1e-6);  // no zero factor from its twin
  EXPECT_NEAR(l.pm(2), kTrail3, 1e-6);
  EXPECT_NEAR(l.pm(3), kLead3 * kLead3, 1e-6);
  EXPECT_EQ(coincidentPiles(*l.c), (std::vector<std::pair<int, int>>{{1, 2}}));

  Layout r(2);  // a row of piles without spacing
  r.row(0, 2, 0.0);
  r.row(20, 3, 3.0);
  PMULTX(*r.c, 1.0);
  EXPECT_NEAR(r.pm(1), 1.0, 1e-12);
  EXPECT_EQ(coincidentPiles(*r.c), (std::vector<std::pair<int, int>>{{1, 1}}));
}

TEST(GroupFactors, EveryPileOfALargeGroupCounts) {
  // Row 1: 2001 piles 10b apart (offsets up to +-10000b); row 2: three piles
  // 3b ahead at offsets 0, +10000b, -10000b, each in line with one pile of
  // row 1, the last one with the 2001st pile.
  Layout l(2);
  l.row(0, 2001, 10.0);
  l.row(3, 3, 10000.0);
  PMULTX(*l.c, 1.0);
  EXPECT_NEAR(l.pm(2), kLead3, 1e-6);
  EXPECT_NEAR(l.pm(1), (1998.0 + 3.0 * kTrail3) / 2001.0, 1e-9);
}

TEST(GroupFactors, AverageDiameterAndSlotsBeyondTheEntries) {
  // Diameters 24 and 48: spacing ratio 108/36 = 3 with the average.
  Layout l(3);
  l.c->piles.SECTTAB(2, 1).SDIAM = {48.0, 48.0};
  l.pile(0, 0);
  l.pile(108.0 / kB, 0);
  l.c->piles.PILETAB.PROPNO[2] = 2;
  l.c->state.SBAVGOPT = 1;
  l.c->input.PMULTTAB.PMULT[2] = 0.25;  // the cap entry keeps its value
  PMULTX(*l.c, 1.0);
  EXPECT_NEAR(l.pm(2), kLead3, 1e-6);
  EXPECT_EQ(l.c->input.PMULTTAB.PMULT[2], 0.25);
}

}  // namespace
}  // namespace kelmo
