// Pure helpers of the command-line front end: the run-file list it writes,
// the progress line it shows and the final message it prints. Kept free of
// I/O so that the test binary can check them directly.
#pragma once

#include <array>
#include <cstdint>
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

// The engine's run status of a run that could not write one of its files (a
// full disk, a device error): its reports are incomplete.
inline constexpr std::int32_t kStatusWriteFailed = 44;

// Exit status of the process for a run status: 0 to 255 as they are, anything
// else 255 so that no failure can wrap around to 0.
inline int exitCodeFor(std::int32_t status) {
  return status >= 0 && status <= 255 ? static_cast<int>(status) : 255;
}

}  // namespace kelmo::frontend
