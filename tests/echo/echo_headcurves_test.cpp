// Tables H and I: the report lines of the fixtures byte for byte, the curves
// file, the tables AXHEADCRV and TQCURVES and the rewritten curve numbers of
// a space run, the plane run without Table I, and the curve numbers and list
// lengths that are input errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "echo/echo.h"
#include "tables/headcurve_tables.h"
#include "run/abort.h"
#include "run/hand_context.h"
#include "context/stages.h"
#include "input/input.h"
#include "run/tables.h"
#include "soil/axial/torque.h"

namespace kelmo {
namespace {

using test::HandContext;
using test::TempRun;
using test::fixtureRunStatus;
using Lines = std::vector<std::string>;

// Fixture names are relative to KELMO_TEST_DATA.
std::string dataFile(const std::string& name) { return std::string(KELMO_TEST_DATA) + "/" + name; }

// `count` lines starting at the line that holds `marker`.
Lines block(const Lines& lines, const std::string& marker, std::size_t count, std::size_t from = 0) {
  // The search starts at index from, which must not exceed lines.size().
  auto it = std::find_if(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end(),
                         [&](const std::string& l) { return l.find(marker) != std::string::npos; });
  // When the marker is missing, a one-line vector naming it is returned, so an EXPECT_EQ against
  // the expected block fails with a readable message.
  if (it == lines.end()) return {"<" + marker + " not found>"};
  // At most count lines are returned, fewer when the report ends sooner.
  return Lines(it, it + std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(count), lines.end() - it));
}
// Returns lines.size() when the marker is missing, so tests check for absence by comparing with
// the size, and a missing table sorts after every present one.
std::size_t indexOf(const Lines& lines, const std::string& marker) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find(marker) != std::string::npos) return i;
  return lines.size();
}

// A whole run of a fixture: echo report and curves file.
struct FixtureRun {
  TempRun t;
  Lines echo, curves;
  explicit FixtureRun(const std::string& fixture) {
    t.writeNames();
    t.copyInput(dataFile(fixture));
    // Prints file 10 when the status differs, for a readable failure.
    EXPECT_EQ(t.run(), fixtureRunStatus(fixture)) << t.read(10);
    echo = t.lines(6);
    // File 9 is the curves file whose contents the tests read.
    curves = t.lines(9);
  }
};

// A fixture read, converted and echoed in a hand-built context.
struct Echoed {
  // Opens the files the stages below write to; only 6 and 9 are read back.
  HandContext h{{6, 7, 9, 10, 14, 23}};
  RunContext& c = *h.c;
  explicit Echoed(const std::string& fixture) {
    h.t.copyInput(dataFile(fixture));
    c.units[unit::kInput].open(h.t.path(5).string(), UnitMode::Read, "input data file", 41);
    // One status passes through all three stages and is checked only at the end.
    RunStatus status(0);
    READINPUT(c, status);
    UNITNORM(c, status);
    // The input file is closed once reading is done, before the echo is written.
    c.units[unit::kInput].close();
    INPUTECHO(c, status);
    EXPECT_EQ(status, 0);
  }
};

TEST(EchoHeadCurves, SpaceTablesHAndILines) {
  FixtureRun r("input_space.inp");
  const Lines userAxial = {
      "     * TABLE H *   AXIAL LOAD VS DISPLACEMENT ",
      "",
      "     USER DEFINED AXIAL LOAD-DISPLACEMENT CURVES",
      "",
      "       NUM OF CURVES  2",
      "",
      "        CURVE  1          NUM OF POINTS  3",
      "",
      "       DISPLACEMENT, IN       AXIAL LOAD,LBS",
      "            -0.1000000             -100.000 ",
      "               0.00000              0.00000 ",
      "             0.1000000              100.000 ",
      "",
      "        CURVE  2          NUM OF POINTS  2",
      "",
      "       DISPLACEMENT, IN       AXIAL LOAD,LBS",
      "               0.00000              0.00000 ",
      "               0.20000              200.000 ",
      "",
      "     AXIAL LOAD-DISPLACEMENT CURVES GENERATED INTERNALLY ",
      "",
      "       NUM OF CURVES  2",
      "",
      "        CURVE  1          NUM OF POINTS 19",
      "",
      "       DISPLACEMENT, IN       AXIAL LOAD,LBS",
  };
  // Only userAxial.size() lines are compared, which ends at the header of the first generated
  // curve.
  EXPECT_EQ(block(r.echo, "* TABLE H *", userAxial.size()), userAxial);
  const Lines userTorque = {
      "     * TABLE I *   TORS. MOM. VS ANGLE ROT. ",
      "",
      "     USER DEFINED TORQUE-ROTATION CURVE",
      "",
      "       NUM OF CURVES  1",
      "",
      "        CURVE  1          NUM OF POINTS  2",
      "",
      "         ROT. ANGLE,Rad.     TORS.MOMEN,LBS-IN",
      "               0.00000              0.00000 ",
      "           1.00000E-02              1000.00 ",
      "",
      "     TORQUE-ROTATION CURVES GENERATED INTERNALLY ",
      "",
      "       NUM OF CURVES  2",
      "",
      "        CURVE  1          NUM OF POINTS 19",
      "",
      "         ROT. ANGLE,Rad.     TORS.MOMEN,LBS-IN",
  };
  EXPECT_EQ(block(r.echo, "* TABLE I *", userTorque.size()), userTorque);
  // Table H, then Table I, then Table J.
  const std::size_t h = indexOf(r.echo, "* TABLE H *"), i = indexOf(r.echo, "* TABLE I *"),
                    j = indexOf(r.echo, "* TABLE J *");
  EXPECT_LT(h, i);
  EXPECT_LT(i, j);
  // Table J must be present too: indexOf returns the size when it is missing.
  EXPECT_LT(j, r.echo.size());

  // The curves file: the generated axial curves, then the torque curves.
  EXPECT_EQ(block(r.curves, "* AXIAL LOAD-DISPLACEMENT CURVES *", 3),
            (Lines{"     * AXIAL LOAD-DISPLACEMENT CURVES *", "         2", "         1    1   19"}));
  EXPECT_EQ(block(r.curves, "* TORQUE-ROTATION CURVES *", 3),
            (Lines{"     * TORQUE-ROTATION CURVES *", "         2", "         1    1   19"}));
  const std::size_t ax = indexOf(r.curves, "* AXIAL LOAD-DISPLACEMENT CURVES *");
  // The title is at ax, the count at ax+1 and the header of curve 1 at ax+2. Its 19 points follow
  // at ax+3 to ax+21, so the header of curve 2 is at ax+3+19.
  EXPECT_EQ(r.curves[ax + 3 + 19], "         2    2   19");
  EXPECT_LT(ax, indexOf(r.curves, "* TORQUE-ROTATION CURVES *"));
}

// The space fixture in a context of its own: the curve numbers rewritten to
// the generated curves, the 19-point curves against AXLSTAB and the mirror of
// the torque curves, and the curves file numbers against the tables.
TEST(EchoHeadCurves, SpaceTablesAndCurveNumbers) {
  Echoed e("input_space.inp");
  const RunContext& c = e.c;
  const PileTab& pt = c.piles.PILETAB;
  // Index 0 is unused, and entries 1 to 4 are pile groups. There are two user and two generated
  // axial curves but one user torque curve, so 1 and 2 here match user curves and -1 and -2 match
  // generated ones.
  const int ls[5] = {0, -1, 1, -2, 2}, tr[5] = {0, -1, 1, -2, -1};
  for (int p = 1; p <= 4; ++p) {
    EXPECT_EQ(pt.LSCURVE[static_cast<std::size_t>(p)], ls[p]) << p;
    EXPECT_EQ(pt.TRCURVE[static_cast<std::size_t>(p)], tr[p]) << p;
  }
  const AxHeadTables& ax = c.axhead;
  ASSERT_EQ(ax.NUSER, 2);
  ASSERT_EQ(ax.NGEN, 2);
  EXPECT_EQ(ax.user[1].npt, 3);
  EXPECT_EQ(ax.user[1].disp[1], -0.1);
  EXPECT_EQ(ax.user[1].load[1], -100.0);
  // AXLSTAB holds 19 points per generated curve, which is the npt each generated head curve must
  // have.
  EXPECT_EQ(c.axial.AXLSTAB.count, 19);
  for (int k = 1; k <= 2; ++k) {
    SCOPED_TRACE("generated axial curve " + std::to_string(k));
    const AxHeadCurve& cv = ax.gen[static_cast<std::size_t>(k)];
    ASSERT_EQ(cv.npt, 19);
    // Point 10 is the middle of 19 and is the origin.
    EXPECT_EQ(cv.disp[10], 0.0);
    EXPECT_EQ(cv.load[10], 0.0);
    for (int jj = 1; jj <= 19; ++jj) {
      const auto j = static_cast<std::size_t>(jj);
      // Exact equality, since the generated curve takes its points from AXLSTAB's topMove and
      // topLoad.
      EXPECT_EQ(cv.disp[j], c.axial.AXLSTAB.topMove(k, jj)) << jj;
      EXPECT_EQ(cv.load[j], c.axial.AXLSTAB.topLoad(k, jj)) << jj;
      if (jj > 1) {
        EXPECT_LT(cv.disp[j - 1], cv.disp[j]) << jj;
      }
    }
  }
  const TorqueTables& tq = c.torque;
  ASSERT_EQ(tq.NUSER, 1);
  EXPECT_EQ(tq.user[1].rot[2], 0.01);
  EXPECT_EQ(tq.user[1].torque[2], 1000.0);
  ASSERT_EQ(tq.NGEN, 2);
  for (int k = 1; k <= 2; ++k) {
    SCOPED_TRACE("generated torque curve " + std::to_string(k));
    const TqCurve& cv = tq.gen[static_cast<std::size_t>(k)];
    ASSERT_EQ(cv.npt, 19);
    EXPECT_EQ(cv.rot[10], 0.0);
    EXPECT_EQ(cv.torque[10], 0.0);
    // For i = 1 to 9, points 10-i and 10+i are negatives of each other, so the curve is odd about
    // point 10 and positive above it.
    for (std::size_t i = 1; i <= 9; ++i) {
      EXPECT_EQ(cv.rot[10 - i], -cv.rot[10 + i]) << i;
      EXPECT_EQ(cv.torque[10 - i], -cv.torque[10 + i]) << i;
      EXPECT_GT(cv.torque[10 + i], 0.0) << i;
    }
  }

  // Curves file: per point its number, then the ordinate and the abscissa
  // in internal units, widths 5 and 15.
  const std::string text = e.h.text(9);
  std::istringstream in(text);
  Lines lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  // The torque section lays out like the axial one: title, count, header of curve 1, then its 19
  // points at t0+3 to t0+21.
  const std::size_t t0 = indexOf(lines, "* TORQUE-ROTATION CURVES *");
  // The line at t0+22 must exist, so all 19 point lines of curve 1 are in range.
  ASSERT_LT(t0 + 3 + 19, lines.size());
  for (int jj = 1; jj <= 19; ++jj) {
    const std::string& l = lines[t0 + 2 + static_cast<std::size_t>(jj)];
    // The widths give 66 characters: 10 + 5 + 11 + 15 + 9 + 15 + 1. The point number is at columns
    // 10 to 14, the ordinate at 26 to 40 and the abscissa at 50 to 64.
    ASSERT_EQ(l.size(), 10u + 5 + 11 + 15 + 9 + 15 + 1) << l;
    EXPECT_EQ(std::atoi(l.substr(10, 5).c_str()), jj);
    const double y = std::strtod(l.substr(26, 15).c_str(), nullptr), x = std::strtod(l.substr(50, 15).c_str(), nullptr);
    const auto j = static_cast<std::size_t>(jj);
    // Relative tolerance for the printed digits. At the origin point the tolerance is 0, so an
    // exact zero must be printed.
    EXPECT_NEAR(y, tq.gen[1].torque[j], 1e-7 * std::abs(tq.gen[1].torque[j])) << l;
    EXPECT_NEAR(x, tq.gen[1].rot[j], 1e-7 * std::abs(tq.gen[1].rot[j])) << l;
  }
}

// A plane analysis writes Table H with its generated curve and neither
// Table I nor any torque curve, though the input has user torque curves.
TEST(EchoHeadCurves, PlaneRunHasNoTableI) {
  FixtureRun r("input_plane.inp");
  const Lines head = {
      "     * TABLE H *   AXIAL LOAD VS DISPLACEMENT ",
      "",
      "     AXIAL LOAD-DISPLACEMENT CURVES GENERATED INTERNALLY ",
      "",
      "       NUM OF CURVES  1",
      "",
      "        CURVE  1          NUM OF POINTS 19",
      "",
      "       DISPLACEMENT,  M       AXIAL LOAD, KN",
  };
  EXPECT_EQ(block(r.echo, "* TABLE H *", head.size()), head);
  EXPECT_EQ(indexOf(r.echo, "* TABLE I *"), r.echo.size());
  EXPECT_EQ(indexOf(r.curves, "TORQUE-ROTATION"), r.curves.size());
  // The 9 header lines come first and point lines start at offset 9, so offset 18 is point 10, the
  // origin.
  EXPECT_EQ(r.echo[indexOf(r.echo, "* TABLE H *") + 18], "               0.00000              0.00000 ");

  Echoed e("input_plane.inp");
  EXPECT_EQ(e.c.torque.NUSER, 0);
  EXPECT_EQ(e.c.torque.NGEN, 0);
  // Pile group 2 of the plane fixture is set to -1 and points to the single generated axial curve.
  EXPECT_EQ(e.c.piles.PILETAB.LSCURVE[2], -1);
}

// Curve numbers that select no curve, and generated lists beyond the table,
// end the run with a message.
TEST(EchoHeadCurves, CurveNumbersThatSelectNoCurveAreInputErrors) {
  // setup prepares one fault on top of entry; call runs the stage that must abort with a message
  // containing message.
  struct Case {
    const char* name;
    std::function<void(RunContext&)> setup;
    std::function<void(RunContext&)> call;
    const char* message;
  };
  // The smallest context the checks need: a space analysis with one pile group of property 1 on
  // one soil layer.
  auto entry = [](RunContext& c) {
    c.state.ANALDIM = 3;
    c.state.NPILES = 1;
    c.soil.layers.LAYCOUNT = 1;
    c.piles.PILETAB.PROPNO[1] = 1;
  };
  RunStatus st{0};
  const Case cases[] = {
      {"generated torsion index beyond the list",
       [](RunContext& c) {
         c.piles.PILETAB.TRCURVE[1] = 0;
         c.piles.PILETAB.GENTR[1] = 2;
         // Only one curve is listed, so generated curve number 2 is out of range.
         c.input.GENLIST.torsion = {1};
       },
       [&st](RunContext& c) { generateTorqueCurves(c, st); },
       "pile group 1: T-R curve 0 asks for a generated torque-rotation curve, but its generated curve number 2 is "
       "not one of the 1 listed curves"},
      {"more generated torsion curves than the table holds",
       [](RunContext& c) {
         c.piles.PILETAB.TRCURVE[1] = 0;
         c.piles.PILETAB.GENTR[1] = 1;
         // 51 entries, one more than the 50 the table holds.
         c.input.GENLIST.torsion.assign(51, 1);
       },
       [&st](RunContext& c) { generateTorqueCurves(c, st); },
       "generated torsion curve section: 51 curves exceed the limit of 50 generated torque-rotation curves"},
      {"generated axial curve of a missing pile group",
       [](RunContext& c) {
         c.piles.PILETAB.LSCURVE[1] = 0;
         c.piles.PILETAB.GENLS[1] = 1;
         // The list names pile group 3, but NPILES is 1.
         c.input.GENLIST.axial = {3};
       },
       [&st](RunContext& c) { generateAxialCurves(c, st); },
       "generated axial curve section, curve 1: pile group 3 does not exist"},
      {"axial curve 0 without soil", [](RunContext& c) { c.piles.PILETAB.LSCURVE[1] = 0; },
       [](RunContext& c) { checkAxialCurveNumbers(c); },
       "pile group 1: L-S curve 0 asks for a generated load-displacement curve, but none was generated"},
      {"user axial curve beyond the list",
       [](RunContext& c) {
         c.piles.PILETAB.LSCURVE[1] = 2;
         c.axhead.NUSER = 1;
         // One user curve exists, so curve number 2 is beyond the list.
         c.axhead.user[1].npt = 2;
       },
       [](RunContext& c) { checkAxialCurveNumbers(c); }, "pile group 1: L-S curve 2 selects no load-displacement curve"},
      {"user axial curve of one point",
       [](RunContext& c) {
         c.piles.PILETAB.LSCURVE[1] = 1;
         c.axhead.NUSER = 1;
         // A one-point curve fails the at-least-2 rule.
         c.axhead.user[1].npt = 1;
       },
       [](RunContext& c) { checkAxialCurveNumbers(c); },
       "pile group 1: load-displacement curve 1 has 1 points; a curve needs at least 2"},
      {"torque curve 0 without soil",
       [](RunContext& c) {
         c.piles.PILETAB.TRCURVE[1] = 0;
         c.soil.layers.LAYCOUNT = 0;
       },
       [](RunContext& c) {
         RunStatus s{0};
         // With no soil layer nothing is generated and the call returns false instead of aborting;
         // the check that follows must abort.
         EXPECT_FALSE(generateTorqueCurves(c, s));
         checkTorqueCurveNumbers(c);
       },
       "pile group 1: T-R curve 0 asks for a generated torque-rotation curve, but none was generated"},
      {"generated torque curve beyond the list", [](RunContext& c) { c.piles.PILETAB.TRCURVE[1] = -1; },
       [](RunContext& c) { checkTorqueCurveNumbers(c); }, "pile group 1: T-R curve -1 selects no torque-rotation curve"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A fresh context for each case, so one case's setup does not carry into the next.
    HandContext h({6, 9, 14});
    entry(*h.c);
    k.setup(*h.c);
    try {
      k.call(*h.c);
      ADD_FAILURE() << "no abort";
    } catch (const RunAbort& a) {
      // Each of these aborts carries the input-data status.
      EXPECT_EQ(a.status(), kStatusInputData);
      EXPECT_NE(std::string(a.what()).find(k.message), std::string::npos) << a.what();
    }
    EXPECT_EQ(st, 0);
  }
}

}  // namespace
}  // namespace kelmo
