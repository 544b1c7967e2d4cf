// A hand-built context for the p-y builders: one or more pile entries of one
// property with a single section, a soil profile of uniform layers, the node
// tables from PILEMESH, and the per-node work arrays of one call; with the
// runs the criterion tests share (one deflection at one node, the report of
// one node) and readers of what the report writes.
#pragma once

#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "control/end_run_fixture.h"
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

  // Entry 1 of property 1 (length, increments, diameter b), its head at
  // headx, in the given layers; not yet meshed, so that a test may still
  // change the profile.
  void build(double length, int ninc, double b, const std::vector<PyLayer>& ls, double headx = 0.0,
             double groundoff = 0.0) {
    property(length, ninc, b);
    pile(1, headx, groundoff);
    layers(ls);
  }

  // The same in one layer, meshed.
  void onePile(double length, int ninc, double b, const PyLayer& layer, double headx = 0.0,
               double groundoff = 0.0) {
    build(length, ninc, b, {layer}, headx, groundoff);
    mesh(1);
  }

  PyArgs args(int e) {
    return PyArgs{.prop = 1, .layer = 0, .status = status, .pile = e, .mult = e, .y = y, .Es = Es,
                  .ys1 = ys1, .ys2 = ys2, .Esys = Esys, .p = p};
  }
  double x(int e, int i) const { return c.piles.NODEDEPTH(e, i); }

  // One call of the dispatcher for entry 1 with the deflections in y.
  void run() {
    PyArgs a = args(1);
    PYSOIL(c, a);
  }

  // Analysis at node i with deflection yv, the other nodes at 0: p there.
  double pAt(int i, double yv) {
    y.fill(0.0);
    y[static_cast<std::size_t>(i)] = yv;
    run();
    return p[static_cast<std::size_t>(i)];
  }

  // Multipliers of entry 1 and a reduction-factor set with constant factors.
  void multipliers(double pm, double ym, double fp, double fy) {
    c.input.PMULTTAB.PMULT[0] = pm;
    c.input.PMULTTAB.YMULT[0] = ym;
    RedFacSet s;
    s.RFNPT = 2;
    s.RFDEPTH = {0.0, 1000.0};
    s.RFPFAC = {fp, fp};
    s.RFYFAC = {fy, fy};
    c.input.REDFACSET.set.assign(1, s);
    c.input.REDFACSET.RFNSET = 1;
    c.state.REDFACOPT = 1;
    c.piles.PILETAB.RFLSET[1] = 1;
  }

  // Report mode (outmode, plot mode): node 1 of entry 1 alone at X = x in
  // layer `layer`, as the p-y report places it, with one request; run() then
  // prints or plots its curve.
  void reportAt(double x, int outmode, int plot = 0, int layer = 1) {
    c.state.PYOUTMODE = outmode;
    c.py.PYPRINTFLAG = 1;
    c.py.PYPLOTMODE = plot;
    c.py.PYCURNO = 1;
    c.piles.NODEDEPTH(1, 1) = x;
    c.piles.NODEDEPTH(1, 2) = x + 10.0;
    c.piles.NODEALONG(1, 1) = x;
    for (int L = 1; L <= c.soil.layers.LAYCOUNT; ++L) c.piles.LAYNODES.first(L, 1) = c.piles.LAYNODES.last(L, 1) = 0;
    c.piles.LAYNODES.first(layer, 1) = c.piles.LAYNODES.last(layer, 1) = 1;
    c.input.PYREQ.NPYREQ = 1;
    c.input.PYREQ.req.resize(1);
  }

  // The log (unit 10) opened on its file of the run folder.
  void openLog() { c.units[unit::kLog].open(h.t.path(10).string(), UnitMode::Write, "log"); }

  // The echo report's lines (every unit closed first) and the curves file's.
  std::vector<std::string> echoLines() { return splitLines(h.text(6)); }
  std::vector<std::string> curveLines() const { return splitLines(h.t.read(9)); }
};

}  // namespace kelmo::test
