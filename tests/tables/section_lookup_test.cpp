// Pile-section lookups: the two section searches at section bounds, points
// outside the pile, tapered sections, the diameter fallback, and VECLEN2.
#include "tables/section_lookup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "run/tables.h"

namespace kelmo {
namespace {

struct Sect {
  double from, to;
  double d0, d1;  // diameter at top and bottom
  double e;       // modulus
  int mz, my;     // moment-curvature tables
};

// Entry 1 with its head at X = 100 and property 1 of the given sections.
std::unique_ptr<RunContext> piles(const std::vector<Sect>& sects, double length) {
  auto c = std::make_unique<RunContext>();
  c->piles.PILETAB.HEADX[1] = 100.0;
  c->piles.PILEPROPS.PLENGTH[1] = length;
  c->piles.PILEPROPS.NSECT[1] = static_cast<int>(sects.size());
  for (std::size_t j = 0; j < sects.size(); ++j) {
    Section& s = c->piles.SECTTAB(1, static_cast<int>(j) + 1);
    const Sect& in = sects[j];
    s.SFROM = in.from;
    s.STO = in.to;
    s.SDIAM = {in.d0, in.d1};
    s.SAREA = {10 * in.d0, 10 * in.d1};
    s.SIZ = {in.d0, in.d1};
    s.SIY = {2 * in.d0, 2 * in.d1};
    s.SEIZ = {in.e * in.d0, in.e * in.d1};
    s.SEIY = {2 * in.e * in.d0, 2 * in.e * in.d1};
    s.SGJ = {3 * in.d0, 3 * in.d1};
    s.SMN = {4 * in.d0, 4 * in.d1};
    s.SVN = {5 * in.d0, 5 * in.d1};
    s.SEMOD = {in.e, in.e};
    s.SMPHIZ = in.mz;
    s.SMPHIY = in.my;
  }
  return c;
}

TEST(SectionLookup, OneTaperedSectionInsideAndOutside) {
  auto c = piles({{0, 10, 2, 3, 7, 1, 2}}, 10);
  struct Case {
    double s, diam;
  } cases[] = {{5, 2.5}, {-1, 2}, {0, 2}, {10, 3}, {12, 3}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.s);
    const double x = 100 + k.s;
    EXPECT_DOUBLE_EQ(PSDIAM(c->piles, 1, 1, x), k.diam);
    EXPECT_DOUBLE_EQ(PSAREA(c->piles, 1, 1, x), 10 * k.diam);
    EXPECT_DOUBLE_EQ(PSIZ(c->piles, 1, 1, x), k.diam);
    EXPECT_DOUBLE_EQ(PSIY(c->piles, 1, 1, x), 2 * k.diam);
    EXPECT_DOUBLE_EQ(PSEIZ(c->piles, 1, 1, x), 7 * k.diam);
    EXPECT_DOUBLE_EQ(PSEIY(c->piles, 1, 1, x), 14 * k.diam);
    EXPECT_DOUBLE_EQ(PSGJ(c->piles, 1, 1, x), 3 * k.diam);
    EXPECT_DOUBLE_EQ(PSMN(c->piles, 1, 1, x), 4 * k.diam);
    EXPECT_DOUBLE_EQ(PSVN(c->piles, 1, 1, x), 5 * k.diam);
    EXPECT_EQ(PSEMOD(c->piles, 1, 1, x), 7.0);
    EXPECT_EQ(PSMPHIX(c->piles, 1, 1, x), 1);
    EXPECT_EQ(PSMPHIY(c->piles, 1, 1, x), 2);
  }
}

// On the bound between two sections the interpolating lookups take the
// upper section, the searches by next top bound the lower one.
TEST(SectionLookup, BoundBetweenSectionsBothConventions) {
  auto c = piles({{0, 10, 2, 3, 100, 1, 11}, {10, 20, 4, 5, 200, 2, 12}}, 20);
  struct Case {
    double s, diam, emod;
    int mz, my;
  } cases[] = {
      {9.999, 2 + 0.9999, 100, 1, 11}, {10, 3, 200, 2, 12}, {10.5, 4.05, 200, 2, 12},
      {-5, 2, 100, 1, 11},            {20, 5, 200, 2, 12}, {23.9, 5, 200, 2, 12},
      // At and beyond the sentinel 1.2 x length the last section stands.
      {24, 5, 200, 2, 12},            {1e6, 5, 200, 2, 12},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.s);
    const double x = 100 + k.s;
    EXPECT_NEAR(PSDIAM(c->piles, 1, 1, x), k.diam, 1e-12);
    EXPECT_EQ(PSEMOD(c->piles, 1, 1, x), k.emod);
    EXPECT_EQ(PSMPHIX(c->piles, 1, 1, x), k.mz);
    EXPECT_EQ(PSMPHIY(c->piles, 1, 1, x), k.my);
  }
  EXPECT_EQ(PSEIZ(c->piles, 1, 1, 110.0), 300.0);  // bottom of section 1
}

TEST(SectionLookup, DiameterTaperingToNothingTakesTopOfLastSection) {
  auto c = piles({{0, 10, 2, 0, 1, 0, 0}, {10, 20, 6, 8, 1, 0, 0}}, 20);
  EXPECT_EQ(PSDIAM(c->piles, 1, 1, 110.0), 6.0);      // interpolates to 0
  EXPECT_EQ(PSDIAM(c->piles, 1, 1, 109.99999), 6.0);  // below 1e-5
  EXPECT_NEAR(PSDIAM(c->piles, 1, 1, 105.0), 1.0, 1e-15);
  EXPECT_EQ(PSAREA(c->piles, 1, 1, 110.0), 0.0);      // only the diameter falls back
}

TEST(SectionLookup, DegenerateSectionsAndPropertiesGiveNoNaN) {
  // A section of no length has no slope: its top value.
  auto c = piles({{0, 9.5, 2, 3, 1, 0, 0}, {10, 10, 4, 9, 1, 0, 0}, {10, 20, 5, 5, 1, 0, 0}}, 20);
  EXPECT_EQ(PSAREA(c->piles, 1, 1, 110.0), 40.0);
  c->piles.SECTTAB(1, 1).STO = 0.0;  // first section of no length
  EXPECT_EQ(PSAREA(c->piles, 1, 1, 100.0), 20.0);
  // A property without sections or outside the table.
  EXPECT_EQ(PSDIAM(c->piles, 1, 2, 105.0), 0.0);
  EXPECT_EQ(PSEMOD(c->piles, 1, 0, 105.0), 0.0);
  EXPECT_EQ(PSMPHIX(c->piles, 1, 103, 105.0), 0);
}

TEST(SectionLookup, TwentySectionsRepeatableAndReadOnly) {
  std::vector<Sect> s;
  for (int j = 0; j < 20; ++j) s.push_back({5.0 * j, 5.0 * (j + 1), 1.0 + j, 2.0 + j, 10.0 + j, j, j});
  auto c = piles(s, 100);
  const auto before = c->piles.SECTTAB.rows;
  for (int rep = 0; rep < 3; ++rep) {
    EXPECT_DOUBLE_EQ(PSDIAM(c->piles, 1, 1, 100 + 97.5), 20.5);
    EXPECT_EQ(PSEMOD(c->piles, 1, 1, 100 + 95.0), 29.0);
    EXPECT_EQ(PSMPHIY(c->piles, 1, 1, 100 + 94.9), 18);
  }
  for (std::size_t j = 1; j <= 20; ++j) EXPECT_EQ(c->piles.SECTTAB.rows[1][j].SDIAM, before[1][j].SDIAM);
  EXPECT_EQ(PSSHAPE(c->piles, 1, 1, 150.0), 0);
  EXPECT_EQ(PSFIBREZ(c->piles, 1, 1, 150.0), 0.0);
  EXPECT_EQ(PSFIBREY(c->piles, 1, 1, 150.0), 0.0);
}

TEST(SectionLookup, VecLen2) {
  EXPECT_EQ(VECLEN2(3, 4), 5.0);
  EXPECT_EQ(VECLEN2(1e-25, 2), 2.0);
  EXPECT_EQ(VECLEN2(-3, 0), 3.0);
  EXPECT_DOUBLE_EQ(VECLEN2(1e-24, 0), 1e-24);
  EXPECT_EQ(VECLEN2(-9e-25, 0), 0.0);
}

}  // namespace
}  // namespace kelmo
