// The one abort of a run.
//
// Failures that carry no status code of their own (a missing or short run-file
// list, a run file that cannot be opened, a malformed or short or inconsistent
// input data file) throw RunAbort. RUNMAIN catches it, writes the message to
// the log (and the results report when it is open), sets the status carried by
// the abort and still runs the end-of-run step.
#pragma once

#include <stdexcept>
#include <string>

namespace kelmo {

// Documented statuses of failures without a code of their own. Neither is 1
// (wrong key) nor 4 (stopped by the user), nor any code with a message of its
// own.
constexpr int kStatusRunFiles = 40;   // run-file list missing or short, or a run file cannot be opened
constexpr int kStatusInputData = 41;  // input data file malformed, short or inconsistent

class RunAbort : public std::runtime_error {
 public:
  RunAbort(int status, const std::string& message) : std::runtime_error(message), status_(status) {}
  int status() const { return status_; }

 private:
  int status_;
};

[[noreturn]] inline void runAbort(int status, const std::string& message) { throw RunAbort(status, message); }

}  // namespace kelmo

namespace kelmo {
constexpr int kStatusInternal = 42;  // an unexpected failure inside the engine
// The finite-element model of the flexible cap ended the run (its checks, a
// singular element or pivot, an unlocated point, a deck file, a pile failure).
constexpr int kStatusCapModel = 43;
// A write, flush or close of a report or run file failed (a full disk, a
// device error): the run's reports are incomplete. It replaces any other
// status, since no report of the run can be trusted whole.
constexpr int kStatusWriteFailed = 44;
}  // namespace kelmo
