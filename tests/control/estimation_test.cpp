// The target-deflection search: the next factor from the history, the
// reordering of the history, and the histories that give no factor.
#include "control/estimation.h"

#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kelmo {
namespace {

// Appends each (displacement, factor) pair at slot `count` and advances `count`, so the newest
// pair ends up last, as `TARGETFACT` expects.
TargetHistory history(const std::vector<std::array<double, 2>>& pairs) {
  TargetHistory h;
  for (const auto& p : pairs) {
    h.D[static_cast<std::size_t>(h.count)] = p[0];
    h.F[static_cast<std::size_t>(h.count)] = p[1];
    ++h.count;
  }
  return h;
}

TEST(TargetFact, NextFactorFromTheHistory) {
  struct Case {
    std::string name;
    std::vector<std::array<double, 2>> pairs;  // (displacement, factor), oldest first
    double T;
    double factor;
  };
  // Worked numbers: one pair (0.004, 1) and T 0.01 give 0.01 / 0.004 × 1 = 2.5; bracketed (0.004,
  // 1)–(0.012, 2) with T 0.008 gives 1 + 0.004 / 0.008 = 1.5; below, (0.002, 1)–(0.006, 2) with T
  // 0.001 gives 1 − 0.001 / 0.004 = 0.75; above, (0.004, 1)–(0.006, 1.5) with T 0.01 gives 1.5 +
  // 0.004 / 0.002 × 0.5 = 2.5.
  const std::vector<Case> cases = {
      {"no pair: the first run at factor 0", {}, 0.01, 0.0},
      {"one pair", {{0.004, 1.0}}, 0.01, 2.5},
      {"one pair with no displacement", {{5e-5, 1.0}}, 0.01, 1.0},
      {"(0, 0) and (d, 1): T / d", {{0.0, 0.0}, {0.004, 1.0}}, 0.01, 2.5},
      {"target below the first pair extrapolates from the first two", {{0.002, 1.0}, {0.006, 2.0}}, 0.001, 0.75},
      {"target above the last pair extrapolates from the last two",
       {{0.0, 0.0}, {0.004, 1.0}, {0.006, 1.5}},
       0.01,
       2.5},
      {"bracketed inside", {{0.0, 0.0}, {0.004, 1.0}, {0.012, 2.0}}, 0.008, 1.5},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TargetHistory h = history(k.pairs);
    const auto f = TARGETFACT(h, k.T);
    ASSERT_TRUE(f.has_value());
    EXPECT_DOUBLE_EQ(*f, k.factor);
  }
}

TEST(TargetFact, NewestPairIsMovedIntoFactorOrder) {
  // Four pairs whose newest has the smallest factor: it moves to the front,
  // the three older pairs keep their order.
  TargetHistory h = history({{0.002, 1.0}, {0.004, 2.0}, {0.006, 3.0}, {0.001, 0.5}});
  // After the move the pairs run (0.001, 0.5), (0.002, 1), (0.004, 2), (0.006, 3); T 0.005 lies
  // between 0.004 and 0.006, so the factor is 2 + 0.001 / 0.002 × 1 = 2.5.
  const auto f = TARGETFACT(h, 0.005);
  ASSERT_TRUE(f.has_value());
  EXPECT_EQ(h.F[0], 0.5);
  EXPECT_EQ(h.F[1], 1.0);
  EXPECT_EQ(h.F[2], 2.0);
  EXPECT_EQ(h.F[3], 3.0);
  EXPECT_EQ(h.D[0], 0.001);
  EXPECT_EQ(h.D[3], 0.006);
  EXPECT_DOUBLE_EQ(*f, 2.5);

  // An equal factor stays after the older pair.
  TargetHistory e = history({{0.002, 1.0}, {0.003, 1.0}});
  // The factor is discarded; only the order of equal factors is checked.
  TARGETFACT(e, 0.01);
  EXPECT_EQ(e.D[0], 0.002);
  EXPECT_EQ(e.D[1], 0.003);
}

TEST(TargetFact, HistoriesWithoutAFactorFail) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    std::string name;
    std::vector<std::array<double, 2>> pairs;
    double T;
  };
  // Overflow cases: 1 / 1e-300 × 1e300 and 1e10 / 1e-3 × 1e306 both exceed the range of a double.
  const std::vector<Case> cases = {
      {"equal bracketing displacements", {{0.004, 1.0}, {0.004, 2.0}}, 0.01},
      {"equal displacements at the low end", {{0.0, 0.0}, {0.0, 1.0}, {0.004, 2.0}}, -0.01},
      {"factor overflows", {{0.0, 0.0}, {1e-300, 1e300}}, 1.0},
      {"target not finite", {{0.0, 0.0}, {0.004, 1.0}}, inf},
      {"one pair, factor overflows", {{1e-3, 1e306}}, 1e10},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TargetHistory h = history(k.pairs);
    EXPECT_FALSE(TARGETFACT(h, k.T).has_value());
  }
  TargetHistory over;
  // A count past the capacity gives no factor, even though no pairs were filled in.
  over.count = TargetHistory::kPairs + 1;
  EXPECT_FALSE(TARGETFACT(over, 0.01).has_value());
}

}  // namespace
}  // namespace kelmo
