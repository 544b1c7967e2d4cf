// Entry point and run driver.
#pragma once

#include <cstdint>
#include <string>

#include "run/status.h"

namespace kelmo {

struct RunContext;

// IKELMO: key 10 runs one analysis in the current directory and returns its
// status; any other key returns 1 and touches nothing.
std::int32_t ikelmo(std::int32_t key);
void RUNMAIN(RunContext& c, RunStatus& status);

// A failure without a status code of its own: "**** FATAL ERROR ****" and the
// message in the log and the results report, or on the standard error stream
// when the log is not open or cannot be written.
void reportFatal(RunContext& c, const std::string& message);

}  // namespace kelmo
