// The parallel regions of the pile loops.
//
// parallelRegion(threads, region) runs region() once on each thread of a
// team of `threads`, as `#pragma omp parallel num_threads(threads)` around
// it would. A team of one on the outermost level is no team: region() is
// then called straight on the calling thread. A region costs the runtime a
// team's set-up every time it is opened, which on some systems means kernel
// objects made and destroyed (MinGW's OpenMP runtime on Windows makes three
// semaphores per team, one system call each), and a run opens hundreds of
// pile-loop regions; on one thread that is all cost and no work.
//
// The body is written for both: a work-sharing loop in it (`#pragma omp
// for`) runs every iteration on the calling thread when there is no team,
// as in a team of one, and omp_get_thread_num() is 0 there. Inside another
// parallel region a team of one is still opened: an orphaned loop there
// would bind to the outer team.
//
// Every thread of a team computes in the default floating-point environment
// for the region's length (platform::FloatingPointScope): the threads of the
// OpenMP pool may have been made, or last used, by a host with traps on or
// another rounding mode. The calling thread's own is set by the entry point.
#pragma once

#include <omp.h>

#include "platform/platform.h"

namespace kelmo {

template <class Region>
void parallelRegion(int threads, const Region& region) {
  if (threads <= 1 && omp_get_level() == 0) {
    region();
    return;
  }
#pragma omp parallel num_threads(threads)
  {
    const platform::FloatingPointScope fp;
    region();
  }
}

}  // namespace kelmo
