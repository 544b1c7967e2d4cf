// The cap model on the single-pile solution: four elastic piles with user
// axial and torque head curves under a stiff cap.
#include <gtest/gtest.h>

#include "fecap/capdeck.h"
#include "fecap/headpiles.h"
#include "fecap/model.h"
#include "fecap_fixture.h"
#include "pile/head_curves.h"
#include "pile/headforces.h"
#include "soil/lateral/py_hand.h"

namespace kelmo::test {
namespace {

using namespace kelmo::fecap;

// Inch/pound: four vertical piles of 300 in (100 increments, b = 12 in,
// EI = 1e10) in one elastic-subgrade layer; user axial head curve 1 (FACT
// 1.5), user torque curve 1; fixed heads.
struct FourPiles : PyHand {
  explicit FourPiles() {
    c.state.NPILES = 4;
    build(300.0, 100, 12.0, {{.code = 12, .top = -0.001, .bot = 400.0, .k = 1000.0}}, 0.0, -0.001);
    Section& sec = c.piles.SECTTAB(1, 1);
    sec.SEIZ = {1e10, 1e10};
    sec.SEIY = {1e10, 1e10};
    c.solv.LLPTOL = 1e-8;
    c.solv.LLPITER = 50;
    for (int e = 1; e <= 4; ++e) {
      pile(e, 0.0, -0.001);
      PileTab& t = c.piles.PILETAB;
      const auto i = static_cast<std::size_t>(e);
      t.NPROW[i] = 1.0;
      t.AXFACT[i] = 1.5;
      t.LSCURVE[i] = 1;
      t.TRCURVE[i] = 1;
      t.CONNZ[i] = t.CONNY[i] = 2;
    }
    setCurve(c.axhead.user[1].npt, c.axhead.user[1].disp, c.axhead.user[1].load,
             {{-1.0, -50.0}, {-0.25, -30.0}, {0.0, 0.0}, {0.25, 20.0}, {0.75, 60.0}, {2.0, 100.0}});
    c.axhead.NUSER = 1;
    setCurve(c.torque.user[1].npt, c.torque.user[1].rot, c.torque.user[1].torque, {{-1.0, -6e4}, {1.0, 6e4}});
    c.torque.NUSER = 1;
  }
};

TEST(FecapHeadPiles, CapOnTheSinglePileSolution) {
  FourPiles fp;
  HeadPiles piles(fp.c);
  CapDeckInput in;
  in.load = {200, 0, 0, 0, 0, 0};  // 50 per pile: on the curve between 0.25 and 0.75 in
  in.NX = in.NY = 2;
  in.E = 4e6, in.nu = 0.2;
  in.length = in.width = 48, in.thickness = 24;
  in.firstStep = 0.5, in.minStep = 0.05, in.maxIter = 20, in.tol = 0.001;
  for (double y : {18.0, -18.0})
    for (double z : {18.0, -18.0}) in.piles.push_back({0, y, z, 0, 1.5707963267948966, 0, 2});
  ModelRun r;
  writeCapDecks(r.t.dir().string(), CAPDECK(in));
  r.res = SLABRUN(r.t.dir().string(), &piles, &r.err);
  ASSERT_EQ(r.res.status, 0) << r.res.message;
  EXPECT_EQ(r.res.converged, 2);
  // Final pass: the forces of each pile are HEADFORCES at the head
  // displacement of its DD2 line; they carry the load.
  const auto dd2 = r.traceLines("DD2  "), fff = r.traceLines("FFF  ");
  ASSERT_EQ(fff.size(), 4u);
  double sum = 0;
  for (std::size_t p = 0; p < 4; ++p) {
    const auto& d = dd2[dd2.size() - 4 + p];
    std::array<double, 6> head{d[0], d[1], d[2], d[3], d[4], d[5]}, f{};
    RunStatus st{0};
    ASSERT_TRUE(HEADFORCES(fp.c, static_cast<int>(p) + 1, f, head, st, *std::make_unique<HeadWork>()));
    EXPECT_NEAR(fff[p][0], f[0], 1e-4 * std::fabs(f[0]));
    EXPECT_NEAR(d[0], 0.25 + 0.5 * (50.0 / 1.5 - 20.0) / 40.0, 1e-3);  // the axial curve at 50
    sum += fff[p][0];
  }
  EXPECT_NEAR(sum, -200.0, 1e-2);
}

TEST(FecapHeadPiles, PileCountAndRunStatus) {
  FourPiles fp;
  HeadPiles piles(fp.c);
  EXPECT_EQ(piles.count(), 4);
  // An entry outside the pile table: the status ends the model.
  std::array<double, 36> K{};
  std::array<double, 6> d{}, f{};
  EXPECT_EQ(piles.stiffness(9, d, d, 1, K), PileResult::RunStatus);
  EXPECT_EQ(piles.status(), kStatusInternal);
  EXPECT_EQ(piles.statusMessage(), "the solution of pile 9 ended with run status 42");
  EXPECT_EQ(piles.forces(1, d, f), PileResult::Ok);  // the word is cleared per call
  // A deck with three pile points for four piles is rejected.
  DeckSpec deck;
  deck.mesh = Mesh::rect(1, 1, 0, 1, 0, 1);
  for (int i = 0; i < 3; ++i) deck.pilePts.push_back(DeckSpec::vals({0.5, 0.5}));
  deck.pilesw = 1;
  ModelRun r;
  EXPECT_EQ(r.run(deck.text(), &piles).status, kStatusModel);
  EXPECT_EQ(r.res.message, "the deck has 3 pile points for 4 piles (PILESW > 0 needs one point per pile)");
}

}  // namespace
}  // namespace kelmo::test
