// Every bundled example (examples/*/*.inp) through the front end, so that no
// example rots: the run ends with status 0, the status file reports every
// load case and combination as completed, the log holds no warning, and each
// example has its README and a first title line that the reports print whole.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/portable.h"

namespace {

using kelmo::test::quoteArg;

namespace fs = std::filesystem;

fs::path examplesDir() { return fs::path(KELMO_TEST_DATA) / ".." / ".." / "examples"; }

// The input files examples/<folder>/<name>.inp, in name order.
std::vector<fs::path> exampleInputs() {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& d : fs::directory_iterator(examplesDir(), ec)) {
    if (!d.is_directory()) continue;
    for (const auto& f : fs::directory_iterator(d.path(), ec)) {
      if (f.is_regular_file() && f.path().extension() == ".inp") out.push_back(f.path());
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The text of a file with LF line ends (lfText).
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return kelmo::test::lfText(s.str());
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// One load case or combination of the status file: its heading and the
// result lines (a right-aligned code and a text) that follow it.
struct CaseBlock {
  std::string heading;
  std::vector<std::string> results;
};

std::vector<CaseBlock> caseBlocks(const std::vector<std::string>& status) {
  static const std::regex caseHead(R"(^LOAD (CASE|COMB\.) : +\d+$)");
  static const std::regex envHead(R"(^LOAD (CASE|COMB\.) ENV : .*$)");
  static const std::regex result(R"(^ +\d+ .*$)");
  std::vector<CaseBlock> out;
  bool inCase = false;
  for (const std::string& l : status) {
    if (std::regex_match(l, caseHead)) {
      out.push_back({l, {}});
      inCase = true;
    } else if (std::regex_match(l, envHead) || l.rfind("LOAD ", 0) == 0) {
      inCase = false;
    } else if (inCase && std::regex_match(l, result)) {
      out.back().results.push_back(l);
    }
  }
  return out;
}

// The numeric code of a result line ("    1 ANALYSIS COMPLETED" gives 1).
int resultCode(const std::string& line) { return std::stoi(line); }

class Example : public ::testing::TestWithParam<fs::path> {
 protected:
  void SetUp() override {
    dir_ = kelmo::test::makeTempDir("kelmo-example-");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

TEST_P(Example, RunsToCompletion) {
  const fs::path input = GetParam();
  const std::string stem = input.stem().string();
  const fs::path out = dir_ / "run";

  // The reports print the first title line in 80 columns: it must fit.
  const std::vector<std::string> text = lines(slurp(input));
  ASSERT_GE(text.size(), 2u);
  std::string title = text[0];
  if (!title.empty() && title.back() == '\r') title.pop_back();
  EXPECT_LE(title.size(), 80u) << "title of " << input;
  EXPECT_TRUE(fs::exists(input.parent_path() / "README.md")) << input.parent_path();

  const std::string args = "run " + quoteArg(input.string()) + " --out " + quoteArg(out.string());
  const int rc = kelmo::test::runProgram(KELMO_CLI, args, {}, dir_ / "out.txt", dir_ / "err.txt");
  ASSERT_NE(rc, -1);
  const std::string log = slurp(out / (stem + ".log"));
  ASSERT_EQ(rc, 0) << slurp(dir_ / "err.txt") << log;

  // The engine's final message, and not one warning on the way.
  EXPECT_NE(log.find("     ANALYSIS COMPLETED"), std::string::npos) << log;
  EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;

  const std::vector<std::string> status = lines(slurp(out / (stem + ".stat")));
  ASSERT_GE(status.size(), 2u);
  EXPECT_EQ(status[0], "COMPUTATION RESULTS");
  const std::vector<CaseBlock> blocks = caseBlocks(status);
  ASSERT_FALSE(blocks.empty()) << "no load case or combination in the status file";

  // A flexible cap solved by its model writes no result line for a case that
  // reaches the whole load (only a partial solution writes one); its step log
  // shows the last case.
  const bool flexibleCap = fs::exists(out / "fecap-steps.out");
  for (const CaseBlock& b : blocks) {
    SCOPED_TRACE(b.heading);
    // Codes 1 (completed) and 10 (a run of a target search that has not yet
    // met its target) only; 2, 3, 6, 7 and 9 are failures or skipped cases.
    for (const std::string& r : b.results) {
      const int code = resultCode(r);
      EXPECT_TRUE(code == 1 || code == 10) << r;
    }
    if (flexibleCap && b.results.empty()) continue;
    ASSERT_FALSE(b.results.empty()) << "no result line";
    EXPECT_EQ(b.results.back(), "    1 ANALYSIS COMPLETED");
  }
  if (flexibleCap) {
    EXPECT_NE(slurp(out / "fecap-steps.out").find("TCUR   =    1.0000"), std::string::npos);
    EXPECT_EQ(slurp(out / (stem + ".res")).find("COULD NOT GET SOLUTION"), std::string::npos);
  }
}

std::string exampleName(const ::testing::TestParamInfo<fs::path>& info) {
  std::string n = info.param.stem().string();
  for (char& ch : n) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return n;
}

INSTANTIATE_TEST_SUITE_P(Examples, Example, ::testing::ValuesIn(exampleInputs()), exampleName);

// The examples folder holds every kind of analysis, and its list names each
// example.
TEST(ExamplesFolder, HoldsEveryKindOfAnalysis) {
  std::vector<std::string> names;
  for (const fs::path& p : exampleInputs()) names.push_back(p.parent_path().filename().string() + "/" + p.filename().string());
  for (const char* want : {"estimation/estimation.inp", "flexcap/flexcap.inp", "group4/group4.inp", "plane/plane.inp",
                           "soilmove/soilmove.inp"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), want), names.end()) << want;
  }
  const std::string list = slurp(examplesDir() / "README.md");
  for (const std::string& n : names) EXPECT_NE(list.find(n), std::string::npos) << n << " missing from examples/README.md";
}

}  // namespace
