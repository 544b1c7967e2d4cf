// Report headers: banner, run-file block and date block.
#pragma once

#include <string>

namespace kelmo {

struct RunContext;

// Absolute path of `path` split into drive, folder (with its trailing
// separator), base name and extension (with its dot), each cut to its field.
struct PathParts {
  std::string drive, folder, base, ext;
};
PathParts splitPath(const std::string& path);

// Writes the banners and file blocks of units 18, 10, 16, 14 and 32, then the
// date block (DATETIME). The first step of READINPUT.
void writeReportHeaders(RunContext& c);
void DATETIME(RunContext& c);

}  // namespace kelmo
