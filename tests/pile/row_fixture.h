// Pile rows of a plane analysis on an elastic subgrade, for the tests of the
// row solution and of the plane resisting force.
//
// Inch/pound: property 1 is a pile of 300 in in 100 increments of 3 in,
// b = 12 in, EI = 1e10 lb in^2, in one elastic-subgrade layer (code 12,
// k = 1000 pci, no ultimate stress) from just above the heads: k_s = k b =
// 12000 psi, beta = (k_s / 4 EI)^(1/4) = 0.0234 /in, beta L = 7 (a long
// pile). Every entry has the user axial head curve 1, linear with slope ka
// over +-1 in.
#pragma once

#include <cmath>

#include "tables/headcurve_tables.h"
#include "pile/head_curves.h"
#include "pile/llp2d.h"
#include "pile/mesh.h"
#include "soil/lateral/py_hand.h"

namespace kelmo::test {

struct PlaneRows : PyHand {
  static constexpr double kEI = 1e10;
  static constexpr double kB = 12.0;
  static constexpr double kK = 1000.0;
  static constexpr double kL = 300.0;
  static constexpr double kGround = -0.001;
  static constexpr double kKa = 2e5;
  static double ks() { return kK * kB; }
  static double beta() { return std::pow(ks() / (4.0 * kEI), 0.25); }

  Llp2dScratch s;
  AxialNodeRows ax;

  PlaneRows() {
    c.state.ANALDIM = 2;
    build(kL, 100, kB, {{.code = 12, .top = kGround, .bot = 400.0, .k = kK}}, 0.0, kGround);
    Section& sec = c.piles.SECTTAB(1, 1);
    sec.SEIZ = {kEI, kEI};
    sec.SIZ = {kEI / 3e6, kEI / 3e6};
    sec.SAREA = {113.0, 113.0};
    c.solv.LLPTOL = 1e-8;
    c.solv.LLPITER = 50;
    AxHeadTables& axh = c.axhead;
    axh.NUSER = 1;
    setCurve(axh.user[1].npt, axh.user[1].disp, axh.user[1].load, {{-1.0, -kKa}, {1.0, kKa}});
    row(1, 0.0, 1.0, 1);
  }

  // Entry e: n piles, head at (X 0, Y y), connection code, batter angle a.
  void row(int e, double y, double n, int code, double a = 0.0) {
    pile(e, 0.0, kGround);
    PileTab& t = c.piles.PILETAB;
    const auto i = static_cast<std::size_t>(e);
    t.CORY[i] = t.HEADY[i] = y;
    t.NPROW[i] = n;
    t.CONNZ[i] = code;
    t.ALPHA[i] = a;
    t.AXFACT[i] = 1.0;
    t.LSCURVE[i] = 1;
    c.state.NPILES = std::max(c.state.NPILES, e);
  }

  void mesh2d(int e) { ASSERT_TRUE(PILEMESH2D(c, e, status)); }

  // LLP2D of entry e; V and M start at the given marks.
  bool solve(int e, double y0, double t0, double F, double& V, double& M, double a0 = 0.0) {
    return LLP2D(c, e, y0, t0, F, V, M, status, a0, planeTrans(c.piles.PILETAB, e), ax, s);
  }
};

}  // namespace kelmo::test
