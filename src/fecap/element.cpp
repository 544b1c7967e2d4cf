/*
 * Computes what one Gauss point of a quadrilateral element needs, in the model's work area: the
 * Gauss rule, the shape values, the Jacobian with the Gauss-point coordinates and Cartesian
 * derivatives, the elasticity matrices, and the strain-displacement matrices with their products
 * by elasticity. The calls must come in order: SHAPEQ, then JACOB2 (which also reads elcod), then
 * BMEMB or BPLATE (they read cartd, and BPLATE also reads shape); DMEMB or DPLATE must run before
 * the matching DB routine.
 */
#include "fecap/element.h"

#include <cstring>

#include "run/f32.h"
#include "run/format.h"

namespace kelmo::fecap {

// Corners 0-3 run counterclockwise from (-1,-1), midsides 4-7 follow starting on edge t = -1, and
// node 8 is the centre; 4- and 8-node elements use the leading entries.
const double kNodeS[kMaxNode] = {-1, 1, 1, -1, 0, 1, 0, -1, 0};
const double kNodeT[kMaxNode] = {-1, -1, 1, 1, -1, 0, 1, 0, 0};

void GAUSSPTS(SlabWork& w, int ngaus) {
  switch (ngaus) {
    case 1:
      w.posgp[0] = 0.0;
      w.weigp[0] = 2.0;
      break;
    case 2:
      w.posgp[0] = -f32(0.577350269189626);
      w.posgp[1] = f32(0.577350269189626);
      w.weigp[0] = w.weigp[1] = 1.0;
      break;
    case 3:
      w.posgp[0] = -f32(0.774596669241483);
      w.posgp[1] = 0.0;
      w.posgp[2] = f32(0.774596669241483);
      w.weigp[0] = w.weigp[2] = f32(0.555555555555556);
      w.weigp[1] = f32(0.888888888888889);
      break;
    // Any other ngaus leaves posgp and weigp as they were.
    default:
      break;
  }
}

namespace {

// One-dimensional quadratic Lagrange factor of a node at xi (-1, 0, +1).
double lag(double xi, double x) {
  // Each factor is 1 at its own node and 0 at the other two: for xi = -1, x = -1 gives (-1)(-2)/2
  // = 1, and x = 1 gives 0.
  if (xi < 0.0) return x * (x - 1.0) / 2.0;
  if (xi > 0.0) return x * (x + 1.0) / 2.0;
  return 1.0 - x * x;
}
double lagd(double xi, double x) {
  if (xi < 0.0) return x - 0.5;
  if (xi > 0.0) return x + 0.5;
  return -2.0 * x;
}

}  // namespace

void SHAPEQ(SlabWork& w, double s, double t, int nnode) {
  if (nnode == 4) {
    for (int n = 0; n < 4; ++n) {
      const double si = kNodeS[n], ti = kNodeT[n];
      w.shape[n] = (1.0 + si * s) * (1.0 + ti * t) / 4.0;
      w.deriv[n][0] = si * (1.0 + ti * t) / 4.0;
      w.deriv[n][1] = ti * (1.0 + si * s) / 4.0;
    }
  } else if (nnode == 8) {
    for (int n = 0; n < 8; ++n) {
      const double si = kNodeS[n], ti = kNodeT[n];
      if (n < 4) {
        // At its own node, for example s = t = 1 for node 2, the corner value is 2*2*(1+1-1)/4 =
        // 1; at a midside such as s = 0, t = 1 it is 0.
        w.shape[n] = (1.0 + si * s) * (1.0 + ti * t) * (si * s + ti * t - 1.0) / 4.0;
        w.deriv[n][0] = si * (1.0 + ti * t) * (2.0 * si * s + ti * t) / 4.0;
        w.deriv[n][1] = ti * (1.0 + si * s) * (si * s + 2.0 * ti * t) / 4.0;
      } else if (si == 0.0) {
        w.shape[n] = (1.0 - s * s) * (1.0 + ti * t) / 2.0;
        w.deriv[n][0] = -s * (1.0 + ti * t);
        w.deriv[n][1] = ti * (1.0 - s * s) / 2.0;
      } else {
        w.shape[n] = (1.0 + si * s) * (1.0 - t * t) / 2.0;
        w.deriv[n][0] = si * (1.0 - t * t) / 2.0;
        w.deriv[n][1] = -t * (1.0 + si * s);
      }
    }
  } else if (nnode == 9) {
    for (int n = 0; n < 9; ++n) {
      const double ls = lag(kNodeS[n], s), lt = lag(kNodeT[n], t);
      w.shape[n] = ls * lt;
      w.deriv[n][0] = lagd(kNodeS[n], s) * lt;
      w.deriv[n][1] = ls * lagd(kNodeT[n], t);
    }
  }
}

void JACOB2(SlabWork& w, int nnode, int ielem, double& det, int kgasp) {
  for (int i = 0; i < 2; ++i) {
    double sum = 0.0;
    for (int n = 0; n < nnode; ++n) sum += w.elcod[n][i] * w.shape[n];
    w.gpcod[kgasp][i] = sum;
  }
  double xj[2][2];
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      double sum = 0.0;
      // xj[i][j] is the derivative of coordinate j along natural direction i, so cartd below is
      // the inverse of xj times the natural derivatives.
      for (int n = 0; n < nnode; ++n) sum += w.deriv[n][i] * w.elcod[n][j];
      xj[i][j] = sum;
    }
  det = xj[0][0] * xj[1][1] - xj[0][1] * xj[1][0];
  // Written as a negated test so that a NaN determinant stops here too.
  if (!(det > 0.0)) {
    static const Format layout(
        "(/,/,' PROGRAM HALTED IN SUBROUTINE JACOB2',/,11X,' ZERO OR NEGATIVE AREA',/,10X,' ELEMENT NUMBER ',I5)");
    throw ModelFailure("zero or negative area of element " + std::to_string(ielem) +
                           " (Jacobian determinant not positive)",
                       layout.render({ielem}).records);
  }
  const double xji[2][2] = {{xj[1][1] / det, -xj[0][1] / det}, {-xj[1][0] / det, xj[0][0] / det}};
  for (int n = 0; n < nnode; ++n)
    for (int i = 0; i < 2; ++i) {
      double sum = 0.0;
      for (int j = 0; j < 2; ++j) sum += xji[i][j] * w.deriv[n][j];
      w.cartd[n][i] = sum;
    }
}

void DMEMB(SlabWork& w, int mat, const double* props) {
  // Plane stress: with E = 200 and nu = 0.25, c = 213.33, the coupling term is 53.33 and the shear
  // term is 80.
  const double* p = props + 3 * (mat - 1);
  const double e = p[0], nu = p[1];
  std::memset(w.dmem, 0, sizeof w.dmem);
  const double c = e / (1.0 - nu * nu);
  w.dmem[0][0] = w.dmem[1][1] = c;
  w.dmem[0][1] = w.dmem[1][0] = nu * c;
  w.dmem[2][2] = (1.0 - nu) / 2.0 * c;
}

void DPLATE(SlabWork& w, int mat, const double* props) {
  const double* p = props + 3 * (mat - 1);
  const double e = p[0], nu = p[1], t = p[2];
  std::memset(w.dplt, 0, sizeof w.dplt);
  // Bending rigidity is E t^3 / (12 (1 - nu^2)); g is 5/6 of the shear modulus times t, since E t
  // / (2.4 (1 + nu)) = (5/6) E t / (2 (1 + nu)).
  const double d = t * (e * t) * t / ((1.0 - nu * nu) * 12.0);
  w.dplt[0][0] = w.dplt[1][1] = d;
  w.dplt[0][1] = w.dplt[1][0] = nu * d;
  w.dplt[2][2] = 0.5 * d * (1.0 - nu);
  const double g = (e * t) / ((1.0 + nu) * f32(2.4));
  w.dplt[3][3] = w.dplt[4][4] = g;
}

void BMEMB(SlabWork& w, int nnode) {
  for (int n = 0; n < nnode; ++n) {
    const double a = w.cartd[n][0], b = w.cartd[n][1];
    // Two columns per node, stored as rows of bmem, give the xx, yy and xy strains of the node's x
    // and y displacement.
    double* c1 = w.bmem[2 * n];
    double* c2 = w.bmem[2 * n + 1];
    c1[0] = a, c1[1] = 0.0, c1[2] = b;
    c2[0] = 0.0, c2[1] = b, c2[2] = a;
  }
}

void DBMEMB(SlabWork& w, int nnode) {
  for (int j = 0; j < 2 * nnode; ++j)
    for (int i = 0; i < 3; ++i) {
      double sum = 0.0;
      for (int k = 0; k < 3; ++k) sum += w.dmem[i][k] * w.bmem[j][k];
      w.dbmem[j][i] = sum;
    }
}

void BPLATE(SlabWork& w, int nnode) {
  for (int n = 0; n < nnode; ++n) {
    const double sh = w.shape[n], a = w.cartd[n][0], b = w.cartd[n][1];
    // Three columns per node (w and two rotations); entries 0-2 are curvatures and 3-4 are
    // transverse shears, where each rotation enters with minus the shape value.
    double* cz = w.bplt[3 * n];
    double* cx = w.bplt[3 * n + 1];
    double* cy = w.bplt[3 * n + 2];
    cz[0] = 0.0, cz[1] = 0.0, cz[2] = 0.0, cz[3] = a, cz[4] = b;
    cx[0] = -a, cx[1] = 0.0, cx[2] = -b, cx[3] = -sh, cx[4] = 0.0;
    cy[0] = 0.0, cy[1] = -b, cy[2] = -a, cy[3] = 0.0, cy[4] = -sh;
  }
}

void DBPLATE(SlabWork& w, int nnode) {
  for (int j = 0; j < 3 * nnode; ++j)
    for (int i = 0; i < 5; ++i) {
      double sum = 0.0;
      for (int k = 0; k < 5; ++k) sum += w.dplt[i][k] * w.bplt[j][k];
      w.dbplt[j][i] = sum;
    }
}

}  // namespace kelmo::fecap
