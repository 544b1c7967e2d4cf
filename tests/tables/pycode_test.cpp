// The predicates of the criterion codes against the code lists they name,
// over every code and a few outside 1 .. 14.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tables/pycode.h"

namespace kelmo::test {
namespace {

TEST(PyCode, PredicatesMatchTheirCodeLists) {
  struct Case {
    const char* name;
    bool (*pred)(int);
    std::vector<int> codes;  // the codes in 0 .. 16 for which it holds
  };
  const std::vector<Case> cases = {
      {"known", isKnownPyCode, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
      {"cohesion and e50", hasCohesionAndE50, {1, 2, 3, 7, 10, 13, 14}},
      {"friction angle", hasFrictionAngle, {4, 7, 8}},
      {"rock", isRockCode, {6, 9}},
      {"p-y modulus", hasPyModulus, {2, 4, 7, 8, 10, 14}},
      {"cyclic p-y modulus", hasCyclicPyModulus, {2, 7, 10, 14}},
      {"J factor", hasJFactor, {13, 14}},
      {"clay", isClayCode, {0, 1, 2, 3, 10, 13, 14}},
      {"sand tip shape", hasSandTipShape, {4, 7, 8, 9, 11, 12, 15, 16}},
  };
  for (const Case& k : cases) {
    for (int code = 0; code <= 16; ++code) {
      const bool listed = std::find(k.codes.begin(), k.codes.end(), code) != k.codes.end();
      EXPECT_EQ(k.pred(code), listed) << k.name << ", code " << code;
    }
  }
  EXPECT_TRUE(isClayCode(-3));  // every code below 1 is a clay of the axial curves
  EXPECT_TRUE(pyCodeIn(5, PyCode::kSand, PyCode::kUserCurves));
  EXPECT_FALSE(pyCodeIn(5, PyCode::kSand, PyCode::kSilt));
}

}  // namespace
}  // namespace kelmo::test
