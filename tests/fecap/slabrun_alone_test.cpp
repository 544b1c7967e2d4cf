// The cap model alone (`kelmo fecap DIR`) on the folder of a flexible-cap
// run: the run's deck has pile springs (PILESW = 1), which the model alone
// refuses. It reads and checks the whole deck before it opens any file, so
// the run's results (the model's listing, results, step log, trace and
// scratch files, which only the run writes) stay byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "control/end_run_fixture.h"
#include "fecap/model.h"
#include "fecap/slabrun.h"
#include "run/abort.h"
#include "run/run_fixture.h"

namespace kelmo::test {
namespace {

std::map<std::string, std::string> folderFiles(const std::filesystem::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    out[e.path().filename().string()] = ss.str();
  }
  return out;
}

TEST(SlabRunAlone, RefusedDeckLeavesTheRunFolderAsItWas) {
  const auto t = wholeRun(fixtureText("flexcap_space.inp"));
  const auto before = folderFiles(t->dir());
  ASSERT_GT(before.at("fecap-listing.out").size(), 10000u);
  ASSERT_FALSE(before.at("fecap-result.out").empty());
  std::ostringstream err;
  const fecap::SlabRunResult r = fecap::SLABRUN(t->dir().string(), nullptr, &err);
  EXPECT_EQ(r.status, fecap::kStatusModel);
  EXPECT_EQ(r.message, "PILESW = 1: the cap model alone has no pile solutions (PILESW must be 0)");
  EXPECT_EQ(err.str(), r.message + "\n");
  const auto after = folderFiles(t->dir());
  ASSERT_EQ(after.size(), before.size());
  for (const auto& [name, text] : before) EXPECT_TRUE(after.at(name) == text) << name;
}

}  // namespace
}  // namespace kelmo::test
