// PILECOLUMN: one pile's column of the linear-model spring table, bounded by
// the pile entry and the node count of its property.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "pile/llp3d.h"
#include "run/tables.h"

namespace kelmo::test {
namespace {

constexpr double kUntouched = -7.0;

// Entry 3 of property 2 (4 increments) with LINSPRING(3, k) = 10 k + 0.5 on
// every row, so that a value read from a row below the tip shows.
std::unique_ptr<RunContext> springTable() {
  auto c = std::make_unique<RunContext>();
  c->piles.PILEPROPS.NINC[2] = 4;
  c->piles.PILETAB.PROPNO[3] = 2;
  for (int k = 1; k <= NodeTable::kRows; ++k) c->linpile.LINSPRING(3, k) = 10.0 * k + 0.5;
  return c;
}

TEST(PileColumn, CopiesTheNodesOfTheEntryHeadFirst) {
  auto c = springTable();
  std::array<double, NodeTable::kRows> v;
  v.fill(kUntouched);
  EXPECT_EQ(PILECOLUMN(c->piles, c->linpile, 3, v), 5);
  EXPECT_EQ(std::vector<double>(v.begin(), v.begin() + 6),
            (std::vector<double>{10.5, 20.5, 30.5, 40.5, 50.5, kUntouched}));

  // An output of exactly n+1 elements is enough; the longest pile fills the
  // node rows of the table.
  std::array<double, 5> exact{};
  EXPECT_EQ(PILECOLUMN(c->piles, c->linpile, 3, exact), 5);
  EXPECT_EQ(exact.back(), 50.5);
  c->piles.PILEPROPS.NINC[2] = NodeTable::kRows - 1;
  EXPECT_EQ(PILECOLUMN(c->piles, c->linpile, 3, v), NodeTable::kRows);
  EXPECT_EQ(v.back(), 10.0 * NodeTable::kRows + 0.5);
}

TEST(PileColumn, RefusesWhatLiesOutsideTheTablesAndWritesNothing) {
  struct Case {
    std::string name;
    int entry;
    int prop;        // property of entry 3
    int ninc;        // increments of property 2
    std::size_t out; // elements of the output
  };
  const int last = RunContext().entries();
  const std::vector<Case> cases = {
      {"entry 0", 0, 2, 4, 10},
      {"entry beyond the tables", last + 1, 2, 4, 10},
      {"no property", 3, 0, 4, 10},
      {"property beyond the table", 3, PileProps::kProps + 1, 4, 10},
      {"no increment", 3, 2, 0, 10},
      {"more nodes than rows", 3, 2, NodeTable::kRows, NodeTable::kRows + 1},
      {"output one short", 3, 2, 4, 4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto c = springTable();
    c->piles.PILETAB.PROPNO[3] = k.prop;
    c->piles.PILEPROPS.NINC[2] = k.ninc;
    std::vector<double> v(k.out, kUntouched);
    EXPECT_EQ(PILECOLUMN(c->piles, c->linpile, k.entry, v), 0);
    EXPECT_EQ(v, std::vector<double>(k.out, kUntouched));
  }
  // A spring table of fewer entries than the pile table.
  auto c = springTable();
  const LinPileData small(2);
  std::vector<double> v(10, kUntouched);
  EXPECT_EQ(PILECOLUMN(c->piles, small, 3, v), 0);
  EXPECT_EQ(v, std::vector<double>(10, kUntouched));
}

}  // namespace
}  // namespace kelmo::test
