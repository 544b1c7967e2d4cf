/*
 * Writes the opening blocks of the run's reports. splitPath breaks a run-file path into drive,
 * folder, base name and extension, each cut to its field. writeReportHeaders puts the banner on
 * the summary and log units, and on the results, graph and echo units the banner plus the input
 * file's full path and the base names of the files in records 6 to 10. It ends with DATETIME,
 * which writes the date block to all five units.
 */
#include "input/headers.h"

#include <ctime>
#include <filesystem>

#include "platform/platform.h"
#include "run/format.h"
#include "run/tables.h"

namespace kelmo {

namespace {
// Keeps at most len characters; a shorter string is returned unchanged.
std::string cut(std::string s, std::size_t len) {
  if (s.size() > len) s.resize(len);
  return s;
}
}  // namespace

PathParts splitPath(const std::string& path) {
  const std::string full = platform::absolutePath(path);
  PathParts p;
  // A drive letter (Windows: "C:") is a part of its own; an absolute path
  // on POSIX starts with its root and has none.
  const std::size_t driveEnd = full.size() >= 2 && full[1] == ':' ? 2 : 0;
  p.drive = cut(full.substr(0, driveEnd), 3);
  std::size_t slash = std::string::npos;
  // Scans backwards to the last separator after the drive, e.g. "C:\a\b.txt" gives slash 4, folder
  // "\a\" and name "b.txt".
  for (std::size_t i = full.size(); i-- > driveEnd;)
    if (platform::isPathSeparator(full[i])) {
      slash = i;
      break;
    }
  // With no separator, everything after the drive is the name and the folder stays empty.
  std::string name = slash == std::string::npos ? full.substr(driveEnd) : full.substr(slash + 1);
  p.folder = cut(slash == std::string::npos ? std::string() : full.substr(driveEnd, slash + 1 - driveEnd), 256);
  // The last dot splits the name, so "b.tar.gz" gives base "b.tar" and extension ".gz" (the dot
  // kept, six characters at most).
  std::size_t dot = name.find_last_of('.');
  if (dot == std::string::npos) {
    p.base = cut(name, 256);
  } else {
    p.base = cut(name.substr(0, dot), 256);
    p.ext = cut(name.substr(dot), 6);
  }
  return p;
}

void writeReportHeaders(RunContext& c) {
  static const Format banner(
      "(5X,73('='),/,/,20X,'  KELMO for Windows, Version ',A12,/,/,"
      "20X,'   Analysis of A Group of Piles ',/,20X,'Subjected to Axial and Lateral Loading ',/,/,"
      "5X,73('='),/,/)");
  static const Format logVersion("(/,10X,'  KELMO for Windows, Version ',A12,/)");
  static const Format pathLines(
      "(5X,'Path to file locations      : ',A,A,/,5X,'Name of input data file     : ',A,A)");
  static const Format echoLine("(5X,'Name of output echo file    : ',A,A)");
  static const Format resultsLine("(5X,'Name of output results file : ',A,A)");
  static const Format summaryLine("(5X,'Name of output summary file : ',A,A)");
  static const Format curvesLine("(5X,'Name of plot output file    : ',A,A)");
  static const Format logLine("(5X,'Name of runtime file        : ',A,A,/,/)");

  std::string version = c.files.version;
  // Pads or truncates the version to exactly 12 characters to fill the A12 field.
  version.resize(12, ' ');
  c.units[unit::kSummary].write(banner, {version});
  c.units[unit::kLog].write(logVersion, {version});

  // Record 5 is the input file, the only one printed with drive and folder; records 6 to 10 show
  // base and extension only.
  const PathParts input = splitPath(c.files.record(5));
  auto nameOf = [&](int rec) { return splitPath(c.files.record(rec)); };
  for (int no : {unit::kResults, unit::kGraph, unit::kEcho}) {
    Unit& u = c.units[no];
    u.write(banner, {version});
    u.write(pathLines, {input.drive, input.folder, input.base, input.ext});
    PathParts p = nameOf(6);
    u.write(echoLine, {p.base, p.ext});
    p = nameOf(7);
    u.write(resultsLine, {p.base, p.ext});
    p = nameOf(8);
    u.write(summaryLine, {p.base, p.ext});
    p = nameOf(9);
    u.write(curvesLine, {p.base, p.ext});
    p = nameOf(10);
    u.write(logLine, {p.base, p.ext});
  }
  DATETIME(c);
  c.units[unit::kGraph].line("");
}

void DATETIME(RunContext& c) {
  static const Format rule("(5X,73('-'),/,26X,'Time and Date of Analysis',/,5X,73('-'),/)");
  static const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
  std::time_t now = std::time(nullptr);
  const std::tm tm = platform::localTime(now);
  // The month is part of the literal of the date line: one layout per month.
  std::string layout = std::string("(15X,'Date:  ") + kMonths[tm.tm_mon] +
                       " ',I2.2,', ',I4,5X,'Time:  ',I2.2,':',I2.2,':',I2.2)";
  // Built on each call, since the month's name is part of the layout.
  const Format date(layout);
  for (int no : {unit::kLog, unit::kGraph, unit::kResults, unit::kSummary, unit::kEcho}) {
    Unit& u = c.units[no];
    // The unit stays held across both writes, so the rule and the date line go out together.
    auto lock = u.hold();
    u.write(rule, {});
    // tm_year counts from 1900, and tm_mon (0 to 11) has already picked the month's name.
    u.write(date, {tm.tm_mday, tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec});
  }
}

}  // namespace kelmo
