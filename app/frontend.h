// Pure helpers of the command-line front end: the run-file list it writes,
// the progress line it shows, the final message it prints and the outcome of
// each case it reads from the status file and the log. Kept free of I/O so
// that the test binary can check them directly.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <limits>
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
inline constexpr int kRecEcho = 6;
inline constexpr int kRecLog = 10;
inline constexpr int kRecStatus = 11;
inline constexpr int kRecGraph = 12;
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

// How a load case or combination ended, from the code of its final status
// line: 1 (and 10, a stiffness-estimation run that missed its target and is
// run again) completed, 2 a solution for part of the load, 3, 6 and 7 failed
// (no convergence on the cap, no convergence on the piles, singular
// stiffness: the case has no results), 5 skipped (zero force at the cap, an
// estimation point), 9 not analysed by request.
enum class CaseEnd { NoStatus, Completed, Skipped, NotRun, Other, PartLoad, Failed };

// Codes of the status lines the front end tells apart.
namespace statuscode {
inline constexpr int kCompleted = 1;
inline constexpr int kPartLoad = 2;
inline constexpr int kNoCapConvergence = 3;
inline constexpr int kSkipped = 5;
inline constexpr int kNoPileConvergence = 6;
inline constexpr int kSingular = 7;
inline constexpr int kNotRun = 9;
inline constexpr int kTargetMissed = 10;
}  // namespace statuscode

inline CaseEnd caseEndOf(int code) {
  using namespace statuscode;
  switch (code) {
    case kCompleted:
    case kTargetMissed: return CaseEnd::Completed;
    case kPartLoad: return CaseEnd::PartLoad;
    case kNoCapConvergence:
    case kNoPileConvergence:
    case kSingular: return CaseEnd::Failed;
    case kSkipped: return CaseEnd::Skipped;
    case kNotRun: return CaseEnd::NotRun;
    default: return CaseEnd::Other;
  }
}

// The estimation a load case runs before its total load.
enum class Estimation { None, Stiffness, Flexibility };

// How the levels (stiffness) or freedom points (flexibility) of an
// estimation ended. Every level or point is in exactly one of the counts.
struct EstimationTally {
  Estimation kind = Estimation::None;
  bool target = false;  // stiffness levels of a target deflection
  int points = 0;       // levels, or points (freedom and factor) of a flexibility estimation
  int met = 0;          // stiffness: met the target (or, without a target, solved with a matrix);
                        // flexibility: solved for the whole load
  int missed = 0;       // reached the iteration limit off the target: the matrix is for the deflection reached
  int failed = 0;       // no matrix or column: the run failed, stopped short of the load or left
                        // warnings, or the target search found no slope to follow
  int skipped = 0;      // flexibility: no load on the point's freedom
};

struct CaseOutcome {
  bool combination = false;
  int number = 0;
  CaseEnd end = CaseEnd::NoStatus;
  std::string status;     // the final status line without its leading blanks
  double percent = -1.0;  // load reached by a part-load solution, in per cent
  int runs = 0;           // analyses of the case: a status line each (a skipped point is none)
  std::vector<int> pointCodes;  // estimation: the last code of each level or point (0: none)
  EstimationTally estimation;
};

// "LOAD CASE :     3" (prefix "LOAD CASE :") gives 3; anything else nothing.
inline std::optional<int> headerNumber(std::string_view trimmed, std::string_view prefix) {
  if (trimmed.substr(0, prefix.size()) != prefix) return std::nullopt;
  std::string rest = trim(trimmed.substr(prefix.size()));
  if (rest.empty() || rest.size() > 9 || rest.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  return std::stoi(rest);
}

// A case or combination heading of the status file, the log or the graph
// data: (combination, number).
inline std::optional<std::pair<bool, int>> caseHeading(std::string_view trimmed) {
  if (auto n = headerNumber(trimmed, "LOAD CASE :")) return std::pair{false, *n};
  if (auto n = headerNumber(trimmed, "LOAD COMB. :")) return std::pair{true, *n};
  return std::nullopt;
}

// The leading number of a trimmed line followed by a blank ("10 ANALYSIS
// COMPLETED" gives 10), as status lines begin.
inline std::optional<int> leadingCode(std::string_view trimmed) {
  const std::size_t digits = trimmed.find_first_not_of("0123456789");
  if (digits == 0 || digits == std::string_view::npos || digits > 4 || trimmed[digits] != ' ') return std::nullopt;
  return std::stoi(std::string(trimmed.substr(0, digits)));
}

// The number after `label` in `line`, if it reads as one ("ERROR(%):  42.9"
// with label "ERROR(%):" gives 42.9).
inline std::optional<double> numberAfter(std::string_view line, std::string_view label) {
  const std::size_t at = line.find(label);
  if (at == std::string_view::npos) return std::nullopt;
  const std::string rest = trim(line.substr(at + label.size()));
  if (rest.empty()) return std::nullopt;
  try {
    return std::stod(rest);
  } catch (...) {
    return std::nullopt;
  }
}

// The status lines of an estimation: a level of a stiffness estimation, a
// point (freedom and factor) of a flexibility estimation, and an iteration
// of a level's target search.
inline bool isLevelHeading(std::string_view t) { return t.rfind("STIFFNESS ESTIMATION, POINT :", 0) == 0; }
inline bool isFlexPointHeading(std::string_view t) {
  return t.rfind("DOF :", 0) == 0 && t.find("POINT :") != std::string_view::npos;
}
inline bool isTargetIteration(std::string_view t) { return t.rfind("STIFFNESS ESTIMATION, ITER :", 0) == 0; }
// The run of a case under its whole load (also of an ordinary case), and the
// line of a case not analysed by request.
inline bool isFinalRunHeading(std::string_view t) {
  return t == "ANALYSIS DUE TO TOTAL LOAD" || t == "ANALYSIS TO NOT RUN";
}

// The counts of an estimation from the codes of its levels or points alone:
// a stiffness level whose last run completed met its target (the log and the
// graph data refine this: addEstimationDetail), one whose last run still
// missed it (10) lost its target search, any other code failed; a
// flexibility point completed (1), was skipped (5) or failed.
inline EstimationTally tallyFromCodes(Estimation kind, const std::vector<int>& codes) {
  EstimationTally t;
  t.kind = kind;
  t.points = static_cast<int>(codes.size());
  for (int code : codes) {
    if (code == statuscode::kCompleted)
      ++t.met;
    else if (kind == Estimation::Flexibility && code == statuscode::kSkipped)
      ++t.skipped;
    else
      ++t.failed;
  }
  return t;
}

// The outcome of every load case and combination in a status file: each
// begins with its heading line. A case ends as its final status line says:
// the last line with a code after "ANALYSIS DUE TO TOTAL LOAD" (for an
// estimation, the run under the total load, which follows its levels or
// points). The lines of an estimation's levels and points are counted
// apart. Envelope blocks end the case before them.
inline std::vector<CaseOutcome> caseOutcomes(std::string_view statText) {
  std::vector<CaseOutcome> out;
  bool inCase = false;
  bool inPoint = false;  // the lines belong to an estimation level or point
  for (const auto& raw : splitLines(statText)) {
    const std::string line = trim(raw);
    if (auto h = caseHeading(line)) {
      CaseOutcome o;
      o.combination = h->first;
      o.number = h->second;
      out.push_back(o);
      inCase = true;
      inPoint = false;
      continue;
    }
    if (line.rfind("LOAD CASE ENV :", 0) == 0 || line.rfind("LOAD COMB. ENV :", 0) == 0 ||
        line == "LOAD CASES RESULTS" || line == "LOAD COMBINATIONS RESULTS") {
      inCase = false;
      continue;
    }
    if (!inCase) continue;
    CaseOutcome& o = out.back();
    if (isLevelHeading(line) || isFlexPointHeading(line)) {
      o.estimation.kind = isLevelHeading(line) ? Estimation::Stiffness : Estimation::Flexibility;
      o.pointCodes.push_back(0);
      inPoint = true;
      continue;
    }
    if (isFinalRunHeading(line)) {
      inPoint = false;
      continue;
    }
    const std::optional<int> code = leadingCode(line);
    if (!code) continue;
    if (*code != statuscode::kSkipped) ++o.runs;
    if (inPoint) {
      o.pointCodes.back() = *code;
      continue;
    }
    o.end = caseEndOf(*code);
    o.status = line;
    o.percent = -1.0;
    // "2 SOLUTION AT    50.00 % OF THE TOTAL LOAD"
    if (o.end == CaseEnd::PartLoad)
      if (auto p = numberAfter(line, "AT ")) o.percent = *p;
  }
  for (CaseOutcome& o : out)
    if (o.estimation.kind != Estimation::None) o.estimation = tallyFromCodes(o.estimation.kind, o.pointCodes);
  return out;
}

// What the other files of a run tell of the levels of a stiffness
// estimation, per load case (combinations have none).
struct LevelDetail {
  std::vector<int> failed;  // levels without a matrix: "-1   N: p" in the graph data
  bool target = false;      // the levels search a target deflection (the log shows its iterations)
  std::vector<std::pair<int, double>> atLimit;  // level, error in per cent of its last run when the
                                                // search reached its iteration limit (NaN unreadable)
  std::optional<double> tolerance;              // of the target, in per cent (the input echo)
};

// The stiffness-estimation details of each load case from the log, the
// graph data and the input echo (any may be empty).
inline std::vector<std::pair<int, LevelDetail>> levelDetails(std::string_view logText, std::string_view graphText,
                                                             std::string_view echoText) {
  std::vector<std::pair<int, LevelDetail>> out;
  auto of = [&](int caseNo) -> LevelDetail& {
    for (auto& [n, d] : out)
      if (n == caseNo) return d;
    out.emplace_back(caseNo, LevelDetail{});
    return out.back().second;
  };
  // Graph data: "       -1   N:    2  FACTOR :    1.0000" marks a level that failed.
  int caseNo = 0;
  for (const auto& raw : splitLines(graphText)) {
    const std::string line = trim(raw);
    if (auto h = caseHeading(line)) {
      caseNo = h->first ? 0 : h->second;
      continue;
    }
    if (caseNo == 0 || line.rfind("-1 ", 0) != 0) continue;
    const std::string rest = trim(std::string_view(line).substr(3));
    if (rest.rfind("N:", 0) != 0) continue;
    if (auto p = numberAfter(rest, "N:")) of(caseNo).failed.push_back(static_cast<int>(*p));
  }
  // Log: the iterations of a target search and the error of a level whose
  // search reached its limit.
  caseNo = 0;
  int level = 0;
  for (const auto& raw : splitLines(logText)) {
    const std::string line = trim(raw);
    if (auto h = caseHeading(line)) {
      caseNo = h->first ? 0 : h->second;
      level = 0;
      continue;
    }
    if (caseNo == 0) continue;
    if (isLevelHeading(line)) {
      level = static_cast<int>(numberAfter(line, "POINT :").value_or(0.0));
    } else if (isTargetIteration(line)) {
      of(caseNo).target = true;
    } else if (line.rfind("STIFFNESS ESTIMATION,", 0) == 0 && line.find("MAX. ITER. REACHED") != std::string::npos) {
      const double e = numberAfter(line, "ERROR(%):").value_or(std::numeric_limits<double>::quiet_NaN());
      of(caseNo).atLimit.emplace_back(level, e);
    }
  }
  // Input echo: "LOAD CASE    :     1" ... "TOLERANCE (%)  =       1.0000".
  caseNo = 0;
  for (const auto& raw : splitLines(echoText)) {
    const std::string line = trim(raw);
    if (auto n = headerNumber(line, "LOAD CASE    :")) {
      caseNo = *n;
      continue;
    }
    if (line.rfind("LOAD COMB. :", 0) == 0) caseNo = 0;
    if (caseNo == 0 || line.rfind("TOLERANCE (%)", 0) != 0) continue;
    if (auto tol = numberAfter(line, "=")) of(caseNo).tolerance = *tol;
  }
  return out;
}

// The counts of each stiffness estimation refined by the other files: a
// level the graph data marks as failed has no matrix whatever its status
// line says (a run that left warnings); a level whose search reached its
// iteration limit with an error above the tolerance (or an unknown one)
// missed its target.
inline void addEstimationDetail(std::vector<CaseOutcome>& cases, std::string_view logText, std::string_view graphText,
                                std::string_view echoText) {
  const auto details = levelDetails(logText, graphText, echoText);
  for (CaseOutcome& o : cases) {
    if (o.combination || o.estimation.kind != Estimation::Stiffness) continue;
    const LevelDetail* d = nullptr;
    for (const auto& [n, detail] : details)
      if (n == o.number) d = &detail;
    if (!d) continue;
    EstimationTally& t = o.estimation;  // the counts of the status file's codes (caseOutcomes)
    t.target = d->target;
    for (int level = 1; level <= t.points; ++level) {
      if (o.pointCodes[static_cast<std::size_t>(level - 1)] != statuscode::kCompleted) continue;  // failed already
      const bool noMatrix = std::find(d->failed.begin(), d->failed.end(), level) != d->failed.end();
      bool offTarget = false;
      for (const auto& [l, error] : d->atLimit)
        if (l == level) offTarget = !(d->tolerance && error <= *d->tolerance);  // NaN compares false
      if (noMatrix) {
        --t.met;
        ++t.failed;
      } else if (offTarget) {
        --t.met;
        ++t.missed;
      }
    }
  }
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
    case 41: return "The input data file is incomplete or invalid: the message above names the line (or says that the file is empty).";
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

// "1 run", "3 runs".
inline std::string plural(int n, std::string_view word) {
  return std::to_string(n) + " " + std::string(word) + (n == 1 ? "" : "s");
}

// What an estimation's levels or points came to, for its case line:
// "stiffness estimation: 2 of 2 levels met their target, 11 runs".
inline std::string estimationText(const EstimationTally& t, int runs) {
  std::string s;
  const std::string of = std::to_string(t.met) + " of " + std::to_string(t.points) + " ";
  if (t.kind == Estimation::Stiffness) {
    s = "stiffness estimation: " + of + (t.points == 1 ? "level " : "levels ");
    if (t.target)
      s += t.points == 1 ? "met its target" : "met their target";
    else
      s += "completed";
    if (t.missed > 0) s += ", " + std::to_string(t.missed) + " missed it after the iteration limit";
    if (t.failed > 0) s += ", " + std::to_string(t.failed) + " failed with no matrix";
  } else {
    s = "flexibility estimation: " + of + (t.points == 1 ? "point" : "points") + " completed";
    if (t.skipped > 0) s += ", " + std::to_string(t.skipped) + " skipped with no load on their freedom";
    if (t.failed > 0) s += ", " + std::to_string(t.failed) + " failed";
  }
  return s + ", " + plural(runs, "run");
}

// What the flexible cap's model did in a run: nothing (a rigid cap), only
// its decks written (deck mode: the model is not run), or the cases solved
// by it. Its cases have no status line unless the model stopped short.
enum class CapModelRun { None, DecksOnly, Solved };

// The line of a case on screen: its name, a word for how it ended, its final
// status line with what the engineer needs beside it, and its warnings in
// the log. `lastCase`: the last case of the status file, the one a run that
// stopped on an error stopped in.
inline std::string caseLine(const CaseOutcome& o, int warnings, std::int32_t runStatus, bool lastCase,
                            CapModelRun capModel) {
  std::string word;
  std::string text = o.status;
  switch (o.end) {
    case CaseEnd::Completed: word = "completed"; break;
    case CaseEnd::Skipped: word = "skipped"; break;
    case CaseEnd::NotRun: word = "not run"; break;
    case CaseEnd::Other: word = "see status"; break;
    case CaseEnd::PartLoad: word = "PART LOAD"; break;
    case CaseEnd::Failed: word = "FAILED"; break;
    case CaseEnd::NoStatus:
      word = "no status";
      if (runStatus != 0 && lastCase)
        text = "the run stopped in it";
      else if (capModel == CapModelRun::Solved)
        text = "solved by the flexible cap model: see its files";
      else if (capModel == CapModelRun::DecksOnly)
        text = "decks of the flexible cap model written, not solved";
      else
        text = "no status line written";
      break;
  }
  char buf[96];
  if (o.end == CaseEnd::PartLoad && o.percent >= 0.0) {
    std::snprintf(buf, sizeof buf, " (reached %.2f %% of the load)", o.percent);
    text += buf;
  }
  // A file of the run could not be written: a case the engine solved has
  // reports that may lack any part of it.
  if (runStatus == kStatusWriteFailed) {
    if (o.end == CaseEnd::Completed) {
      word = "incomplete";
      text = "analysed, but its reports are incomplete";
    } else if (o.end == CaseEnd::PartLoad) {
      word = "incomplete";
      std::snprintf(buf, sizeof buf, "solved for %.2f %% of the load, but its reports are incomplete", o.percent);
      text = buf;
    }
  }
  if (o.estimation.kind != Estimation::None) text += " (" + estimationText(o.estimation, o.runs) + ")";
  std::string name = caseName(o.combination, o.number);
  auto pad = [](std::string s, std::size_t width) {
    if (s.size() < width) s.resize(width, ' ');
    return s;
  };
  std::string line = "  " + pad(name, 20) + " " + pad(word, 10) + " " + pad(text, 46) + " " +
                     (warnings > 0 ? plural(warnings, "warning") : std::string());
  return trimRight(line);
}

}  // namespace kelmo::frontend
