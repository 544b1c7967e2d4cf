// The pile result block: packing and storing a pile's node values and head
// values, the envelope rule over a set of cases, the cap envelopes, the reset
// between the load cases and the combinations, the equivalent springs, and
// stores from a parallel pile loop.
#include "tables/results.h"
#include "context/resultstore.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "run/abort.h"
#include "run/f32.h"
#include "run/hand_context.h"
#include "run/tables.h"

namespace kelmo {
namespace {

using test::HandContext;
using Rows = std::array<double, lim::kNodeRows + 1>;  // a solver array: element r is row r

std::unique_ptr<RunContext> makeContext(int npiles) {
  auto c = std::make_unique<RunContext>();
  c->state.NPILES = npiles;
  return c;
}

// A pile record whose value at quantity q, row r is scale * (q * 1000 + r).
NodeVals record(double scale) {
  NodeVals v;
  for (int q = 1; q <= NodeVals::kQty; ++q)
    for (int r = 1; r <= NodeVals::kRows; ++r) v(q, r) = scale * (q * 1000 + r);
  return v;
}

TEST(PileResults, NodePackCopiesEveryQuantityInTableOrder) {
  std::array<Rows, 25> arrays{};
  std::array<std::span<const double>, 25> spans;
  for (int q = 1; q <= 25; ++q) {
    auto& a = arrays[static_cast<std::size_t>(q - 1)];
    for (int r = 0; r <= lim::kNodeRows; ++r) a[static_cast<std::size_t>(r)] = q * 1000 + r;
    spans[static_cast<std::size_t>(q - 1)] = a;
  }
  // A short array (rows 1 .. 9 only): the rows it does not reach become 0.
  spans[rq::kStress - 1] = std::span<const double>(arrays[rq::kStress - 1].data(), 10);
  NodeVals out = record(-1.0);
  NODEPACK(spans, out);
  EXPECT_EQ(out(rq::kDispx, 1), 1001.0);
  EXPECT_EQ(out(rq::kMomentz, kHeadRow), 9004.0);
  EXPECT_EQ(out(rq::kDemCapShear, 107), 25107.0);
  EXPECT_EQ(out.quantity(rq::kShearyz)[4], 14005.0);  // element r-1 is row r
  EXPECT_EQ(out(rq::kStress, 9), 19009.0);
  EXPECT_EQ(out(rq::kStress, 10), 0.0);
  EXPECT_EQ(out(rq::kStress, 107), 0.0);
}

TEST(PileResults, StoreFillsTheHeadToTipRowsOfItsOwnEntryOnly) {
  RunStatus st;
  auto c = makeContext(8);
  PileResults& res = c->results;
  // Sentinels in the rows the store must leave alone, and in the neighbours.
  for (int q = 1; q <= 25; ++q) {
    for (int r : {1, 2, 3, 15, 107}) res.PILERES(7, q, r) = -7.0;
    for (int r = 1; r <= 107; ++r) res.PILERES(6, q, r) = res.PILERES(8, q, r) = -9.0;
  }
  res.ENVFIRST = 1;
  const NodeVals v = record(1.0);
  ASSERT_TRUE(PILERESSTORE(*c, 7, 14, v, st));  // 10 increments: rows 4 .. 14
  for (int q = 1; q <= 25; ++q) {
    for (int r = 4; r <= 14; ++r) {
      EXPECT_EQ(res.PILERES(7, q, r), q * 1000 + r);
      EXPECT_EQ(res.PILERESMIN(7, q, r), q * 1000 + r);
      EXPECT_EQ(res.PILERESMAX(7, q, r), q * 1000 + r);
    }
    for (int r : {1, 2, 3, 15, 107}) {
      EXPECT_EQ(res.PILERES(7, q, r), -7.0) << q << " " << r;
      EXPECT_EQ(res.PILERESMIN(7, q, r), 0.0);
    }
    for (int r = 1; r <= 107; ++r) {
      EXPECT_EQ(res.PILERES(6, q, r), -9.0);
      EXPECT_EQ(res.PILERES(8, q, r), -9.0);
      EXPECT_EQ(res.PILERESMAX(8, q, r), 0.0);
    }
  }
  // The private copy of the table writers.
  NodeVals back;
  res.PILERES.load(7, back);
  EXPECT_EQ(back(rq::kAxialx, 14), 18014.0);
  EXPECT_EQ(back(rq::kAxialx, 15), -7.0);

  // A pile of no increments stores its head row alone.
  ASSERT_TRUE(PILERESSTORE(*c, 2, kHeadRow, v, st));
  EXPECT_EQ(res.PILERES(2, rq::kMomentz, 4), 9004.0);
  EXPECT_EQ(res.PILERES(2, rq::kMomentz, 5), 0.0);
}

// Arguments outside the tables are an engine fault: nothing is stored, the
// run ends with the internal status and the fatal block in the log and the
// results report, never a write past a table.
TEST(PileResults, StoreRefusesRowsAndEntriesOutsideTheTables) {
  const NodeVals v = record(1.0);
  const std::array<double, 6> six{1, 1, 1, 1, 1, 1};
  Rows y{}, p{};
  struct Bad {
    const char* what;
    std::function<bool(RunContext&, RunStatus&)> call;
  };
  const Bad bad[] = {
      {"PILERESSTORE: PILE GROUP 1 OR LAST ROW 108",
       [&](RunContext& c, RunStatus& s) { return PILERESSTORE(c, 1, 108, v, s); }},
      {"PILERESSTORE: PILE GROUP 0 OR LAST ROW 10",
       [&](RunContext& c, RunStatus& s) { return PILERESSTORE(c, 0, 10, v, s); }},
      {"PILERESSTORE: PILE GROUP 2502", [&](RunContext& c, RunStatus& s) { return PILERESSTORE(c, 2502, 10, v, s); }},
      {"HEADRESSTORE: PILE GROUP 0",
       [&](RunContext& c, RunStatus& s) { return HEADRESSTORE(c, 0, 1.0, six, six, six, six, s); }},
      {"HEADRES: PILE GROUP 1 OR ROW 26",
       [&](RunContext& c, RunStatus& s) { return headResStoreRow(c, 1, 26, 1.0, s); }},
      {"HEADRES: PILE GROUP 1 OR ROW -1",
       [&](RunContext& c, RunStatus& s) { return headResStoreRow(c, 1, -1, 1.0, s); }},
      {"EQKDATA: PILE GROUP 1 OF 104 INCREMENTS",
       [&](RunContext& c, RunStatus& s) { return eqkNodeSprings(c, 1, 104, 1.0, y, p, {}, {}, 1e-14, s); }},
      {"EQKDATA: PILE GROUP 1 OF 3 INCREMENTS",  // an array short of the tip row 7
       [&](RunContext& c, RunStatus& s) {
         return eqkNodeSprings(c, 1, 3, 1.0, std::span<const double>(y.data(), 7), p, {}, {}, 1e-14, s);
       }},
      {"EQKDATA: PILE GROUP 1 OF 3 INCREMENTS",  // a second plane without its reactions
       [&](RunContext& c, RunStatus& s) { return eqkNodeSprings(c, 1, 3, 1.0, y, p, y, {}, 1e-14, s); }},
  };
  for (const Bad& b : bad) {
    HandContext h{{7, 10}};
    RunContext& c = *h.c;
    c.state.NPILES = 3;
    c.results.ENVFIRST = 1;
    RunStatus st;
    EXPECT_FALSE(b.call(c, st)) << b.what;
    EXPECT_EQ(st.get(), kStatusInternal) << b.what;
    for (int q = 1; q <= 25; ++q)
      for (int r = 1; r <= 107; ++r) ASSERT_EQ(c.results.PILERES(1, q, r), 0.0);
    for (int row = 0; row < 26; ++row) ASSERT_EQ(c.results.HEADRESMAX(1, row), 0.0);
    EXPECT_EQ(c.results.EQKDATA.N1(1, 5), 0.0);
    const std::string log = h.text(10), report = h.text(7);
    EXPECT_NE(log.find("**** FATAL ERROR ****"), std::string::npos) << b.what;
    EXPECT_NE(log.find(b.what), std::string::npos) << log;
    EXPECT_NE(report.find(b.what), std::string::npos) << report;
  }

  // At the edges of the tables: a last row below the head stores nothing and
  // is no fault; the cap's slot 2501 takes all 107 rows.
  auto c = makeContext(3);
  RunStatus st;
  c->results.ENVFIRST = 1;
  EXPECT_TRUE(PILERESSTORE(*c, 1, 3, v, st));
  EXPECT_EQ(c->results.PILERES(1, 1, 4), 0.0);
  EXPECT_TRUE(PILERESSTORE(*c, lim::kPiles + 1, 107, v, st));
  EXPECT_EQ(c->results.PILERES(lim::kPiles + 1, 25, 107), 25107.0);
  EXPECT_EQ(st.get(), 0);
}

TEST(PileResults, HeadStoreFillsThe26Rows) {
  RunStatus st;
  auto c = makeContext(2);
  PileResults& res = c->results;
  res.ENVFIRST = 1;
  const std::array<double, 6> dg{1, 2, 3, 4, 5, 6}, dp{11, 12, 13, 14, 15, 16}, fg{21, 22, 23, 24, 25, 26},
      fp{31, 32, 33, 34, 35, 36};
  ASSERT_TRUE(HEADRESSTORE(*c, 2, -77.0, dg, dp, fg, fp, st));
  const double want[26] = {1,  2,  3,  4,  5,  6,  21, 22, 23, 24, 25, 26, -77,
                           11, 12, 13, 14, 15, 16, 31, 32, 33, 34, 35, 36, -77};
  for (int row = 0; row < 26; ++row) {
    EXPECT_EQ(res.HEADRES(2, row), want[row]) << row;
    EXPECT_EQ(res.HEADRESMIN(2, row), want[row]);
    EXPECT_EQ(res.HEADRESMAX(2, row), want[row]);
    EXPECT_EQ(res.HEADRES(1, row), 0.0);
  }
}

// The envelope rule over the cases of one set, on the node tables, the head
// rows and the cap envelopes alike: the first case (ENVFIRST 1) sets both
// envelopes, the reset's zeros taking no part; later cases extend them on
// signed values.
TEST(PileResults, EnvelopeRuleOverTheCasesOfASet) {
  struct Case {
    std::vector<double> values;  // one value per case, in order
    double min, max;
  };
  const Case cases[] = {
      {{5.0, -3.0}, -3.0, 5.0},          // a moment changing sign
      {{2.0, 7.0, 4.0}, 2.0, 7.0},       // positive only: MIN is 2, not the reset's 0
      {{-1.0, -6.0, -2.0}, -6.0, -1.0},  // negative only: MAX is -1; MIN the most negative
      {{-4.0, 4.0, 0.0}, -4.0, 4.0},    {{3.0}, 3.0, 3.0},
  };
  for (const Case& k : cases) {
    auto c = makeContext(1);
    PileResults& res = c->results;
    RunStatus st;
    ENVRESET(*c);
    res.ENVFIRST = 1;
    NodeVals v;
    std::array<double, 6> six{};
    for (double x : k.values) {
      v(rq::kMomentz, 9) = x;
      ASSERT_TRUE(PILERESSTORE(*c, 1, 9, v, st));
      six.fill(x);
      ASSERT_TRUE(HEADRESSTORE(*c, 1, x, six, six, six, six, st));
      capEnvStore(c->results, six, six);
      ++res.ENVFIRST;  // the cap solver, after each case's tables
    }
    const double last = k.values.back();
    EXPECT_EQ(res.PILERES(1, rq::kMomentz, 9), last);
    EXPECT_EQ(res.PILERESMIN(1, rq::kMomentz, 9), k.min);
    EXPECT_EQ(res.PILERESMAX(1, rq::kMomentz, 9), k.max);
    for (int row = 0; row < 26; ++row) {
      EXPECT_EQ(res.HEADRES(1, row), last);
      EXPECT_EQ(res.HEADRESMIN(1, row), k.min);
      EXPECT_EQ(res.HEADRESMAX(1, row), k.max);
    }
    for (int s = 1; s <= 12; ++s) {
      EXPECT_EQ(res.CAPENVMIN[static_cast<std::size_t>(s)], k.min) << s;
      EXPECT_EQ(res.CAPENVMAX[static_cast<std::size_t>(s)], k.max) << s;
    }
  }
}

// Plane cap envelopes: slots 1-3 the load, 7-9 the displacement; the others
// stay as the reset left them.
TEST(PileResults, PlaneCapEnvelopeUsesSlots1To3And7To9) {
  auto c = makeContext(1);
  PileResults& res = c->results;
  ENVRESET2D(*c);
  res.ENVFIRST = 1;
  const std::array<double, 3> P1{10.0, -2.0, 4.0}, u1{0.1, 0.2, -0.3};
  const std::array<double, 3> P2{12.0, -5.0, 1.0}, u2{0.05, 0.4, -0.1};
  capEnvStore(c->results, P1, u1);
  res.ENVFIRST = 2;
  capEnvStore(c->results, P2, u2);
  const std::array<double, 13> mn{0, 10.0, -5.0, 1.0, 0, 0, 0, 0.05, 0.2, -0.3, 0, 0, 0};
  const std::array<double, 13> mx{0, 12.0, -2.0, 4.0, 0, 0, 0, 0.1, 0.4, -0.1, 0, 0, 0};
  EXPECT_EQ(res.CAPENVMIN, mn);
  EXPECT_EQ(res.CAPENVMAX, mx);
}

// The analysis control resets the envelopes and sets ENVFIRST to 1 before the
// load cases and again before the combinations: the combination envelopes
// carry nothing of the load cases, and the current tables are not touched by
// the reset.
TEST(PileResults, ResetBetweenLoadCasesAndCombinations) {
  RunStatus st;
  for (bool plane : {false, true}) {
    auto c = makeContext(2);
    PileResults& res = c->results;
    auto reset = [&] {
      res.ENVFIRST = 1;
      plane ? ENVRESET2D(*c) : ENVRESET(*c);
    };
    const std::array<double, 6> big{100, 100, 100, 100, 100, 100}, small{1, 2, 3, 4, 5, 6};
    reset();
    for (double s : {1.0, -1.0}) {  // two load cases
      for (int p = 1; p <= 2; ++p) {
        ASSERT_TRUE(PILERESSTORE(*c, p, 20, record(100.0 * s), st));
        ASSERT_TRUE(HEADRESSTORE(*c, p, 100 * s, big, big, big, big, st));
      }
      capEnvStore(c->results, big, big);
      ++res.ENVFIRST;
    }
    ASSERT_EQ(res.PILERESMAX(2, rq::kMomentz, 10), 100.0 * 9010);
    ASSERT_EQ(res.PILERESMIN(2, rq::kMomentz, 10), -100.0 * 9010);

    reset();  // before the combinations
    for (int p = 1; p <= 2; ++p) {
      for (int q = 1; q <= 25; ++q)
        for (int r = 1; r <= 107; ++r) {
          EXPECT_EQ(res.PILERESMIN(p, q, r), 0.0) << plane << " " << q << " " << r;
          EXPECT_EQ(res.PILERESMAX(p, q, r), 0.0) << plane << " " << q << " " << r;
        }
      for (int row = 0; row < 26; ++row) EXPECT_EQ(res.HEADRESMAX(p, row), 0.0) << plane << " " << row;
      EXPECT_EQ(res.PILERES(p, rq::kMomentz, 10), -100.0 * 9010);  // the last result pass stays
      EXPECT_EQ(res.HEADRES(p, 12), -100.0);
    }
    for (int s = 1; s <= 12; ++s) EXPECT_EQ(res.CAPENVMAX[static_cast<std::size_t>(s)], 0.0) << s;

    // One combination of small positive values: its values are the envelopes.
    for (int p = 1; p <= 2; ++p) {
      ASSERT_TRUE(PILERESSTORE(*c, p, 20, record(0.5), st));
      ASSERT_TRUE(HEADRESSTORE(*c, p, 7.0, small, small, small, small, st));
    }
    capEnvStore(c->results, small, small);
    EXPECT_EQ(res.PILERESMIN(1, rq::kMomentz, 10), 0.5 * 9010);
    EXPECT_EQ(res.PILERESMAX(1, rq::kMomentz, 10), 0.5 * 9010);
    EXPECT_EQ(res.PILERESMIN(1, rq::kDemCapShear, 20), 0.5 * 25020);
    EXPECT_EQ(res.HEADRESMIN(2, hr::kForcePile + 5), 6.0);
    EXPECT_EQ(res.HEADRESMAX(2, hr::kStressPile), 7.0);
    EXPECT_EQ(res.CAPENVMIN[12], 6.0);
    EXPECT_EQ(res.CAPENVMIN[1], 1.0);
  }
}

// Space: K fields as the lateral solver writes them, node springs p/y with a
// zero modulus where the deflection is not above 1e-14. Plane: one modulus,
// the single-precision threshold, N3 not written.
TEST(PileResults, EquivalentSpringsOfOnePile) {
  RunStatus st;
  auto c = makeContext(3);
  EqkData& e = c->results.EQKDATA;
  Rows y1{}, p1{}, y2{}, p2{};
  // n = 3: rows 4 .. 7.
  const double ys1[4] = {0.5, 0.2, 1e-14, -0.1}, ps1[4] = {100.0, 30.0, 5.0, 4.0};
  const double ys2[4] = {-0.25, 2e-14, 0.0, 0.4}, ps2[4] = {-50.0, 1.0, 3.0, 2.0};
  for (int j = 0; j < 4; ++j) {
    y1[j + 4] = ys1[j], p1[j + 4] = ps1[j], y2[j + 4] = ys2[j], p2[j + 4] = ps2[j];
  }
  e.K1[2] = 1500.0, e.K2[2] = 3e4, e.K3[2] = 2e6, e.K4[2] = 2.5;
  ASSERT_TRUE(eqkNodeSprings(*c, 2, 3, 2.5, y1, p1, y2, p2, 1e-14, st));
  const double n1[4] = {0.0, 2.5, 5.0, 7.5}, n2[4] = {200.0, 150.0, 0.0, -40.0}, n3[4] = {200.0, 5e13, 0.0, 5.0};
  for (int j = 0; j < 4; ++j) {
    EXPECT_EQ(e.N1(2, j + 4), n1[j]);
    EXPECT_DOUBLE_EQ(e.N2(2, j + 4), n2[j]) << j;
    EXPECT_DOUBLE_EQ(e.N3(2, j + 4), n3[j]) << j;
  }
  EXPECT_EQ(e.N1(2, 8), 0.0);  // past the tip
  EXPECT_EQ(e.N2(1, 4), 0.0);  // other entries
  EXPECT_EQ(e.N2(3, 4), 0.0);
  EXPECT_EQ(e.K1[2], 1500.0);

  // Plane: a deflection of 5e-15 is not above the single-precision 1e-14;
  // N3 keeps what it held.
  e.N3(3, 4) = -1.0;
  Rows py{}, pp{};
  py[4] = 5e-15, pp[4] = 9.0, py[5] = 0.3, pp[5] = 0.6;
  ASSERT_TRUE(eqkNodeSprings(*c, 3, 1, 4.0, py, pp, {}, {}, f32(1e-14), st));
  EXPECT_EQ(e.N2(3, 4), 0.0);
  EXPECT_DOUBLE_EQ(e.N2(3, 5), 2.0);
  EXPECT_EQ(e.N1(3, 5), 4.0);
  EXPECT_EQ(e.N3(3, 4), -1.0);

  EXPECT_EQ(st.get(), 0);
}

// Two cases of 200 piles stored from an OpenMP loop give the same tables as
// the same stores in a serial loop: each thread writes only its pile's slots.
TEST(PileResults, ParallelStoresLandInTheirOwnSlots) {
  static constexpr int kN = 200;  // static: clang cannot take a local constant into the lambda's parallel loop
  auto store = [](RunContext& c, bool parallel) {
    RunStatus st;
    c.results.ENVFIRST = 1;
    ENVRESET(c);
    for (double sign : {1.0, -0.5}) {
#pragma omp parallel for schedule(static) num_threads(8) if (parallel)
      for (int p = 1; p <= kN; ++p) {
        NodeVals v;
        const int last = 4 + p % 100;  // piles of 0 to 99 increments
        for (int q = 1; q <= 25; ++q)
          for (int r = 4; r <= last; ++r) v(q, r) = sign * (p * 100000.0 + q * 1000 + r);
        PILERESSTORE(c, p, last, v, st);
        std::array<double, 6> d;
        for (int k = 0; k < 6; ++k) d[static_cast<std::size_t>(k)] = sign * (p + 0.1 * k);
        HEADRESSTORE(c, p, sign * p, d, d, d, d, st);
      }
      ++c.results.ENVFIRST;
    }
    EXPECT_EQ(st.get(), 0);
  };
  auto serial = makeContext(kN), par = makeContext(kN);
  store(*serial, false);
  store(*par, true);
  const PileResults &a = serial->results, &b = par->results;
  for (int p = 1; p <= kN + 1; ++p) {
    EXPECT_EQ(0, std::memcmp(a.PILERES.pile(p).data(), b.PILERES.pile(p).data(), PileResTable::kBlock * 8)) << p;
    EXPECT_EQ(0, std::memcmp(a.PILERESMIN.pile(p).data(), b.PILERESMIN.pile(p).data(), PileResTable::kBlock * 8));
    EXPECT_EQ(0, std::memcmp(a.PILERESMAX.pile(p).data(), b.PILERESMAX.pile(p).data(), PileResTable::kBlock * 8));
  }
  EXPECT_EQ(a.HEADRES.v, b.HEADRES.v);
  EXPECT_EQ(a.HEADRESMIN.v, b.HEADRESMIN.v);
  EXPECT_EQ(a.HEADRESMAX.v, b.HEADRESMAX.v);
  // Spot values of the envelopes.
  EXPECT_EQ(b.PILERESMAX(150, rq::kMomentz, 54), 150 * 100000.0 + 9054);
  EXPECT_EQ(b.PILERESMIN(150, rq::kMomentz, 54), -0.5 * (150 * 100000.0 + 9054));
  EXPECT_EQ(b.PILERES(150, rq::kMomentz, 55), 0.0);  // past the tip of its 50 increments
  EXPECT_EQ(b.HEADRESMIN(200, hr::kStress), -100.0);
  EXPECT_EQ(b.HEADRESMAX(200, hr::kStress), 200.0);
}

}  // namespace
}  // namespace kelmo
