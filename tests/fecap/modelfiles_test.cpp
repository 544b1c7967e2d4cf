// The cap model's own files and its cancel request, through SLABRUN: a model
// file that cannot be created or written ends the model with the
// write-failure status and a message naming the file; a cancel request stops
// it with status 4 and its files closed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fecap/slabrun.h"
#include "run/abort.h"
#include "fecap_fixture.h"

namespace kelmo::test {
namespace {

// A strip clamped at x = 0 under a tip load: two steps, every file written.
DeckSpec strip() {
  DeckSpec d = clampedAtXZero(Mesh::rect(4, 1, 0, 10, 0, 1));
  d.nodalLoads.push_back(std::to_string(d.mesh.nodeAt(10, 0.5)) + DeckSpec::vals({0, 0, 1, 0, 0, 0}));
  d.dt = 0.5;
  return d;
}

const char* const kModelFiles[] = {"fecap-listing.out", "fecap-result.out", "fecap-steps.out", "fecap-trace.out",
                                   "fort2", "fort3", "fort4"};

TEST(FecapModelFiles, AFileThatCannotBeCreatedEndsTheModelWith44) {
  for (const char* name : kModelFiles) {
    SCOPED_TRACE(name);
    ModelRun r;
    std::filesystem::create_directory(r.t.dir() / name);  // a folder in the file's place
    const auto res = r.run(strip().text());
    EXPECT_EQ(res.status, kStatusWriteFailed);
    EXPECT_NE(res.message.find("cannot create the cap model's "), std::string::npos) << res.message;
    EXPECT_NE(res.message.find(std::string(name) + "'"), std::string::npos) << res.message;
    EXPECT_NE(r.err.str().find(res.message), std::string::npos) << r.err.str();
  }
}

TEST(FecapModelFiles, AFullDiskEndsTheModelWith44) {
  if (!haveDevice("/dev/full")) GTEST_SKIP() << "no /dev/full";
  for (const char* name : kModelFiles) {
    SCOPED_TRACE(name);
    ModelRun r;
    std::filesystem::create_symlink("/dev/full", r.t.dir() / name);
    const auto res = r.run(strip().text());
    if (std::string(name) == "fort4") {
      // The solver's third scratch file takes no record: nothing to fail.
      EXPECT_EQ(res.status, 0) << res.message;
      continue;
    }
    EXPECT_EQ(res.status, kStatusWriteFailed);
    EXPECT_NE(res.message.find("cannot write the cap model's "), std::string::npos) << res.message;
    EXPECT_NE(res.message.find(std::string(name) + "'"), std::string::npos) << res.message;
  }
  // The same model with its files on disk runs.
  ModelRun ok;
  EXPECT_EQ(ok.run(strip().text()).status, 0) << ok.res.message;
  EXPECT_EQ(ok.res.converged, 2);
}

// The write failure replaces a model failure: the model's report of its own
// failure is cut too.
TEST(FecapModelFiles, AWriteFailureReplacesAModelFailure) {
  if (!haveDevice("/dev/full")) GTEST_SKIP() << "no /dev/full";
  DeckSpec d = strip();
  d.restraints.clear();  // no support: a mechanism
  ModelRun r;
  std::filesystem::create_symlink("/dev/full", r.t.dir() / "fecap-steps.out");
  const auto res = r.run(d.text());
  EXPECT_EQ(res.status, kStatusWriteFailed);
  EXPECT_NE(res.message.find("fecap-steps.out'"), std::string::npos) << res.message;
  EXPECT_NE(r.err.str().find("singular cap model"), std::string::npos) << r.err.str();
}

// The cancel request is polled before every iteration; a request stops the
// model at once with status 4, its files closed and whole.
TEST(FecapModelFiles, CancelRequestStopsTheModel) {
  struct Case {
    int pollsBeforeStop;
    int converged;  // steps converged before the stop
  } cases[] = {{0, 0}, {1, 0}, {2, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE("stop at poll " + std::to_string(k.pollsBeforeStop + 1));
    ModelRun r;
    r.writeDeck(strip().text());
    int polls = 0;
    const auto res = fecap::SLABRUN(r.t.dir().string(), nullptr, &r.err, [&] { return polls++ >= k.pollsBeforeStop; });
    EXPECT_EQ(res.status, fecap::kStatusStopped);
    EXPECT_EQ(polls, k.pollsBeforeStop + 1);
    EXPECT_EQ(res.converged, k.converged);
    const std::string log = r.steplog();
    EXPECT_NE(log.find(" *** the cap model was stopped by the cancel request\n"), std::string::npos) << log;
    // No final pass and no end record: the model did not finish.
    EXPECT_EQ(r.result().find("END_STEP_DATA"), std::string::npos);
    EXPECT_EQ(static_cast<int>(r.lastBlock().size()), k.converged > 0 ? strip().mesh.npoin() : 0);
  }
  // Without a request the model runs both steps, polled before each of its
  // iterations.
  ModelRun r;
  r.writeDeck(strip().text());
  int polls = 0;
  const auto res = fecap::SLABRUN(r.t.dir().string(), nullptr, &r.err, [&] { return ++polls < 0; });
  EXPECT_EQ(res.status, 0) << res.message;
  EXPECT_EQ(res.converged, 2);
  EXPECT_EQ(polls, 4);  // two iterations per step
  EXPECT_NE(r.result().find("END_STEP_DATA"), std::string::npos);
}

}  // namespace
}  // namespace kelmo::test
