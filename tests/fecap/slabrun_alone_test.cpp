// The cap model alone (`kelmo fecap DIR`) on the folder of a flexible-cap
// run: the run's deck has pile springs (PILESW = 1), which the model alone
// refuses, as it refuses a value beyond its bound. It reads and checks the
// whole deck before it opens any file, so the run's results (the model's
// listing, results, step log, trace and scratch files, which only the run
// writes) stay byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "context/capfiles.h"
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

// A node coordinate typed as 1E300 into the run's deck is refused where it
// is read, naming its line and value, not later as a pile point that lies in
// no element; it is refused before any file is opened.
TEST(SlabRunAlone, NodeBeyondItsBoundLeavesTheRunFolderAsItWas) {
  const auto t = wholeRun(fixtureText("flexcap_space.inp"));
  std::istringstream deck(t->readName(capfiles::kDeck));
  std::string edited, line;
  int nelem = 0, nodeLine = 0;
  for (int no = 1; std::getline(deck, line); ++no) {
    if (no == 2) nelem = std::stoi(line.substr(8, 8));
    if (nelem > 0 && no == 4 + nelem) {  // node 1: (2I8,2F12.4), x in columns 17-28
      line.replace(16, 12, "       1E300");
      nodeLine = no;
    }
    edited += line + "\n";
  }
  ASSERT_GT(nodeLine, 0);
  t->writeFile(capfiles::kDeck, edited);
  const auto before = folderFiles(t->dir());
  std::ostringstream err;
  const fecap::SlabRunResult r = fecap::SLABRUN(t->dir().string(), nullptr, &err);
  EXPECT_EQ(r.status, fecap::kStatusModel);
  EXPECT_EQ(r.message, std::string("cap model deck ") + capfiles::kDeck + ", line " + std::to_string(nodeLine) +
                           ": nodes, record 1: x 1e+300 exceeds the bound of 100000 in magnitude for a length "
                           "(ft, in or m) (a typing slip?)");
  EXPECT_EQ(err.str(), r.message + "\n");
  const auto after = folderFiles(t->dir());
  ASSERT_EQ(after.size(), before.size());
  for (const auto& [name, text] : before) EXPECT_TRUE(after.at(name) == text) << name;
}

}  // namespace
}  // namespace kelmo::test
