// The cap model run through SLABRUN on small decks: hand checks of beams and
// plates, patch tests, injected linear piles and the pseudo-time stepping.
#include <gtest/gtest.h>

#include <cmath>

#include "fecap/model.h"
#include "fecap_fixture.h"

namespace kelmo::test {
namespace {

// A strip clamped at x = 0 (all freedoms of its three end nodes).
DeckSpec cantilever(int nx) {
  DeckSpec d;
  d.mesh = Mesh::rect(nx, 1, 0, 10, 0, 1);
  for (int n : d.mesh.nodesWhere([](double x, double) { return x == 0.0; })) d.fix(n, "111111");
  d.E = 1e6, d.nu = 0.0, d.t = 0.5;
  return d;
}

TEST(FecapSlabRun, CantileverStripTipLoad) {
  // w = PL^3/3EI + PL/(kGA), slope PL^2/2EI, P = 1, L = 10, b = 1, t = 0.5.
  for (int nx : {5, 10})
    for (bool edge : {false, true}) {
      SCOPED_TRACE("nx " + std::to_string(nx) + (edge ? " edge load" : " nodal loads"));
      DeckSpec d = cantilever(nx);
      if (edge) {
        d.edgeLoads.push_back(std::to_string(nx) + " 2 3" + DeckSpec::vals({1, 1, 1}));
      } else {
        d.nodalLoads.push_back(std::to_string(d.mesh.nodeAt(10, 0)) + DeckSpec::vals({0, 0, 1.0 / 6, 0, 0, 0}));
        d.nodalLoads.push_back(std::to_string(d.mesh.nodeAt(10, 0.5)) + DeckSpec::vals({0, 0, 2.0 / 3, 0, 0, 0}));
        d.nodalLoads.push_back(std::to_string(d.mesh.nodeAt(10, 1)) + DeckSpec::vals({0, 0, 1.0 / 6, 0, 0, 0}));
      }
      ModelRun r;
      ASSERT_EQ(r.run(d.text()).status, 0) << r.res.message;
      const auto disp = r.lastBlock();
      for (double y : {0.0, 0.5, 1.0}) {
        const auto& tip = disp.at(d.mesh.nodeAt(10, y));
        EXPECT_NEAR(tip[fecap::UZ], 0.0320480, 5e-7);
        EXPECT_NEAR(tip[fecap::ROTX], 0.00480, 5e-8);
        EXPECT_NEAR(tip[fecap::ROTY], 0.0, 1e-9);
      }
      // Equilibrium: the reactions of the clamped nodes carry the load.
      const auto react = r.lastBlock("REACTIONS");
      double fz = 0, my = 0;
      for (int n : d.mesh.nodesWhere([](double x, double) { return x == 0.0; })) {
        fz += react.at(n)[fecap::UZ];
        my += react.at(n)[fecap::ROTX];
      }
      EXPECT_NEAR(fz, -1.0, 1e-5);
      EXPECT_NEAR(std::fabs(my), 10.0, 1e-4);
    }
}

}  // namespace
}  // namespace kelmo::test
