// kelmo: command-line front end of the engine.
//
// It does what the interactive front end does around one call of IKELMO:
// writes the run-file list Names.dat next to the run's files, runs the engine
// in that folder on a worker thread, shows the progress file while the engine
// works, turns Ctrl-C into a cancel request through the cancel file, and
// afterwards prints the final message of the log, how each load case and
// combination ended (from the status file, with its warnings from the log)
// and the reports written. The final message of a run whose cases failed
// still reads ANALYSIS COMPLETED: the run ended normally; the case lines say
// which results are missing.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <streambuf>
#include <string>
#include <system_error>
#include <vector>

#include "context/stages.h"
#include "fecap/capdeck.h"
#include "fecap/slabrun.h"
#include "frontend.h"
#include "kelmo.h"
#include "platform/platform.h"
#include "run/ownfiles.h"
#include "runwatch.h"
#include "waitpolicy.h"

#ifdef _WIN32
#include <shellapi.h>  // after runwatch.h, which includes <windows.h>
#endif

namespace fs = std::filesystem;
namespace fe = kelmo::frontend;
namespace platform = kelmo::platform;

namespace {

constexpr int kUsageStatus = 2;

const char* const kUsage =
    "Usage:\n"
    "  kelmo run INPUT [--out DIR]   write DIR/Names.dat for INPUT and run the analysis in DIR\n"
    "                                (DIR defaults to the folder of INPUT)\n"
    "  kelmo run-dir DIR             run the analysis in DIR with the Names.dat found there\n"
    "  kelmo fecap DIR               run the flexible-cap model alone on DIR/kslab.dat (no piles)\n"
    "  kelmo --help                  show this text\n"
    "\n"
    "The reports are named after the input: NAME.inp gives NAME.echo (input echo),\n"
    "NAME.res (results), NAME.sum (summary), NAME.log and so on; a moment-curvature\n"
    "listing NAME.mphi next to the input is read. While the engine runs, its progress message is\n"
    "shown; Ctrl-C asks the engine to stop at its next check (exit status 4), pressing it\n"
    "three times abandons the run at once (exit status 130). After the run, one line per load\n"
    "case and combination tells how it ended (a failed case leaves the run status at 0); for a\n"
    "stiffness or flexibility estimation, how its run under the total load ended and how many\n"
    "levels or points met their target, missed it, failed or were skipped.\n"
    "The exit status is the run status of the engine (0 = the run ended normally, 4 stopped,\n"
    "40 run files, 41 invalid input, 42 internal error, 43 cap model failed, 44 a file of the\n"
    "run could not be written, 255 for a status outside 0-255), or 2 when the front end itself\n"
    "cannot start the run.\n";

int usageError(const std::string& why) {
  if (!why.empty()) std::fprintf(stderr, "kelmo: %s\n", why.c_str());
  std::fputs(kUsage, stderr);
  return kUsageStatus;
}

int failure(const std::string& msg) {
  std::fprintf(stderr, "kelmo: %s\n", msg.c_str());
  return kUsageStatus;
}

// Paths as the engine and the messages have them: UTF-8.
using platform::pathText;

std::string nowText() {
  const std::tm tm = platform::localTime(std::time(nullptr));
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

std::string folderInUse(const fs::path& dir) {
  return "the run folder " + pathText(dir) + " is in use by another run; run again when it has ended, or in another folder";
}

// The folder lock as the front end takes it. It holds no lock of its own
// before, so a lock that it cannot place (this process's descriptors cannot
// be looked at) is another run's. Where no lock can hold, the run goes on
// and says so. True when the run is refused (its message written).
bool folderRefused(const kelmo::ownfiles::FolderLock& folder, const fs::path& dir) {
  if (folder.busy() || folder.undecided()) {
    failure(folderInUse(dir));
    return true;
  }
  if (folder.failed() || folder.unsupported())
    std::fprintf(stderr,
                 "kelmo: note: the run folder %s cannot be locked (%s); another run into it at the same time is not "
                 "refused\n",
                 pathText(dir).c_str(), folder.error().c_str());
  return false;
}

// Records 5 to 27 of the run-file list.
std::array<std::string, kelmo::RunFiles::kPaths> recordPaths(const std::vector<std::string>& rec) {
  std::array<std::string, kelmo::RunFiles::kPaths> paths;
  for (int r = fe::kFirstPath; r <= fe::kRecords; ++r) paths[static_cast<std::size_t>(r - fe::kFirstPath)] = rec[r - 1];
  return paths;
}

// Same file or folder, whether or not it exists yet.
bool samePath(const fs::path& a, const fs::path& b) {
  std::error_code ec1, ec2;
  fs::path ca = fs::weakly_canonical(a, ec1), cb = fs::weakly_canonical(b, ec2);
  if (ec1 || ec2) return a.lexically_normal() == b.lexically_normal();
  return ca == cb;
}

// The files the front end watches during and after a run, all absolute.
struct RunPaths {
  fs::path dir;
  std::optional<fs::path> progress, cancel, log, status;
  std::vector<std::pair<int, fs::path>> outputs;  // record number, path
};

RunPaths pathsFromRecords(const fs::path& dir, const std::vector<std::string>& rec) {
  RunPaths rp;
  rp.dir = dir;
  auto resolve = [&](int record) -> std::optional<fs::path> {
    const std::string& s = rec.at(record - 1);
    if (s.empty()) return std::nullopt;
    fs::path p = platform::nativePath(s);
    // Windows: shown with its own separators; no change elsewhere.
    return (platform::isAbsolutePath(s) ? p : dir / p).make_preferred();
  };
  rp.progress = resolve(fe::kRecProgress);
  rp.cancel = resolve(fe::kRecCancel);
  rp.log = resolve(fe::kRecLog);
  rp.status = resolve(fe::kRecStatus);
  for (int r = fe::kFirstPath; r <= fe::kRecords; ++r)
    if (fe::isEngineOutput(r))
      if (auto p = resolve(r)) rp.outputs.emplace_back(r, *p);
  return rp;
}

// The files of the flexible cap's model, in the run folder (the engine runs
// the model there with fixed names).
struct CapModelFile {
  const char* name;
  const char* what;
  fe::FileKind kind;
};
const CapModelFile kCapModelFiles[] = {
    {kelmo::fecap::kKeyDeckFile, "cap model: keyword deck", fe::FileKind::Report},
    {kelmo::fecap::kDeckFile, "cap model: numeric deck", fe::FileKind::Report},
    {kelmo::fecap::kListingFile, "cap model: listing", fe::FileKind::Report},
    {kelmo::fecap::kResultFile, "cap model: results", fe::FileKind::Report},
    {kelmo::fecap::kStepLogFile, "cap model: step log", fe::FileKind::Report},
    {kelmo::fecap::kTraceFile, "cap model: trace", fe::FileKind::Report},
    {kelmo::fecap::kHandOverFile, "cap model: its file names", fe::FileKind::Scratch},
    {"fort2", "cap model scratch", fe::FileKind::Scratch},
    {"fort3", "cap model scratch", fe::FileKind::Scratch},
    {"fort4", "cap model scratch", fe::FileKind::Scratch},
};

// Size and time of a file before the run, so that only files this run wrote
// are reported afterwards.
struct Stamp {
  bool exists = false;
  std::uintmax_t size = 0;
  fs::file_time_type time{};
  bool operator==(const Stamp&) const = default;
};

Stamp stampOf(const fs::path& p) {
  Stamp s;
  std::error_code ec;
  if (!fs::is_regular_file(p, ec)) return s;
  s.size = fs::file_size(p, ec);
  if (ec) return s;
  s.time = fs::last_write_time(p, ec);
  if (ec) return s;
  s.exists = true;
  return s;
}

// Runs IKELMO(10) in rp.dir on a worker thread and watches it from this one.
// Returns the run status, or nullopt (message printed) when the engine could
// not be started.
std::optional<std::int32_t> runEngine(const RunPaths& rp) {
  std::error_code ec;
  fs::current_path(rp.dir, ec);
  if (ec) {
    failure("cannot enter the run folder " + pathText(rp.dir) + ": " + ec.message());
    return std::nullopt;
  }
  return fe::watchRun([] { return IKELMO(10); }, fe::WatchFiles{rp.progress, rp.cancel});
}

std::string shownName(const RunPaths& rp, const fs::path& p) {
  return pathText(p.parent_path() == rp.dir ? p.filename() : p);
}

// One line per load case and combination of the status file: how it ended,
// its final status line (with the levels or points of an estimation) and
// its warnings in the log; then the count of failed and part-load cases and
// where the warnings stand. The levels of a stiffness estimation are told
// apart with the log, the graph data and the input echo.
void printOutcome(const std::string& statName, const std::string& statText, const std::string& logName,
                  const std::optional<std::string>& logText, const std::optional<std::string>& graphText,
                  const std::optional<std::string>& echoText, std::int32_t status, fe::CapModelRun capModel) {
  std::vector<fe::CaseOutcome> cases = fe::caseOutcomes(statText);
  fe::addEstimationDetail(cases, logText.value_or(""), graphText.value_or(""), echoText.value_or(""));
  const fe::WarningTally warnings = logText ? fe::tallyWarnings(*logText) : fe::WarningTally{};
  auto warningsOf = [&](const fe::CaseOutcome& o) {
    for (const auto& w : warnings.places)
      if (!w.beforeAnalysis && w.combination == o.combination && w.number == o.number) return w.count;
    return 0;
  };
  if (cases.empty()) {
    std::printf("No load case or combination was analysed (status file %s).\n", statName.c_str());
  } else {
    std::printf("Load cases and combinations (status file %s):\n", statName.c_str());
    int failed = 0, part = 0, missed = 0;
    for (std::size_t k = 0; k < cases.size(); ++k) {
      const fe::CaseOutcome& o = cases[k];
      if (o.end == fe::CaseEnd::Failed) ++failed;
      if (o.end == fe::CaseEnd::PartLoad) ++part;
      missed += o.estimation.missed;
      std::printf("%s\n", fe::caseLine(o, warningsOf(o), status, k + 1 == cases.size(), capModel).c_str());
    }
    const int n = static_cast<int>(cases.size());
    if (failed > 0)
      std::printf("%d of %d load cases and combinations FAILED: the reports hold no results for %s.\n", failed, n,
                  failed == 1 ? "it" : "them");
    if (part > 0)
      std::printf("%d of %d solved for part of the load only: their results are for that part.\n", part, n);
    if (missed > 0)
      std::printf("%s missed %s target after the iteration limit: %s for the deflection reached, which the "
                  "results report gives beside the target.\n",
                  fe::plural(missed, "stiffness-estimation level").c_str(), missed == 1 ? "its" : "their",
                  missed == 1 ? "its matrix is" : "their matrices are");
  }
  if (!logText) return;
  if (warnings.total == 0) {
    std::printf("No warnings in the log %s.\n", logName.c_str());
    return;
  }
  std::string where;
  for (const auto& w : warnings.places) {
    if (!where.empty()) where += ", ";
    where += std::to_string(w.count) + " in " +
             (w.beforeAnalysis ? std::string("the input and set-up") : fe::caseName(w.combination, w.number));
  }
  std::printf("%s in the log %s: %s.\n", fe::plural(warnings.total, "warning").c_str(), logName.c_str(),
              where.c_str());
}

// After the run: the final message of the log, the outcome of each case and
// the reports this run wrote.
void reportRun(const RunPaths& rp, const std::map<fs::path, Stamp>& before, std::int32_t status) {
  // A file this run created or changed; `written` when it also holds something.
  auto rewritten = [&](const fs::path& p) {
    Stamp now = stampOf(p);
    auto it = before.find(p);
    return now.exists && (it == before.end() || !(it->second == now));
  };
  auto written = [&](const fs::path& p) { return rewritten(p) && stampOf(p).size > 0; };
  bool messagePrinted = false;
  std::optional<std::string> logText;
  if (rp.log && written(*rp.log)) logText = fe::readFile(*rp.log, std::size_t{64} << 20);
  if (logText) {
    if (status != 0)
      for (const auto& line : fe::fatalNotice(*logText)) std::printf("%s\n", line.c_str());
    for (const auto& line : fe::finalMessage(*logText)) {
      std::printf("%s\n", line.c_str());
      messagePrinted = true;
    }
  }
  if (!messagePrinted) std::printf("The engine wrote no final message to the log.\n");
  std::printf("Run status: %d\n", static_cast<int>(status));
  if (std::string meaning = fe::statusMeaning(status); !meaning.empty()) std::printf("%s\n", meaning.c_str());

  // The flexible cap's model hands its file names over in kslab.dat; its step
  // log exists only when it ran (not in deck mode).
  const fe::CapModelRun capModel = !written(rp.dir / kelmo::fecap::kHandOverFile) ? fe::CapModelRun::None
                                   : written(rp.dir / kelmo::fecap::kStepLogFile)  ? fe::CapModelRun::Solved
                                                                                   : fe::CapModelRun::DecksOnly;
  // The status file is rewritten by every run that opens its files, and
  // stays empty when the run ends before its first case.
  if (rp.status && rewritten(*rp.status))
    if (auto statText = fe::readFile(*rp.status, std::size_t{16} << 20)) {
      // The graph data and the echo only matter to a stiffness estimation.
      std::optional<std::string> graphText, echoText;
      if (statText->find("STIFFNESS ESTIMATION, POINT") != std::string::npos)
        for (const auto& [rec, p] : rp.outputs)
          if ((rec == fe::kRecGraph || rec == fe::kRecEcho) && written(p))
            (rec == fe::kRecGraph ? graphText : echoText) = fe::readFile(p, std::size_t{256} << 20);
      printOutcome(shownName(rp, *rp.status), *statText, rp.log ? shownName(rp, *rp.log) : std::string(),
                   logText, graphText, echoText, status, capModel);
    }

  struct Listed {
    std::string name, what;
    std::uintmax_t size;
  };
  std::vector<Listed> reports;
  std::string scratch;
  auto add = [&](const fs::path& p, std::string_view what, fe::FileKind kind) {
    if (!written(p)) return;
    if (kind == fe::FileKind::Report)
      reports.push_back({shownName(rp, p), std::string(what), stampOf(p).size});
    else if (kind == fe::FileKind::Scratch)
      scratch += (scratch.empty() ? "" : ", ") + shownName(rp, p);
  };
  for (const auto& [rec, p] : rp.outputs)
    if (const fe::RunFileRole* role = fe::roleOf(rec)) add(p, role->what, role->kind);
  if (capModel != fe::CapModelRun::None)
    for (const auto& f : kCapModelFiles) add(rp.dir / f.name, f.what, f.kind);
  if (reports.empty()) {
    std::printf("No reports were written.\n");
  } else {
    std::printf("Reports written in %s:\n", pathText(rp.dir).c_str());
    for (const auto& r : reports) std::printf("  %-32s %-42s %12ju bytes\n", r.name.c_str(), r.what.c_str(), r.size);
  }
  if (!scratch.empty()) std::printf("Scratch files of the run (working data, not reports): %s\n", scratch.c_str());
  std::fflush(stdout);
}

int runAndReport(const RunPaths& rp) {
  std::map<fs::path, Stamp> before;
  if (rp.log) before[*rp.log] = stampOf(*rp.log);
  if (rp.status) before[*rp.status] = stampOf(*rp.status);
  for (const auto& [rec, p] : rp.outputs) before[p] = stampOf(p);
  for (const auto& f : kCapModelFiles) before[rp.dir / f.name] = stampOf(rp.dir / f.name);
  std::optional<std::int32_t> status = runEngine(rp);
  if (!status) return kUsageStatus;
  reportRun(rp, before, *status);
  return fe::exitCodeFor(*status);
}

// The first file of the run named after the input (records 6 to 27) that
// Windows would take for a device (AUX, NUL, COM1, ... with any extension,
// in any folder): such a run could write none of its reports. Nothing on
// other systems, where a device has a path of its own.
std::optional<std::string> deviceNamedRecord(const std::string& stem) {
  for (int rec = fe::kRecEcho; rec <= fe::kRecords; ++rec) {
    const std::string name = stem + std::string(fe::extensionOf(rec));
    if (platform::isReservedDeviceName(name))
      return "cannot write the " + kelmo::recordName(rec, name) + ": " + name +
             " is a Windows device name, not a file; rename the input";
  }
  return std::nullopt;
}

int cmdRun(const fs::path& input, const std::optional<fs::path>& outArg) {
  const std::string stem = pathText(input.stem());
  if (auto refusal = deviceNamedRecord(stem)) return failure(*refusal);
  std::error_code ec;
  fs::file_status st = fs::status(input, ec);
  if (!fs::exists(st)) return failure("input file not found: " + pathText(input));
  if (!fs::is_regular_file(st)) return failure("input is not a regular file: " + pathText(input));
  // Opened without blocking, so that a pipe put in its place since is refused.
  std::string why;
  std::FILE* in = fe::openRegular(input, why);
  if (in == nullptr) return failure("cannot read the input file " + pathText(input) + ": " + why);
  std::fclose(in);

  fs::path inputAbs = fs::absolute(input, ec);
  if (ec) return failure("cannot resolve the input path " + pathText(input) + ": " + ec.message());
  const fs::path inputDir = inputAbs.parent_path();
  fs::path dir = outArg ? fs::absolute(*outArg, ec) : inputDir;
  if (ec) return failure("cannot resolve the output folder " + pathText(*outArg) + ": " + ec.message());

  // The moment-curvature file sits next to the input; a run elsewhere names it
  // by its full path.
  std::string mphi = stem + ".mphi";
  fs::path mphiNext = inputDir / mphi;
  if (!samePath(dir, inputDir) && fs::is_regular_file(mphiNext, ec)) mphi = pathText(mphiNext);

  std::vector<std::string> rec = fe::buildRecords(pathText(inputAbs), stem, mphi, nowText());
  if (std::string why = fe::checkRecords(rec); !why.empty())
    return failure("cannot write the run-file list: " + why);

  if (fs::exists(dir, ec) && !fs::is_directory(dir, ec))
    return failure("output folder is not a folder: " + pathText(dir));
  fs::create_directories(dir, ec);
  if (ec) return failure("cannot create the output folder " + pathText(dir) + ": " + ec.message());

  // One run a folder, from before the first write to the end of the run
  // (the engine, in this process, shares the lock).
  const kelmo::ownfiles::FolderLock folder(pathText(dir));
  if (folderRefused(folder, dir)) return kUsageStatus;
  // No file of the run may be one it reads (an input called NAME.log or
  // Names.dat, a hard link of the input under a run file's name), nor a
  // protected file: refused before anything is written.
  if (auto refusal = kelmo::ownfiles::firstRefusal(
          kelmo::runFilesOf(pathText(dir), recordPaths(rec), kelmo::RunFilesBy::FrontEnd, false)))
    return failure(refusal->message + (refusal->kind == kelmo::ownfiles::FileRefusal::Kind::Conflict
                                           ? "; rename the input or use --out"
                                           : "; make it writable, remove it, or use --out"));

  RunPaths rp = pathsFromRecords(dir, rec);
  // The run-file list and the cancel file are written only in regular files:
  // a pipe would make the front end wait for a reader, a device or a folder
  // cannot pass the cancel request. Such a file is refused before either is
  // written.
  if (fe::isSpecialFile(dir / "Names.dat"))
    return failure("cannot write " + pathText(dir / "Names.dat") + ": not a regular file");
  if (fe::isSpecialFile(*rp.cancel))
    return failure("cannot write the cancel file " + pathText(*rp.cancel) + ": not a regular file");
  if (!fe::writeFile(dir / "Names.dat", fe::recordsText(rec), why))
    return failure("cannot write " + pathText(dir / "Names.dat") + ": " + why);
  // A cancel request left from an earlier run must not stop this one.
  if (!fe::writeFile(*rp.cancel, "0\n", why))
    return failure("cannot write the cancel file " + pathText(*rp.cancel) + ": " + why);

  std::printf("Running %s in %s\n", pathText(input).c_str(), pathText(dir).c_str());
  std::fflush(stdout);
  return runAndReport(rp);
}

int cmdRunDir(const fs::path& dirArg) {
  std::error_code ec;
  fs::path dir = fs::absolute(dirArg, ec);
  if (ec || !fs::is_directory(dir, ec)) return failure("run folder not found: " + pathText(dirArg));
  const kelmo::ownfiles::FolderLock folder(pathText(dir));
  if (folderRefused(folder, dir)) return kUsageStatus;

  RunPaths rp;
  rp.dir = dir;
  if (auto text = fe::readFile(dir / "Names.dat")) {
    const std::vector<std::string> rec = fe::parseRecords(*text);
    rp = pathsFromRecords(dir, rec);
    // Ctrl-C writes a stop request into the cancel file: it must be no other
    // file of the run (the input, Names.dat, a report), refused before the
    // engine starts, so that no press can come first.
    if (auto refusal = kelmo::ownfiles::cancelRefusal(
            kelmo::runFilesOf(pathText(dir), recordPaths(rec), kelmo::RunFilesBy::Engine, false)))
      return failure(refusal->message + "; name another cancel file in record " +
                     std::to_string(fe::kRecCancel) + " of Names.dat");
  }
  // A missing Names.dat, or one that is not a regular file, is the engine's
  // to report. The cancel file must be one that a stop request can be
  // written into.
  if (rp.cancel && fe::isSpecialFile(*rp.cancel))
    return failure("cannot use the cancel file " + pathText(*rp.cancel) + ": not a regular file");

  std::printf("Running the analysis in %s\n", pathText(dir).c_str());
  std::fflush(stdout);
  return runAndReport(rp);
}

// The cap model's step lines pass straight through to `to` as the model
// writes them (a long model run is followed on screen); the last complete
// line is remembered, since the model ends a failure with its message and
// the front end must not show it twice.
class LastLineKept : public std::streambuf {
 public:
  explicit LastLineKept(std::streambuf* to) : to_(to) {}
  // The last complete line written, without its line end.
  const std::string& last() const { return last_; }

 protected:
  int overflow(int ch) override {
    if (ch == traits_type::eof()) return traits_type::not_eof(ch);
    const char c = static_cast<char>(ch);
    return xsputn(&c, 1) == 1 ? ch : traits_type::eof();
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    for (std::streamsize i = 0; i < n; ++i) {
      if (s[i] == '\n') {
        last_ = std::move(current_);
        current_.clear();
      } else {
        current_ += s[i];
      }
    }
    return to_->sputn(s, n);
  }
  int sync() override { return to_->pubsync(); }

 private:
  std::streambuf* to_;
  std::string current_;
  std::string last_;
};

// The cap model alone: its files are named by DIR/kslab.dat; its step lines
// go to standard error as they come, a failure's message once (the model's
// own last line, or the front end's when the model did not write it); the
// exit status is the model's (0 or 43).
int cmdFecap(const fs::path& dirArg) {
  std::error_code ec;
  if (!fs::is_directory(dirArg, ec)) return failure("model folder not found: " + pathText(dirArg));
  const kelmo::ownfiles::FolderLock folder(pathText(dirArg));
  if (folderRefused(folder, fs::absolute(dirArg, ec))) return kUsageStatus;
  LastLineKept lines(std::cerr.rdbuf());
  std::ostream steps(&lines);
  const kelmo::fecap::SlabRunResult r = kelmo::fecap::SLABRUN(pathText(dirArg), nullptr, &steps);
  steps.flush();
  if (r.status != 0) {
    if (lines.last() == r.message)
      std::fprintf(stderr, "kelmo: cap model stopped (status %d)\n", r.status);  // its message is the line above
    else
      std::fprintf(stderr, "kelmo: cap model stopped: %s\n", r.message.c_str());
    return r.status;
  }
  if (r.partial)
    std::printf("Cap model: solution for %.2f %% of the load only (%d steps converged)\n", 100.0 * r.lambda, r.converged);
  else
    std::printf("Cap model: %d steps converged\n", r.converged);
  return 0;
}

// The arguments after the program's name, in UTF-8 as the engine takes paths.
std::vector<std::string> arguments(int argc, char** argv) {
#ifdef _WIN32
  // Windows hands argv over in the ANSI code page, which cannot hold every
  // file name: the arguments are taken from the wide-character command line.
  int n = 0;
  if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &n)) {
    std::vector<std::string> args;
    for (int i = 1; i < n; ++i) {
      const int len = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
      std::string a(static_cast<std::size_t>(len > 0 ? len : 1), '\0');
      if (len > 0) WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, a.data(), len, nullptr, nullptr);
      a.pop_back();  // the terminating null
      args.push_back(std::move(a));
    }
    LocalFree(wide);
    return args;
  }
#endif
  return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace

int main(int argc, char** argv) {
  kelmo::app::sleepWhenIdle(argv);
  fe::useUtf8Console();
  const std::vector<std::string> args = arguments(argc, argv);
  if (args.empty()) return usageError("");
  const std::string& cmd = args[0];
  if (cmd == "--help" || cmd == "-h" || cmd == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (cmd == "run") {
    std::optional<fs::path> input, out;
    for (std::size_t i = 1; i < args.size(); ++i) {
      const std::string& a = args[i];
      if (a == "--out") {
        if (out || i + 1 >= args.size()) return usageError("--out needs one folder");
        out = platform::nativePath(args[++i]);
      } else if (a.rfind("--out=", 0) == 0) {
        if (out || a.size() == 6) return usageError("--out needs one folder");
        out = platform::nativePath(a.substr(6));
      } else if (a == "--help" || a == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
      } else if (a.size() > 1 && a[0] == '-') {
        return usageError("unknown option: " + a);
      } else if (input) {
        return usageError("run takes one input file");
      } else {
        input = platform::nativePath(a);
      }
    }
    if (!input) return usageError("run needs an input file");
    return cmdRun(*input, out);
  }
  if (cmd == "run-dir") {
    if (args.size() != 2) return usageError("run-dir needs one folder");
    return cmdRunDir(platform::nativePath(args[1]));
  }
  if (cmd == "fecap") {
    if (args.size() != 2) return usageError("fecap needs one folder");
    return cmdFecap(platform::nativePath(args[1]));
  }
  return usageError("unknown command: " + cmd);
}
