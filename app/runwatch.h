// Watching one engine run from the command-line front end: the engine runs on
// a worker thread (with SIGINT blocked there and in the threads it starts),
// this thread shows the progress file and turns Ctrl-C into the cancel
// request. Kept apart from main() so that the test binary can drive it with a
// stand-in engine.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "frontend.h"
#include "run/ownfiles.h"

namespace kelmo::frontend {

// Ctrl-C presses during the current run; the handler only counts them.
inline volatile std::sig_atomic_t g_interrupts = 0;

inline void onInterrupt(int) {
  if (g_interrupts < 100) g_interrupts = g_interrupts + 1;
}

inline constexpr int kAbandonPresses = 3;  // Ctrl-C presses that give up waiting for the engine

// Opens `p` without blocking (a pipe would wait for its other end) and keeps
// the descriptor only when it is a regular file, so that the file looked at is
// the one used; -1 otherwise, with the reason in `why`. `flags` are those of
// open(2) besides O_NONBLOCK and O_CLOEXEC.
inline int openRegular(const std::filesystem::path& p, int flags, std::string& why) {
  const int fd = ::open(p.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  struct stat st {};
  if (fd < 0) {
    const int err = errno;  // the open's own error, before stat() can change errno
    // A pipe without a reader (ENXIO) or a folder (EISDIR) is not a regular file.
    why = ::stat(p.c_str(), &st) == 0 && !S_ISREG(st.st_mode) ? "not a regular file" : std::strerror(err);
    return -1;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "not a regular file";
    ::close(fd);
    return -1;
  }
  return fd;
}

// True when something other than a regular file is at `p`: a pipe, a
// device, a folder or a socket. Looks without opening.
inline bool isSpecialFile(const std::filesystem::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

// At most `limit` bytes of a regular file; nullopt when it cannot be opened
// or is not a regular file (never waits on a pipe).
inline std::optional<std::string> readFile(const std::filesystem::path& p, std::size_t limit = 1 << 20) {
  std::string why;
  const int fd = openRegular(p, O_RDONLY, why);
  if (fd < 0) return std::nullopt;
  // Read in chunks so a small file costs only its own size, not `limit`.
  std::string text;
  char chunk[1 << 16];
  while (text.size() < limit) {
    const std::size_t want = std::min(sizeof chunk, limit - text.size());
    const ssize_t got = ::read(fd, chunk, want);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    text.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return text;
}

// Writes `text` to the regular file `p` (created when missing) from its
// start; false with the reason in `why`. Anything but a regular file is
// refused without waiting: a pipe, a device, a folder.
inline bool writeFile(const std::filesystem::path& p, const std::string& text, std::string& why) {
  // A protected file is not the front end's to replace; a file with other
  // hard links is written as a new file, so that those names keep theirs.
  if (kelmo::ownfiles::writeProtected(p.string())) {
    why = kelmo::ownfiles::kWriteProtected;
    return false;
  }
  if (const int err = kelmo::ownfiles::replaceShared(p.string()); err != 0) {
    why = kelmo::ownfiles::errorText(err);
    return false;
  }
  const int fd = openRegular(p, O_WRONLY | O_CREAT, why);
  if (fd < 0) return false;
  bool ok = ::ftruncate(fd, 0) == 0;
  for (std::size_t done = 0; ok && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
    if (n == 0) errno = EIO;
  }
  if (!ok) why = std::strerror(errno);
  if (::close(fd) != 0 && ok) {
    why = std::strerror(errno);
    ok = false;
  }
  return ok;
}

inline int terminalWidth() {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 1) return ws.ws_col;
  return 80;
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
    std::int32_t s = engine();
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
      if (!files.cancel) {
        std::fprintf(stderr, "kelmo: the run-file list names no cancel file; the run cannot be stopped\n");
      } else if (!writeFile(*files.cancel, "1\n", why)) {
        std::fprintf(stderr, "kelmo: cannot write the cancel file %s: %s\n", files.cancel->c_str(), why.c_str());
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
    if (files.progress)
      if (auto text = readFile(*files.progress, 4096)) view.show(progressMessage(*text));
  }
  worker.join();
  view.breakLine();
  // The stop request has been served; leave the cancel file ready for the next run.
  if ((cancelWritten || status == 4) && files.cancel) {
    std::string why;
    writeFile(*files.cancel, "0\n", why);
  }
  // The handler stays until the process ends: a Ctrl-C that arrives after the
  // engine returned is simply not acted upon.
  return status;
}

}  // namespace kelmo::frontend
