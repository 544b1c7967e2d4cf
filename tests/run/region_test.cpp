// A parallel region of one thread on the outermost level runs on the
// calling thread; inside another region it is still a team of its own, so
// a work-sharing loop in it runs all its iterations for each caller.
#include "run/region.h"

#include <omp.h>

#include <algorithm>
#include <cfenv>
#include <atomic>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace kelmo::test {
namespace {

constexpr int kIterations = 10;

// The iterations that each calling thread of the region ran, and how many
// threads called it.
struct Seen {
  std::vector<std::vector<int>> byThread;
  std::atomic<int> calls{0};
  explicit Seen(int threads) : byThread(static_cast<std::size_t>(threads)) {}
};

void runLoop(int threads, Seen& seen) {
  parallelRegion(threads, [&seen] {
    ++seen.calls;
    std::vector<int>& mine = seen.byThread.at(static_cast<std::size_t>(omp_get_thread_num()));
#pragma omp for schedule(dynamic)
    for (int i = 1; i <= kIterations; ++i) mine.push_back(i);
  });
}

TEST(ParallelRegion, OneThreadRunsEveryIterationOnTheCaller) {
  Seen seen(1);
  int level = -1;
  parallelRegion(1, [&level] { level = omp_get_level(); });
  EXPECT_EQ(level, 0);  // no region was opened
  runLoop(1, seen);
  EXPECT_EQ(seen.calls.load(), 1);
  EXPECT_EQ(seen.byThread[0], (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST(ParallelRegion, SeveralThreadsShareTheIterations) {
  Seen seen(4);
  runLoop(4, seen);
  std::vector<int> all;
  for (const std::vector<int>& t : seen.byThread) all.insert(all.end(), t.begin(), t.end());
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_GE(seen.calls.load(), 1);
  EXPECT_LE(seen.calls.load(), 4);
}

TEST(ParallelRegion, OneThreadInsideAnotherRegionIsATeamOfItsOwn) {
  // Each thread of an outer team runs a loop of one thread: each must see
  // all the iterations, as thread 0 of its own team.
  std::vector<std::unique_ptr<Seen>> own;
  for (int t = 0; t < 3; ++t) own.push_back(std::make_unique<Seen>(1));
#pragma omp parallel num_threads(3)
  runLoop(1, *own.at(static_cast<std::size_t>(omp_get_thread_num())));
  for (const auto& s : own) {
    if (s->calls.load() == 0) continue;  // a thread the runtime did not give
    EXPECT_EQ(s->calls.load(), 1);
    EXPECT_EQ(s->byThread[0], (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  }
}

TEST(ParallelRegion, EveryThreadComputesInTheDefaultEnvironment) {
  // The pool's threads as a host's own OpenMP code left them: rounding upward.
  const auto everyThread = [](int mode) {
#pragma omp parallel num_threads(4)
    std::fesetround(mode);
  };
  everyThread(FE_UPWARD);
  std::atomic<int> calls{0}, notNearest{0};
  parallelRegion(4, [&calls, &notNearest] {
    ++calls;
    if (std::fegetround() != FE_TONEAREST) ++notNearest;
  });
  everyThread(FE_TONEAREST);
  EXPECT_GE(calls.load(), 1);
  EXPECT_EQ(notNearest.load(), 0);
}

}  // namespace
}  // namespace kelmo::test
