// Pure helpers of the command-line front end: the run-file list it writes,
// the progress line it shows, the final message it prints and the outcome of
// each case it reads from the status file and the log. Kept free of I/O so
// that the test binary can check them directly.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelmo::frontend {

// Names.dat: record 1 version, records 2-4 free text, records 5-27 paths.
inline constexpr int kRecords = 27;
inline constexpr int kFirstPath = 5;
inline constexpr std::size_t kPathMax = 256;
inline constexpr std::string_view kVersion = "1.0.0";

// Record numbers the front end itself uses.
inline constexpr int kRecInput = 5;
inline constexpr int kRecLog = 10;
inline constexpr int kRecStatus = 11;
inline constexpr int kRecProgress = 13;
inline constexpr int kRecCancel = 18;
inline constexpr int kRecMphi = 27;

// Extension of the file of records 6 to 27, in record order. The report
// headers show at most five characters after the dot.
inline constexpr std::array<std::string_view, 22> kExtensions = {
    ".echo",    ".res", ".sum", ".curve",   ".log",      ".stat",
    ".graph",   ".prog", ".axial",  ".est1",     ".est2",     ".extr",
    ".cancl",  ".eqk", ".stiff", ".warn", ".trace",  ".xfer",
    ".plot",    ".lin",  ".sumsc", ".mphi"};

inline std::string_view extensionOf(int record) { return kExtensions.at(record - 6); }

// Records written by the engine (the input, the cancel file and the
// moment-curvature file are read by it).
inline bool isEngineOutput(int record) {
  return record >= 6 && record <= 26 && record != kRecCancel;
}

// The 27 records for an input of stem `stem`: record 5 is `inputAbs`, record
// 27 is `mphiRecord`, every other path is the stem with its role's extension,
// relative to the folder the engine runs in.
inline std::vector<std::string> buildRecords(const std::string& inputAbs, const std::string& stem,
                                             const std::string& mphiRecord,
                                             const std::string& dateText) {
  std::vector<std::string> r;
  r.reserve(kRecords);
  r.emplace_back(kVersion);
  r.push_back("KELMO command-line front end");
  r.push_back("Input stem: " + stem);
  r.push_back("Written: " + dateText);
  r.push_back(inputAbs);
  for (int rec = 6; rec < kRecMphi; ++rec) r.push_back(stem + std::string(extensionOf(rec)));
  r.push_back(mphiRecord);
  return r;
}

// Empty when the records can be written as they are; otherwise the reason.
// The engine reads each path as a fixed field of 256 characters and drops its
// trailing blanks, and every record is one line.
inline std::string checkRecords(const std::vector<std::string>& r) {
  if (r.size() != static_cast<std::size_t>(kRecords)) return "the run-file list needs 27 records";
  for (int rec = 1; rec <= kRecords; ++rec) {
    const std::string& s = r[rec - 1];
    if (s.find_first_of("\r\n") != std::string::npos)
      return "record " + std::to_string(rec) + " contains a line break: " + s;
    if (rec < kFirstPath) continue;
    if (s.empty()) return "record " + std::to_string(rec) + " holds an empty path";
    if (s.size() > kPathMax)
      return "path of record " + std::to_string(rec) + " is " + std::to_string(s.size()) +
             " characters long; the engine accepts at most 256: " + s;
    if (s.back() == ' ' || s.front() == ' ')
      return "path of record " + std::to_string(rec) +
             " begins or ends with a blank, which the engine cannot keep: " + s;
  }
  return {};
}

inline std::string recordsText(const std::vector<std::string>& r) {
  std::string t;
  for (const auto& s : r) t += s + '\n';
  return t;
}

inline std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t nl = text.find('\n', pos);
    std::size_t end = nl == std::string_view::npos ? text.size() : nl;
    std::string line(text.substr(pos, end - pos));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (nl == std::string_view::npos) break;
    pos = nl + 1;
  }
  return lines;
}

inline bool allBlank(std::string_view s) { return s.find_first_not_of(" \t") == std::string_view::npos; }

inline std::string trimRight(std::string_view s) {
  std::size_t n = s.find_last_not_of(" \t");
  return n == std::string_view::npos ? std::string() : std::string(s.substr(0, n + 1));
}

inline std::string trim(std::string_view s) {
  std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  return trimRight(s.substr(b));
}

// Records of a Names.dat as the engine sees them: a path is the first 256
// characters of its line without trailing blanks. Missing records are empty.
inline std::vector<std::string> parseRecords(std::string_view text) {
  std::vector<std::string> r = splitLines(text);
  r.resize(kRecords);
  for (int rec = kFirstPath; rec <= kRecords; ++rec) {
    std::string& s = r[rec - 1];
    if (s.size() > kPathMax) s.resize(kPathMax);
    s = trimRight(s);
  }
  return r;
}

// The final block of the log: the lines after the last all-blank line, with
// trailing all-blank lines ignored. A log without such a line yields nothing.
inline std::vector<std::string> finalMessage(std::string_view logText) {
  std::vector<std::string> lines = splitLines(logText);
  while (!lines.empty() && allBlank(lines.back())) lines.pop_back();
  for (std::size_t i = lines.size(); i-- > 0;) {
    if (allBlank(lines[i])) return {lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, lines.end()};
  }
  return {};
}

// The notice of a run that ended on a fatal error: from the first
// "**** FATAL ERROR ****" line of the text just before the final block (a run
// that could not write several files has one notice per file) up to that
// block. Empty when there is none.
inline std::vector<std::string> fatalNotice(std::string_view logText) {
  std::vector<std::string> lines = splitLines(logText);
  while (!lines.empty() && allBlank(lines.back())) lines.pop_back();
  std::size_t end = lines.size();
  while (end > 0 && !allBlank(lines[end - 1])) --end;  // start of the final block
  if (end == 0) return {};
  --end;  // the blank line before the final block
  std::size_t first = end;
  for (std::size_t i = end; i-- > 0;) {
    if (allBlank(lines[i])) break;
    if (trim(lines[i]) == "**** FATAL ERROR ****") first = i;
  }
  if (first == end) return {};
  return {lines.begin() + static_cast<std::ptrdiff_t>(first), lines.begin() + static_cast<std::ptrdiff_t>(end)};
}

// The progress file holds one message of one or two lines: shown as one line.
inline std::string progressMessage(std::string_view text) {
  std::string msg;
  for (const auto& line : splitLines(text)) {
    std::string t = trim(line);
    if (t.empty()) continue;
    if (!msg.empty()) msg += "  ";
    msg += t;
  }
  return msg;
}

// ---- the outcome of a run on screen ----

// What a file of the run is to its user: a report holds results or the
// account of the run; a scratch file carries working data between the
// engine's own steps (its content is in the reports or of no use after the
// run); a control file passes messages between the front end and the engine.
enum class FileKind { Report, Scratch, Control };

struct RunFileRole {
  int record;
  std::string_view what;
  FileKind kind;
};

// Records 6 to 26 that the engine writes (record 18, the cancel file, is the
// front end's).
inline constexpr std::array<RunFileRole, 20> kRunFileRoles = {{
    {6, "input echo and derived tables", FileKind::Report},
    {7, "results of every case", FileKind::Report},
    {8, "summary of every case", FileKind::Report},
    {9, "generated p-y, axial and torque curves", FileKind::Report},
    {10, "log: warnings, final message", FileKind::Report},
    {11, "status line of every case", FileKind::Report},
    {12, "graph data", FileKind::Report},
    {13, "progress message", FileKind::Control},
    {14, "axial and torsional curves", FileKind::Report},
    {15, "estimation scratch (per freedom)", FileKind::Scratch},
    {16, "estimation scratch (per point)", FileKind::Scratch},
    {17, "pile-extremes scratch", FileKind::Scratch},
    {19, "equivalent-stiffness scratch", FileKind::Scratch},
    {20, "stiffness matrix listing", FileKind::Report},
    {21, "warning scratch", FileKind::Scratch},
    {22, "solver trace", FileKind::Report},
    {23, "load-transfer detail", FileKind::Report},
    {24, "plot file", FileKind::Report},
    {25, "linear-pile listing", FileKind::Report},
    {26, "summary scratch (copied into the summary)", FileKind::Scratch},
}};

inline const RunFileRole* roleOf(int record) {
  for (const auto& r : kRunFileRoles)
    if (r.record == record) return &r;
  return nullptr;
}

// How a load case or combination ended, from the code of its status line:
// 1 and 10 completed (10: a stiffness-estimation run that missed its target
// and was run again), 2 a solution for part of the load, 3, 6 and 7 failed
// (no convergence on the cap, no convergence on the piles, singular
// stiffness: the case has no results), 5 an estimation level skipped (zero
// force at the cap), 9 not analysed by request. Ordered by weight: the
// heaviest line of a case decides its outcome.
enum class CaseEnd { NoStatus, Completed, Skipped, NotRun, Other, PartLoad, Failed };

inline CaseEnd caseEndOf(int code) {
  switch (code) {
    case 1:
    case 10: return CaseEnd::Completed;
    case 2: return CaseEnd::PartLoad;
    case 3:
    case 6:
    case 7: return CaseEnd::Failed;
    case 5: return CaseEnd::Skipped;
    case 9: return CaseEnd::NotRun;
    default: return CaseEnd::Other;
  }
}

struct CaseOutcome {
  bool combination = false;
  int number = 0;
  CaseEnd end = CaseEnd::NoStatus;
  std::string status;     // the deciding status line without its leading blanks
  double percent = -1.0;  // load reached by a part-load solution, in per cent
  int runs = 0;           // status lines of the case (a stiffness estimation writes one per run)
  int runsLikeThis = 0;   // of which with the deciding line's outcome
};

// "LOAD CASE :     3" (prefix "LOAD CASE :") gives 3; anything else nothing.
inline std::optional<int> headerNumber(std::string_view trimmed, std::string_view prefix) {
  if (trimmed.substr(0, prefix.size()) != prefix) return std::nullopt;
  std::string rest = trim(trimmed.substr(prefix.size()));
  if (rest.empty() || rest.size() > 9 || rest.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  return std::stoi(rest);
}

// A case or combination heading of the status file or the log: (combination, number).
inline std::optional<std::pair<bool, int>> caseHeading(std::string_view trimmed) {
  if (auto n = headerNumber(trimmed, "LOAD CASE :")) return std::pair{false, *n};
  if (auto n = headerNumber(trimmed, "LOAD COMB. :")) return std::pair{true, *n};
  return std::nullopt;
}

// The outcome of every load case and combination in a status file: each
// begins with its heading line; its status lines are the lines that begin
// with a code. Envelope blocks end the case before them.
inline std::vector<CaseOutcome> caseOutcomes(std::string_view statText) {
  std::vector<CaseOutcome> out;
  bool inCase = false;
  for (const auto& raw : splitLines(statText)) {
    const std::string line = trim(raw);
    if (auto h = caseHeading(line)) {
      CaseOutcome o;
      o.combination = h->first;
      o.number = h->second;
      out.push_back(o);
      inCase = true;
      continue;
    }
    if (line.rfind("LOAD CASE ENV :", 0) == 0 || line.rfind("LOAD COMB. ENV :", 0) == 0 ||
        line == "LOAD CASES RESULTS" || line == "LOAD COMBINATIONS RESULTS") {
      inCase = false;
      continue;
    }
    if (!inCase) continue;
    std::size_t digits = line.find_first_not_of("0123456789");
    if (digits == 0 || digits == std::string::npos || digits > 4 || line[digits] != ' ') continue;
    const int code = std::stoi(line.substr(0, digits));
    CaseOutcome& o = out.back();
    const CaseEnd end = caseEndOf(code);
    ++o.runs;
    if (end == o.end) {
      ++o.runsLikeThis;
    } else if (end > o.end) {
      o.end = end;
      o.status = line;
      o.runsLikeThis = 1;
      o.percent = -1.0;
      if (end == CaseEnd::PartLoad) {
        // "2 SOLUTION AT    50.00 % OF THE TOTAL LOAD"
        std::size_t at = line.find("AT ");
        if (at != std::string::npos) {
          try {
            o.percent = std::stod(line.substr(at + 3));
          } catch (...) {
          }
        }
      }
    }
  }
  return out;
}

// A warning of the log: the "** WARNING **" notices (also "**** WARNING ****"),
// the "----WARNING----" frames and "WARNING :" lines. One line per warning.
inline bool isWarningLine(std::string_view line) {
  const std::string t = trim(line);
  return t.find("** WARNING **") != std::string::npos || t.find("-WARNING-") != std::string::npos ||
         t.rfind("WARNING :", 0) == 0;
}

// Warnings of the log by where they stand: before the first case (input,
// echo, curves) and in each load case and combination, in log order.
struct WarningPlace {
  bool beforeAnalysis = false;
  bool combination = false;
  int number = 0;
  int count = 0;
};

struct WarningTally {
  int total = 0;
  std::vector<WarningPlace> places;  // only places with warnings
};

inline WarningTally tallyWarnings(std::string_view logText) {
  WarningTally t;
  WarningPlace cur;
  cur.beforeAnalysis = true;
  auto flush = [&] {
    if (cur.count > 0) t.places.push_back(cur);
  };
  for (const auto& raw : splitLines(logText)) {
    const std::string line = trim(raw);
    if (auto h = caseHeading(line)) {
      flush();
      cur = WarningPlace{false, h->first, h->second, 0};
      continue;
    }
    if (isWarningLine(line)) {
      ++cur.count;
      ++t.total;
    }
  }
  flush();
  return t;
}

inline std::string caseName(bool combination, int number) {
  return (combination ? "load combination " : "load case ") + std::to_string(number);
}

// The engine's run status of a run that could not write one of its files (a
// full disk, a device error): its reports are incomplete.
inline constexpr std::int32_t kStatusWriteFailed = 44;

// What a run status means, for the line after "Run status: N"; empty for 0
// (the case lines tell how each case ended).
inline std::string statusMeaning(std::int32_t status) {
  switch (status) {
    case 0: return {};
    case 4: return "The run was stopped by the user: the reports hold the cases finished before.";
    case 40: return "The run-file list or a run file could not be read or opened: see the message above.";
    case 41: return "The input data file is incomplete or invalid: the message above names the line.";
    case 42: return "Internal error of the engine: see the message above.";
    case 43: return "The flexible cap's finite-element model failed: see the message above.";
    case kStatusWriteFailed: return "A file of the run could not be written: the reports below are incomplete.";
    default: return "The analysis stopped on an error: see the message above.";
  }
}

// Exit status of the process for a run status: 0 to 255 as they are, anything
// else 255 so that no failure can wrap around to 0.
inline int exitCodeFor(std::int32_t status) {
  return status >= 0 && status <= 255 ? static_cast<int>(status) : 255;
}

}  // namespace kelmo::frontend
