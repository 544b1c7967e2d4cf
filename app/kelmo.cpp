// kelmo: command-line front end of the engine.
//
// It does what the interactive front end does around one call of IKELMO:
// writes the run-file list Names.dat next to the run's files, runs the engine
// in that folder on a worker thread, shows the progress file while the engine
// works, turns Ctrl-C into a cancel request through the cancel file, and
// afterwards prints the final message of the log and the reports written.
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "fecap/slabrun.h"
#include "frontend.h"

extern "C" std::int32_t IKELMO(std::int32_t key);

namespace fs = std::filesystem;
namespace fe = kelmo::frontend;

namespace {

// Ctrl-C presses; the handler only counts them.
volatile std::sig_atomic_t g_interrupts = 0;

void onInterrupt(int) {
  if (g_interrupts < 100) g_interrupts = g_interrupts + 1;
}

constexpr int kUsageStatus = 2;
constexpr int kAbandonPresses = 3;  // Ctrl-C presses that give up waiting for the engine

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
    "three times abandons the run at once (exit status 130).\n"
    "The exit status is the run status of the engine (0 = success, 255 for a status outside\n"
    "0-255), or 2 when the front end itself cannot start the run.\n";

int usageError(const std::string& why) {
  if (!why.empty()) std::fprintf(stderr, "kelmo: %s\n", why.c_str());
  std::fputs(kUsage, stderr);
  return kUsageStatus;
}

int failure(const std::string& msg) {
  std::fprintf(stderr, "kelmo: %s\n", msg.c_str());
  return kUsageStatus;
}

std::optional<std::string> readFile(const fs::path& p, std::size_t limit = 1 << 20) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(limit, '\0');
  in.read(text.data(), static_cast<std::streamsize>(limit));
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}

// Writes `text` to `p` from its start; false with errno's reason in `why`.
bool writeFile(const fs::path& p, const std::string& text, std::string& why) {
  std::FILE* f = std::fopen(p.c_str(), "wb");
  if (!f) {
    why = std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  if (!ok) why = std::strerror(errno);
  if (std::fclose(f) != 0 && ok) {
    why = std::strerror(errno);
    ok = false;
  }
  return ok;
}

std::string nowText() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

// Same file or folder, whether or not it exists yet.
bool samePath(const fs::path& a, const fs::path& b) {
  std::error_code ec1, ec2;
  fs::path ca = fs::weakly_canonical(a, ec1), cb = fs::weakly_canonical(b, ec2);
  if (ec1 || ec2) return a.lexically_normal() == b.lexically_normal();
  return ca == cb;
}

int terminalWidth() {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 1) return ws.ws_col;
  return 80;
}

// The files the front end watches during and after a run, all absolute.
struct RunPaths {
  fs::path dir;
  std::optional<fs::path> progress, cancel, log;
  std::vector<std::pair<int, fs::path>> outputs;  // record number, path
};

RunPaths pathsFromRecords(const fs::path& dir, const std::vector<std::string>& rec) {
  RunPaths rp;
  rp.dir = dir;
  auto resolve = [&](int record) -> std::optional<fs::path> {
    const std::string& s = rec.at(record - 1);
    if (s.empty()) return std::nullopt;
    fs::path p(s);
    return p.is_absolute() ? p : dir / p;
  };
  rp.progress = resolve(fe::kRecProgress);
  rp.cancel = resolve(fe::kRecCancel);
  rp.log = resolve(fe::kRecLog);
  for (int r = fe::kFirstPath; r <= fe::kRecords; ++r)
    if (fe::isEngineOutput(r))
      if (auto p = resolve(r)) rp.outputs.emplace_back(r, *p);
  return rp;
}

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

// Shows the progress message: one line rewritten in place on a terminal, a new
// line per change otherwise.
class ProgressView {
 public:
  ProgressView() : tty_(isatty(STDOUT_FILENO) == 1) {}

  void show(const std::string& msg) {
    if (msg.empty() || msg == last_) return;
    last_ = msg;
    if (tty_) {
      std::string line = msg;
      std::size_t width = static_cast<std::size_t>(terminalWidth() - 1);
      if (line.size() > width) line.resize(width);
      std::printf("\r%s\x1b[K", line.c_str());
      open_ = true;
    } else {
      std::printf("%s\n", msg.c_str());
    }
    std::fflush(stdout);
  }

  // Ends the refreshed line before other output.
  void breakLine() {
    if (open_) {
      std::printf("\r\x1b[K");
      std::fflush(stdout);
      open_ = false;
      last_.clear();
    }
  }

 private:
  bool tty_;
  bool open_ = false;
  std::string last_;
};

// Runs IKELMO(10) in rp.dir on a worker thread and watches it from this one.
// Returns the run status, or nullopt (message printed) when the engine could
// not be started.
std::optional<std::int32_t> runEngine(const RunPaths& rp) {
  if (chdir(rp.dir.c_str()) != 0) {
    failure("cannot enter the run folder " + rp.dir.string() + ": " + std::strerror(errno));
    return std::nullopt;
  }

  struct sigaction sa {};
  sa.sa_handler = onInterrupt;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);

  // The worker and the engine's own threads keep SIGINT blocked so that it
  // always reaches this thread.
  sigset_t intSet, oldMask;
  sigemptyset(&intSet);
  sigaddset(&intSet, SIGINT);
  pthread_sigmask(SIG_BLOCK, &intSet, &oldMask);

  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  std::int32_t status = 0;
  std::thread worker([&] {
    std::int32_t s = IKELMO(10);
    std::lock_guard<std::mutex> lock(m);
    status = s;
    done = true;
    cv.notify_all();
  });
  pthread_sigmask(SIG_SETMASK, &oldMask, nullptr);

  ProgressView view;
  bool cancelWritten = false;
  bool abandonWarned = false;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(m);
      if (cv.wait_for(lock, std::chrono::milliseconds(200), [&] { return done; })) break;
    }
    int presses = g_interrupts;
    if (presses > 0 && !cancelWritten) {
      cancelWritten = true;
      view.breakLine();
      std::string why;
      if (!rp.cancel) {
        std::fprintf(stderr, "kelmo: the run-file list names no cancel file; the run cannot be stopped\n");
      } else if (!writeFile(*rp.cancel, "1\n", why)) {
        std::fprintf(stderr, "kelmo: cannot write the cancel file %s: %s\n", rp.cancel->c_str(),
                     why.c_str());
      } else {
        std::printf("Stop requested; waiting for the engine to stop...\n");
        std::fflush(stdout);
      }
    }
    if (presses > 1 && !abandonWarned) {
      abandonWarned = true;
      view.breakLine();
      std::fprintf(stderr, "kelmo: still waiting for the engine; press Ctrl-C again to abandon the run\n");
    }
    if (presses >= kAbandonPresses) {
      view.breakLine();
      std::fprintf(stderr, "kelmo: run abandoned; its files may be incomplete\n");
      std::fflush(nullptr);
      std::_Exit(130);
    }
    if (rp.progress)
      if (auto text = readFile(*rp.progress, 4096)) view.show(fe::progressMessage(*text));
  }
  worker.join();
  view.breakLine();
  // The stop request has been served; leave the cancel file ready for the next run.
  if (cancelWritten && rp.cancel) {
    std::string why;
    writeFile(*rp.cancel, "0\n", why);
  }
  // The handler stays until the process ends: a Ctrl-C that arrives after the
  // engine returned is simply not acted upon.
  return status;
}

// After the run: the final message of the log and the reports this run wrote.
void reportRun(const RunPaths& rp, const std::map<fs::path, Stamp>& before, std::int32_t status) {
  auto written = [&](const fs::path& p) {
    Stamp now = stampOf(p);
    auto it = before.find(p);
    return now.exists && now.size > 0 && (it == before.end() || !(it->second == now));
  };
  bool messagePrinted = false;
  if (rp.log && written(*rp.log))
    if (auto text = readFile(*rp.log)) {
      if (status != 0)
        for (const auto& line : fe::fatalNotice(*text)) std::printf("%s\n", line.c_str());
      for (const auto& line : fe::finalMessage(*text)) {
        std::printf("%s\n", line.c_str());
        messagePrinted = true;
      }
    }
  if (!messagePrinted) std::printf("The engine wrote no final message to the log.\n");
  std::printf("Run status: %d\n", static_cast<int>(status));

  std::vector<std::pair<fs::path, std::uintmax_t>> reports;
  for (const auto& [rec, p] : rp.outputs)
    if (written(p)) reports.emplace_back(p, stampOf(p).size);
  if (reports.empty()) {
    std::printf("No reports were written.\n");
  } else {
    std::printf("Reports written in %s:\n", rp.dir.c_str());
    for (const auto& [p, size] : reports) {
      std::string shown = p.parent_path() == rp.dir ? p.filename().string() : p.string();
      std::printf("  %-40s %12ju bytes\n", shown.c_str(), size);
    }
  }
  std::fflush(stdout);
}

int runAndReport(const RunPaths& rp) {
  std::map<fs::path, Stamp> before;
  if (rp.log) before[*rp.log] = stampOf(*rp.log);
  for (const auto& [rec, p] : rp.outputs) before[p] = stampOf(p);
  std::optional<std::int32_t> status = runEngine(rp);
  if (!status) return kUsageStatus;
  reportRun(rp, before, *status);
  return fe::exitCodeFor(*status);
}

int cmdRun(const fs::path& input, const std::optional<fs::path>& outArg) {
  std::error_code ec;
  fs::file_status st = fs::status(input, ec);
  if (!fs::exists(st)) return failure("input file not found: " + input.string());
  if (!fs::is_regular_file(st)) return failure("input is not a regular file: " + input.string());
  if (!std::ifstream(input, std::ios::binary)) return failure("cannot read the input file: " + input.string());

  fs::path inputAbs = fs::absolute(input, ec);
  if (ec) return failure("cannot resolve the input path " + input.string() + ": " + ec.message());
  const std::string stem = input.stem().string();
  const fs::path inputDir = inputAbs.parent_path();
  fs::path dir = outArg ? fs::absolute(*outArg, ec) : inputDir;
  if (ec) return failure("cannot resolve the output folder " + outArg->string() + ": " + ec.message());

  // The moment-curvature file sits next to the input; a run elsewhere names it
  // by its full path.
  std::string mphi = stem + ".mphi";
  fs::path mphiNext = inputDir / mphi;
  if (!samePath(dir, inputDir) && fs::is_regular_file(mphiNext, ec)) mphi = mphiNext.string();

  std::vector<std::string> rec = fe::buildRecords(inputAbs.string(), stem, mphi, nowText());
  if (std::string why = fe::checkRecords(rec); !why.empty())
    return failure("cannot write the run-file list: " + why);

  // No report may land on the input itself (an input called NAME.log, say).
  for (int r = 6; r < fe::kRecMphi; ++r) {
    if (samePath(dir / rec[r - 1], inputAbs))
      return failure("the input " + input.string() + " would be overwritten by the run's file " +
                     rec[r - 1] + "; rename the input or use --out");
  }

  if (fs::exists(dir, ec) && !fs::is_directory(dir, ec))
    return failure("output folder is not a folder: " + dir.string());
  fs::create_directories(dir, ec);
  if (ec) return failure("cannot create the output folder " + dir.string() + ": " + ec.message());

  RunPaths rp = pathsFromRecords(dir, rec);
  std::string why;
  if (!writeFile(dir / "Names.dat", fe::recordsText(rec), why))
    return failure("cannot write " + (dir / "Names.dat").string() + ": " + why);
  // A cancel request left from an earlier run must not stop this one.
  if (!writeFile(*rp.cancel, "0\n", why))
    return failure("cannot write the cancel file " + rp.cancel->string() + ": " + why);

  std::printf("Running %s in %s\n", input.string().c_str(), dir.c_str());
  std::fflush(stdout);
  return runAndReport(rp);
}

int cmdRunDir(const fs::path& dirArg) {
  std::error_code ec;
  fs::path dir = fs::absolute(dirArg, ec);
  if (ec || !fs::is_directory(dir, ec)) return failure("run folder not found: " + dirArg.string());

  RunPaths rp;
  rp.dir = dir;
  if (auto text = readFile(dir / "Names.dat"))
    rp = pathsFromRecords(dir, fe::parseRecords(*text));
  // A missing Names.dat is the engine's to report.

  std::printf("Running the analysis in %s\n", dir.c_str());
  std::fflush(stdout);
  return runAndReport(rp);
}

// The cap model alone: its files are named by DIR/kslab.dat; its step lines
// go to standard error; the exit status is the model's (0 or 43).
int cmdFecap(const fs::path& dirArg) {
  std::error_code ec;
  if (!fs::is_directory(dirArg, ec)) return failure("model folder not found: " + dirArg.string());
  const kelmo::fecap::SlabRunResult r = kelmo::fecap::SLABRUN(dirArg.string(), nullptr, &std::cerr);
  if (r.status != 0) {
    std::fprintf(stderr, "kelmo: cap model stopped: %s\n", r.message.c_str());
    return r.status;
  }
  if (r.partial)
    std::printf("Cap model: solution for %.2f %% of the load only (%d steps converged)\n", 100.0 * r.lambda, r.converged);
  else
    std::printf("Cap model: %d steps converged\n", r.converged);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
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
        out = args[++i];
      } else if (a.rfind("--out=", 0) == 0) {
        if (out || a.size() == 6) return usageError("--out needs one folder");
        out = a.substr(6);
      } else if (a == "--help" || a == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
      } else if (a.size() > 1 && a[0] == '-') {
        return usageError("unknown option: " + a);
      } else if (input) {
        return usageError("run takes one input file");
      } else {
        input = a;
      }
    }
    if (!input) return usageError("run needs an input file");
    return cmdRun(*input, out);
  }
  if (cmd == "run-dir") {
    if (args.size() != 2) return usageError("run-dir needs one folder");
    return cmdRunDir(args[1]);
  }
  if (cmd == "fecap") {
    if (args.size() != 2) return usageError("fecap needs one folder");
    return cmdFecap(args[1]);
  }
  return usageError("unknown command: " + cmd);
}
