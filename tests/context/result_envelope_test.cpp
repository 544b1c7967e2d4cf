// The result pass with the envelopes held: the store routines write only the
// current values, and resultEnvStore later gives the envelopes exactly what
// the direct stores would have; the serial check of the stored results.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>

#include "context/resultstore.h"
#include "run/tables.h"
#include "tables/results.h"

namespace kelmo {
namespace {

NodeVals record(double scale) {
  NodeVals v;
  for (int q = 1; q <= NodeVals::kQty; ++q)
    for (int r = 1; r <= NodeVals::kRows; ++r) v(q, r) = scale * (q * 1000 + r);
  return v;
}

// One case of pile entry 2 (rows 4 .. 14) and its head values, stored
// directly or with the envelopes held and given to them afterwards.
void storeCase(RunContext& c, double scale, bool held) {
  RunStatus st;
  PileResults& res = c.results;
  if (held) {
    for (int p = 1; p <= c.state.NPILES; ++p) {
      std::ranges::fill(res.PILERES.pile(p), 0.0);
      for (int row = 0; row < hr::kRows; ++row) res.HEADRES(p, row) = 0.0;
    }
    res.envelopesHeld = true;
  }
  ASSERT_TRUE(PILERESSTORE(c, 2, 14, record(scale), st));
  const std::array<double, 6> a{scale, 2 * scale, -scale, 0.5, -0.5, 3 * scale};
  ASSERT_TRUE(HEADRESSTORE(c, 2, 7 * scale, a, a, a, a, st));
  if (held) {
    res.envelopesHeld = false;
    resultEnvStore(c);
  }
  res.ENVFIRST += 1;
}

TEST(ResultEnvelopes, HeldStoresGiveTheEnvelopesOfTheDirectStores) {
  auto direct = std::make_unique<RunContext>();
  auto held = std::make_unique<RunContext>();
  for (RunContext* c : {direct.get(), held.get()}) {
    c->state.NPILES = 3;
    c->results.ENVFIRST = 1;
  }
  for (double scale : {1.0, -2.0, 0.5}) {
    storeCase(*direct, scale, false);
    storeCase(*held, scale, true);
  }
  const PileResults &d = direct->results, &h = held->results;
  for (int p = 1; p <= 3; ++p) {
    for (int q = 1; q <= NodeVals::kQty; ++q)
      for (int r = 1; r <= NodeVals::kRows; ++r) {
        ASSERT_EQ(h.PILERESMIN(p, q, r), d.PILERESMIN(p, q, r)) << p << " " << q << " " << r;
        ASSERT_EQ(h.PILERESMAX(p, q, r), d.PILERESMAX(p, q, r)) << p << " " << q << " " << r;
      }
    for (int row = 0; row < hr::kRows; ++row) {
      ASSERT_EQ(h.HEADRESMIN(p, row), d.HEADRESMIN(p, row)) << p << " " << row;
      ASSERT_EQ(h.HEADRESMAX(p, row), d.HEADRESMAX(p, row)) << p << " " << row;
    }
  }
  EXPECT_EQ(h.PILERESMIN(2, 9, 10), -2.0 * 9010);
  EXPECT_EQ(h.PILERESMAX(2, 9, 10), 9010.0);
  EXPECT_EQ(h.HEADRESMAX(2, hr::kStress), 7.0);
}

TEST(ResultEnvelopes, FirstUnreportablePileNamesTheLowestEntry) {
  auto c = std::make_unique<RunContext>();
  c->state.NPILES = 3;
  PileResults& res = c->results;
  EXPECT_EQ(firstUnreportablePile(*c), 0);
  res.HEADRES(3, hr::kForcePile + 2) = 9.9e99;  // still printable
  EXPECT_EQ(firstUnreportablePile(*c), 0);
  res.HEADRES(3, hr::kForcePile + 2) = -1e100;
  EXPECT_EQ(firstUnreportablePile(*c), 3);
  res.PILERES(2, rq::kDemCapMoment, 9) = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(firstUnreportablePile(*c), 2);
  res.PILERES(2, rq::kDemCapMoment, 9) = std::numeric_limits<double>::infinity();
  EXPECT_EQ(firstUnreportablePile(*c), 2);
  // Entries past NPILES are not results of the case.
  res.PILERES(2, rq::kDemCapMoment, 9) = 0.0;
  res.HEADRES(3, hr::kForcePile + 2) = 0.0;
  res.PILERES(4, rq::kMomentz, 5) = std::numeric_limits<double>::infinity();
  EXPECT_EQ(firstUnreportablePile(*c), 0);
}

}  // namespace
}  // namespace kelmo
