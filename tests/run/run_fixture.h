// Whole calls of the engine in a fresh temporary folder.
//
// TempRun writes a Names.dat naming every run file after the stem "run" in
// its folder, optionally the input data file, and calls the engine with the
// folder as the current directory. Files are read back by their record number
// in the run-file list or by name.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "run/abort.h"
#include "main/driver.h"
#include "support/portable.h"

namespace kelmo::test {

// The status of a whole run of a tests/data fixture (or of an edit of it that
// keeps its options and load cases): every fixture runs through (the space
// fixtures solve their cases with the flexible cap's model, the plane
// fixture input_plane.inp makes a stiffness estimation).
inline int fixtureRunStatus(const std::string&) { return 0; }

class TempRun {
 public:
  // Extensions of records 5 to 27 of the run-file list.
  static constexpr const char* kExt[23] = {
      "inp",   "echo", "res",  "sum",   "curve", "log",  "stat",  "graph", "prog", "axial", "est1", "est2",
      "extr",  "cancl", "eqk", "stiff", "warn",  "trace", "xfer", "plot",  "lin",  "sumsc", "mphi"};

  TempRun() {
    dir_ = makeTempDir("kelmo-test-");
    if (dir_.empty()) std::abort();
  }
  ~TempRun() {
    std::error_code ec;
    if (std::getenv("KELMO_KEEP_TMP") == nullptr) std::filesystem::remove_all(dir_, ec);
  }
  TempRun(const TempRun&) = delete;
  TempRun& operator=(const TempRun&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path path(int record) const { return dir_ / ("run." + std::string(kExt[record - 5])); }

  // Names.dat with the version text and the 23 paths (relative to the
  // folder); `paths` replaces the path of some records (a device, say).
  void writeNames(const std::string& version = "1.0.0", const std::map<int, std::string>& paths = {}) const {
    std::ofstream out(dir_ / "Names.dat");
    out << version << "\nfront end\nrecord three\nrecord four\n";
    for (int rec = 5; rec <= 27; ++rec) {
      auto it = paths.find(rec);
      if (it != paths.end())
        out << it->second << "\n";
      else
        out << "run." << kExt[rec - 5] << "\n";
    }
  }
  void writeFile(const std::string& name, const std::string& text) const {
    std::ofstream out(dir_ / name, std::ios::binary);
    out << text;
  }
  void writeInput(const std::string& text) const { writeFile("run.inp", text); }
  void copyInput(const std::string& from) const {
    std::filesystem::copy_file(from, path(5), std::filesystem::copy_options::overwrite_existing);
  }

  // Calls the engine with key 10 in the folder and returns the status.
  int run(int key = 10) const {
    auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    int status = kelmo::ikelmo(key);
    std::filesystem::current_path(old);
    return status;
  }

  // The text of a file of the folder, with LF line ends (lfText).
  std::string read(int record) const { return readName(path(record).filename().string()); }
  std::string readName(const std::string& name) const { return lfText(readBytes(name)); }
  // The bytes of a file of the folder, as they are.
  std::string readBytes(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::vector<std::string> lines(int record) const {
    std::vector<std::string> out;
    std::istringstream in(read(record));
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  bool exists(int record) const { return std::filesystem::exists(path(record)); }

 private:
  std::filesystem::path dir_;
};

// How many times `what` occurs in `text` (overlapping occurrences counted).
inline int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Records 6 to 27 of a finished run, one text each, with the lines that vary
// from run to run (date, folder, timing, processors) masked.
inline std::vector<std::string> runFiles(const TempRun& t) {
  static const std::regex varying(
      R"(.*(Date:  .*Time:  |Path to file locations|Execution Time    :|Serial processing :|Paral\. processing :|Print\. processing :|Number Processors :).*)");
  std::vector<std::string> out;
  for (int rec = 6; rec <= 27; ++rec) {
    std::string text = "record " + std::to_string(rec) + "\n";
    for (const std::string& l : t.lines(rec)) text += std::regex_match(l, varying) ? "(masked)\n" : l + "\n";
    out.push_back(text);
  }
  return out;
}

// Two runs of one input (on different thread counts) wrote the same files,
// the lines that vary from run to run aside. The progress file (record 13)
// names the threads in use and is not compared.
inline void expectSameRunFiles(const TempRun& a, const TempRun& b) {
  const auto x = runFiles(a), y = runFiles(b);
  ASSERT_EQ(x.size(), y.size());
  for (std::size_t k = 0; k < x.size(); ++k) {
    if (k + 6 == 13) continue;
    EXPECT_EQ(x[k], y[k]) << "record " << k + 6;
  }
}

}  // namespace kelmo::test
