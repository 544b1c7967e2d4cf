// USERPYSET, the table of the user p-y curve sets: up to 50 sets of up to 20
// curves, each at one depth (an X coordinate in the frame of NODEDEPTH), each
// with up to 50 points (y, p) in internal units, in input order.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <vector>

#include "run/limits.h"
#include "run/index.h"
#include "run/zeroed.h"

namespace kelmo {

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

}  // namespace kelmo
