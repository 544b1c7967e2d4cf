// The piles of the cap model through the single-pile solution of the pile
// group: pile point p is pile entry p, solved by HEADSTIFF (previous
// increment, iteration, pass flag 0) and HEADFORCES with the model's own
// HeadWork. The status word is cleared for every call; a call that sets it
// returns RunStatus (the model ends), one that fails without a status (a
// lateral solution that does not close) returns Failed (the step attempt
// fails). Serial, on the caller's thread.
//
// Pile warnings (a head past the end of its axial or torque-rotation curve)
// are recorded in the final pass only, as the rigid cap records those of its
// residual evaluations: the pass starts with the counters of WARNCOUNTS at 0
// and the warning scratch file (unit 25) opened afresh, WARNREC 1 while it
// runs; the case's end reads them back. The iterations of the stepping
// record none.
#pragma once

#include <memory>

#include "fecap/piles.h"

namespace kelmo {
struct RunContext;
struct HeadWork;
}  // namespace kelmo

namespace kelmo::fecap {

class HeadPiles : public PileSprings {
 public:
  explicit HeadPiles(RunContext& c);
  ~HeadPiles() override;
  PileResult stiffness(int p, const std::array<double, 6>& d, const std::array<double, 6>& dPrev, int iteration,
                       std::array<double, 36>& K) override;
  PileResult forces(int p, const std::array<double, 6>& d, std::array<double, 6>& f) override;
  int count() const override;
  std::string statusMessage() const override;
  void beginFinalPass() override;
  void endFinalPass() override;
  // The run status of the last call that set one (0 when none did).
  int status() const { return status_; }

 private:
  PileResult result(bool ok, int status, int p);
  RunContext& c_;
  std::unique_ptr<HeadWork> w_;
  int status_ = 0;
  int pile_ = 0;
};

}  // namespace kelmo::fecap
