// The front end run as a program: a temporary folder with a work folder in
// it, and kelmo run there through the shell with its output kept.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kelmo::test {

namespace fs = std::filesystem;

inline fs::path sampleInput(const char* name) { return fs::path(KELMO_TEST_DATA) / name; }

inline std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void spit(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

inline std::string quote(const std::string& s) {
  std::string q = "'";
  for (char ch : s) q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return q + "'";
}

class Cli : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "kelmo-cli-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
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
    const std::string limit = limitSeconds > 0 ? "timeout -s KILL " + std::to_string(limitSeconds) + " " : "";
    std::string cmd = "cd " + quote(work_.string()) + " && " + limit + quote(KELMO_CLI) + " " + args + " >" +
                      quote((dir_ / "out.txt").string()) + " 2>" + quote((dir_ / "err.txt").string());
    int rc = std::system(cmd.c_str());
    out_ = slurp(dir_ / "out.txt");
    err_ = slurp(dir_ / "err.txt");
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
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
