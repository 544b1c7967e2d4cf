// User-defined p-y curves: the table of user curve sets (USERPYSET), filled
// once from the input staging before the analysis and read-only afterwards,
// and its evaluation at one depth.
//
// A set holds up to 20 curves, each at one depth (an X coordinate in the
// frame of NODEDEPTH), each with up to 50 points (y, p) in internal units.
// Curves and points stay in input order; the builder of code 5 and the
// whole-pile user curves expect the curves by increasing depth and the points
// by increasing deflection.
//
// The requested p-y curves (PYREQ) need no table of their own: the echo and
// the p-y report read them from the input staging (c.input.PYREQ).
#pragma once

#include <cstddef>
#include <stdexcept>
#include <vector>

#include "run/limits.h"
#include "run/index.h"
#include "run/zeroed.h"

namespace kelmo {

struct RunContext;

struct UserPyTables {
  static constexpr int kSets = lim::kUserPySets;       // 50
  static constexpr int kCurves = lim::kUserPyCurves;   // 20 per set
  static constexpr int kPoints = lim::kUserPyPoints;   // 50 per curve (every point the input may give)

  int NPYSETS = 0;  // the input set count (kept even when below 1)

  // Curve count of set s (1-based).
  int& PYSETNCRV(int s) { return ncrv_.at(setAt(s)); }
  int PYSETNCRV(int s) const { return ncrv_.at(setAt(s)); }
  // Point count of curve c of set s.
  int& PYSETNPT(int c, int s) { return npt_.at(curveAt(c, s)); }
  int PYSETNPT(int c, int s) const { return npt_.at(curveAt(c, s)); }
  // Point k of curve c of set s: k = 0 the curve's depth (PYSETY only),
  // k = 1 .. PYSETNPT the deflection y and the resistance p.
  double& PYSETY(int k, int c, int s) { return y_.at(pointAt(k, c, s)); }
  double PYSETY(int k, int c, int s) const { return y_.at(pointAt(k, c, s)); }
  double& PYSETP(int k, int c, int s) { return p_.at(pointAt(k, c, s)); }
  double PYSETP(int k, int c, int s) const { return p_.at(pointAt(k, c, s)); }
  double depth(int c, int s) const { return PYSETY(0, c, s); }

  // The set's curve count limited to the table (0 for a set number outside
  // 1 .. min(NPYSETS, 50)).
  int curves(int s) const;
  // The curve's point count limited to the table.
  int points(int c, int s) const;

 private:
  static std::size_t setAt(int s) {
    if (s < 1 || s > kSets) throw std::out_of_range("USERPYSET: set number out of range");
    return ix1(s);
  }
  static std::size_t curveAt(int c, int s) {
    if (c < 1 || c > kCurves) throw std::out_of_range("USERPYSET: curve number out of range");
    return setAt(s) * kCurves + static_cast<std::size_t>(c - 1);
  }
  static std::size_t pointAt(int k, int c, int s) {
    if (k < 0 || k > kPoints) throw std::out_of_range("USERPYSET: point number out of range");
    return curveAt(c, s) * (kPoints + 1) + static_cast<std::size_t>(k);
  }

  // Zero until written (run/zeroed.h): a run pays only for the sets it has.
  ZeroedArray<int> ncrv_ = ZeroedArray<int>(kSets);
  ZeroedArray<int> npt_ = ZeroedArray<int>(sz(kSets) * kCurves);
  ZeroedArray<double> y_ = ZeroedArray<double>(sz(kSets) * kCurves * (kPoints + 1));
  ZeroedArray<double> p_ = ZeroedArray<double>(sz(kSets) * kCurves * (kPoints + 1));
};

// Copies the user curve sets of the input staging (c.input.PYUSERIN) into
// c.userpy: the set count, and for every set its curves with their depth,
// point count and points, in input order.
void fillUserPy(RunContext& c);

// The resistance p of curve c of set s at the deflection y (y > 0): linear
// between the first point m >= 2 whose deflection is not below y and the
// point before it; the last point's p beyond the last point (no
// extrapolation); the only point's p for a curve of one point; 0 for a curve
// without points.
double userPyAt(const UserPyTables& t, int c, int s, double y);

}  // namespace kelmo
