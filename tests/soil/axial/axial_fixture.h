// A run context by hand for the axial load-transfer tests: soil layers with
// uniform properties, one pile property of one section and pile entries.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "run/hand_context.h"
#include "run/tables.h"

namespace kelmo::test {

constexpr int kRecResults = 7;    // unit 16 in the run-file list
constexpr int kRecLog = 10;       // unit 10
constexpr int kRecAxial = 14;     // unit 20
constexpr int kRecTransfer = 23;  // unit 27

struct AxialPile {
  HandContext h{kRecResults, kRecLog, kRecAxial, kRecTransfer};
  RunContext& c = *h.c;

  explicit AxialPile(int unitsys = 1) {
    c.state.UNITSYS = unitsys;
    if (unitsys == 2) {
      c.ustr.inLen = "  M";
      c.ustr.inForceS = " KN";
      c.ustr.stress = " KPA ";
      c.ustr.outLen = "  M";
    }
  }

  // A layer of uniform properties (friction angle in degrees).
  struct Soil {
    double gamma = 0.0, c = 0.0, phiDeg = 0.0, e50 = 0.0, fs = 0.0, qt = 0.0;
  };
  void layer(int code, double top, double bot, const Soil& s) {
    SoilLayerIn L;
    L.LAYCODE = code;
    L.xTop = top;
    L.xBot = bot;
    for (SoilValues* v : {&L.top, &L.bot}) {
      (*v)[sp::kGamma] = s.gamma;
      (*v)[sp::kStrength] = s.c;
      (*v)[sp::kPhi] = s.phiDeg;
      (*v)[sp::kE50] = s.e50;
      (*v)[sp::kFs] = s.fs;
      (*v)[sp::kQt] = s.qt;
    }
    c.input.SOILIN.layer.push_back(L);
    c.input.SOILIN.NLAYERS = static_cast<int>(c.input.SOILIN.layer.size());
    buildSoilTables(c.soil, c.input.SOILIN, c.num.pi);
  }

  // Property prop: one section of constant diameter, area and modulus.
  void property(int prop, int type, double L, int ninc, double D, double area, double E) {
    PileProps& pp = c.piles.PILEPROPS;
    const auto P = static_cast<std::size_t>(prop);
    pp.PLENGTH[P] = L;
    pp.NINC[P] = ninc;
    pp.INCLEN[P] = L / ninc;
    pp.NSECT[P] = 1;
    pp.PTYPE[P] = type;
    Section& s = c.piles.SECTTAB(prop, 1);
    s.SFROM = 0.0;
    s.STO = L;
    s.SDIAM = {D, D};
    s.SAREA = {area, area};
    s.SEMOD = {E, E};
  }

  void entry(int e, int prop, double headX = 0.0, double groundOff = 0.0) {
    PileTab& t = c.piles.PILETAB;
    const auto p = static_cast<std::size_t>(e);
    t.PROPNO[p] = prop;
    t.HEADX[p] = t.CORX[p] = headX;
    t.GROUNDOFF[p] = groundOff;
    c.state.NPILES = std::max(c.state.NPILES, e);
  }
};

}  // namespace kelmo::test
