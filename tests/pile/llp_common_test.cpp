// The moduli iteration shared by the space pile and the plane pile row: its
// closing, failing and counting, with scripted solves and checks.
#include "pile/llp_common.h"

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run/hand_context.h"

namespace kelmo::test {
namespace {

constexpr int kRecResults = 7;  // unit 16
constexpr int kRecLog = 10;     // unit 10

std::string noClosure(int solves, int entry) {
  char line[128];
  std::snprintf(line, sizeof line,
                "\n\n     ** WARNING **  NO CLOSURE OF A LLP AFTER %5d  ITERATIONS%10sPILE GROUP%5d\n", solves, "",
                entry);
  return line;
}

struct IterCase {
  const char* name;
  LlpIterControl ctl;
  std::vector<bool> solves;      // solve() of each call (true past the end)
  std::vector<LlpCheck> checks;  // check() of each call (the last one past the end)
  std::vector<bool> updates;     // update() of each call (true past the end)
  bool closes;
  int iterations;
  int bends;
  int updated;
  int warnedSolves;  // the count the warning names (0: no warning)
};

TEST(LlpIterate, ClosesFailsAndCountsAsTheSolvesGo) {
  using enum LlpCheck;
  const IterCase cases[] = {
      // A first solve never closes, even when nothing moved.
      {"settles on the second solve", {.bendBefore = true, .limit = 5}, {}, {settled}, {}, true, 2, 2, 1, 0},
      {"one solve allowed", {.limit = 1}, {}, {settled}, {}, false, 1, 0, 0, 1},
      {"open up to the limit", {.bendAfter = true, .limit = 3}, {}, {open}, {}, false, 3, 3, 2, 3},
      // A singular system names the solves made; no bending update after it.
      {"singular second solve", {.bendAfter = true, .limit = 9}, {true, false}, {open}, {}, false, 2, 1, 1, 2},
      // Deflections that are not finite name the limit and reach no moduli.
      {"not finite", {.limit = 7}, {}, {notFinite}, {}, false, 1, 0, 0, 7},
      // A p-y routine's status ends the iteration without a warning.
      {"update fails", {.limit = 7}, {}, {open}, {false}, false, 1, 0, 1, 0},
  };
  for (const IterCase& k : cases) {
    SCOPED_TRACE(k.name);
    HandContext h{{kRecResults, kRecLog}};
    RunContext& c = *h.c;
    int calls = 0, bends = 0, updated = 0, iterations = -1;
    auto pick = [](const auto& v, int i, auto dflt) { return i < static_cast<int>(v.size()) ? v[i] : dflt; };
    auto bend = [&] { ++bends; };
    auto solve = [&] { return pick(k.solves, calls++, true); };
    auto check = [&] { return pick(k.checks, calls - 1, k.checks.back()); };
    auto update = [&] { return pick(k.updates, updated++, true); };
    EXPECT_EQ(llpIterate(c, 3, k.ctl, iterations, bend, solve, check, update), k.closes);
    EXPECT_EQ(iterations, k.iterations);
    EXPECT_EQ(bends, k.bends);
    EXPECT_EQ(updated, k.updated);
    EXPECT_EQ(c.state.IERRCODE.get(), k.warnedSolves != 0 ? 1 : 0);
    const std::string w = k.warnedSolves != 0 ? noClosure(k.warnedSolves, 3) : "";
    EXPECT_EQ(h.text(kRecResults), w);
    EXPECT_EQ(h.t.read(kRecLog), w);
  }
}

}  // namespace
}  // namespace kelmo::test
