// What a run may write, and how it writes it: a run writes only files of its
// own. The engine (run files, cap model) and the front end (Names.dat, the
// cancel file) share these rules:
//
// - a file the run writes is never a file it reads, and no two of its files
//   are one (sameFile: the same device and inode through links, or the same
//   resolved path when one does not exist yet);
// - a regular file whose permission bits allow no writing is neither
//   replaced nor deleted, for root as for anyone (writeProtected): the
//   protection means the same to every user;
// - a regular file with other hard links is unlinked before it is written
//   (replaceShared), so the other names (a linked copy of the folder, a
//   backup snapshot) keep their content;
// - one run a folder (FolderLock).
//
// Plain system calls on paths, through the platform layer; no run context,
// no output.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace kelmo::ownfiles {

// Device and inode, or on Windows the volume serial number and file index.
using FileId = platform::FileId;

// The file at `path`, through links; nothing when there is none.
std::optional<FileId> fileId(const std::string& path);

// `path` made absolute and lexically normal, with every link on it followed
// to the path it finally names, through a chain of links, whether or not a
// file is there yet: a link to a missing file names that file.
std::string resolvedPath(const std::string& path);

// The path of the name itself: absolute, its folder resolved, its last
// component kept even when it is a link.
std::string namePath(const std::string& path);

// The same file: one identity through links, or, when either does not
// exist, one resolved path (so a link and the missing file it names are one
// file; on Windows in any letter case). Empty paths are never the same
// file.
bool sameFile(const std::string& a, const std::string& b);

// A character or block device (Names.dat may name /dev/null, or NUL on
// Windows, several times: it keeps nothing, so it is nobody's file).
bool isDevice(const std::string& path);

// A regular file (through links) whose permission bits (Windows: its
// read-only attribute) allow no writing.
bool writeProtected(const std::string& path);
// Why such a file is refused, in the system's words.
inline constexpr const char* kWriteProtected = platform::kWriteProtectedText;

// Before a file is written from its start: a regular file (the name itself,
// not a link) with other hard links is unlinked, so that the open creates a
// new file. Returns 0, or the errno of a failed unlink.
int replaceShared(const std::string& path);

// The text of an errno value, kept before any later call can change errno.
std::string errorText(int err);

// A file of a run: where it is, how messages name it, and what the run does
// with it. A removed file is one the run deletes at its start, if present,
// and may write later. A cancel file is one the run reads and another
// process writes into while the run goes on (the front end on Ctrl-C, the
// user): it must be no other file of the run.
struct OwnFile {
  enum class Use { Read, Write, Remove, Cancel };
  std::string path;
  std::string name;  // e.g. "results report 'g.res' (record 7 of Names.dat)"
  Use use;
};

// Why a run cannot write its files.
struct FileRefusal {
  enum class Kind { Conflict, Protected };
  Kind kind;
  std::string message;
};

// The first of the run's files that is not its own to write or remove: a
// written file that is a read file or the cancel file, two written files
// that are one (the same resolved path), a cancel file that is a file the
// run reads (cancelRefusal), a protected file under a written name, or a
// protected regular file under a removed name that is neither read nor
// written by the run. Devices are nobody's files and pass. Nothing when all
// are the run's own.
std::optional<FileRefusal> firstRefusal(const std::vector<OwnFile>& files);

// The first cancel file that is another file of the run: one it reads, one
// it writes, or another cancel file. A stop request written into it would
// overwrite that file.
std::optional<FileRefusal> cancelRefusal(const std::vector<OwnFile>& files);

// An exclusive lock on a run folder, held from construction to destruction;
// trying does not wait. A second run into the folder finds it busy(). The
// engine that the front end runs in its own process finds the folder locked
// by its own process: such a lock counts as this run's (on Linux the kernel
// lists a flock with the descriptor under /proc/self; on Windows the holder
// marks its process, see platform.h). Where the lock cannot hold, the run
// goes on unlocked:
// - the folder cannot be opened for reading (failed(), error() says why);
// - the file system gives no locks (unsupported());
// - the folder is locked but this process cannot look at its descriptors
//   (/proc/self unreadable), so it cannot tell its own lock from another's
//   (undecided()): the engine takes it for its own, the front end, which
//   holds no lock of its own at that point, for another run's.
class FolderLock {
 public:
  explicit FolderLock(const std::string& dir);
  ~FolderLock() = default;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Another process holds the folder.
  bool busy() const { return state_ == State::Busy; }
  // The folder is held, by this process or another: nothing tells which.
  bool undecided() const { return state_ == State::Undecided; }
  // The folder could not be opened to be locked; `error()` says why.
  bool failed() const { return state_ == State::Failed; }
  // The file system gives no locks; `error()` says why.
  bool unsupported() const { return state_ == State::Unsupported; }
  const std::string& error() const { return error_; }

 private:
  enum class State { Held, Shared, Busy, Undecided, Unsupported, Failed };
  State state_ = State::Unsupported;
  platform::FolderLockHandle lock_;
  std::string error_;
};

}  // namespace kelmo::ownfiles
