// The soft-clay p-y curve at one node and the soft-clay criterion of the
// builder frame, shared by the soft-clay builders (codes 1 and 13) and the
// modified soft clay of code 14.
#pragma once

#include <algorithm>
#include <array>

#include "run/f32.h"
#include "run/index.h"
#include "soil/lateral/py_builder.h"

namespace kelmo {

struct SoftClayCurve {
  // Soil values at the node (set by the caller).
  double c = 0.0;    // undrained cohesion
  double e50 = 0.0;  // strain at half the maximum stress (default applied)
  double J = 0.5;
  // Results of set().
  double pu = 0.0;   // ultimate resistance per unit length
  double y50 = 0.0;  // 2.5 e50 b
  double xr = 0.0;   // critical depth 6 c b / (gam b + J c) (b when below 1e-6)
  double k0 = 0.0;   // secant modulus at y = 1e-14
  double zeq = 0.0;
  bool isStatic = true;

  // pu = c b min(3 + gam z / c + J zeq / b, 9) (0 for c <= 0), y50, xr, k0.
  void set(double b, double gam, double z, double zeq, bool staticLoad);
  // The curve at y >= 1e-14: cube root up to 3 y50; static: up to 8 y50,
  // then pu; cyclic: 0.72 pu, or from 0.72 pu down to 0.72 pu zeq / xr at
  // 15 y50 when zeq < xr. A curve without strength or diameter is zero.
  double p(double y) const;
};

// The modified soft-clay curve: the soft-clay curve cut off by the initial
// line k zeq y, whose slope k zeq is also the initial modulus k0. It hides
// p(y) of the soft-clay curve: use it through its own type.
struct ModSoftClayCurve : SoftClayCurve {
  double k = 0.0;   // p-y modulus constant (set by the caller, default applied)
  double kx = 0.0;  // k zeq

  void set(double b, double gam, double z, double zeq, bool staticLoad) {
    SoftClayCurve::set(b, gam, z, zeq, staticLoad);
    kx = k * zeq;
    k0 = kx;
  }
  double p(double y) const { return std::min(SoftClayCurve::p(y), kx * y); }
};

// Default deflections of the printed soft-clay and stiff-clay curves, as
// fractions of the curve's reference deflection (8 y50 for soft clay, yu for
// stiff clay without free water).
inline constexpr std::array<double, kPyDefaultPoints> kClayDefaultFractions{
    0.0,        f32(0.00025), f32(0.0025), f32(0.0075), f32(0.02), f32(0.04), f32(0.06), f32(0.10), f32(0.15),
    f32(0.225), f32(0.30),    f32(0.40),   f32(0.50),   f32(0.65), f32(0.80), 1.0,       f32(1.2)};

// The soft-clay criterion: J = 0.5 (code 1) or J from the soil profile
// (codes 13 and 14). Code 14 derives from it with the modified curve
// (modsoftclay.cpp).
template <bool UserJ, class Curve = SoftClayCurve>
struct SoftClayCriterion : PyCriterionBase {
  static constexpr int kPlotCode = pyCodeValue(PyCode::kSoftClay);
  static constexpr bool kEqDepth = true;

  Curve cv;
  double gam = 0.0;

  bool soil(PyNode& n);
  bool deeperThanCritical(const PyNode& n) const {
    return 6.0 * cv.c * n.b / (gam * n.b + cv.J * cv.c) < n.z;
  }
  double eqDepthTop(const PyNode& n) const;
  void ultimate(const PyNode& n) { cv.set(n.b, gam, n.z, n.zeq, n.isStatic); }
  double curve(const PyNode&, double y) const { return cv.p(y); }
  double k0(const PyNode&) const { return cv.k0; }
  // Rectangle rule with the layer's node spacing: pu (static) or 0.72 pu
  // (cyclic); on layer 1 below an embedded head the start term -0.5 pu
  // GROUNDOFF first.
  void addShare(const PyNode& n, PySum& s) const;
  double defaultY(const PyNode&, int k) const {
    return 8.0 * cv.y50 * kClayDefaultFractions[ix1(k)];
  }
  void header(const PyNode& n) const;
  // The warning after a printed deflection below 1e-14 (every point but the
  // first), with the modulus `modulus`.
  static void tinyWarning(const PyNode& n, double yP, double modulus);
  void afterRow(const PyNode& n, double yP) const { tinyWarning(n, yP, cv.k0); }
};

extern template struct SoftClayCriterion<false>;
extern template struct SoftClayCriterion<true>;
extern template struct SoftClayCriterion<true, ModSoftClayCurve>;

}  // namespace kelmo
