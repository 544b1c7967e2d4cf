// Square space groups of n x n piles for the whole-run benchmarks, made from
// tests/data/group100_space.inp (10 x 10 pipe piles at 6 ft in clay over sand
// over stiff clay): the same piles, soil, sections and combination, with n x n
// piles at 6 ft centred on the origin and ten load cases (vertical loads and
// lateral loads along Y, along Z and at an angle), scaled by the pile count so
// that each pile carries what a pile of the 100-pile group does. The inputs
// are made in memory, none is stored.
#pragma once

#include <array>
#include <string>

#include "run_folder.h"

namespace kelmo::bench {

// The input of an n x n group with ten load cases, solved on `threads`
// threads (the thread request of every case).
inline std::string groupInput(int n, int threads) {
  const std::string base = benchData("group100_space.inp");
  const std::string casesTag = "* LOAD CASES\n", combTag = "* LOAD COMBINATIONS\n";
  const std::string pilesTag = "* PILE GROUPS\n", propsTag = "* PILE PROPERTIES\n";
  const auto casesAt = base.find(casesTag), combAt = base.find(combTag);
  const auto pilesAt = base.find(pilesTag), propsAt = base.find(propsTag);
  if (casesAt == std::string::npos || combAt == std::string::npos || pilesAt == std::string::npos ||
      propsAt == std::string::npos)
    return {};
  const std::string control = "0 0 " + std::to_string(threads) + " 1 1 100 100\n";

  // Ten cases: vertical load, lateral loads Y and Z (lbs) of a 100-pile group.
  struct Load {
    const char* name;
    std::array<double, 4> v;  // the load words 1, 2 and 4: vertical, lateral Y, lateral Z
  };
  const std::array<Load, 10> loads{{{"DEAD LOAD", {10000000, 0, 0, 0}},
                                    {"WIND ALONG Y", {0, 1000000, 0, 0}},
                                    {"WIND ALONG Z", {0, 0, 0, 1000000}},
                                    {"DEAD + WIND Y", {8000000, 800000, 0, 0}},
                                    {"DEAD + WIND Z", {8000000, 0, 0, 800000}},
                                    {"DEAD + WIND -Y", {8000000, -800000, 0, 0}},
                                    {"DEAD + WIND -Z", {8000000, 0, 0, -800000}},
                                    {"DEAD + WIND YZ", {9000000, 600000, 0, 600000}},
                                    {"UPLIFT + WIND Y", {-2000000, 700000, 0, 0}},
                                    {"DEAD + WIND -Y -Z", {9000000, -500000, 0, -700000}}}};
  std::string cases = casesTag + "10 1 2 5 0\n1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n";
  for (const Load& l : loads) {
    const bool vertical = l.v[1] == 0.0 && l.v[3] == 0.0;
    cases += control + "1.0E-5 1.0E-5 0.25 0.01\n" + l.name + "\n";
    cases += std::string(vertical ? "0" : "4") + " 0 0 0 0 0 0 0\n1 1 1.0 0 0 0 0 0 0\n0\n";
    cases += "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n1\n";
    auto scaled = [&](double v) { return std::to_string(static_cast<long long>(v * n * n / 100.0)); };
    cases += scaled(l.v[0]) + " " + scaled(l.v[1]) + " 0 " + scaled(l.v[3]) + " 0 0 0 0 0\n0\n0\n";
  }
  std::string comb = base.substr(combAt, pilesAt - combAt);
  const std::string from = "\n0 0 0 1 1 100 100\n";
  if (const auto at = comb.find(from); at != std::string::npos) comb.replace(at + 1, from.size() - 1, control);

  std::string piles = pilesTag + std::to_string(n * n) + "\n";
  const int half = 3 * (n - 1);  // ft: the outer row's distance from the origin
  for (int iz = 0; iz < n; ++iz)
    for (int iy = 0; iy < n; ++iy)
      piles += "2 2 1 0 0 0 0 0 1 1\n0 0 1.0 1.0 1.0 1.0 1.0\n0 " + std::to_string(-half + 6 * iy) + " " +
               std::to_string(-half + 6 * iz) + " 0 90 0 0\n";
  return base.substr(0, casesAt) + cases + comb + piles + base.substr(propsAt);
}

}  // namespace kelmo::bench
