// The pile loop of the case tables, shared by the space and plane writers.
//
// The piles (or rows) 1 .. last run in blocks as the items of an ordered
// loop: what each writes (graph rows, report tables, scratch records) is kept
// per item and written after the region in item order, so the files are
// those of a serial loop on any thread count. A block bounds the text held in
// memory at once. Each thread writes through its own copy (one per thread,
// made by the caller before the regions). A failure inside an item is carried
// out of the region and raised on the calling thread, that of the
// lowest-numbered item of its block. The time spent is added to printTime.
#pragma once

#include <omp.h>

#include <algorithm>
#include <exception>
#include <vector>

#include "platform/platform.h"
#include "run/index.h"
#include "run/ordered_loop.h"
#include "run/region.h"
#include "run/tables.h"

namespace kelmo {

inline constexpr int kPilesPerBlock = 64;

// write(copy, p) writes item p with the calling thread's copy.
template <class Copy, class Write>
void writePileBlocks(RunContext& c, int last, std::vector<Copy>& copies, const Write& write) {
  const int threads = static_cast<int>(copies.size());
  for (int first = 1; first <= last; first += kPilesPerBlock) {
    const int to = std::min(last, first + kPilesPerBlock - 1);
    OrderedLoop order(c.loopBuffers, first, to, threads);
    std::vector<std::exception_ptr> failed(sz(to - first + 1));
    const double t0 = platform::monotonicSeconds();
    parallelRegion(threads, [&copies, &write, first, to, &order, &failed] {
      Copy& copy = copies[ix(omp_get_thread_num())];
#pragma omp for schedule(dynamic)
      for (int p = first; p <= to; ++p) {
        OrderedLoop::Item item(order, p);
        try {
          write(copy, p);
        } catch (...) {
          failed[ix(p - first)] = std::current_exception();
        }
      }
    });
    RunStatus none{0};
    order.finish(none, c.state.IERRCODE);
    c.solv.timing.printTime += platform::monotonicSeconds() - t0;
    for (const std::exception_ptr& f : failed)
      if (f) std::rethrow_exception(f);
  }
}

}  // namespace kelmo
