// Entry point and run driver.
#pragma once

#include <cstdint>

#include "run/status.h"

namespace kelmo {

struct RunContext;

// IKELMO: key 10 runs one analysis in the current directory and returns its
// status; any other key returns 1 and touches nothing.
std::int32_t ikelmo(std::int32_t key);
void RUNMAIN(RunContext& c, RunStatus& status);

}  // namespace kelmo
