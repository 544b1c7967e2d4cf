#include "main/driver.h"

#include <omp.h>

#include <atomic>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>

#include "platform/platform.h"
#include "run/abort.h"
#include "run/modes.h"
#include "run/ownfiles.h"
#include "context/stages.h"
#include "control/analcontrol.h"
#include "echo/echo.h"
#include "input/input.h"
#include "run/tables.h"

namespace kelmo {

// A failure without a code of its own: the message goes to the log and the
// results report when they are open and writable, otherwise to the standard
// error stream.
void reportFatal(RunContext& c, const std::string& message) {
  bool written = false;
  for (int no : {unit::kLog, unit::kResults}) {
    Unit& u = c.units[no];
    if (!u.isOpen() || u.failed()) continue;
    auto lock = u.hold();
    u.list({"   **** FATAL ERROR ****"});
    u.list({"   " + message});
    u.flush();
    written = written || (no == unit::kLog && !u.failed());
  }
  if (!written) {
    std::fprintf(stderr, "kelmo: %s\n", message.c_str());
    std::fflush(stderr);
  }
}

void checkWrites(RunContext& c, RunStatus& status) {
  if (!c.units.writeFailed()) return;
  status = kStatusWriteFailed;
  for (const std::string& message : c.units.failures().takeUnreported()) reportFatal(c, message);
}

namespace {

// A stage that ended with a failure. A write failure that came before it is
// its likely cause (a full disk leaves a scratch file short, and reading it
// back fails): the write failures are reported first and keep their status;
// the abort's own message follows unless it is one of them.
void abortStage(RunContext& c, RunStatus& status, int code, const std::string& message) {
  checkWrites(c, status);
  if (!c.units.failures().contains(message)) reportFatal(c, message);
  if (!c.units.writeFailed()) status = code;
}

// The text of a system error (a file-system call, say) with the reason in
// the C locale's words: the C++ library takes it from strerror, which speaks
// the language of the host's locale.
std::string systemErrorText(const std::system_error& e) {
  std::string what = e.what();
  if (e.code().category() != std::generic_category()) return what;
  const std::string local = e.code().message();
  const std::string reason = platform::errorText(e.code().value());
  if (const auto at = what.find(local); at != std::string::npos && !local.empty()) what.replace(at, local.size(), reason);
  return what;
}

}  // namespace

void runStage(RunContext& c, RunStatus& status, const std::function<void()>& f) {
  try {
    f();
  } catch (const RunAbort& a) {
    abortStage(c, status, a.status(), a.what());
  } catch (const std::system_error& e) {
    abortStage(c, status, kStatusInternal, "internal error: " + systemErrorText(e));
  } catch (const std::exception& e) {
    abortStage(c, status, kStatusInternal, std::string("internal error: ") + e.what());
  }
  // A report that could not be written ends the run like any failure; the
  // buffered reports are flushed so that a full disk shows at once.
  c.units.flushAll();
  checkWrites(c, status);
}

void RUNMAIN(RunContext& c, RunStatus& status) {
  status = 0;
  // One run a folder: every run writes Names.dat's files and the cap model's
  // fixed names there, so two runs in one folder cannot both be right. The
  // lock is held from before the first write to the end of the run.
  const ownfiles::FolderLock folder(".");
  if (folder.busy()) {
    std::error_code ec;
    const std::string dir = platform::pathText(std::filesystem::current_path(ec));
    status = kStatusRunFiles;
    reportFatal(c, "the run folder " + dir + " is in use by another run; run again when it has ended, or in another folder");
    return;
  }
  RunTiming& t = c.solv.timing;
  t.caseTime = platform::monotonicSeconds();
  t.runStart = platform::monotonicSeconds();
  t.prevMark = t.parallelTime = t.serialTime = t.printTime = 0.0;

  runStage(c, status, [&] { OPENFILES(c, status); });
  if (status == 0) runStage(c, status, [&] { READINPUT(c, status); });
  // The per-entry tables take the counts just read (and checked).
  if (status == 0) runStage(c, status, [&] { c.sizeTablesFromInput(); });
  t.maxThreads = omp_get_max_threads();
  t.threadsInUse = 1;
  t.threadsMax = 1;
  if (status == 0) runStage(c, status, [&] { UNITNORM(c, status); });
  if (status == 0) runStage(c, status, [&] { INPUTECHO(c, status); });
  if (status == 0) {
    runStage(c, status, [&] {
      int mode = c.state.PYOUTMODE;
      c.state.PYOUTMODE = 0;
      setPrintPass(c.state, PrintPass::kIterating);
      ANALCONTROL(c, mode, status);
    });
  }
  t.runStart = platform::monotonicSeconds() - t.runStart;
  try {
    RUNFINISH(c, status);
  } catch (...) {
    // The end-of-run step must not take the host process down.
    c.units.closeAll();
    checkWrites(c, status);
  }
}

namespace {

// One analysis at a time in a process. The process has one current folder,
// one set of OpenMP threads and one standard error stream, and a front end
// that starts a second run from another thread would have both write the
// same files; the folder lock cannot tell them apart, since it is held per
// process. This flag is the engine's only state that outlives a call.
std::atomic_flag runInProcess = ATOMIC_FLAG_INIT;

class OneRunInProcess {
 public:
  OneRunInProcess() : held_(!runInProcess.test_and_set(std::memory_order_acquire)) {}
  ~OneRunInProcess() {
    if (held_) runInProcess.clear(std::memory_order_release);
  }
  OneRunInProcess(const OneRunInProcess&) = delete;
  OneRunInProcess& operator=(const OneRunInProcess&) = delete;
  bool held() const { return held_; }

 private:
  bool held_;
};

}  // namespace

std::int32_t ikelmo(std::int32_t key) {
  if (key != 10) return 1;
  // The host may unload the library after the call; the OpenMP threads that
  // the run leaves waiting must keep their code.
  platform::keepLibraryLoaded();
  const OneRunInProcess one;
  if (!one.held()) {
    // Nothing of the folder is touched: its files belong to the run going on.
    std::fprintf(stderr, "kelmo: another analysis is running in this process; run again when it has ended, "
                         "or start each analysis in a process of its own\n");
    std::fflush(stderr);
    return kStatusRunFiles;
  }
  // The run computes in the default floating-point environment, whatever the
  // host set; the host's comes back on every way out.
  const platform::FloatingPointScope fp;
  try {
    auto ctx = std::make_unique<RunContext>(RunContext::SizedByInput{});
    RunStatus status(0);
    RUNMAIN(*ctx, status);
    return status.get();
  } catch (...) {
    return kStatusInternal;
  }
}

}  // namespace kelmo
