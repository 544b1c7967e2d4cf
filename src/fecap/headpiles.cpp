/*
 * Answers the model's pile calls for pile p through HEADSTIFF and HEADFORCES, with one HeadWork
 * shared across all calls. A nonzero run status is kept together with its pile, and statusMessage
 * reports it. beginFinalPass and endFinalPass bracket a pass that records warnings: the first
 * zeroes the counts, opens the warnings file and sets WARNREC to 1; the second resets WARNREC to 0
 * and closes the file.
 */
#include "fecap/headpiles.h"

#include "context/stages.h"
#include "pile/headforces.h"
#include "run/tables.h"

namespace kelmo::fecap {

HeadPiles::HeadPiles(RunContext& c) : c_(c), w_(std::make_unique<HeadWork>()) {}
HeadPiles::~HeadPiles() = default;

// A nonzero status takes precedence over ok and replaces any status stored earlier.
PileResult HeadPiles::result(bool ok, int status, int p) {
  if (status != 0) {
    status_ = status;
    pile_ = p;
    return PileResult::RunStatus;
  }
  return ok ? PileResult::Ok : PileResult::Failed;
}

PileResult HeadPiles::stiffness(int p, const std::array<double, 6>& d, const std::array<double, 6>& dPrev,
                                int iteration, std::array<double, 36>& K) {
  RunStatus st{0};
  const bool ok = HEADSTIFF(c_, p, K, d, dPrev, iteration, 0, st, *w_);
  return result(ok, st.get(), p);
}

PileResult HeadPiles::forces(int p, const std::array<double, 6>& d, std::array<double, 6>& f) {
  RunStatus st{0};
  std::array<double, 6> out{};
  const bool ok = HEADFORCES(c_, p, out, d, st, *w_);
  f = out;
  return result(ok, st.get(), p);
}

void HeadPiles::beginFinalPass() {
  for (auto& w : c_.state.WARNCOUNTS) w = 0;
  openRunFile(c_, unit::kWarnings);
  c_.state.WARNREC = 1;
}

void HeadPiles::endFinalPass() {
  c_.state.WARNREC = 0;
  c_.units[unit::kWarnings].close();
}

int HeadPiles::count() const { return c_.state.NPILES; }

std::string HeadPiles::statusMessage() const {
  return "the solution of pile " + std::to_string(pile_) + " ended with run status " + std::to_string(status_);
}

}  // namespace kelmo::fecap
