// MPHITAB: the moment-curvature tables that give the secant bending stiffness
// of nonlinear pile sections.
//
// Tables 1 .. MPHINUSER are the user sets in input order; the tables of the
// nonlinear cross sections follow (bending about z, then in space analysis
// about y, per cross section). Table t has MPHILEV(t) axial-load levels in
// increasing axial load; level l has MPHINPT(l, t) points of moment and
// curvature in increasing curvature. Filled once by the echo, read-only
// afterwards. Indices are 1-based; an index beyond the limits is an engine
// fault (std::out_of_range).
#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>
#include <vector>

#include "run/limits.h"
#include "run/index.h"
#include "run/zeroed.h"

namespace kelmo {

struct MphiTables {
  static constexpr int kTables = lim::kMphiTables;  // 150
  static constexpr int kLevels = lim::kMphiLevels;  // 25
  static constexpr int kPoints = lim::kMphiPoints;  // 200

  int MPHIOPT = 0;    // moment-curvature option of the input
  int MPHINUSER = 0;  // user sets U
  int NTABLES = 0;    // tables filled: U, or more with cross-section tables

  int& MPHILEV(int t) { return lev_.at(ti(t)); }
  int MPHILEV(int t) const { return lev_.at(ti(t)); }
  double& MPHIAXL(int l, int t) { return axl_.at(lt(l, t)); }
  double MPHIAXL(int l, int t) const { return axl_.at(lt(l, t)); }
  int& MPHINPT(int l, int t) { return npt_.at(lt(l, t)); }
  int MPHINPT(int l, int t) const { return npt_.at(lt(l, t)); }
  double& MPHIM(int p, int l, int t) { return m_.at(plt(p, l, t)); }
  double MPHIM(int p, int l, int t) const { return m_.at(plt(p, l, t)); }
  double& MPHICURV(int p, int l, int t) { return curv_.at(plt(p, l, t)); }
  double MPHICURV(int p, int l, int t) const { return curv_.at(plt(p, l, t)); }

 private:
  static std::size_t ti(int t) {
    if (t < 1 || t > kTables) throw std::out_of_range("moment-curvature table out of range");
    return ix1(t);
  }
  static std::size_t lt(int l, int t) {
    if (l < 1 || l > kLevels) throw std::out_of_range("moment-curvature level out of range");
    return ix1(l) * kTables + ti(t);
  }
  static std::size_t plt(int p, int l, int t) {
    if (p < 1 || p > kPoints) throw std::out_of_range("moment-curvature point out of range");
    return ix1(p) * (kLevels * kTables) + lt(l, t);
  }

  std::array<int, kTables> lev_{};
  // Zero until written (run/zeroed.h): a run pays only for the tables it fills.
  ZeroedArray<double> axl_ = ZeroedArray<double>(sz(kLevels) * kTables);
  ZeroedArray<int> npt_ = ZeroedArray<int>(sz(kLevels) * kTables);
  ZeroedArray<double> m_ = ZeroedArray<double>(sz(kPoints) * kLevels * kTables);
  ZeroedArray<double> curv_ = ZeroedArray<double>(sz(kPoints) * kLevels * kTables);
};

struct InputTables;
struct RunState;

// Fills MPHITAB from the moment-curvature input: the user sets when MPHIOPT
// is above 0, then one table per bending axis of every nonlinear cross
// section that is not of type 10, numbered from MPHINUSER + 1 in the order
// the section tables use. Returns the number of tables appended for cross
// sections. More tables than the limit end the run (RunAbort,
// kStatusInputData).
int fillMphiTables(MphiTables& mt, const InputTables& input, const RunState& s);

}  // namespace kelmo
