// Watching one engine run from the command-line front end: the engine runs on
// a worker thread, this thread shows the progress file and turns Ctrl-C into
// the cancel request. Kept apart from main() so that the test binary can
// drive it with a stand-in engine.
#pragma once

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "frontend.h"
#include "platform/platform.h"
#include "run/ownfiles.h"

// ---- the console: Ctrl-C, the terminal's width, the code page ----
#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace kelmo::frontend {

// Ctrl-C presses during the current run; the handler only counts them (on
// Linux a signal handler, on Windows the console's handler thread).
static_assert(std::atomic<int>::is_always_lock_free, "counted from a signal handler");
inline std::atomic<int> g_interrupts{0};

inline void countInterrupt() {
  const int n = g_interrupts.load();
  if (n < 100) g_interrupts.store(n + 1);
}

#ifdef _WIN32

// Ctrl-C and Ctrl-Break are counted; closing the console and the end of the
// session keep their default handling (the process ends).
inline BOOL WINAPI onConsoleControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  countInterrupt();
  return TRUE;
}

// Installed once for the process, and kept: a Ctrl-C that arrives after the
// engine returned is simply not acted upon. Ctrl-C is taken even when the
// process was started with it ignored (a new process group).
inline void catchInterrupts() {
  static const bool installed = [] {
    SetConsoleCtrlHandler(nullptr, FALSE);
    return SetConsoleCtrlHandler(onConsoleControl, TRUE) != 0;
  }();
  (void)installed;
}

// The console's handler has a thread of its own: the engine's threads need
// no protection from it.
class InterruptsBlocked {
 public:
  InterruptsBlocked() {}
};

// Standard output is a console window (not a file, a pipe or NUL).
inline bool outputIsConsole() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

inline int terminalWidth() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) {
    const int width = info.srWindow.Right - info.srWindow.Left + 1;
    if (width > 1) return width;
  }
  return 80;
}

// The front end writes its text in UTF-8, as the engine keeps paths: the
// console shows UTF-8 while the front end runs and gets its own code page
// back when the process ends.
inline UINT g_savedCodePage = 0;

inline void restoreConsole() {
  if (g_savedCodePage != 0) SetConsoleOutputCP(g_savedCodePage);
  g_savedCodePage = 0;
}

inline void useUtf8Console() {
  const UINT page = GetConsoleOutputCP();
  if (page == 0 || page == CP_UTF8 || !SetConsoleOutputCP(CP_UTF8)) return;
  g_savedCodePage = page;
  std::atexit(restoreConsole);
}

#else

inline void onInterrupt(int) { countInterrupt(); }

// The handler stays until the process ends: a Ctrl-C that arrives after the
// engine returned is simply not acted upon.
inline void catchInterrupts() {
  struct sigaction sa {};
  sa.sa_handler = onInterrupt;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
}

// While it lives, threads started by this one (the worker and the engine's
// own threads) begin with SIGINT blocked, so that it always reaches the
// watching thread.
class InterruptsBlocked {
 public:
  InterruptsBlocked() {
    sigset_t intSet;
    sigemptyset(&intSet);
    sigaddset(&intSet, SIGINT);
    pthread_sigmask(SIG_BLOCK, &intSet, &old_);
  }
  ~InterruptsBlocked() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
  InterruptsBlocked(const InterruptsBlocked&) = delete;
  InterruptsBlocked& operator=(const InterruptsBlocked&) = delete;

 private:
  sigset_t old_;
};

inline bool outputIsConsole() { return isatty(STDOUT_FILENO) == 1; }

inline int terminalWidth() {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 1) return ws.ws_col;
  return 80;
}

inline void useUtf8Console() {}
inline void restoreConsole() {}

#endif

// ---- files ----

inline constexpr int kAbandonPresses = 3;  // Ctrl-C presses that give up waiting for the engine

inline constexpr const char* kNotRegular = "not a regular file";

// Something other than a regular file is at `path`: a pipe, a device (on
// Windows also a name such as AUX or NUL), a folder or a socket.
inline bool isSpecialPath(const std::string& path) {
  const platform::FileKind kind = platform::fileInfo(path, true).kind;
  return kind != platform::FileKind::Missing && kind != platform::FileKind::Regular;
}

// True when something other than a regular file is at `p`. Looks without
// opening.
inline bool isSpecialFile(const std::filesystem::path& p) { return isSpecialPath(platform::pathText(p)); }

// Opens `p` for reading only when it is a regular file, without waiting on a
// pipe first, so that the file looked at is the one read; null otherwise,
// with the reason in `why`.
inline std::FILE* openRegular(const std::filesystem::path& p, std::string& why) {
  const std::string path = platform::pathText(p);
  bool notRegular = false;
  if (std::FILE* f = platform::openRegularForReading(path, notRegular)) return f;
  const int err = errno;  // the open's own error, before the look can change errno
  // A socket or a folder that the open itself refused is not a regular file either.
  why = notRegular || isSpecialPath(path) ? kNotRegular : platform::errorText(err);
  return nullptr;
}

// At most `limit` bytes of a regular file; nullopt when it cannot be opened
// or is not a regular file (never waits on a pipe).
inline std::optional<std::string> readFile(const std::filesystem::path& p, std::size_t limit = 1 << 20) {
  std::string why;
  std::FILE* f = openRegular(p, why);
  if (f == nullptr) return std::nullopt;
  // Read in chunks so a small file costs only its own size, not `limit`.
  std::string text;
  char chunk[1 << 16];
  while (text.size() < limit) {
    const std::size_t want = std::min(sizeof chunk, limit - text.size());
    const std::size_t got = std::fread(chunk, 1, want, f);
    text.append(chunk, got);
    if (got == want) continue;
    if (!std::ferror(f) || errno != EINTR) break;
    std::clearerr(f);
  }
  std::fclose(f);
  return text;
}

// Writes `text` to the regular file `p` (created when missing) from its
// start; false with the reason in `why`. Anything but a regular file is
// refused before it is opened: a pipe (which would wait for a reader), a
// device, a folder.
inline bool writeFile(const std::filesystem::path& p, const std::string& text, std::string& why) {
  const std::string path = platform::pathText(p);
  // A protected file is not the front end's to replace; a file with other
  // hard links is written as a new file, so that those names keep theirs.
  if (kelmo::ownfiles::writeProtected(path)) {
    why = kelmo::ownfiles::kWriteProtected;
    return false;
  }
  if (const int err = kelmo::ownfiles::replaceShared(path); err != 0) {
    why = kelmo::ownfiles::errorText(err);
    return false;
  }
  bool notRegular = false;
  std::FILE* f = platform::openRegularForWriting(path, notRegular);
  if (f == nullptr) {
    why = notRegular ? kNotRegular : platform::errorText(errno);
    return false;
  }
  bool ok = true;
  std::size_t done = 0;
  while (ok && done < text.size()) {
    done += std::fwrite(text.data() + done, 1, text.size() - done, f);
    if (done == text.size()) break;
    if (std::ferror(f) && errno == EINTR) {
      std::clearerr(f);
      continue;
    }
    if (!std::ferror(f)) errno = EIO;
    ok = false;
  }
  if (!ok) why = platform::errorText(errno);
  if (std::fclose(f) != 0 && ok) {
    why = platform::errorText(errno);
    ok = false;
  }
  return ok;
}

// ---- the progress line ----

// Shows the progress message: one line rewritten in place on a terminal, a new
// line per change otherwise.
class ProgressView {
 public:
  ProgressView() : tty_(outputIsConsole()) {}

  void show(const std::string& msg) {
    if (msg.empty() || msg == last_) return;
    last_ = msg;
    if (tty_) {
      std::string line = msg;
      std::size_t width = static_cast<std::size_t>(terminalWidth() - 1);
      if (line.size() > width) line.resize(width);
      std::printf("\r%s", line.c_str());
      clearToEnd(width - line.size());
      open_ = true;
    } else {
      std::printf("%s\n", msg.c_str());
    }
    std::fflush(stdout);
  }

  // Ends the refreshed line before other output.
  void breakLine() {
    if (open_) {
      std::printf("\r");
      clearToEnd(static_cast<std::size_t>(terminalWidth() - 1));
      std::fflush(stdout);
      open_ = false;
      last_.clear();
    }
  }

 private:
  // Blanks the rest of the line from the cursor, `rest` columns: a terminal
  // erases it on request; a Windows console (which may not take such
  // requests) is written over with blanks, and the cursor goes back.
  static void clearToEnd([[maybe_unused]] std::size_t rest) {
#ifdef _WIN32
    if (rest == 0) return;
    std::printf("%s", std::string(rest, ' ').c_str());
    std::printf("%s", std::string(rest, '\b').c_str());
#else
    std::printf("\x1b[K");
#endif
  }

  bool tty_;
  bool open_ = false;
  std::string last_;
};

// ---- the run ----

// The files the watcher uses, absolute; either may be missing.
struct WatchFiles {
  std::optional<std::filesystem::path> progress, cancel;
};

// Runs `engine` on a worker thread and watches it: shows the progress file;
// the first Ctrl-C writes 1 into the cancel file (the engine stops at its
// next poll), the third abandons the run (exit status 130). Once the engine
// has returned, a cancel file that holds a served stop request (one written
// here, or a run that ended with status 4) is set back to 0 for the next run.
// Returns the engine's status.
inline std::int32_t watchRun(const std::function<std::int32_t()>& engine, const WatchFiles& files) {
  g_interrupts = 0;
  catchInterrupts();

  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  std::int32_t status = 0;
  std::optional<std::thread> worker;
  {
    const InterruptsBlocked blocked;
    worker.emplace([&] {
      std::int32_t s = engine();
      std::lock_guard<std::mutex> lock(m);
      status = s;
      done = true;
      cv.notify_all();
    });
  }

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
      if (!files.cancel) {
        std::fprintf(stderr, "kelmo: the run-file list names no cancel file; the run cannot be stopped\n");
      } else if (!writeFile(*files.cancel, "1\n", why)) {
        std::fprintf(stderr, "kelmo: cannot write the cancel file %s: %s\n", platform::pathText(*files.cancel).c_str(),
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
      restoreConsole();
      std::_Exit(130);
    }
    if (files.progress)
      if (auto text = readFile(*files.progress, 4096)) view.show(progressMessage(*text));
  }
  worker->join();
  view.breakLine();
  // The stop request has been served; leave the cancel file ready for the next run.
  if ((cancelWritten || status == 4) && files.cancel) {
    std::string why;
    writeFile(*files.cancel, "0\n", why);
  }
  return status;
}

}  // namespace kelmo::frontend
