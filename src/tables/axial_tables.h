// AXLSTAB, the table of the generated axial load-settlement curves.
#pragma once

#include <cstddef>
#include <stdexcept>

#include "run/limits.h"
#include "run/index.h"
#include "run/zeroed.h"

namespace kelmo {

// AXLSTAB: the stored load-settlement curves, one row per generated axial
// curve k (the number the entries select through LSCURVE = -k), points
// 1 .. count: top movement, top load, tip movement and tip load. Points 1 to
// 9 are the pull-out branch (negated, largest pull-out first), point 10 the
// origin, points 11 to 19 the compression branch. Filled by the echo, read
// by the axial solution of the pile loops.
struct AxlsTab {
  static constexpr int kRows = lim::kGenAxialCurves + 1;  // 2501
  static constexpr int kPoints = 50;
  int count = 0;  // points of every row (19, set by the echo)

  double& topMove(int row, int j) { return topMove_[at(row, j)]; }
  double topMove(int row, int j) const { return topMove_[at(row, j)]; }
  double& topLoad(int row, int j) { return topLoad_[at(row, j)]; }
  double topLoad(int row, int j) const { return topLoad_[at(row, j)]; }
  double& tipMove(int row, int j) { return tipMove_[at(row, j)]; }
  double tipMove(int row, int j) const { return tipMove_[at(row, j)]; }
  double& tipLoad(int row, int j) { return tipLoad_[at(row, j)]; }
  double tipLoad(int row, int j) const { return tipLoad_[at(row, j)]; }

 private:
  static constexpr std::size_t kStride = kPoints + 1;
  static std::size_t at(int row, int j) {
    if (row < 1 || row > kRows || j < 1 || j > kPoints)
      throw std::out_of_range("AXLSTAB: row or point out of range");
    return ix(row) * kStride + static_cast<std::size_t>(j);
  }
  // Zero until written (run/zeroed.h): a run pays only for the rows it fills.
  using Col = ZeroedArray<double>;
  Col topMove_ = Col((kRows + 1) * kStride);
  Col topLoad_ = Col((kRows + 1) * kStride);
  Col tipMove_ = Col((kRows + 1) * kStride);
  Col tipLoad_ = Col((kRows + 1) * kStride);
};

// Tables of the axial load transfer held by the run context.
struct AxialTables {
  AxlsTab AXLSTAB;
};

}  // namespace kelmo
