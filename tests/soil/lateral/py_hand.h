// A hand-built context for the p-y builders: one or more pile entries of one
// property with a single section, a soil profile of uniform layers, the node
// tables from PILEMESH, and the per-node work arrays of one call.
#pragma once

#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "pile/mesh.h"
#include "run/hand_context.h"
#include "soil/lateral/builders.h"

namespace kelmo::test {

struct PyLayer {
  int code = 1;
  double top = 0.0;
  double bot = 0.0;
  double c = 0.0;     // cohesion / strength
  double gam = 0.0;   // effective unit weight
  double e50 = 0.0;
  double prm = 0.0;   // J
  double k = 0.0;
  double phi = 0.0;
};

struct PyHand {
  HandContext h{{6, 9}};  // echo report (unit 32) and curves file (unit 17)
  RunContext& c = *h.c;
  RunStatus status{0};
  std::array<double, 108> y{}, y2{}, Es{}, ys1{}, ys2{}, Esys{}, p{};

  explicit PyHand(int unitsys = 1) {
    c.state.UNITSYS = unitsys;
    c.state.ANALDIM = 3;
    c.state.NPILES = 1;
    if (unitsys == 2) {
      c.ustr.outLenS = "M ";
      c.ustr.secLenS = "MM";
      c.ustr.outForceS = "KN ";
      c.ustr.inLenS = "M ";
      c.ustr.inForceS = "KN ";
    }
  }

  // Property 1: length, increments, one section of diameter b.
  void property(double length, int ninc, double b) {
    auto& pp = c.piles.PILEPROPS;
    pp.PLENGTH[1] = length;
    pp.NINC[1] = ninc;
    pp.INCLEN[1] = length / ninc;
    pp.NSECT[1] = 1;
    Section& s = c.piles.SECTTAB(1, 1);
    s.SFROM = 0.0;
    s.STO = length;
    s.SDIAM = {b, b};
  }

  void pile(int e, double headx, double groundoff) {
    auto& t = c.piles.PILETAB;
    const auto i = static_cast<std::size_t>(e);
    t.PROPNO[i] = 1;
    t.CORX[i] = headx;
    t.HEADX[i] = headx;
    t.GROUNDOFF[i] = groundoff;
    t.BETA[i] = 1.5707963267948966;
  }

  // Layers in order; two profile points each (top and bottom).
  void layers(const std::vector<PyLayer>& ls) {
    auto& L = c.soil.layers;
    auto& pr = c.soil.prof;
    L.LAYCOUNT = static_cast<int>(ls.size());
    int j = 0;
    for (std::size_t k = 0; k < ls.size(); ++k) {
      const PyLayer& s = ls[k];
      L.LAYCODE[k + 1] = s.code;
      L.LAYTOP[k + 1] = s.top;
      L.LAYBOT[k + 1] = s.bot;
      for (double x : {s.top, s.bot}) {
        ++j;
        const auto jj = static_cast<std::size_t>(j);
        pr.PROFX[jj] = pr.PROFGAMX[jj] = x;
        pr.PROFSTR[jj] = s.c;
        pr.PROFGAM[jj] = s.gam;
        pr.PROFE50[jj] = s.e50;
        pr.PROFPRM[jj] = s.prm;
        pr.PROFK[jj] = s.k;
        pr.PROFPHI[jj] = s.phi;
      }
    }
    pr.PROFNPT = pr.PROFNPTG = j;
  }

  void mesh(int e) { ASSERT_TRUE(PILEMESH(c, e, status)); }

  PyArgs args(int e) {
    return PyArgs{.prop = 1, .layer = 0, .status = status, .pile = e, .mult = e, .y = y, .Es = Es,
                  .ys1 = ys1, .ys2 = ys2, .Esys = Esys, .p = p};
  }
  double x(int e, int i) const { return c.piles.NODEDEPTH(e, i); }
};

}  // namespace kelmo::test
