// The cap model's decks: mesh, loads with the torsion ring, both decks byte
// for byte, the hand-over file, and decks solved by the model.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "fecap/capdeck.h"
#include "fecap/deck.h"
#include "fecap/model.h"
#include "run/tables.h"
#include "fecap_fixture.h"
#include "run/decimal_comma.h"

namespace kelmo::test {
namespace {

using namespace kelmo::fecap;

CapDeckInput smallCap() {
  CapDeckInput in;
  in.load = {100, 20, -30, 40, 5, 6};
  in.P1 = 0.5, in.P2 = 0.25;
  in.NX = in.NY = 1;
  in.E = 3e7, in.nu = 0.2;
  in.length = 4, in.width = 3, in.thickness = 1;
  in.firstStep = 0.00001, in.minStep = 0.25, in.maxIter = 50, in.tol = 0.001;
  in.piles.push_back({1, 1.5, -1, 0, 0, 0, 1});
  return in;
}

TEST(FecapCapDeck, MeshNumbering) {
  CapDeckInput in = smallCap();
  CapMesh m = capMesh(in);
  ASSERT_EQ(m.xy.size(), 8u);
  ASSERT_EQ(m.elems.size(), 1u);
  EXPECT_EQ(m.elems[0], (std::array<int, 8>{1, 3, 8, 6, 2, 5, 7, 4}));
  in.NX = 2;
  m = capMesh(in);
  ASSERT_EQ(m.xy.size(), 13u);
  EXPECT_EQ(m.elems[0], (std::array<int, 8>{1, 3, 11, 9, 2, 7, 10, 6}));
  EXPECT_EQ(m.elems[1], (std::array<int, 8>{3, 5, 13, 11, 4, 8, 12, 7}));
  in.NX = 4, in.NY = 3;
  m = capMesh(in);
  EXPECT_EQ(m.xy.size(), static_cast<std::size_t>(9 * 4 + 3 * 5));
  EXPECT_EQ(m.elems.size(), 12u);
}

TEST(FecapCapDeck, TorsionRing) {
  CapDeckInput in = smallCap();
  for (double f4 : {1e-10, -1e-10, 0.0}) {
    in.load[3] = f4;
    EXPECT_EQ(capLoads(in).size(), 1u) << f4;
  }
  in.load[3] = 1.0000001e-10;
  EXPECT_EQ(capLoads(in).size(), 9u);
  // The ring carries F4 about X and no force; its radius is the smallest of
  // length, thickness and width.
  for (double t : {1.0, 5.0}) {
    in.thickness = t;
    in.load[3] = 40;
    const auto loads = capLoads(in);
    double fy = 0, fz = 0, mx = 0, rmax = 0;
    for (std::size_t i = 1; i < loads.size(); ++i) {
      const auto& l = loads[i];
      fy += l.v[1], fz += l.v[2];
      mx += l.c2 * l.v[2] - l.c3 * l.v[1];
      rmax = std::max(rmax, std::hypot(l.c2, l.c3));
      EXPECT_EQ(l.v[0], 0.0);
      EXPECT_EQ(l.v[3], 0.0);
    }
    EXPECT_NEAR(fy, 0, 1e-12);
    EXPECT_NEAR(fz, 0, 1e-12);
    EXPECT_NEAR(mx, 40, 1e-12);
    EXPECT_NEAR(rmax, std::min(t, 3.0), 1e-15);
    // The origin record keeps the other five components, not the torsion.
    EXPECT_EQ(loads[0].v, (std::array<double, 6>{100, 20, -30, 0, 5, 6}));
  }
}

TEST(FecapCapDeck, DecksByteForByte) {
  const CapDecks d = CAPDECK(smallCap());
  const std::string z = "  0.00000E+00";
  const std::string z4 = z + z + z + z;
  const std::string numeric =
      " TEST OF KELMO5_FC\n"
      "       8       1       1       8       2       0       0       0       0       0       9       0       0       0"
      "       1       1\n"
      "    0.0001    0.0000    1.0000    0.2500        50  0.10000E-02\n"
      "       1       1       1       1       3       8       6       2       5       7       4\n"
      "       1       1      1.2500     -1.5000\n"
      "       2       2      1.2500      0.5000\n"
      "       3       3      1.2500      2.5000\n"
      "       4       4     -0.2500     -1.5000\n"
      "       5       5     -0.2500      2.5000\n"
      "       6       6     -1.7500     -1.5000\n"
      "       7       7     -1.7500      0.5000\n"
      "       8       8     -1.7500      2.5000\n"
      "       1  0.30000E+08  0.20000E+00  0.10000E+01\n" +
      z + z + " -0.30000E+02  0.20000E+02 -0.10000E+03 -0.50000E+01  0.60000E+01" + z + "\n" +
      z + "  0.10000E+01  0.50000E+01" + z + z4 + "\n" +
      "  0.10000E+01" + z + z + " -0.50000E+01" + z4 + "\n" +
      z + " -0.10000E+01 -0.50000E+01" + z + z4 + "\n" +
      " -0.10000E+01" + z + z + "  0.50000E+01" + z4 + "\n" +
      "  0.70711E+00  0.70711E+00  0.35355E+01 -0.35355E+01" + z4 + "\n" +
      "  0.70711E+00 -0.70711E+00 -0.35355E+01 -0.35355E+01" + z4 + "\n" +
      " -0.70711E+00 -0.70711E+00 -0.35355E+01  0.35355E+01" + z4 + "\n" +
      " -0.70711E+00  0.70711E+00  0.35355E+01  0.35355E+01" + z4 + "\n" +
      " -0.10000E+01  0.15000E+01  0.10000E+01  0.10000E+01  0.10000E+01" + z4 + "\n";
  EXPECT_EQ(d.numeric, numeric);
  const std::string keyword =
      " KELMO5_FC\n TITLE\n TEST OF KELMO5_FC\n ELEMENT_DATA\n QUAD8  REDUCED_INTEGRATION\n"
      "*       1       1       1       3       8       6       2       5       7       4\n"
      " END_ELEMENT_DATA\n NODE_DATA\n"
      "*       1      0.0000     -1.5000      1.2500\n"
      "*       2      0.0000      0.5000      1.2500\n"
      "*       3      0.0000      2.5000      1.2500\n"
      "*       4      0.0000     -1.5000     -0.2500\n"
      "*       5      0.0000      2.5000     -0.2500\n"
      "*       6      0.0000     -1.5000     -1.7500\n"
      "*       7      0.0000      0.5000     -1.7500\n"
      "*       8      0.0000      2.5000     -1.7500\n"
      " END_NODE_DATA\n MATERIAL_DATA\n"
      "*    ALL  0.30000E+08  0.20000E+00  0.10000E+01\n"
      " END_MATERIAL_DATA\n CONCENTRATED_LOAD_DATA\n"
      "*" + z + z + z + "  0.10000E+03  0.20000E+02 -0.30000E+02" + z + "  0.50000E+01  0.60000E+01\n" +
      "*" + z + "  0.10000E+01" + z + z + z + "  0.50000E+01" + z + z + z + "\n" +
      "*" + z + z + "  0.10000E+01" + z + " -0.50000E+01" + z + z + z + z + "\n" +
      "*" + z + " -0.10000E+01" + z + z + z + " -0.50000E+01" + z + z + z + "\n" +
      "*" + z + z + " -0.10000E+01" + z + "  0.50000E+01" + z + z + z + z + "\n" +
      "*" + z + "  0.70711E+00  0.70711E+00" + z + " -0.35355E+01  0.35355E+01" + z + z + z + "\n" +
      "*" + z + " -0.70711E+00  0.70711E+00" + z + " -0.35355E+01 -0.35355E+01" + z + z + z + "\n" +
      "*" + z + " -0.70711E+00 -0.70711E+00" + z + "  0.35355E+01 -0.35355E+01" + z + z + z + "\n" +
      "*" + z + "  0.70711E+00 -0.70711E+00" + z + "  0.35355E+01  0.35355E+01" + z + z + z + "\n" +
      " END_CONCENTRATED_LOAD_DATA\n TOTAL_CONCENTRATED_STIFFNESS_DATA\n"
      "*  0.10000E+01  0.15000E+01 -0.10000E+01  0.10000E+01  0.10000E+01" + z4 + "\n" +
      " END_TOTAL_CONCENTRATED_STIFFNESS_DATA\n TIME_STEPPING_DATA\n"
      "    0.0001    0.0000    1.0000    0.2500        50  0.10000E-02\n"
      " END_TIME_STEPPING_DATA\n END_DATA\n";
  EXPECT_EQ(d.keyword, keyword);
}

// A value of a three-digit exponent keeps its letter in both decks, in the
// field's 13 columns, and the model's reader takes it back; the values of
// two-digit exponents are written as before.
TEST(FecapCapDeck, ThreeDigitExponentsKeepTheirLetter) {
  CapDeckInput in = smallCap();
  in.load = {-1e-150, 2.5e-200, 1e150, 0, -3e120, 6};
  const CapDecks d = CAPDECK(in);
  // Model load values (F3, F2, -F1, -F5, F6, 0).
  const std::string loads = "  0.00000E+00  0.00000E+00  .10000E+151  .25000E-199  .10000E-149  .30000E+121  0.60000E+01"
                            "  0.00000E+00\n";
  EXPECT_NE(d.numeric.find(loads), std::string::npos) << d.numeric;
  EXPECT_NE(d.keyword.find("*  0.00000E+00  0.00000E+00  0.00000E+00 -.10000E-149  .25000E-199  .10000E+151"
                           "  0.00000E+00 -.30000E+121  0.60000E+01\n"),
            std::string::npos)
      << d.keyword;
  // Read back, the lettered fields are numbers: 1E+151 is refused by its
  // bound, not as a text that is no real. The writer refuses such a load
  // before it writes the decks of a case.
  auto readBack = [](const std::string& numeric) {
    FreeReader deck = FreeReader::fromText(numeric, "deck", kStatusModel);
    auto m = std::make_unique<SlabModel>();
    ModelFiles f;
    readDeckHead(deck, *m, f);
    SLABREAD(deck, *m, f);
    return m;
  };
  try {
    readBack(d.numeric);
    ADD_FAILURE() << "a load value of 1E+151 was taken";
  } catch (const RunAbort& e) {
    EXPECT_NE(std::string(e.what()).find("concentrated loads, record 1: value 1 1e+150 exceeds the bound of 1e+15"),
              std::string::npos)
        << e.what();
  }
  EXPECT_EQ(deckRangeFailure(in, "in"),
            "flexible-cap deck: the load of the case puts a load value of 1e+150 at 0, 0 in on the cap model, beyond "
            "what its deck takes (1e+15 in magnitude)");
  // Small values of three exponent digits read back whole.
  in.load = {-1e-150, 2.5e-200, 1e-120, 0, -3e-120, 6};
  EXPECT_EQ(deckRangeFailure(in, "in"), "");
  const auto m = readBack(CAPDECK(in).numeric);
  ASSERT_EQ(m->concLoad.val.size(), 6u);
  const double want[6] = {1e-120, 2.5e-200, 1e-150, 3e-120, 6, 0};
  for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(m->concLoad.val[k], want[k], 1e-12 * std::fabs(want[k])) << k;
}

// A thickness or a load that the model's reader would refuse is refused
// before the decks are written, naming the value.
TEST(FecapCapDeck, ValuesTheReaderRefusesAreNeverWritten) {
  CapDeckInput in = smallCap();
  EXPECT_EQ(deckRangeFailure(in, "in"), "");
  in.thickness = 1.2e6;  // 100000 ft as the deck carries it
  EXPECT_EQ(deckRangeFailure(in, "in"),
            "flexible-cap deck: the cap thickness of 1.2e+06 in lies beyond what the cap model's deck takes (100000 in)");
  in = smallCap();
  in.load[4] = -2e15;  // My about the cap origin
  EXPECT_EQ(deckRangeFailure(in, "in"),
            "flexible-cap deck: the load of the case puts a load value of -2e+15 at 0, 0 in on the cap model, beyond "
            "what its deck takes (1e+15 in magnitude)");
  in.load[4] = 0.0;
  in.load[3] = 1e16;  // a torsion: its ring forces pass the bound too
  const std::string ring = deckRangeFailure(in, "in");
  EXPECT_EQ(ring.rfind("flexible-cap deck: the load of the case puts a load value of ", 0), 0u) << ring;
  EXPECT_EQ(ring.find(" at 0, 0 in"), std::string::npos) << ring;  // a ring point, not the origin
}

// Under a host's decimal-comma locale, C++'s global locale included, the
// decks are the same text and the refusals print their numbers with a point
// and without digit grouping.
TEST(FecapCapDeck, DecksAndRefusalsUnderADecimalCommaLocale) {
  const CapDecks inC = CAPDECK(smallCap());
  KELMO_DECIMAL_COMMA_LOCALE(german, test::LocaleScope::AlsoCxxGlobal);
  const CapDecks decks = CAPDECK(smallCap());
  EXPECT_EQ(decks.numeric, inC.numeric);
  EXPECT_EQ(decks.keyword, inC.keyword);
  CapDeckInput in = smallCap();
  in.thickness = 1.5e6;
  EXPECT_EQ(deckRangeFailure(in, "in"),
            "flexible-cap deck: the cap thickness of 1.5e+06 in lies beyond what the cap model's deck takes (100000 in)");
  in = smallCap();
  in.piles.resize(1234, in.piles[0]);
  in.piles.back().Y = -12345.5;
  EXPECT_EQ(deckRangeFailure(in, "in"),
            "flexible-cap deck: the head of pile 1234 at Y = -12345.5, Z = -1 in; the cap model's files carry "
            "coordinates from -9999.9999 to 99999.9999 in");
}

TEST(FecapCapDeck, HandOverFile) {
  TempRun t;
  writeCapDecks(t.dir().string(), CAPDECK(smallCap()));
  std::string want;
  for (const char* n : {"fecap-key.dat", "fecap-deck.dat", "fecap-listing.out", "fecap-result.out", "fecap-steps.out"})
    want += std::string(n) + std::string(75 - std::string(n).size(), ' ') + "\n";
  EXPECT_EQ(t.readName("kslab.dat"), want);
  EXPECT_EQ(t.readName("fecap-deck.dat"), CAPDECK(smallCap()).numeric);
  EXPECT_EQ(t.readName("fecap-key.dat"), CAPDECK(smallCap()).keyword);
}

// A stiff 4 x 4 cap on linear piles at (+-1.5, +-1.5), from the deck writer.
CapDeckInput stiffCap(std::array<double, 6> load) {
  CapDeckInput in;
  in.load = load;
  in.NX = in.NY = 4;
  in.E = 3e10, in.nu = 0.2;
  in.length = in.width = 4, in.thickness = 1.5;
  in.firstStep = 1, in.minStep = 0.1, in.maxIter = 10, in.tol = 0.001;
  for (double y : {1.5, -1.5})
    for (double z : {1.5, -1.5}) in.piles.push_back({0.5, y, z, 0, 1.5707963267948966, 0, 2});
  return in;
}

TEST(FecapCapDeck, DeckSolvedOnLinearPiles) {
  struct Case {
    const char* name;
    std::array<double, 6> load;
  };
  const Case cases[] = {{"V 4000, MY 300, MZ 600", {4000, 0, 0, 0, 300, 600}},
                        {"V 4000, torsion 800", {4000, 0, 0, 800, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CapDeckInput in = stiffCap(c.load);
    ModelRun r;
    writeCapDecks(r.t.dir().string(), CAPDECK(in));
    LinearPiles piles({2e5, 1e4, 1e4, 0, 0, 0});
    r.res = SLABRUN(r.t.dir().string(), &piles, &r.err);
    ASSERT_EQ(r.res.status, 0) << r.res.message;
    const auto fff = r.traceLines("FFF  ");
    ASSERT_EQ(fff.size(), 4u);
    // The pile forces balance the load at the origin (forces and moments).
    double sum[6] = {};
    for (std::size_t p = 0; p < 4; ++p) {
      const auto& f = fff[p];
      const double Y = in.piles[p].Y, Z = in.piles[p].Z;
      sum[0] += f[0], sum[1] += f[1], sum[2] += f[2];
      sum[3] += f[3] + Y * f[2] - Z * f[1];
      sum[4] += f[4] + Z * f[0];
      sum[5] += f[5] - Y * f[0];
    }
    // (The trace's forces have 5 digits.)
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(sum[k], -c.load[static_cast<std::size_t>(k)], 0.1) << "component " << k + 1;
    if (c.load[4] != 0) {
      // Rigid-cap reactions R = 1000 + 33.33 Z - 66.67 Y.
      for (std::size_t p = 0; p < 4; ++p)
        EXPECT_NEAR(-fff[p][0], 1000 + 300.0 / 9 * in.piles[p].Z - 600.0 / 9 * in.piles[p].Y, 0.05) << "pile " << p + 1;
      const auto disp = r.lastBlock();
      const CapMesh mesh = capMesh(in);
      int origin = 0;
      for (std::size_t k = 0; k < mesh.xy.size(); ++k)
        if (mesh.xy[k][0] == 0 && mesh.xy[k][1] == 0) origin = static_cast<int>(k) + 1;
      const auto& o = disp.at(origin);
      EXPECT_NEAR(o[UZ], -0.005, 0.005 * 2e-4);
      EXPECT_NEAR(o[ROTX], -1.6667e-4, 1.6667e-4 * 2e-4);
      EXPECT_NEAR(o[ROTY], 3.3333e-4, 3.3333e-4 * 2e-4);
    }
  }
}

}  // namespace
}  // namespace kelmo::test

namespace kelmo::test {
namespace {

TEST(FecapCapDeck, InputFromTheRunTables) {
  auto c = std::make_unique<RunContext>();
  c->input.FECAPOPT = {0.5, 0.25, 3, 2, 3e7, 0.2};
  c->solv.CAPLENGTH = 4, c->solv.CAPWIDTH = 5, c->solv.CAPTHICK = 1;  // WIDTH as the echo left it
  c->solv.FIRSTSTEP = 0.2, c->solv.MINSTEP = 0.01, c->solv.CAPITER = 30, c->solv.CAPTOL = 1e-4;
  c->state.NPILES = 2;
  PileTab& t = c->piles.PILETAB;
  for (int p = 1; p <= 3; ++p) {  // entry 3 would be the embedded cap: not a pile point
    const auto i = static_cast<std::size_t>(p);
    t.CORX[i] = 0.5 * p, t.CORY[i] = p, t.CORZ[i] = -p;
    t.ALPHA[i] = 0.1 * p, t.BETA[i] = 1.5, t.ANGLE0[i] = 0.0, t.CONNZ[i] = p;
  }
  const fecap::CapDeckInput in = fecap::capDeckInput(*c, {1, 2, 3, 4, 5, 6}, 3.0);
  EXPECT_EQ(in.load, (std::array<double, 6>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(in.P1, 0.5);
  EXPECT_EQ(in.P2, 0.25);
  EXPECT_EQ(in.NX, 3);
  EXPECT_EQ(in.NY, 2);
  EXPECT_EQ(in.E, 3e7);
  EXPECT_EQ(in.nu, 0.2);
  EXPECT_EQ(in.length, 4.0);
  EXPECT_EQ(in.width, 3.0);
  EXPECT_EQ(in.thickness, 1.0);
  EXPECT_EQ(in.firstStep, 0.2);
  EXPECT_EQ(in.minStep, 0.01);
  EXPECT_EQ(in.maxIter, 30);
  EXPECT_EQ(in.tol, 1e-4);
  ASSERT_EQ(in.piles.size(), 2u);
  EXPECT_EQ(in.piles[1].X, 1.0);
  EXPECT_EQ(in.piles[1].Y, 2.0);
  EXPECT_EQ(in.piles[1].Z, -2.0);
  EXPECT_EQ(in.piles[1].alpha, 0.2);
  EXPECT_EQ(in.piles[1].beta, 1.5);
  EXPECT_EQ(in.piles[0].connZZ, 1);
  // A pinned head writes the flag 0, others 1; D1 = |cos ALPHA|.
  const std::string deck = fecap::CAPDECK(in).numeric;
  EXPECT_NE(deck.find(" -0.10000E+01  0.10000E+01  0.50000E+00  0.99500E+00  0.70737E-01  0.00000E+00  0.00000E+00"
                      "  0.00000E+00  0.00000E+00\n"),
            std::string::npos)
      << deck;
}

}  // namespace
}  // namespace kelmo::test
