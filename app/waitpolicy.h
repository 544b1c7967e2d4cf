// Idle OpenMP threads of the front end sleep instead of spinning.
//
// Between the parallel pile loops the threads of a run wait for the next
// region. By default the OpenMP runtime keeps them spinning on their cores for
// a while, which on a machine with other work takes cores from everyone
// (including the run's own busy threads) and made six threads slower than
// four. A passive wait policy lets them sleep. The runtime reads the policy
// from the environment once, when it is loaded (before main), so setting the
// variable inside the process is too late: the front end sets it and starts
// itself once more, with the same arguments, when the user has set neither
// OMP_WAIT_POLICY nor GOMP_SPINCOUNT. A policy the user chose is kept as it
// is, and the library (IKELMO) never touches its caller's environment. When
// the new start cannot be made the run goes on as it is.
#pragma once

#include <unistd.h>

#include <cstdlib>

namespace kelmo::app {

inline void sleepWhenIdle(char** argv) {
  if (std::getenv("OMP_WAIT_POLICY") != nullptr || std::getenv("GOMP_SPINCOUNT") != nullptr) return;
  if (setenv("OMP_WAIT_POLICY", "passive", 0) != 0) return;
  execv("/proc/self/exe", argv);
  // Only reached when the new start failed: go on with the runtime as loaded.
  unsetenv("OMP_WAIT_POLICY");
}

}  // namespace kelmo::app
