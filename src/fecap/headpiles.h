// The piles of the cap model through the single-pile solution of the pile
// group: pile point p is pile entry p, solved by HEADSTIFF (previous
// increment, iteration, pass flag 0) and HEADFORCES with the model's own
// HeadWork. The status word is cleared for every call; a call that sets it
// returns RunStatus (the model ends), one that fails without a status (a
// lateral solution that does not close) returns Failed (the step attempt
// fails). Serial, on the caller's thread.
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
