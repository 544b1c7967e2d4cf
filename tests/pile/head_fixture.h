// A pile with user and generated pile-head curves for the tests of the
// axial and torsional head response (space and plane): a driven pile of
// 100 ft in clay (property 2, 40 increments). Pile entry 1 selects generated
// axial curve 1 built from the soil by the echo's generator; generated axial
// curve 2 and generated torque curve 1 are built by hand (19 points, the
// origin at point 10); user curve 1 of each kind is given. Unit 25 is open
// and WARNREC is 1.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "pile/head_curves.h"
#include "pile/headresponse.h"
#include "run/tables.h"
#include "soil/axial/axial_fixture.h"
#include "tables/headcurve_tables.h"

namespace kelmo::test {

constexpr int kRecWarnings = 21;  // unit 25 in the run-file list

struct HeadCurvesPile {
  AxialPile p;
  RunContext& c = p.c;

  HeadCurvesPile() {
    p.layer(1, 0.0, 2400.0, AxialPile::Soil{0.04, 5.0, 0.0, 0.01, 0.0, 0.0});
    p.property(2, 1, 1200.0, 40, 12.0, 100.0, 3e6);
    p.entry(1, 2);
    PileTab& t = c.piles.PILETAB;
    t.LSCURVE[1] = 0;
    t.GENLS[1] = 1;
    t.AXFACT[1] = 1.0;
    c.input.GENLIST.axial = {1};
    RunStatus st;
    EXPECT_TRUE(generateAxialCurves(c, st));
    EXPECT_EQ(st, 0);
    EXPECT_EQ(t.LSCURVE[1], -1);

    AxHeadTables& ax = c.axhead;
    ax.NUSER = 1;
    setCurve(ax.user[1].npt, ax.user[1].disp, ax.user[1].load,
             {{-1.0, -50.0}, {-0.25, -30.0}, {0.0, 0.0}, {0.25, 20.0}, {0.75, 60.0}, {2.0, 100.0}});
    ax.NGEN = 2;
    mirrored(ax.gen[2].npt, ax.gen[2].disp, ax.gen[2].load, 0.125, 10.0);

    TorqueTables& tq = c.torque;
    tq.NUSER = 1;
    setCurve(tq.user[1].npt, tq.user[1].rot, tq.user[1].torque,
             {{-0.02, -800.0}, {-0.01, -600.0}, {0.0, 0.0}, {0.01, 600.0}, {0.02, 800.0}});
    tq.NGEN = 1;
    mirrored(tq.gen[1].npt, tq.gen[1].rot, tq.gen[1].torque, 0.0025, 50.0);

    c.units[25].open(p.h.t.path(kRecWarnings).string(), UnitMode::Write, "warnings");
    c.state.WARNREC = 1;
  }

  // Entry e of property 2 with the given curve numbers.
  void entry(int e, int ls, int tr = 1, double axfact = 1.0) {
    p.entry(e, 2);
    c.piles.PILETAB.LSCURVE[static_cast<std::size_t>(e)] = ls;
    c.piles.PILETAB.TRCURVE[static_cast<std::size_t>(e)] = tr;
    c.piles.PILETAB.AXFACT[static_cast<std::size_t>(e)] = axfact;
  }
  int count(HeadWarning k) const { return c.state.WARNCOUNTS[static_cast<std::size_t>(k)].get(); }
  // Closes unit 25 and returns what it holds.
  std::string warnings() {
    c.units[25].close();
    return p.h.t.read(kRecWarnings);
  }
};

}  // namespace kelmo::test
