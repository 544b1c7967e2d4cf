// The POSIX side of the platform layer (Linux and the like).
#ifndef _WIN32

#include <fcntl.h>
#include <locale.h>
#include <string.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfenv>
#include <ctime>
#include <cstring>
#include <fstream>
#include <optional>
#include <system_error>

#include "platform/platform.h"

namespace kelmo::platform {

namespace fs = std::filesystem;

fs::path nativePath(const std::string& path) { return fs::path(path); }

std::string pathText(const fs::path& p) { return p.string(); }

std::string absolutePath(const std::string& path) {
  std::error_code ec;
  fs::path abs = fs::absolute(fs::path(path), ec);
  if (ec) abs = fs::path(path);
  return abs.lexically_normal().string();
}

bool isPathSeparator(char c) { return c == '/'; }

bool isAbsolutePath(const std::string& path) { return !path.empty() && path.front() == '/'; }

bool samePathText(const std::string& a, const std::string& b) { return a == b; }

bool isReservedDeviceName(const std::string&) { return false; }

namespace {

FileKind kindOf(mode_t m) {
  if (S_ISREG(m)) return FileKind::Regular;
  if (S_ISDIR(m)) return FileKind::Directory;
  if (S_ISCHR(m) || S_ISBLK(m)) return FileKind::Device;
  if (S_ISFIFO(m)) return FileKind::Pipe;
  if (S_ISSOCK(m)) return FileKind::Socket;
  if (S_ISLNK(m)) return FileKind::Link;
  return FileKind::Other;
}

FileInfo infoOf(const struct stat& st) {
  FileInfo f;
  f.kind = kindOf(st.st_mode);
  f.id = FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  f.links = static_cast<std::uint64_t>(st.st_nlink);
  f.readOnly = S_ISREG(st.st_mode) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
  return f;
}

}  // namespace

extern const char kWriteProtectedText[] = "write-protected (its permission bits allow no writing)";

FileInfo fileInfo(const std::string& path, bool follow, bool) {
  struct stat st {};
  if (path.empty()) return FileInfo::missing(ENOENT);
  if ((follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) return FileInfo::missing(errno);
  return infoOf(st);
}

std::FILE* openFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

std::FILE* openRegularForReading(const std::string& path, bool& notRegular) {
  notRegular = false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat sb {};
  if (::fstat(fd, &sb) != 0 || !S_ISREG(sb.st_mode)) {
    notRegular = true;
    ::close(fd);
    return nullptr;
  }
  std::FILE* f = ::fdopen(fd, "rb");
  if (f == nullptr) {
    const int err = errno;
    ::close(fd);
    errno = err;
  }
  return f;
}

std::FILE* openRegularForWriting(const std::string& path, bool& notRegular) {
  notRegular = false;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  struct stat sb {};
  if (fd < 0) {
    const int err = errno;  // a pipe without a reader (ENXIO) or a folder (EISDIR)
    notRegular = ::stat(path.c_str(), &sb) == 0 && !S_ISREG(sb.st_mode);
    errno = err;
    return nullptr;
  }
  if (::fstat(fd, &sb) != 0 || !S_ISREG(sb.st_mode)) {
    notRegular = true;
    ::close(fd);
    return nullptr;
  }
  std::FILE* f = ::ftruncate(fd, 0) == 0 ? ::fdopen(fd, "wb") : nullptr;
  if (f == nullptr) {
    const int err = errno;
    ::close(fd);
    errno = err;
  }
  return f;
}

int removeFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0) return errno;
  return 0;
}

// In the C locale's words, whatever language the host's locale speaks.
std::string errorText(int err) {
  if (err == 0) return "unknown error";
  static const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c != static_cast<locale_t>(nullptr) ? ::strerror_l(err, c) : std::strerror(err);
}

namespace {

// Whether one of this process's descriptors is of the folder `id` and holds
// a whole-file lock on it (the front end that runs the engine in its
// folder): the kernel lists the lock with the descriptor's open
// description. Nothing where the process cannot look at its descriptors.
std::optional<bool> lockedByThisProcess(const FileId& id) {
  std::error_code ec;
  fs::directory_iterator fds("/proc/self/fd", ec);
  if (ec) return std::nullopt;
  for (const auto& e : fds) {
    struct stat st {};
    if (::stat(e.path().c_str(), &st) != 0 || !(infoOf(st).id == id)) continue;
    std::ifstream info("/proc/self/fdinfo/" + e.path().filename().string());
    for (std::string line; std::getline(info, line);)
      if (line.rfind("lock:", 0) == 0 && line.find("FLOCK") != std::string::npos &&
          line.find("WRITE") != std::string::npos)
        return true;
  }
  return false;
}

}  // namespace

// A flock on the folder. The kernel ties it to one open description, so a
// second attempt from this process (the engine inside the front end) finds
// it held too: /proc/self tells whose it is.
FolderLockHandle::State FolderLockHandle::tryLock(const std::string& dir, std::string& error) {
  release();
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    error = errorText(errno);
    if (fd >= 0) ::close(fd);
    return State::Failed;
  }
  int rc;
  do rc = ::flock(fd, LOCK_EX | LOCK_NB);
  while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    handle_ = fd;
    return State::Held;
  }
  const int err = errno;
  ::close(fd);
  // EWOULDBLOCK: another open description holds it, perhaps this process's
  // own. Anything else (a file system without locks): no lock to be had.
  if (err != EWOULDBLOCK) {
    error = errorText(err);
    return State::Unsupported;
  }
  if (const std::optional<bool> own = lockedByThisProcess(infoOf(st).id))
    return *own ? State::HeldByThisProcess : State::Busy;
  return State::Undecided;
}

void FolderLockHandle::release() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));  // closing the only descriptor releases the lock
  handle_ = -1;
}

void* allocateZeroedPages(std::size_t bytes) {
  void* m = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return m == MAP_FAILED ? nullptr : m;
}

void freeZeroedPages(void* p, std::size_t bytes) {
  if (p != nullptr) ::munmap(p, bytes);
}

std::tm localTime(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

double monotonicSeconds() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

static_assert(sizeof(std::fenv_t) <= 64, "FloatingPointScope keeps a fenv_t");

FloatingPointScope::FloatingPointScope() {
  std::fegetenv(reinterpret_cast<std::fenv_t*>(saved_));
  std::fesetenv(FE_DFL_ENV);
}

FloatingPointScope::~FloatingPointScope() { std::fesetenv(reinterpret_cast<const std::fenv_t*>(saved_)); }

// libkelmo.so is linked with -z nodelete: a dlclose leaves it mapped.
void keepLibraryLoaded() {}

}  // namespace kelmo::platform

#endif  // !_WIN32
