// The words of the stiffness estimation in progress, shared by the point loop
// (control/estimation.h) and the cap solvers' end of a case.
//
// The point loop sets the run mode, the point and iteration numbers and the
// target words before each run; the solver's end of a case reads them and
// writes back TGTCOMPUTED, TGTSTATE and, at a level point, CAPLOAD/CAPDISP.
// Everything is reset at the start of each load case.
#pragma once

#include <array>

namespace kelmo {

// Estimation run modes.
enum class EstRunMode : int { kOrdinary = 0, kFlexibility = 2 };

// The factors an estimation prints (its load levels and flexibility factors,
// the factors of the target search) stay below this magnitude: the factor
// fields of the reports (F10.4) hold no more.
constexpr double kMaxEstimationFactor = 1.0e4;

// Target-iteration states of a level point.
namespace tgt {
constexpr int kFailed = -1;    // the solver rejected the run (no matrix)
constexpr int kDone = 0;       // target met and spring pass made, or no check asked
constexpr int kLast = 1;       // last allowed iteration: spring pass whatever the error
constexpr int kMore = 2;       // more iterations follow when the target is missed
constexpr int kNoTarget = 3;   // single run without target
}  // namespace tgt

// The (displacement, factor) pairs of the runs of one level point.
struct TargetHistory {
  static constexpr int kPairs = 20;
  std::array<double, kPairs> D{};  // displacement of the target freedom, pair 1 at [0]
  std::array<double, kPairs> F{};  // load factor of the run
  int count = 0;                   // stored pairs
};

struct EstState {
  EstRunMode ESTRUNMODE = EstRunMode::kOrdinary;
  int ESTPOINT = 0;     // point of the case (flexibility: the freedom)
  int ESTITER = 0;      // run of the point
  int ESTNPOINTS = 1;   // points of the case
  int TGTON = 0;        // 1 while a stiffness level point runs
  int TGTSTATE = 0;     // tgt::k...
  int TGTDOF = 0;       // target freedom, 0 without target
  int TGTONEDOF = 0;    // scale only the target freedom's load
  double TGTVALUE = 0.0;
  double TGTTOLPCT = 1.0;
  double TGTCOMPUTED = 0.0;
  double TGTFACTOR = 0.0;
  double TGTFIRSTD = 0.0, TGTFIRSTF = 0.0;  // first pair of the case's first level point
  bool firstStored = false;                 // TGTFIRSTD/F hold a pair of this case
  TargetHistory hist;
  std::array<double, 6> CAPLOAD{}, CAPDISP{};  // load and displacement of a level point's run
};

}  // namespace kelmo
