// A group of vertical piles in elastic subgrade under a rigid cap, built by
// hand for the tests of the cap assembly and the cap solver.
#pragma once

#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "cap/assembly.h"
#include "pile/head_curves.h"
#include "soil/lateral/py_hand.h"

namespace kelmo::test {

using Vec6 = std::array<double, 6>;
using Mat6 = std::array<double, 36>;

// Inch/pound: piles of 300 in (100 increments), b = 12 in, EI = 1e10 lb in^2,
// in one elastic-subgrade layer (code 12, k = 1000 pci), so each pile is long
// (beta L = 7) with k_s = k b and beta = (k_s / 4 EI)^(1/4). Heads at the
// listed (Y, Z), at X = 0. Axial head curve: user curve 1 times FACT.AX.LD
// 1.5; torque: user curve 1 (6e4 per radian).
struct CapGroup : PyHand {
  static constexpr double kEI = 1e10, kB = 12.0, kK = 1000.0, kL = 300.0, kAxFact = 1.5;
  std::vector<std::array<double, 2>> yz;

  explicit CapGroup(std::vector<std::array<double, 2>> heads, int connCode = 2) : yz(std::move(heads)) {
    const int n = static_cast<int>(yz.size());
    c.state.NPILES = n;
    c.solv.timing.maxThreads = 8;
    build(kL, 100, kB, {{.code = 12, .top = -0.001, .bot = 400.0, .k = kK}}, 0.0, -0.001);
    Section& sec = c.piles.SECTTAB(1, 1);
    sec.SEIZ = {kEI, kEI};
    sec.SEIY = {kEI, kEI};
    c.solv.LLPTOL = 1e-8;
    c.solv.LLPITER = 50;
    PileTab& t = c.piles.PILETAB;
    for (int e = 1; e <= n; ++e) {
      pile(e, 0.0, -0.001);
      const auto i = static_cast<std::size_t>(e);
      t.CORY[i] = yz[i - 1][0];
      t.CORZ[i] = yz[i - 1][1];
      t.NPROW[i] = 1.0;
      t.AXFACT[i] = kAxFact;
      t.LSCURVE[i] = 1;
      t.TRCURVE[i] = 1;
      t.CONNZ[i] = t.CONNY[i] = connCode;
    }
    AxHeadTables& ax = c.axhead;
    ax.NUSER = 1;
    test::setCurve(ax.user[1].npt, ax.user[1].disp, ax.user[1].load,
        {{-1.0, -50.0}, {-0.25, -30.0}, {0.0, 0.0}, {0.25, 20.0}, {0.75, 60.0}, {2.0, 100.0}});
    TorqueTables& tq = c.torque;
    tq.NUSER = 1;
    test::setCurve(tq.user[1].npt, tq.user[1].rot, tq.user[1].torque, {{-1.0, -6e4}, {1.0, 6e4}});
  }
  // The axial head curve above times FACT.AX.LD.
  static double axial(double v) {
    const double xs[] = {-1.0, -0.25, 0.0, 0.25, 0.75, 2.0}, ys[] = {-50.0, -30.0, 0.0, 20.0, 60.0, 100.0};
    for (int k = 0; k < 5; ++k)
      if (v <= xs[k + 1]) return kAxFact * (ys[k] + (v - xs[k]) * (ys[k + 1] - ys[k]) / (xs[k + 1] - xs[k]));
    return kAxFact * 100.0;
  }
  Vec6 fvec(const Vec6& u) {
    Vec6 F;
    F.fill(7.0);
    FVEC(c, u, F, status);
    EXPECT_EQ(status.get(), 0);
    EXPECT_EQ(c.state.IERRCODE.get(), 0);
    return F;
  }
  static double ks() { return kK * kB; }
  static double beta() { return std::pow(kK * kB / (4.0 * kEI), 0.25); }
};

}  // namespace kelmo::test
