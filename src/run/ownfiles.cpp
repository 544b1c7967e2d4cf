#include "run/ownfiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

namespace kelmo::ownfiles {

namespace fs = std::filesystem;

std::optional<FileId> fileId(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileId{st.st_dev, st.st_ino};
}

namespace {

// The most links one path may pass through (the kernel's own limit): a
// longer chain is a loop, which no open gets through.
constexpr int kMaxLinks = 40;

}  // namespace

std::string resolvedPath(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(path), ec);
  if (ec) return fs::path(path).lexically_normal().string();
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    const fs::path name = p.filename();
    if (name.empty() || name == "." || name == "..") break;
    // The folder part as it is reached through its links, then the last
    // component: a link there is followed even when its target is missing.
    fs::path parent = fs::weakly_canonical(p.parent_path(), ec);
    if (ec) parent = p.parent_path().lexically_normal();
    p = parent / name;
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p.lexically_normal().string();
    const fs::path target = fs::read_symlink(p, ec);
    if (ec) return p.lexically_normal().string();
    p = target.is_absolute() ? target : parent / target;
  }
  fs::path q = fs::weakly_canonical(p, ec);
  if (ec) q = p;
  return q.lexically_normal().string();
}

std::string namePath(const std::string& path) {
  const fs::path p(path);
  if (!p.has_filename()) return resolvedPath(path);
  const fs::path parent = p.has_parent_path() ? p.parent_path() : fs::path(".");
  return (fs::path(resolvedPath(parent.string())) / p.filename()).lexically_normal().string();
}

bool sameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  const std::optional<FileId> ia = fileId(a), ib = fileId(b);
  if (ia && ib) return *ia == *ib;
  return resolvedPath(a) == resolvedPath(b);
}

bool isDevice(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode));
}

bool writeProtected(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

int replaceShared(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink < 2) return 0;
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return errno;
  return 0;
}

std::string errorText(int err) { return err != 0 ? std::strerror(err) : "unknown error"; }

namespace {

bool removedName(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<FileRefusal> refusal(FileRefusal::Kind kind, std::string message) {
  return FileRefusal{kind, std::move(message)};
}

// A file the refusals look at: named, and not a device (nobody's file).
bool checked(const OwnFile& f) { return !f.path.empty() && !isDevice(f.path); }

}  // namespace

std::optional<FileRefusal> cancelRefusal(const std::vector<OwnFile>& files) {
  using Use = OwnFile::Use;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const OwnFile& c = files[i];
    if (c.use != Use::Cancel || !checked(c)) continue;
    for (std::size_t j = 0; j < files.size(); ++j) {
      const OwnFile& o = files[j];
      if (j == i || o.use == Use::Remove || !checked(o) || !sameFile(c.path, o.path)) continue;
      return refusal(FileRefusal::Kind::Conflict,
                     "cannot use the " + c.name + " for stop requests: it is " +
                         (o.use == Use::Read ? "the " + o.name + ", which the run reads"
                                             : "also the " + o.name + ", which the run writes"));
    }
  }
  return std::nullopt;
}

std::optional<FileRefusal> firstRefusal(const std::vector<OwnFile>& files) {
  using Use = OwnFile::Use;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const OwnFile& w = files[i];
    if (w.use != Use::Write || !checked(w)) continue;
    for (const OwnFile& r : files)
      if ((r.use == Use::Read || r.use == Use::Cancel) && sameFile(w.path, r.path))
        return refusal(FileRefusal::Kind::Conflict,
                       "cannot write the " + w.name + ": it is the " + r.name + ", which the run reads");
    for (std::size_t j = 0; j < i; ++j)
      if (files[j].use == Use::Write && !files[j].path.empty() &&
          resolvedPath(files[j].path) == resolvedPath(w.path))
        return refusal(FileRefusal::Kind::Conflict, "cannot write the " + w.name + ": it is also the " + files[j].name);
  }
  if (auto r = cancelRefusal(files)) return r;
  for (const OwnFile& f : files) {
    if (f.path.empty() || f.use == Use::Read || f.use == Use::Cancel) continue;
    if (f.use == Use::Write && writeProtected(f.path))
      return refusal(FileRefusal::Kind::Protected, "cannot open the " + f.name + ": " + kWriteProtected);
    if (f.use != Use::Remove || !removedName(f.path) || !writeProtected(f.path)) continue;
    // A name that is also a file the run reads or writes is kept.
    bool kept = false;
    for (const OwnFile& o : files) kept = kept || (o.use != Use::Remove && sameFile(o.path, f.path));
    if (!kept)
      return refusal(FileRefusal::Kind::Protected, "cannot remove the earlier " + f.name + ": " + kWriteProtected);
  }
  return std::nullopt;
}

namespace {

// Whether one of this process's descriptors is of the folder `id` and
// holds a whole-file lock on it (the front end that runs the engine in its
// folder): the kernel lists the lock with the descriptor's open
// description. Nothing where the process cannot look at its descriptors.
std::optional<bool> lockedByThisProcess(const FileId& id) {
  std::error_code ec;
  fs::directory_iterator fds("/proc/self/fd", ec);
  if (ec) return std::nullopt;
  for (const auto& e : fds) {
    struct stat st {};
    if (::stat(e.path().c_str(), &st) != 0 || !(FileId{st.st_dev, st.st_ino} == id)) continue;
    std::ifstream info("/proc/self/fdinfo/" + e.path().filename().string());
    for (std::string line; std::getline(info, line);)
      if (line.rfind("lock:", 0) == 0 && line.find("FLOCK") != std::string::npos &&
          line.find("WRITE") != std::string::npos)
        return true;
  }
  return false;
}

}  // namespace

FolderLock::FolderLock(const std::string& dir) {
  fd_ = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) {
    error_ = errorText(errno);
    state_ = State::Failed;
    release();
    return;
  }
  int rc;
  do rc = ::flock(fd_, LOCK_EX | LOCK_NB);
  while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    state_ = State::Held;
    return;
  }
  // EWOULDBLOCK: another open description holds it, perhaps this process's
  // own. Anything else (a file system without locks): the run goes on as it
  // would without them.
  if (errno != EWOULDBLOCK) {
    error_ = errorText(errno);
    state_ = State::Unsupported;
  } else if (const std::optional<bool> own = lockedByThisProcess(FileId{st.st_dev, st.st_ino})) {
    state_ = *own ? State::Shared : State::Busy;
  } else {
    state_ = State::Undecided;
  }
  release();
}

void FolderLock::release() {
  if (fd_ >= 0) ::close(fd_);  // closing the only descriptor releases the lock
  fd_ = -1;
}

}  // namespace kelmo::ownfiles
