// Scans every file of a run folder for what no file of a run may hold: NaN,
// an infinity or a field of asterisks beside numbers (printsNonNumber), and
// a magnitude of 1E100 or more (an exponent of three digits with a plus
// sign: 1.2345+100, 1.0E+100). A tiny value printed with a three-digit
// negative exponent (0.56323-105) is a number and passes. Files holding a
// NUL character (unformatted records) are skipped, and so are the input and
// the run-file list.
#pragma once

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cap/non_number.h"
#include "support/portable.h"

namespace kelmo::test {

// The lines of `text` that print a magnitude of 1E100 or more.
inline std::vector<std::string> overflowLines(const std::string& text) {
  static const std::regex big(R"([0-9][eE]?\+[1-9][0-9][0-9])");
  std::vector<std::string> out;
  if (text.find('\0') != std::string::npos) return out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);)
    if (std::regex_search(l, big)) out.push_back(l);
  return out;
}

// "file: what" for every file of the folder that holds something no run may
// print; empty when every file is clean.
inline std::vector<std::string> unprintableFiles(const std::filesystem::path& dir) {
  std::vector<std::string> out;
  for (const auto& f : std::filesystem::directory_iterator(dir)) {
    const std::string name = f.path().filename().string();
    if (!f.is_regular_file() || f.path().extension() == ".inp" || name == "Names.dat") continue;
    std::ifstream in(f.path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = lfText(ss.str());
    if (printsNonNumber(text)) out.push_back(name + ": NaN, infinity or asterisks");
    for (const std::string& l : overflowLines(text)) out.push_back(name + ": " + l);
  }
  return out;
}

}  // namespace kelmo::test
