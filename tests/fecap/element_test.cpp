// Element library of the cap model: shape functions, Jacobian, elasticity.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "fecap/element.h"
#include "run/f32.h"

namespace kelmo::fecap {
namespace {

struct ShapeCase {
  const char* name;
  int nnode;
  double s, t;
  std::vector<double> values;  // expected shape values (empty: only the sums)
  double tol = 1e-14;          // the 2x2 values hold for a^2 = 1/3, the rule's a is single precision
};

TEST(FecapElement, ShapeFunctionCases) {
  const double a = f32(0.577350269189626);
  const ShapeCase cases[] = {
      {"8-node centre", 8, 0, 0, {-0.25, -0.25, -0.25, -0.25, 0.5, 0.5, 0.5, 0.5}},
      {"9-node centre", 9, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0, 1}},
      {"8-node last 2x2 point",
       8,
       a,
       a,
       {-(1 - a) * (1 - a) * (1 + 2 * a) / 4, -1.0 / 6, (1 + a) * (1 + a) * (2 * a - 1) / 4, -1.0 / 6, (1 - a) / 3,
        (1 + a) / 3, (1 + a) / 3, (1 - a) / 3},
       1e-7},
      {"4-node corner 3", 4, 1, 1, {0, 0, 1, 0}},
      {"8-node mid-side 6", 8, 1, 0, {0, 0, 0, 0, 0, 1, 0, 0}},
      {"9-node mid-side 7", 9, 0, 1, {0, 0, 0, 0, 0, 0, 1, 0, 0}},
      {"4-node off-centre", 4, 0.3, -0.7, {}},
      {"8-node off-centre", 8, -0.4, 0.9, {}},
      {"9-node off-centre", 9, 0.25, -0.6, {}},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    SlabWork w;
    SHAPEQ(w, c.s, c.t, c.nnode);
    double sum = 0, ds = 0, dt = 0;
    for (int n = 0; n < c.nnode; ++n) {
      sum += w.shape[n];
      ds += w.deriv[n][0];
      dt += w.deriv[n][1];
    }
    EXPECT_NEAR(sum, 1.0, 1e-14);
    EXPECT_NEAR(ds, 0.0, 1e-14);
    EXPECT_NEAR(dt, 0.0, 1e-14);
    for (std::size_t n = 0; n < c.values.size(); ++n) EXPECT_NEAR(w.shape[n], c.values[n], c.tol) << "node " << n + 1;
    // Derivatives against central differences.
    SlabWork p, q;
    const double h = 1e-6;
    for (int n = 0; n < c.nnode; ++n) {
      SHAPEQ(p, c.s + h, c.t, c.nnode);
      SHAPEQ(q, c.s - h, c.t, c.nnode);
      EXPECT_NEAR(w.deriv[n][0], (p.shape[n] - q.shape[n]) / (2 * h), 1e-8);
      SHAPEQ(p, c.s, c.t + h, c.nnode);
      SHAPEQ(q, c.s, c.t - h, c.nnode);
      EXPECT_NEAR(w.deriv[n][1], (p.shape[n] - q.shape[n]) / (2 * h), 1e-8);
    }
  }
  // The 2x2 point: nodes 1, 2 and 4 are negative (the drilling weights).
  SlabWork w;
  SHAPEQ(w, a, a, 8);
  EXPECT_LT(w.shape[0], 0);
  EXPECT_LT(w.shape[1], 0);
  EXPECT_LT(w.shape[3], 0);
  EXPECT_GT(w.shape[2], 0);
  // Another node count leaves the arrays as they were.
  SHAPEQ(w, 0.1, 0.2, 6);
  EXPECT_NEAR(w.shape[1], -1.0 / 6, 1e-7);
}

TEST(FecapElement, JacobianOfUnitSquareAndReversedElement) {
  SlabWork w;
  const double xy[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int n = 0; n < 4; ++n) w.elcod[n][0] = xy[n][0], w.elcod[n][1] = xy[n][1];
  for (double s : {-0.7, 0.0, 0.5})
    for (double t : {-1.0, 0.2, 0.9}) {
      double det = 0;
      SHAPEQ(w, s, t, 4);
      JACOB2(w, 4, 1, det, 3);
      EXPECT_DOUBLE_EQ(det, 0.25);
      EXPECT_DOUBLE_EQ(w.gpcod[3][0], (1 + s) / 2);
      EXPECT_DOUBLE_EQ(w.gpcod[3][1], (1 + t) / 2);
      // d N1 / dx = -(1 - t)/4 * 2 on the unit square.
      EXPECT_DOUBLE_EQ(w.cartd[0][0], -(1 - t) / 2);
      EXPECT_DOUBLE_EQ(w.cartd[0][1], -(1 - s) / 2);
    }
  // Nodes 2 and 4 exchanged: clockwise, the model stops naming the element.
  std::swap(w.elcod[1][0], w.elcod[3][0]);
  std::swap(w.elcod[1][1], w.elcod[3][1]);
  SHAPEQ(w, 0, 0, 4);
  double det = 0;
  try {
    JACOB2(w, 4, 7, det, 0);
    FAIL() << "no failure";
  } catch (const ModelFailure& f) {
    EXPECT_EQ(f.status(), kStatusModel);
    EXPECT_DOUBLE_EQ(det, -0.25);
    const std::vector<std::string> want = {"", "", " PROGRAM HALTED IN SUBROUTINE JACOB2",
                                           "            ZERO OR NEGATIVE AREA", "           ELEMENT NUMBER     7"};
    EXPECT_EQ(f.listing(), want);
  }
  // A degenerate element (all nodes on one point) gives det 0 and stops too.
  for (int n = 0; n < 4; ++n) w.elcod[n][0] = w.elcod[n][1] = 2.0;
  EXPECT_THROW(JACOB2(w, 4, 1, det, 0), ModelFailure);
}

TEST(FecapElement, ElasticityMatrices) {
  SlabWork w;
  const double props[] = {99, 99, 99, 1.0, 0.25, 0.1};  // material 2
  DMEMB(w, 2, props);
  DPLATE(w, 2, props);
  EXPECT_NEAR(w.dmem[0][0], 16.0 / 15, 1e-15);
  EXPECT_NEAR(w.dmem[0][1], 0.25 * 16.0 / 15, 1e-15);
  EXPECT_NEAR(w.dmem[2][2], 0.4, 1e-15);
  EXPECT_EQ(w.dmem[0][2], 0.0);
  const double D = 0.001 / (12 * (1 - 0.0625));
  EXPECT_NEAR(w.dplt[0][0], D, 1e-18);
  EXPECT_NEAR(w.dplt[1][0], 0.25 * D, 1e-18);
  EXPECT_NEAR(w.dplt[2][2], 0.5 * D * 0.75, 1e-18);
  EXPECT_DOUBLE_EQ(w.dplt[3][3], 0.1 / (1.25 * 2.4000000953674316));
  EXPECT_EQ(w.dplt[3][4], 0.0);
  EXPECT_EQ(w.dplt[0][3], 0.0);
}

TEST(FecapElement, StrainMatricesGiveTheCurvaturesOfALinearField) {
  // A 9-node element on [0,2] x [0,1]: rotations thx = 0.3 x, thy = -0.2 y and
  // u = 0.1 x + 0.05 y give the strains of the sign rule of the element.
  SlabWork w;
  const double nodes[9][2] = {{0, 0}, {2, 0}, {2, 1}, {0, 1}, {1, 0}, {2, 0.5}, {1, 1}, {0, 0.5}, {1, 0.5}};
  for (int n = 0; n < 9; ++n) w.elcod[n][0] = nodes[n][0], w.elcod[n][1] = nodes[n][1];
  SHAPEQ(w, 0.3, -0.4, 9);
  double det = 0;
  JACOB2(w, 9, 1, det, 0);
  BPLATE(w, 9);
  BMEMB(w, 9);
  double kap[5] = {}, eps[3] = {};
  for (int n = 0; n < 9; ++n) {
    const double x = nodes[n][0], y = nodes[n][1];
    const double wz = 0.15 * x * x - 0.1 * y * y, thx = 0.3 * x, thy = -0.2 * y, u = 0.1 * x + 0.05 * y, v = 0.0;
    for (int r = 0; r < 5; ++r) kap[r] += w.bplt[3 * n][r] * wz + w.bplt[3 * n + 1][r] * thx + w.bplt[3 * n + 2][r] * thy;
    for (int r = 0; r < 3; ++r) eps[r] += w.bmem[2 * n][r] * u + w.bmem[2 * n + 1][r] * v;
  }
  EXPECT_NEAR(kap[0], -0.3, 1e-13);  // -d thx/dx
  EXPECT_NEAR(kap[1], 0.2, 1e-13);   // -d thy/dy
  EXPECT_NEAR(kap[2], 0.0, 1e-13);
  EXPECT_NEAR(kap[3], 0.0, 1e-13);  // dw/dx - thx
  EXPECT_NEAR(kap[4], 0.0, 1e-13);
  EXPECT_NEAR(eps[0], 0.1, 1e-13);
  EXPECT_NEAR(eps[1], 0.0, 1e-13);
  EXPECT_NEAR(eps[2], 0.05, 1e-13);
}

TEST(FecapElement, GaussRules) {
  SlabWork w;
  GAUSSPTS(w, 2);
  EXPECT_EQ(w.posgp[1], 0.5773502588272095);
  EXPECT_EQ(w.posgp[0], -0.5773502588272095);
  GAUSSPTS(w, 3);
  EXPECT_EQ(w.posgp[2], 0.7745966911315918);
  EXPECT_EQ(w.weigp[0], 0.5555555820465088);
  EXPECT_EQ(w.weigp[1], 0.8888888955116272);
}

}  // namespace
}  // namespace kelmo::fecap
