// The values the cap model's numeric deck carries (deckReal, E13.5;
// deckNodeCoord, F12.4), which the input checks and the deck writer writes,
// and the cap's outline and torsion ring built from them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "run/format.h"
#include "tables/meshlimits.h"
#include "run/decimal_comma.h"

namespace kelmo::fecap {
namespace {

struct DeckRow {
  double v, real, node;
};
const DeckRow kDeckRows[] = {
    {0.999996, 1.0, 1.0},  // Poisson's ratio: 0.10000E+01
    {99999.9996, 100000.0, 99999.9996},          // a pile head: 0.10000E+06
    {-9999.9996, -10000.0, -9999.9996},          // 0.10000E+05; F12.4 keeps it
    {0.2, 0.2, 0.2},
    {-36.0, -36.0, -36.0},
    {1.23456789e-149, 1.2346e-149, 0.0},  // three exponent digits, written without the letter
    {-0.00008, -8e-5, -0.0001},
};

void expectFieldsReadBack() {
  for (const auto& r : kDeckRows) {
    SCOPED_TRACE(r.v);
    EXPECT_DOUBLE_EQ(deckReal(r.v), r.real);
    EXPECT_DOUBLE_EQ(deckNodeCoord(r.v), r.node);
    // The deck prints the value and the value read back alike.
    const Format e13("(E13.5)"), f12("(F12.4)");
    EXPECT_EQ(e13.render({deckReal(r.v)}).records.at(0), e13.render({r.v}).records.at(0));
    EXPECT_EQ(f12.render({deckNodeCoord(r.v)}).records.at(0), f12.render({r.v}).records.at(0));
  }
  EXPECT_TRUE(std::isnan(deckNodeCoord(1e12)));  // beyond F12.4: asterisks
  // 0.17977+309 lies past the largest double: read as infinity, refused.
  EXPECT_EQ(deckReal(std::numeric_limits<double>::max()), std::numeric_limits<double>::infinity());
}

TEST(DeckValues, AreTheFieldsReadBack) { expectFieldsReadBack(); }

// The same under a host's decimal-comma locale: the fields are read back in
// the C locale's form.
TEST(DeckValues, AreTheFieldsReadBackUnderADecimalCommaLocale) {
  KELMO_DECIMAL_COMMA_LOCALE(german, test::LocaleScope::CLibrary);
  expectFieldsReadBack();
}

TEST(DeckValues, OutlineAndRing) {
  // A 10 x 10 ft cap (120 in) at P1 = 150 in: Y 90 .. 210, Z -60 .. 60.
  const CapOutline o = capOutline(150.0, 0.0, 120.0, 120.0, 3, 2);
  EXPECT_DOUBLE_EQ(o.yLow, 90.0);
  EXPECT_DOUBLE_EQ(o.yHigh, 210.0);
  EXPECT_DOUBLE_EQ(o.zLow, -60.0);
  EXPECT_DOUBLE_EQ(o.zHigh, 60.0);
  EXPECT_FALSE(o.holds(0.0, 0.0));
  EXPECT_TRUE(o.holds(90.0, 60.0));  // the corner is inside
  EXPECT_FALSE(o.holds(89.9999, 0.0));
  EXPECT_DOUBLE_EQ(torsionRingRadius(120.0, 120.0, 72.0), 72.0);
  const auto ring = torsionRingPoints(72.0);
  EXPECT_DOUBLE_EQ(ring[0][0], 72.0);
  EXPECT_DOUBLE_EQ(ring[3][1], -72.0);
  EXPECT_NEAR(ring[6][0], -72.0 / std::sqrt(2.0), 1e-12);
}

}  // namespace
}  // namespace kelmo::fecap
