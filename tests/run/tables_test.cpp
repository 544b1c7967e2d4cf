// The run context of a run sizes its per-entry tables from the input's
// counts: every table holds the same entries, the counts are clamped to the
// limits, and a run on sized tables writes the same reports as one on tables
// at their limits.
#include "run/tables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "main/driver.h"
#include "run/limits.h"
#include "run/run_fixture.h"

namespace kelmo {
namespace {

using test::TempRun;

// The entries of every per-entry table, with the name of the table.
std::vector<std::pair<std::string, int>> tableEntries(const RunContext& c) {
  return {{"PILETAB", c.piles.PILETAB.entries()},       {"NODEDEPTH", c.piles.NODEDEPTH.entries()},
          {"NODEALONG", c.piles.NODEALONG.entries()},   {"LAYNODES", c.piles.LAYNODES.entries()},
          {"HEADRES", c.results.HEADRES.entries()},     {"HEADRESMIN", c.results.HEADRESMIN.entries()},
          {"HEADRESMAX", c.results.HEADRESMAX.entries()}, {"EQKDATA", c.results.EQKDATA.entries()},
          {"EQKDATA.N1", c.results.EQKDATA.N1.entries()}, {"EQKDATA.N3", c.results.EQKDATA.N3.entries()},
          {"DISTLOADNODE", c.prof.DISTLOADNODE.entries()}, {"SOILMOVE", c.prof.SOILMOVE.entries()},
          {"LINPILEDATA", c.linpile.entries()},         {"LINSPRING", c.linpile.LINSPRING.entries()},
          {"context", c.entries()}};
}

TEST(RunTables, SizedFromTheCountsWithinTheLimits) {
  struct Case {
    int piles, genAxial;
    int entries, genCurves;  // expected
  };
  const Case cases[] = {
      {0, 0, 1, 0},
      {4, 3, 5, 3},
      {lim::kPiles, lim::kGenAxialCurves, lim::kPiles + 1, lim::kGenAxialCurves},
      {lim::kPiles + 7, lim::kGenAxialCurves + 9, lim::kPiles + 1, lim::kGenAxialCurves},
      {-3, -1, 1, 0},
  };
  for (const Case& k : cases) {
    auto c = std::make_unique<RunContext>(RunContext::SizedByInput{});
    EXPECT_EQ(c->entries(), 1) << "before sizing only the cap entry of a run without piles";
    c->sizeTables(k.piles, k.genAxial);
    for (const auto& [name, n] : tableEntries(*c)) EXPECT_EQ(n, k.entries) << name << ", piles " << k.piles;
    EXPECT_EQ(static_cast<int>(c->axhead.gen.size()), k.genCurves + 1) << "piles " << k.piles;
  }

  // At the limits by default; sizing again leaves every table zero.
  auto c = std::make_unique<RunContext>();
  for (const auto& [name, n] : tableEntries(*c)) EXPECT_EQ(n, lim::kPiles + 1) << name;
  c->piles.PILETAB.CORX[3] = 1.0;
  c->piles.NODEDEPTH(3, 2) = 2.0;
  c->results.HEADRES(3, 4) = 3.0;
  c->prof.DISTLOADNODE.pile[3].n = 4;
  c->sizeTables(3, 1);
  EXPECT_EQ(c->piles.PILETAB.CORX[3], 0.0);
  EXPECT_EQ(c->piles.NODEDEPTH(3, 2), 0.0);
  EXPECT_EQ(c->results.HEADRES(3, 4), 0.0);
  EXPECT_EQ(c->prof.DISTLOADNODE.pile[3].n, 0);
}

// The same whole run on a context sized from its input (as every call of the
// entry point makes) and on one at the limits: the same status and reports,
// and the sized tables hold exactly the piles and the cap entry.
TEST(RunTables, SizedRunWritesTheReportsOfARunAtTheLimits) {
  for (const std::string name : {"input_space_rigid.inp", "input_plane_rigid.inp"}) {
    std::vector<std::string> reports[2];
    int status[2] = {-1, -1};
    for (int sized = 0; sized < 2; ++sized) {
      TempRun t;
      t.writeNames();
      t.copyInput(std::string(KELMO_TEST_DATA) + "/" + name);
      auto c = sized == 1 ? std::make_unique<RunContext>(RunContext::SizedByInput{}) : std::make_unique<RunContext>();
      const auto old = std::filesystem::current_path();
      std::filesystem::current_path(t.dir());
      RunStatus st(0);
      RUNMAIN(*c, st);
      std::filesystem::current_path(old);
      status[sized] = st.get();
      reports[sized] = test::runFiles(t);
      if (sized == 1) {
        ASSERT_GE(c->state.NPILES, 1) << name;
        EXPECT_EQ(c->entries(), c->state.NPILES + 1) << name;
        EXPECT_EQ(static_cast<int>(c->axhead.gen.size()), static_cast<int>(c->input.GENLIST.axial.size()) + 1)
            << name;
      }
    }
    EXPECT_EQ(status[0], test::fixtureRunStatus(name)) << name;
    EXPECT_EQ(status[1], status[0]) << name;
    ASSERT_EQ(reports[1].size(), reports[0].size());
    for (std::size_t i = 0; i < reports[0].size(); ++i) EXPECT_EQ(reports[1][i], reports[0][i]) << name;
  }
}

}  // namespace
}  // namespace kelmo
