// The axial load-settlement curve of a pile entry listed for a generated
// axial curve, and AXLSTAB, the table of the generated curves.
#pragma once

#include <cstddef>
#include <span>
#include <stdexcept>
#include <vector>

#include "run/limits.h"
#include "run/index.h"
#include "run/zeroed.h"
#include "run/status.h"

namespace kelmo {

struct RunContext;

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

// Load-settlement curve of pile entry `entry` (property prop) for generated
// curve k: pass 1 the pull-out branch (tip area 1e-4), pass 2 the
// compression branch (the real tip area). Builds the entry's t-z and tip
// curves, integrates the pile from nine assumed tip movements and returns
// npts = 9 head loads and head movements as positive magnitudes; writes the
// curves and results to the axial curve report (unit 20), the node values
// to the load-transfer detail file (unit 27), and the nine points with
// their tip values into row k of AXLSTAB (pass 1 negated at points 9 .. 1,
// pass 2 at points 11 .. 19). A lookup beyond its curve, a tip check (32,
// 33), an increment whose movement does not settle (36) or a property that
// cannot carry axial load ends it with the status set.
void AXLSCURVE(RunContext& c, int prop, int pass, int k, int entry, RunStatus& status, int& npts,
               std::span<double> headLoad, std::span<double> headMove);

}  // namespace kelmo
