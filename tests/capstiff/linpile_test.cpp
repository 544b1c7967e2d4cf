// Linear pile-head models: element matrices, the condensation, and the head
// matrices of the plane and space models against closed-form mechanics
// (propped cantilever, rigid pile on springs, beam on an elastic foundation).
#include "capstiff/linpile.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "capstiff/linpile_fixture.h"

namespace kelmo::test {
namespace {

TEST(LinPileElements, BeamMatricesAreSymmetricWithTheTabledTerms) {
  Mat6 k6{};
  BEAMK6(600.0, 50.0, 2.0, 30.0, 1, k6);
  auto e6 = [&](int i, int j) { return m6(k6, i, j); };
  for (int i = 1; i <= 6; ++i)
    for (int j = 1; j <= 6; ++j) EXPECT_EQ(e6(i, j), e6(j, i)) << i << "," << j;
  EXPECT_DOUBLE_EQ(e6(1, 1), 25.0);
  EXPECT_DOUBLE_EQ(e6(1, 4), -25.0);
  EXPECT_DOUBLE_EQ(e6(2, 2), 12.0 * 600.0 / 8.0 - 15.0);   // 12A/L^3 - N/L
  EXPECT_DOUBLE_EQ(e6(2, 5), -900.0 + 15.0);
  EXPECT_DOUBLE_EQ(e6(3, 3), 1200.0 - 2.0 * 30.0 * 2.0 / 15.0);
  EXPECT_DOUBLE_EQ(e6(3, 6), 600.0 + 30.0 * 2.0 / 30.0);
  EXPECT_DOUBLE_EQ(e6(2, 3), -900.0 + 3.0);
  EXPECT_DOUBLE_EQ(e6(5, 6), 900.0 - 3.0);
  EXPECT_EQ(e6(1, 2), 0.0);
  EXPECT_EQ(e6(4, 5), 0.0);

  // The space element holds the plane element in both bending planes, the
  // y-z plane with the opposite lateral-rotation coupling.
  Mat12 k12{};
  BEAMK12(600.0, 600.0, 50.0, 7.0, 2.0, 30.0, 1, k12);
  auto e12 = [&](int i, int j) { return k12[static_cast<std::size_t>((j - 1) * 12 + (i - 1))]; };
  const int zz[6] = {1, 2, 6, 7, 8, 12};
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) EXPECT_EQ(e12(zz[i], zz[j]), e6(i + 1, j + 1)) << zz[i] << "," << zz[j];
  EXPECT_EQ(e12(3, 5), -e6(2, 3));
  EXPECT_EQ(e12(9, 11), -e6(5, 6));
  EXPECT_EQ(e12(5, 11), e6(3, 6));
  EXPECT_DOUBLE_EQ(e12(4, 4), 3.5);
  EXPECT_DOUBLE_EQ(e12(4, 10), -3.5);
  for (int i = 1; i <= 12; ++i)
    for (int j = 1; j <= 12; ++j) EXPECT_EQ(e12(i, j), e12(j, i)) << i << "," << j;
}

TEST(LinPileElements, CondenseGivesTheSchurComplementAndFlagsAZeroPivot) {
  // [[4, 2, 1], [2, 3, 0], [1, 0, 2]] onto its last two freedoms:
  // [[3 - 1, -0.5], [-0.5, 2 - 0.25]].
  double a[9] = {4, 2, 1, 2, 3, 0, 1, 0, 2};
  double kc[4] = {9, 9, 9, 9};
  int f = 7;
  CONDENSE(a, kc, 3, 2, f);
  EXPECT_EQ(f, 0);
  EXPECT_DOUBLE_EQ(kc[0], 2.0);
  EXPECT_DOUBLE_EQ(kc[1], -0.5);
  EXPECT_DOUBLE_EQ(kc[2], -0.5);
  EXPECT_DOUBLE_EQ(kc[3], 1.75);

  double z[9] = {0, 2, 1, 2, 3, 0, 1, 0, 2};
  CONDENSE(z, kc, 3, 2, f);
  EXPECT_EQ(f, 1);
  for (double v : kc) EXPECT_EQ(v, 0.0);
}

// One linear-model case: a pile, its springs, its head connection and the
// expected lateral, coupling and rotational head terms of the z-z plane.
struct LinCase {
  std::string name;
  int n;
  double inc, ei;
  std::function<std::vector<double>(int n, double inc)> springs;
  int code;
  double S;
  double k22, k23, k33;
  double tol;  // absolute, on k22
  double rel;  // relative, on k23 and k33
};

std::vector<double> tipOnly(int n, double) {
  std::vector<double> s(static_cast<std::size_t>(n + 1), 0.0);
  s.back() = 1e20;
  return s;
}

const std::vector<LinCase>& linCases() {
  // Propped cantilever (EI 1e4, L 10): 3EI/L^3 = 30, 3EI/L^2 = 300, 3EI/L = 3000.
  // Rigid pile on unit springs (L 10): sum s = 10, sum s x = 50, sum s x^2 = 335.
  // Beam on an elastic foundation, EI 2.5e10, k 1000: lambda = 0.01,
  // 4 EI lambda^3 = 1e5 fixed; 2 EI lambda^3 = 5e4 pinned (long pile).
  // The lumped springs (h 10, lambda h 0.1) move the coupling and rotational
  // terms of the elastic foundation by 0.2 % from 2 EI lambda^2 = 5e6 and
  // 2 EI lambda = 5e8.
  auto unit = [](int n, double h) { return LinPileHand::tributary(n, h, 1.0); };
  auto bef = [](int n, double h) { return LinPileHand::tributary(n, h, 1000.0); };
  auto none = [](int n, double) { return std::vector<double>(static_cast<std::size_t>(n + 1), 0.0); };
  static const std::vector<LinCase> cases = {
      {"tip pinned, fixed head", 10, 1.0, 1e4, tipOnly, 2, 0.0, 30.0, 300.0, 3000.0, 1e-8, 1e-10},
      {"tip pinned, pinned head", 10, 1.0, 1e4, tipOnly, 1, 0.0, 0.0, 0.0, 0.0, 1e-8, 0.0},
      {"tip pinned, spring 3EI/L in series", 10, 1.0, 1e4, tipOnly, 3, 3000.0, 15.0, 150.0, 1500.0, 1e-8, 1e-10},
      {"rigid pile, fixed head", 10, 1.0, 1e10, unit, 2, 0.0, 10.0, 50.0, 335.0, 1e-5, 1e-6},
      {"rigid pile, pinned head", 10, 1.0, 1e10, unit, 1, 0.0, 10.0 * (1.0 - 250.0 / 335.0), 0.0, 0.0, 1e-5, 0.0},
      {"elastic foundation, fixed head", 100, 10.0, 2.5e10, bef, 2, 0.0, 100000.07, 5.0e6, 5.0e8, 0.01, 2e-3},
      {"elastic foundation, pinned head", 100, 10.0, 2.5e10, bef, 1, 0.0, 50166.6, 0.0, 0.0, 0.1, 0.0},
      {"zero springs, pinned head", 10, 1.0, 1e4, none, 1, 0.0, 0.0, 0.0, 0.0, 1e-6, 0.0},
  };
  return cases;
}

TEST(LinPileModels, HeadTermsAgainstClosedForms) {
  for (const LinCase& lc : linCases()) {
    SCOPED_TRACE(lc.name);
    LinPileHand f;
    f.uniform(1, lc.n, lc.inc, lc.ei);
    f.entry(1, 1, lc.code, lc.S, lc.code, lc.S);
    f.springs(1, lc.springs(lc.n, lc.inc));
    f.axial(1, 5e5, 7e3);

    Mat3 k{};
    const LinPileInfo info = LINPILEK(f.c, 1, 0, k);
    EXPECT_EQ(info.zeroPivotElement, 0);
    EXPECT_FALSE(info.badEntry);
    for (double v : k) EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(m3(k, 1, 1), 5e5);
    EXPECT_EQ(m3(k, 1, 2), 0.0);
    EXPECT_NEAR(m3(k, 2, 2), lc.k22, lc.tol);
    // A pinned head has no coupling or rotational term at all.
    EXPECT_NEAR(m3(k, 2, 3), lc.k23, lc.rel * lc.k23);
    EXPECT_NEAR(m3(k, 3, 2), m3(k, 2, 3), 1e-9 * std::abs(lc.k23) + 1e-12);
    EXPECT_NEAR(m3(k, 3, 3), lc.k33, lc.rel * lc.k33);

    // Space: the same terms in both bending planes (equal EI, one spring per
    // node for both directions), the y-y coupling with the opposite sign.
    Mat6 k3{};
    const LinPileInfo info3 = LINPILEK3D(f.c, 1, 0, k3);
    EXPECT_EQ(info3.zeroPivotElement, 0);
    for (double v : k3) EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(m6(k3, 1, 1), 5e5);
    EXPECT_EQ(m6(k3, 4, 4), 7e3);
    EXPECT_NEAR(m6(k3, 2, 2), lc.k22, lc.tol);
    EXPECT_NEAR(m6(k3, 3, 3), lc.k22, lc.tol);
    EXPECT_NEAR(m6(k3, 2, 6), lc.k23, lc.rel * lc.k23);
    EXPECT_NEAR(m6(k3, 3, 5), -lc.k23, lc.rel * lc.k23);
    EXPECT_NEAR(m6(k3, 6, 6), lc.k33, lc.rel * lc.k33);
    EXPECT_NEAR(m6(k3, 5, 5), lc.k33, lc.rel * lc.k33);
    EXPECT_NEAR(m6(k3, 2, 3), 0.0, 1e-9 * (std::abs(lc.k22) + 1.0));
  }
}

TEST(LinPileModels, AxialForceSwitchAndSpringRestraintEquivalences) {
  LinPileHand f;
  f.uniform(1, 20, 0.5, 3e5);
  f.entry(1, 1, 3, 0.0, 3, 0.0);  // spring code with S = 0: pinned
  f.entry(2, 1, 1, 0.0, 1, 0.0);
  f.springs(1, LinPileHand::tributary(20, 0.5, 400.0));
  f.springs(2, LinPileHand::tributary(20, 0.5, 400.0));
  f.axial(1, 1e4, 10.0, 0.0);
  f.axial(2, 1e4, 10.0, 0.0);

  // g = 1 with N = 0 is g = 0, bit for bit.
  Mat3 a{}, b{};
  LINPILEK(f.c, 1, 1, a);
  LINPILEK(f.c, 1, 0, b);
  EXPECT_EQ(a, b);
  Mat6 a3{}, b3{};
  LINPILEK3D(f.c, 1, 1, a3);
  LINPILEK3D(f.c, 1, 0, b3);
  EXPECT_EQ(a3, b3);

  // Code 3 with S = 0 is code 1; both release the rotations.
  Mat3 pinned{};
  LINPILEK(f.c, 2, 0, pinned);
  EXPECT_EQ(b, pinned);
  Mat6 pinned3{};
  LINPILEK3D(f.c, 2, 0, pinned3);
  EXPECT_EQ(b3, pinned3);
  for (int k = 1; k <= 6; ++k) {
    EXPECT_EQ(m6(pinned3, 5, k), 0.0);
    EXPECT_EQ(m6(pinned3, k, 6), 0.0);
  }

  // A compressive axial force below buckling (the rigid-body rotation keeps
  // k L^3 / 3 - N L > 0) softens the lateral head term.
  f.axial(1, 1e4, 10.0, 2e3);
  Mat3 soft{};
  LINPILEK(f.c, 1, 1, soft);
  EXPECT_LT(m3(soft, 2, 2), m3(b, 2, 2));
  Mat3 ignored{};
  LINPILEK(f.c, 1, 0, ignored);
  EXPECT_EQ(ignored, b);
}

TEST(LinPileModels, PlaneModelIsTheZZPartOfTheSpaceModelAlongTheAxis) {
  // A battered pile with two sections (EIz 2e6 then 5e5; EIy different) whose
  // node depths (batter 0.6, depth adjustment) differ from the positions
  // along the axis: the plane model must look its sections up along the
  // axis, as the space model does.
  for (int code : {1, 2, 3}) {
    SCOPED_TRACE(code);
    LinPileHand f;
    f.property(1, 12, 1.0, {{0.0, 5.0, 2e6, 9e6}, {5.0, 12.0, 5e5, 1e6}});
    f.entry(1, 1, code, 4e6, 2, 0.0, 3.0, 0.6);
    ASSERT_NE(f.c.piles.NODEDEPTH(1, 7), f.c.piles.NODEALONG(1, 7));
    std::vector<double> s;
    for (int k = 0; k <= 12; ++k) s.push_back(50.0 * k + 10.0);
    f.springs(1, s);
    f.axial(1, 8e4, 3e3, 1500.0);
    Mat3 k2{};
    Mat6 k3{};
    LINPILEK(f.c, 1, 1, k2);
    LINPILEK3D(f.c, 1, 1, k3);
    const int zz[3] = {1, 2, 6};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        EXPECT_NEAR(m3(k2, i + 1, j + 1), m6(k3, zz[i], zz[j]), 1e-9 * std::abs(m6(k3, zz[i], zz[j])) + 1e-9)
            << i << "," << j;
  }
}

TEST(LinPileModels, OneIncrementTakesTheSectionOfTheHeadNode) {
  // One element; the head node lies in a section of EI 1e4, the tip node in
  // one of 9e4. Both node entries take node 1, so the propped cantilever has
  // EI 1e4: 3EI/L^3, 3EI/L^2, 3EI/L with L 10.
  LinPileHand f;
  f.property(1, 1, 10.0, {{0.0, 5.0, 1e4, 1e4}, {5.0, 10.0, 9e4, 9e4}});
  f.entry(1, 1, 2);
  f.springs(1, {0.0, 1e20});
  Mat3 k{};
  LINPILEK(f.c, 1, 0, k);
  EXPECT_NEAR(m3(k, 2, 2), 30.0, 1e-8);
  EXPECT_NEAR(m3(k, 2, 3), 300.0, 1e-6);
  EXPECT_NEAR(m3(k, 3, 3), 3000.0, 1e-5);
}

TEST(LinPileModels, ExactZeroPivotIsReportedWithItsElementAndGivesNoNaN) {
  // No bending stiffness, no springs, no axial force: the lateral pivot of
  // the bottom element is exactly zero.
  LinPileHand f;
  f.uniform(1, 4, 1.0, 0.0);
  f.entry(1, 1, 1, 0.0, 1, 0.0);
  f.entry(2, 1, 2, 0.0, 2, 0.0);
  f.axial(1, 123.0, 4.0);
  f.axial(2, 123.0, 4.0);
  for (int p : {1, 2}) {
    Mat3 k{};
    EXPECT_EQ(LINPILEK(f.c, p, 0, k).zeroPivotElement, 4);
    for (double v : k) EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(m3(k, 1, 1), 123.0);
    EXPECT_EQ(m3(k, 2, 2), 0.0);
    Mat6 k3{};
    EXPECT_EQ(LINPILEK3D(f.c, p, 0, k3).zeroPivotElement, 4);
    for (double v : k3) EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(m6(k3, 4, 4), 4.0);
  }

  // An entry without a pile property gives a zero matrix and says so.
  f.c.piles.PILETAB.PROPNO[3] = 0;
  Mat3 k{};
  k.fill(5.0);
  EXPECT_TRUE(LINPILEK(f.c, 3, 0, k).badEntry);
  for (double v : k) EXPECT_EQ(v, 0.0);
}

TEST(LinPileModels, ReadTheSpringsOfTheEntrysNodesOnly) {
  // The springs come from the entry's column of the spring table: rows below
  // the tip node (left by an earlier, longer pile) and the neighbouring
  // entries change nothing, bit for bit.
  LinPileHand f;
  f.uniform(1, 6, 2.0, 5e4);
  f.entry(2, 1, 3, 2e5, 1);
  f.axial(2, 9e3, 2e2, 40.0);
  f.springs(2, {0.0, 3.0, 7.0, 11.0, 15.0, 19.0, 11.5});
  Mat3 k{};
  Mat6 k3{};
  ASSERT_FALSE(LINPILEK(f.c, 2, 1, k).badEntry);
  ASSERT_FALSE(LINPILEK3D(f.c, 2, 1, k3).badEntry);
  for (int row = 8; row <= NodeTable::kRows; ++row) f.c.linpile.LINSPRING(2, row) = 1e30;
  for (int p : {1, 3})
    for (int row = 1; row <= NodeTable::kRows; ++row) f.c.linpile.LINSPRING(p, row) = -1e30;
  Mat3 again{};
  Mat6 again3{};
  ASSERT_FALSE(LINPILEK(f.c, 2, 1, again).badEntry);
  ASSERT_FALSE(LINPILEK3D(f.c, 2, 1, again3).badEntry);
  EXPECT_EQ(again, k);
  EXPECT_EQ(again3, k3);
  // The tip spring counts: a change of node 7 alone changes the head terms.
  f.c.linpile.LINSPRING(2, 7) = 50.0;
  ASSERT_FALSE(LINPILEK(f.c, 2, 1, again).badEntry);
  EXPECT_NE(m3(again, 2, 2), m3(k, 2, 2));

  // A property of more increments than the node rows hold is no usable entry.
  f.c.piles.PILEPROPS.NINC[1] = NodeTable::kRows;
  k.fill(5.0);
  EXPECT_TRUE(LINPILEK(f.c, 2, 0, k).badEntry);
  for (double v : k) EXPECT_EQ(v, 0.0);
}

}  // namespace
}  // namespace kelmo::test
