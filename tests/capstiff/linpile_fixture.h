// A hand-built context for the linear pile-head models: pile properties of
// uniform increments with sections of given bending stiffness, pile entries
// with their head connections, the node tables from the discretisation and
// the linear springs of LINPILEDATA set directly.
#pragma once

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "capstiff/linpile.h"
#include "pile/mesh.h"
#include "run/hand_context.h"
#include "run/tables.h"

namespace kelmo::test {

struct LinSection {
  double from = 0.0, to = 0.0;  // distance along the pile from the head
  double eiz = 0.0, eiy = 0.0;
};

struct LinPileHand {
  HandContext h;
  RunContext& c = *h.c;

  explicit LinPileHand(std::initializer_list<HandContext::Record> records = {}) : h(records) {}

  // Property `prop`: n increments of length inc; sections as given (one
  // uniform section of EI when none are given).
  void property(int prop, int n, double inc, std::vector<LinSection> sections) {
    auto& pp = c.piles.PILEPROPS;
    const auto k = static_cast<std::size_t>(prop);
    pp.NINC[k] = n;
    pp.INCLEN[k] = inc;
    pp.PLENGTH[k] = n * inc;
    pp.NSECT[k] = static_cast<int>(sections.size());
    for (std::size_t j = 0; j < sections.size(); ++j) {
      Section& s = c.piles.SECTTAB(prop, static_cast<int>(j + 1));
      s.SFROM = sections[j].from;
      s.STO = sections[j].to;
      s.SEIZ = {sections[j].eiz, sections[j].eiz};
      s.SEIY = {sections[j].eiy, sections[j].eiy};
    }
  }
  void uniform(int prop, int n, double inc, double ei) { property(prop, n, inc, {{0.0, n * inc, ei, ei}}); }

  // Entry p of property prop with its head at X = headx (the nodes follow
  // the axis; their depths step by inc cos(batter)), connections and springs.
  void entry(int p, int prop, int connz, double spz = 0.0, int conny = 2, double spy = 0.0, double headx = 0.0,
             double batter = 0.0) {
    auto& t = c.piles.PILETAB;
    const auto k = static_cast<std::size_t>(p);
    t.PROPNO[k] = prop;
    t.CORX[k] = t.HEADX[k] = headx;
    t.NPROW[k] = 1.0;
    t.BETA[k] = 1.5707963267948966;
    t.CONNZ[k] = connz;
    t.SPZ[k] = spz;
    t.CONNY[k] = conny;
    t.SPY[k] = spy;
    if (c.state.NPILES < p) c.state.NPILES = p;
    const int n = c.piles.PILEPROPS.NINC[static_cast<std::size_t>(prop)];
    const double inc = c.piles.PILEPROPS.INCLEN[static_cast<std::size_t>(prop)];
    RunStatus st{0};
    ASSERT_TRUE(placePileNodes(c, p, n, inc, inc * std::cos(batter), false, n * inc, st, 0));
  }
  // Node springs of entry p, head first.
  void springs(int p, const std::vector<double>& s) {
    for (std::size_t k = 0; k < s.size(); ++k) c.linpile.LINSPRING(p, static_cast<int>(k + 1)) = s[k];
  }
  // Springs of a modulus per length over n increments of length inc: half at
  // the two ends.
  static std::vector<double> tributary(int n, double inc, double modulus) {
    std::vector<double> s(static_cast<std::size_t>(n + 1), modulus * inc);
    s.front() *= 0.5;
    s.back() *= 0.5;
    return s;
  }
  void axial(int p, double ka, double kt = 0.0, double force = 0.0) {
    const auto k = static_cast<std::size_t>(p);
    c.linpile.LINAXSTIFF[k] = ka;
    c.linpile.LINTORSTIFF[k] = kt;
    c.linpile.LINAXFORCE[k] = force;
  }
};

inline double m3(const Mat3& k, int i, int j) { return k[static_cast<std::size_t>((j - 1) * 3 + (i - 1))]; }
inline double m6(const Mat6& k, int i, int j) { return k[static_cast<std::size_t>((j - 1) * 6 + (i - 1))]; }

}  // namespace kelmo::test
