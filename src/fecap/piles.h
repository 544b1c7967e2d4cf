// The piles of the cap model, as the model sees them.
//
// Pile point p of the deck is pile entry p of the pile group. The model asks
// for the head forces and the 6 x 6 head stiffness of pile p at a head
// displacement given in the pile group's axes (X vertical downward, Y, Z,
// rotations about X, Y, Z). The forces are those the pile exerts on the cap,
// so a resisting pile has a negative stiffness K = df/dd. Tests inject linear
// springs; the whole-run bridge adapts HEADSTIFF/HEADFORCES.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "run/index.h"

namespace kelmo::fecap {

enum class PileResult {
  Ok,         // values filled
  Failed,     // the pile solution failed (the step attempt fails)
  RunStatus,  // the pile solution set a run status (the model ends)
};

class PileSprings {
 public:
  virtual ~PileSprings() = default;
  // K (column-major, K(i, j) = d f(i) / d d(j)) of pile p (1-based) at head
  // displacement d; dPrev is the previous iteration's increment at the head
  // (0 at the first iteration of a step attempt), iteration counts from 1.
  virtual PileResult stiffness(int p, const std::array<double, 6>& d, const std::array<double, 6>& dPrev,
                               int iteration, std::array<double, 36>& K) = 0;
  // Head forces f of pile p at head displacement d.
  virtual PileResult forces(int p, const std::array<double, 6>& d, std::array<double, 6>& f) = 0;
  // The message of the last RunStatus result.
  virtual std::string statusMessage() const { return "a pile solution set the run status"; }
  // Number of piles (pile points must match it); -1 when any count will do.
  virtual int count() const { return -1; }
  // The final head-force pass after the stepping (its forces are the model's
  // result, so its warnings are the case's) begins and ends; the end is
  // called also when the pass stops on a failure.
  virtual void beginFinalPass() {}
  virtual void endFinalPass() {}
};

// Linear springs: f = -diag(k) d at every pile (tests and the model alone).
class LinearPiles : public PileSprings {
 public:
  explicit LinearPiles(std::array<double, 6> k) : k_(k) {}
  PileResult stiffness(int, const std::array<double, 6>&, const std::array<double, 6>&, int,
                       std::array<double, 36>& K) override {
    K.fill(0.0);
    for (int i = 0; i < 6; ++i) K[ix(7 * i)] = -k_[ix(i)];
    return PileResult::Ok;
  }
  PileResult forces(int, const std::array<double, 6>& d, std::array<double, 6>& f) override {
    for (std::size_t i = 0; i < 6; ++i) f[i] = 0.0 - k_[i] * d[i];  // (no -0 in the trace)
    return PileResult::Ok;
  }

 private:
  std::array<double, 6> k_;
};

}  // namespace kelmo::fecap
