// The report of requested p-y curves: Table N on the echo report and the
// curves file, for every class of request, against the layouts and the soft
// clay curve by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "control/end_run_fixture.h"
#include "run/f32.h"
#include "context/soil_lookup.h"
#include "soil/lateral/pyreport.h"

namespace kelmo {
namespace {

using test::Prepared;

std::vector<std::string> after(const std::vector<std::string>& l, const std::string& marker, std::size_t count) {
  auto it = std::find(l.begin(), l.end(), marker);
  if (it == l.end()) return {"<" + marker + " not found>"};
  return {it, it + std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(count), l.end() - it)};
}

// The fixture read and echoed, then the report as the analysis control runs it.
struct Reported {
  Prepared pr;
  RunStatus status{0};
  std::vector<std::string> echo, curves;
  explicit Reported(const std::string& input, int preset = 0) : pr(input) {
    RunContext& c = pr.c;
    c.state.PYOUTMODE = 1;
    c.py.PYPLOTMODE = 0;
    status = preset;
    PYREPORT(c, status);
  }
  void read() {
    echo = test::splitLines(pr.file(test::kEchoRec));
    const std::string all = pr.h.t.read(test::kCurvesRec);
    curves = test::splitLines(all.substr(all.find("     * GENERATED P-Y CURVES *")));
  }
  std::vector<std::string> curve(int i, std::size_t count) {
    return after(echo, "         CURVE NUMBER              =" + std::string(5 - std::to_string(i).size(), ' ') +
                           std::to_string(i),
                 count);
  }
};

TEST(PyReport, EveryClassOfTheFixture) {
  Reported r(test::fixtureText("pyreport_space.inp"));
  EXPECT_EQ(r.status, 0);
  r.read();
  // With the embedded cap, the first request within the cap thickness above
  // a head gets the cap's curve (cap width, unmultiplied), the second none.
  EXPECT_EQ(r.curve(1, 17), (std::vector<std::string>{
                                "         CURVE NUMBER              =    1",
                                "",
                                "         AT PILE CAP LEVEL, DEPTH  =     -1.00 FT",
                                "",
                                "         NUMBER OF POINTS ON CURVE =    3",
                                "",
                                "         P-Y CURVE COMPUTED USING SOFT CLAY CRITERIA",
                                "",
                                "         DEPTH BELOW GS      DIAM         C         GAMMA         E50",
                                "               FT             IN       LBS/FT**2    LBS/FT**3",
                                "              2.00         153.675    0.5308E+03   0.1104E+03   0.1846E-01",
                                "             EQ. DEPTH =    2.00 FT",
                                "",
                                "                                     Y,IN             P,LBS/IN",
                                "                                0.1000000             239.059 ",
                                "                                  0.50000             408.786 ",
                                "                                  2.00000             648.907 ",
                            }));
  EXPECT_EQ(r.curve(2, 8), (std::vector<std::string>{
                               "         CURVE NUMBER              =    2",
                               "",
                               "         AT PILE CAP LEVEL, DEPTH  =     -2.00 FT",
                               "",
                               "         CURVE NOT GENERATED SINCE ONLY ONE CURVE ",
                               "         AT PILE CAP LEVEL CAN BE PRINTED ",
                               "",
                               "",
                           }));
  // Above the cap top (which overrides "above the ground surface").
  EXPECT_EQ(r.curve(3, 6), (std::vector<std::string>{
                               "         CURVE NUMBER              =    3",
                               "",
                               "         PILE GROUP NUMBER         =    1",
                               "",
                               "         CURVE NOT GENERATED SINCE REQUIRED DEPTH,       -4.00 FT,",
                               "         IS ABOVE TOP OF PILE CAP,      -3.00 FT",
                           }));
  EXPECT_EQ(r.curve(4, 6)[5], "         IS BELOW TIP OF REQUIRED PILE,      40.00 FT");
  // No deflections: the 17 default points.
  EXPECT_EQ(r.curve(5, 9), (std::vector<std::string>{
                               "         CURVE NUMBER              =    5",
                               "",
                               "         PILE GROUP NUMBER         =    1",
                               "",
                               "         DEPTH BELOW ORIGIN        =      5.00 FT",
                               "",
                               "         NUMBER OF POINTS ON CURVE =   17",
                               "",
                               "         P-Y CURVE COMPUTED USING SOFT CLAY CRITERIA",
                           }));
  // On the boundary of layers 1 and 2: the deeper layer names the criterion
  // and generates the curve.
  EXPECT_EQ(r.curve(6, 13)[8], "         P-Y CURVE COMPUTED USING SOFT CLAY WITH USER DEFINED J CRITERIA");
  EXPECT_EQ(r.curve(6, 13)[10], "         DEPTH BELOW GS      DIAM         C         GAMMA         E50           J");
  // 1 ft into layer 3 (soft clay); pile 2 carries the multipliers 0.8 (p)
  // and 1.25 (y).
  const auto c7 = r.curve(7, 18);
  EXPECT_EQ(c7[2], "         PILE GROUP NUMBER         =    2");
  EXPECT_EQ(c7[8], "         P-Y CURVE COMPUTED USING SOFT CLAY CRITERIA");
  EXPECT_EQ(c7[16], "                                  0.25000             315.099 ");

  // The curves file: its header, a record per request (0 points when not
  // generated), the node depth and the rows of every generated curve.
  const std::vector<std::string> expected = {
      "     * GENERATED P-Y CURVES *",
      "         7",
      "    1    1    3",
      "  -1.20000000E+01",
      "  0.10000000       239.05943    ",
      "  0.50000000       408.78588    ",
      "   2.0000000       648.90714    ",
      "    2    2    0",
      "    3    1    0",
      "    4    1    0",
      "    5    1   17",
      "   6.00000000E+01",
      "   0.0000000       0.0000000    ",
  };
  EXPECT_EQ(std::vector<std::string>(r.curves.begin(), r.curves.begin() + 13), expected);
  EXPECT_EQ(std::vector<std::string>(r.curves.end() - 8, r.curves.end()),
            (std::vector<std::string>{"    6    1    2", "   1.20000000E+02", "  0.20000000       205.84163    ",
                                      "   1.0000000       351.98424    ", "    7    2    2", "   2.52000000E+02",
                                      "  0.25000000       315.09873    ", "   1.2500000       538.81125    "}));
}

// The fixture with CAPPASSOPT 2 and an embedded-cap record of the given
// method (0 equivalent lateral load, 1 equivalent lateral spring).
std::string withCapRecord(int method) {
  std::string t = test::fixtureText("pyreport_space.inp");
  t = test::replaced(t, "1 3 1 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0", "1 3 2 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0");
  return test::replaced(t, "PILE CAP\n10 8 3 0 0 0\n",
                        "PILE CAP\n10 8 3 0 0 0\n" + std::to_string(method) + " 1 1 0 0 0\n");
}

// With the embedded cap as a short pile of its own (CAPPASSOPT 2, the
// lateral spring) the cap pass takes the pile diameter, and the pile pass
// keeps the cap band: the request at cap level is the pile's curve, printed
// once. Its curves-file record is followed by the node depth and exactly its
// n rows, the echo by one header block.
TEST(PyReport, EmbeddedCapCurveAtCapLevelPrintedOnce) {
  Reported r(withCapRecord(1));
  EXPECT_EQ(r.status, 0);
  r.read();
  const auto rec = std::find(r.curves.begin(), r.curves.end(), "    1    1    3");
  ASSERT_NE(rec, r.curves.end());
  ASSERT_GE(r.curves.end() - rec, 6);
  EXPECT_EQ(rec[1], "  -1.20000000E+01");
  EXPECT_EQ(rec[5], "    2    2    0");
  // The rows: soft clay at 2 ft below the ground (z = 24 in) with the pile
  // diameter b = 24 in, p = pu/2 (y/y50)^(1/3).
  RunContext& c = r.pr.c;
  RunStatus st{0};
  const double x = -12.0, z = 24.0, b = 24.0, J = 0.5;
  const double coh = SOILCOH(c, x, st);
  const double gam = SOILGAMAVG(c, x, st);
  const double y50 = 2.5 * SOILE50(c.soil.prof, x) * b;
  ASSERT_EQ(st, 0);
  const double pu = coh * b * std::min(3.0 + gam * z / coh + J * z / b, 9.0);
  const double ys[3] = {0.1, 0.5, 2.0};
  for (int k = 0; k < 3; ++k) {
    std::istringstream in(rec[2 + k]);
    double yv = 0, pv = 0;
    in >> yv >> pv;
    EXPECT_NEAR(yv, ys[k], 1e-9) << "point " << k + 1;
    EXPECT_NEAR(pv, 0.5 * pu * std::cbrt(ys[k] / y50), 2e-6 * pu) << "point " << k + 1;
  }
  // One header block with the pile diameter (24 in), then the three rows
  // and the next request.
  const auto c1 = r.curve(1, 19);
  EXPECT_EQ(c1[2], "         AT PILE CAP LEVEL, DEPTH  =     -1.00 FT");
  EXPECT_EQ(c1[10].substr(0, 34), "              2.00          24.000");
  EXPECT_EQ(c1[13], "                                     Y,IN             P,LBS/IN");
  EXPECT_EQ(c1[16].substr(0, 33), "                                 ");
  EXPECT_EQ(c1[17], "");
  EXPECT_EQ(c1[18], "");
  EXPECT_EQ(std::count(r.echo.begin(), r.echo.end(), c1[13]), 4);  // curves 1, 5, 6 and 7
}

// The equivalent lateral load of an embedded cap with its own record
// (CAPPASSOPT 2, method 0) reads the cap's own curve at the cap level, as
// CAPPASSOPT 1 does: the request at cap level prints that curve (cap width,
// unmultiplied) with the same lines on the echo and the curves file.
TEST(PyReport, EquivalentLateralLoadPrintsTheCapCurveOfOptionOne) {
  Reported one(test::fixtureText("pyreport_space.inp"));
  Reported load(withCapRecord(0));
  EXPECT_EQ(one.status, 0);
  EXPECT_EQ(load.status, 0);
  one.read();
  load.read();
  EXPECT_EQ(load.curve(1, 17), one.curve(1, 17));
  EXPECT_EQ(load.curve(1, 17)[10].substr(0, 34), "              2.00         153.675");
  EXPECT_EQ(load.curve(2, 8), one.curve(2, 8));
  EXPECT_EQ(load.curves, one.curves);
}

// Curve 5 (soft clay, 5 ft below the origin, 8 ft below the ground, J 0.5)
// against the criterion by hand: y = 8 y50 times the default fractions,
// p = pu/2 (y/y50)^(1/3) up to 8 y50, then pu.
TEST(PyReport, DefaultCurveAgainstTheSoftClayFormula) {
  Reported r(test::fixtureText("pyreport_space.inp"));
  RunContext& c = r.pr.c;
  RunStatus st{0};
  const double x = 60.0, z = 96.0, b = 24.0, J = 0.5;
  const double coh = SOILCOH(c, x, st);
  const double gam = SOILGAMAVG(c, x, st);
  const double e50 = SOILE50(c.soil.prof, x);
  ASSERT_EQ(st, 0);
  const double y50 = 2.5 * e50 * b;
  const double pu = coh * b * std::min(3.0 + gam * z / coh + J * z / b, 9.0);
  r.read();
  auto it = std::find(r.curves.begin(), r.curves.end(), "    5    1   17");
  ASSERT_NE(it, r.curves.end());
  const double fr[17] = {0.0,        f32(0.00025), f32(0.0025), f32(0.0075), f32(0.02), f32(0.04),
                         f32(0.06),  f32(0.10),    f32(0.15),   f32(0.225),  f32(0.30), f32(0.40),
                         f32(0.50),  f32(0.65),    f32(0.80),   1.0,         f32(1.2)};
  for (int k = 0; k < 17; ++k) {
    std::istringstream in(*(it + 2 + k));
    double yv = 0, pv = 0;
    in >> yv >> pv;
    const double ye = 8.0 * y50 * fr[k];
    const double pe = ye <= 8.0 * y50 ? 0.5 * pu * std::cbrt(ye / y50) : pu;
    EXPECT_NEAR(yv, ye, 1e-7 * ye + 1e-12) << "point " << k + 1;
    EXPECT_NEAR(pv, k == 16 ? pu : pe, 2e-6 * pu) << "point " << k + 1;
  }
}

// Variants of the fixture: a header line of the options and the pile groups.
std::string variant(const std::string& options, const std::string& pile1Record3, const std::string& requests,
                    const std::string& extra = "") {
  std::string t = test::fixtureText("pyreport_space.inp");
  t = test::replaced(t, "1 3 1 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0", options);
  t = test::replaced(t, "0 -3 0 0 90 0 -3\n", pile1Record3 + "\n");
  const auto from = t.find("REQUESTED P-Y CURVES\n") + 21;
  const auto to = t.find("GENERATED AXIAL CURVES");
  return t.substr(0, from) + requests + extra + t.substr(to);
}

TEST(PyReport, GroundHeadAndSoilLimitsWithoutAnEmbeddedCap) {
  // Pile 1: head at 0, ground 2 ft below it; no embedded cap. Soil from -3 ft.
  Reported r(variant("1 3 0 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0", "0 -3 0 0 90 0 2",
                     "4\n1 2.0\n0\n1 2.000001\n0\n1 -4.0\n0\n2 -2.0\n0\n"));
  EXPECT_EQ(r.status, 0);
  r.read();
  // Exactly at the ground surface: not generated.
  EXPECT_EQ(r.curve(1, 7), (std::vector<std::string>{
                               "         CURVE NUMBER              =    1",
                               "",
                               "         PILE GROUP NUMBER         =    1",
                               "",
                               "         CURVE NOT GENERATED SINCE REQUIRED DEPTH,        2.00 FT,",
                               "         IS ABOVE OR EQUAL TO THE SOIL GROUND FOR REQUIRED PILE,       2.00 FT",
                               "",
                           }));
  // 1e-5 in below it: generated.
  EXPECT_EQ(r.curve(2, 5)[4], "         DEPTH BELOW ORIGIN        =      2.00 FT");
  // Above the head without an embedded cap overrides "above the ground".
  EXPECT_EQ(r.curve(3, 6)[5], "         IS ABOVE TOP OF REQUIRED PILE,       0.00 FT");
  // Pile 2's ground (3 ft above its head) lies below the request, its head too.
  EXPECT_EQ(r.curve(4, 6)[5], "         IS ABOVE TOP OF REQUIRED PILE,       0.00 FT");
  EXPECT_EQ(std::vector<std::string>(r.curves.begin() + 2, r.curves.begin() + 4),
            (std::vector<std::string>{"    1    1    0", "    2    1   17"}));
}

TEST(PyReport, SoilTopAndBottom) {
  // Ground 2 ft above the head, soil from 1 ft below the head down to the
  // pile tip (40 ft).
  std::string t = variant("1 3 0 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0", "0 -3 0 0 90 0 -2",
                          "3\n1 1.0\n0\n1 0.5\n0\n1 40.0\n0\n");
  t = test::replaced(t, "-3 10\n", "1 10\n");
  t = test::replaced(t, "20 60\n", "20 40\n");
  Reported r(t);
  r.read();
  EXPECT_EQ(r.curve(1, 6)[5], "         IS ABOVE OR EQUAL TO THE DEFINED SOIL TOP,       1.00 FT");
  EXPECT_EQ(r.curve(2, 6)[4], "         CURVE NOT GENERATED SINCE REQUIRED DEPTH,        0.50 FT,");
  EXPECT_EQ(r.curve(3, 6), (std::vector<std::string>{
                               "         CURVE NUMBER              =    3",
                               "",
                               "         PILE GROUP NUMBER         =    1",
                               "",
                               "         CURVE NOT GENERATED SINCE REQUIRED DEPTH,          40.00 FT,",
                               "         IS BELOW OR EQUAL TO THE DEFINED SOIL BOTTOM,      40.00 FT",
                           }));
}

TEST(PyReport, UserCurveSetOfThePile) {
  // Both piles with user set 1 (down to their tips at 40 ft): not generated
  // while user curves are on.
  std::string on = variant("1 3 0 0 1 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0", "0 -3 0 0 90 0 -3", "1\n1 5.0\n0\n",
                           "USER P-Y CURVES\n1\n1 2\n0\n2\n0 0\n1 100\n40\n2\n0 0\n1 100\n");
  on = test::replaced(on, "2 2 1 0 0 0 0 0 1 1\n", "2 2 1 1 0 0 0 0 1 1\n");
  on = test::replaced(on, "2 2 1 0 0 0 0 0 2 2\n", "2 2 1 1 0 0 0 0 2 2\n");
  Reported r(on);
  r.read();
  const auto c1 = r.curve(1, 6);
  EXPECT_EQ(c1[4], "         CURVE NOT GENERATED SINCE A USER DEFINED P-Y CURVE");
  EXPECT_EQ(c1[5], "         IS SET FOR THIS PILE (  1)");
  EXPECT_EQ(std::vector<std::string>(r.curves.begin() + 2, r.curves.end()), (std::vector<std::string>{"    1    1    0"}));
}

TEST(PyReport, LayerOfUserCurves) {
  // The input admits a layer of code 5 only with a user set on every pile,
  // which stops the curve first; the layer's own message is reached with the
  // code set after the echo.
  Prepared pr(variant("1 3 0 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0", "0 -3 0 0 90 0 -3", "2\n1 5.0\n0\n1 15.0\n0\n"));
  RunContext& c = pr.c;
  c.soil.layers.LAYCODE[2] = 5;
  c.state.PYOUTMODE = 1;
  RunStatus status{0};
  PYREPORT(c, status);
  EXPECT_EQ(status, 0);
  const auto echo = test::splitLines(pr.file(test::kEchoRec));
  EXPECT_EQ(after(echo, "         CURVE NUMBER              =    1", 9)[8],
            "         P-Y CURVE COMPUTED USING SOFT CLAY CRITERIA");
  const auto c2 = after(echo, "         CURVE NUMBER              =    2", 6);
  EXPECT_EQ(c2[4], "         CURVE NOT GENERATED SINCE REQUIRED DEPTH,          15.00 FT,");
  EXPECT_EQ(c2[5], "         IS WITHIN LAYER   2, WHICH IS SET AS USER DEFINED P-Y CURVES");
  const auto curves = test::splitLines(pr.h.t.read(test::kCurvesRec));
  EXPECT_EQ(curves.back(), "    2    1    0");
}

// The criterion line names the criterion of the layer that generates the
// curve, for every generated code.
TEST(PyReport, CriterionLineByCode) {
  const std::vector<std::pair<int, std::string>> names = {
      {1, "SOFT CLAY CRITERIA"},
      {2, "STIFF CLAY WITH FREE WATER CRITERIA"},
      {3, "STIFF CLAY WITHOUT FREE WATER CRITERIA"},
      {4, "SAND CRITERIA"},
      {6, "VUGGY LIMESTONE CRITERIA"},
      {7, "SILT CRITERIA"},
      {8, "API SAND CRITERIA"},
      {9, "WEAK ROCK CRITERIA"},
      {10, "STIFF CLAY W/O FREE WATER, WITH INITIAL K VALUE"},
      {11, "LIQUIFIED SAND CRITERIA"},
      {12, "ELASTIC SUBGRADE CRITERIA"},
      {13, "SOFT CLAY WITH USER DEFINED J CRITERIA"},
      {14, "MOD. SOFT CLAY WITH INITIAL K VALUE CRITERIA"},
  };
  const std::string input =
      variant("1 3 0 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0", "0 -3 0 0 90 0 -3", "1\n1 15.0\n2\n0.1 0.5\n");
  for (const auto& [code, name] : names) {
    Prepared pr(input);
    RunContext& c = pr.c;
    c.soil.layers.LAYCODE[2] = code;
    c.state.PYOUTMODE = 1;
    RunStatus status{0};
    PYREPORT(c, status);
    const auto echo = test::splitLines(pr.file(test::kEchoRec));
    EXPECT_EQ(after(echo, "         CURVE NUMBER              =    1", 9)[8],
              "         P-Y CURVE COMPUTED USING " + name)
        << "code " << code;
    // A criterion that generates the curve writes the node depth and one
    // row per point after the record; one whose soil data do not suit it
    // ends the run with its own status instead, and its record then says 0
    // points, since no depth and no row follow it.
    const auto curves = test::splitLines(pr.h.t.read(test::kCurvesRec));
    const auto rec = std::find(curves.begin(), curves.end(), status == 0 ? "    1    1    2" : "    1    1    0");
    ASSERT_NE(rec, curves.end()) << "code " << code << " status " << status;
    EXPECT_EQ(curves.end() - rec, status == 0 ? 4 : 1) << "code " << code;
  }
}

// A request whose criterion fails on its soil data (API sand without a
// friction angle) keeps its echo header and its status, and its curves-file
// record says 0 points, so that the next request's record follows it as
// after any curve that is not generated.
TEST(PyReport, FailedCriterionRecordSaysNoPoints) {
  Prepared pr(variant("1 3 0 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0", "0 -3 0 0 90 0 -3",
                      "2\n1 15.0\n2\n0.1 0.5\n1 5.0\n2\n0.1 0.5\n"));
  RunContext& c = pr.c;
  c.soil.layers.LAYCODE[2] = 8;
  c.state.PYOUTMODE = 1;
  RunStatus status{0};
  PYREPORT(c, status);
  EXPECT_EQ(status, 30);
  const auto echo = test::splitLines(pr.file(test::kEchoRec));
  EXPECT_EQ(after(echo, "         CURVE NUMBER              =    1", 9)[8], "         P-Y CURVE COMPUTED USING API SAND CRITERIA");
  const auto curves = test::splitLines(pr.h.t.read(test::kCurvesRec));
  const auto rec = std::find(curves.begin(), curves.end(), "    1    1    0");
  ASSERT_NE(rec, curves.end());
  ASSERT_EQ(curves.end() - rec, 5);
  EXPECT_EQ(rec[1], "    2    1    2");
  EXPECT_EQ(rec[2], "   6.00000000E+01");
}

TEST(PyReport, NoRequestWritesTheHeadersOnly) {
  Reported r(variant("1 3 1 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0", "0 -3 0 0 90 0 -3", "0\n"));
  r.read();
  EXPECT_EQ(after(r.echo, "     * GENERATED P-Y CURVES *", 5),
            (std::vector<std::string>{"     * GENERATED P-Y CURVES *", "", "     NUMBER OF CURVES  :    0"}));
  EXPECT_EQ(r.curves, (std::vector<std::string>{"     * GENERATED P-Y CURVES *", "         0"}));
}

// Each request is generated on a clear status of its own: a status already
// set (or set by an earlier request) neither blanks the curves nor is lost.
// The node columns that the report moves are put back.
TEST(PyReport, StatusKeptCurvesStillWrittenNodesRestored) {
  Prepared pr(test::fixtureText("pyreport_space.inp"));
  RunContext& c = pr.c;
  for (int i = 1; i <= 41; ++i) c.piles.NODEDEPTH(1, i) = c.piles.NODEALONG(1, i) = 12.0 * (i - 1);
  c.piles.LAYNODES.first(1, 1) = 1;
  c.piles.LAYNODES.last(1, 1) = 11;
  const auto depth = c.piles.NODEDEPTH.v;
  const auto along = c.piles.NODEALONG.v;
  const auto first = c.piles.LAYNODES.firstNode;
  const auto last = c.piles.LAYNODES.lastNode;
  c.state.PYOUTMODE = 1;
  RunStatus status{23};
  PYREPORT(c, status);
  EXPECT_EQ(status, 23);
  EXPECT_TRUE(c.piles.NODEDEPTH.v == depth);
  EXPECT_TRUE(c.piles.NODEALONG.v == along);
  EXPECT_TRUE(c.piles.LAYNODES.firstNode == first);
  EXPECT_TRUE(c.piles.LAYNODES.lastNode == last);
  const std::string curves = pr.file(test::kCurvesRec);
  EXPECT_NE(curves.find("    7    2    2\n   2.52000000E+02\n  0.25000000       315.09873    \n"), std::string::npos);
}

}  // namespace
}  // namespace kelmo
