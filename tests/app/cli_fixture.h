// The front end run as a program: a temporary folder with a work folder in
// it, and kelmo run there (through the shell on POSIX) with its output kept.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/portable.h"

namespace kelmo::test {

namespace fs = std::filesystem;

inline fs::path sampleInput(const char* name) { return fs::path(KELMO_TEST_DATA) / name; }

// The text of a file (a report, the front end's output) with LF line ends
// (lfText).
inline std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return lfText(ss.str());
}

inline void spit(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

inline std::string quote(const std::string& s) { return quoteArg(s); }

class Cli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = makeTempDir("kelmo-cli-");
    ASSERT_FALSE(dir_.empty());
    work_ = dir_ / "work";
    fs::create_directory(work_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Runs kelmo with `args` in the work folder; returns its exit status. With
  // a time limit, a run still going after it is killed (status 137), so a
  // front end that waits on a file fails the test instead of hanging it.
  int run(const std::string& args, int limitSeconds = 0) {
    const int status = runProgram(KELMO_CLI, args, work_, dir_ / "out.txt", dir_ / "err.txt", limitSeconds);
    out_ = slurp(dir_ / "out.txt");
    err_ = slurp(dir_ / "err.txt");
    return status;
  }

  std::vector<std::string> names(const fs::path& folder) {
    std::vector<std::string> lines;
    std::istringstream in(slurp(folder / "Names.dat"));
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }

  bool emptyFolder(const fs::path& p) { return fs::is_empty(p); }

  fs::path dir_, work_;
  std::string out_, err_;
};

}  // namespace kelmo::test
