// AXHEADCRV: the pile-head axial load-displacement curves.
//
// User curves 1 .. NUSER as the input gives them, generated curves 1 .. NGEN
// (19 points, the origin at point 10) built from the soil profile for the
// entries that the input lists. An L-S curve number n > 0 of the pile table
// selects user curve n, -k generated curve k. Filled once by the echo, read
// by the pile-head axial routines of the analysis. Points are 1-based (slot 0
// unused), in increasing displacement.
#pragma once

#include <array>
#include <vector>

#include "run/limits.h"
#include "run/index.h"
#include "run/status.h"

namespace kelmo {

struct RunContext;

struct AxHeadCurve {
  static constexpr int kPoints = 50;
  int npt = 0;
  std::array<double, kPoints + 1> disp{};
  std::array<double, kPoints + 1> load{};
};

struct AxHeadTables {
  static constexpr int kUserCurves = lim::kUserCurves;     // 50
  static constexpr int kGenCurves = lim::kGenAxialCurves + 1;  // 2501
  static constexpr int kGenPoints = 19;                    // every generated curve
  int NUSER = 0;
  std::vector<AxHeadCurve> user = std::vector<AxHeadCurve>(kUserCurves + 1);
  int NGEN = 0;
  std::vector<AxHeadCurve> gen;  // curves 1 .. gen.size()-1

  AxHeadTables() : AxHeadTables(kGenCurves) {}
  explicit AxHeadTables(int nGen) { size(nGen); }
  // Room for generated curves 1 .. nGen.
  void size(int nGen) { gen.assign(sz(nGen + 1), AxHeadCurve{}); }
};

// The curve that L-S curve number n selects, or nullptr when it selects none.
const AxHeadCurve* axialHeadCurve(const AxHeadTables& ax, int n);

// AXHEADCRV, user part: copies the user axial curves of the input (when
// USERAXOPT is 1). More curves or points than the table holds end the run
// (RunAbort, kStatusInputData).
void copyUserAxialCurves(RunContext& c);

// AXHEADCRV, generated part. Runs when the soil has at least one layer and
// some entry has L-S curve 0, and then returns true: every such entry gets
// -GENLS, AXLSTAB gets 19 points per row with point 10 the origin, and each
// listed entry k gets its generated curve k from AXLSCURVE (pass 1 negated at
// points 9 .. 1, the origin at 10, pass 2 at 11 .. 19). A non-zero status
// from AXLSCURVE ends the call at once. A listed pile group that does not
// exist or a GENLS outside the list ends the run (RunAbort,
// kStatusInputData).
bool generateAxialCurves(RunContext& c, RunStatus& status);

// Every pile entry must select a load-displacement curve of at least two
// points: an L-S curve of 0 (left when no curve could be generated) or one
// beyond its list ends the run (RunAbort, kStatusInputData).
void checkAxialCurveNumbers(const RunContext& c);

}  // namespace kelmo
