// The storage of the large tables: all zero until written, checked at(),
// copies independent of their source.
#include "run/zeroed.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace kelmo {
namespace {

TEST(ZeroedArray, StartsZeroChecksItsIndexAndCopiesWhole) {
  ZeroedArray<double> big(10'000'000);  // 80 MB: only the touched pages are ever made
  ASSERT_EQ(big.size(), 10'000'000u);
  EXPECT_EQ(big[0], 0.0);
  EXPECT_EQ(big.at(9'999'999), 0.0);
  EXPECT_THROW(big.at(10'000'000), std::out_of_range);

  ZeroedArray<int> a(5);
  for (int v : {0, 1, 2, 3, 4}) EXPECT_EQ(a[static_cast<std::size_t>(v)], 0);
  a.at(4) = 7;
  ZeroedArray<int> b = a;
  b[4] = 8;
  EXPECT_EQ(a[4], 7);
  EXPECT_EQ(b[4], 8);
  a = b;
  EXPECT_EQ(a[4], 8);
  ZeroedArray<int> empty(0);
  EXPECT_THROW(empty.at(0), std::out_of_range);
}

}  // namespace
}  // namespace kelmo
