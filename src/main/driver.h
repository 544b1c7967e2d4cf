// Entry point and run driver.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "run/status.h"

namespace kelmo {

struct RunContext;

// IKELMO: key 10 runs one analysis in the current directory and returns its
// status; any other key returns 1 and touches nothing.
std::int32_t ikelmo(std::int32_t key);
void RUNMAIN(RunContext& c, RunStatus& status);

// Runs one stage of RUNMAIN: a RunAbort or another exception becomes the
// status with its message (after any write failure that came first, which
// sets kStatusWriteFailed); then the units are flushed and a failed write
// sets kStatusWriteFailed with its message.
void runStage(RunContext& c, RunStatus& status, const std::function<void()>& f);

// A failure without a status code of its own: "**** FATAL ERROR ****" and the
// message in the log and the results report, or on the standard error stream
// when the log is not open or cannot be written.
void reportFatal(RunContext& c, const std::string& message);

}  // namespace kelmo
