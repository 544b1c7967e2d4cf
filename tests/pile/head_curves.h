// Small helpers for tests of the pile-head response: pile-head curves set
// point by point, and the warning blocks of the warning scratch file.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace kelmo::test {

// A curve of the given points, stored from index 1 in their order.
template <class A>
void setCurve(int& npt, A& x, A& y, std::vector<std::pair<double, double>> pts) {
  npt = static_cast<int>(pts.size());
  for (int j = 1; j <= npt; ++j) {
    x[static_cast<std::size_t>(j)] = pts[static_cast<std::size_t>(j - 1)].first;
    y[static_cast<std::size_t>(j)] = pts[static_cast<std::size_t>(j - 1)].second;
  }
}

// A generated curve: computed points i = 1..9 at (dx i, dy i (20 - i)) as
// points 10 + i, their negated mirror as points 10 - i, the origin at 10.
template <class A>
void mirrored(int& npt, A& x, A& y, double dx, double dy) {
  npt = 19;
  x[10] = y[10] = 0.0;
  for (int i = 1; i <= 9; ++i) {
    x[static_cast<std::size_t>(10 + i)] = dx * i;
    y[static_cast<std::size_t>(10 + i)] = dy * i * (20 - i);
    x[static_cast<std::size_t>(10 - i)] = -dx * i;
    y[static_cast<std::size_t>(10 - i)] = -dy * i * (20 - i);
  }
}

// The warning blocks of the warning scratch file, each an empty line, the
// "** WARNING **" line and a third line (indented by 20 blanks when
// thirdIndented), checked whole and returned as "line 2|line 3", sorted.
inline std::vector<std::string> warningBlocks(const std::string& text, bool thirdIndented) {
  std::vector<std::string> blocks;
  std::istringstream in(text);
  std::string a, b, l3;
  while (std::getline(in, a)) {
    EXPECT_EQ(a, "");
    const bool whole = std::getline(in, b) && std::getline(in, l3);
    EXPECT_TRUE(whole);
    if (!whole) break;
    EXPECT_EQ(b.rfind("     ** WARNING **  ", 0), 0u) << b;
    if (thirdIndented) {
      EXPECT_EQ(l3.rfind("                    ", 0), 0u) << l3;
    }
    blocks.push_back(b + "|" + l3);
  }
  std::sort(blocks.begin(), blocks.end());
  return blocks;
}

}  // namespace kelmo::test
