// What the engine asks of the operating system, in one place: paths, what a
// file is and who it is, opening files, removing them, the run folder's
// lock, zeroed pages, the clocks, the floating-point environment and the
// library's residence in the process. posix.cpp and windows.cpp are the
// two sides; the build takes one. Nothing else under src/ looks at the
// system's headers or at which system it runs on.
//
// Paths are UTF-8 text everywhere in the engine (Names.dat, the command
// line, messages). On Windows they are turned into wide-character paths
// here (a text that is not valid UTF-8 is taken in the system's ANSI code
// page) and every file is opened through the wide-character API, shared
// with other processes for reading, writing and deleting, so that a front
// end can read the reports and write the cancel file while a run goes on;
// an open that meets a sharing clash waits for it a few seconds before it
// fails. Text files written on Windows end their lines in CR LF.
//
// Plain system calls: no run context, no output, no state. Errors are
// errno values (Windows' own errors are mapped to them), so that messages
// read the same on both systems.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

namespace kelmo::platform {

// --- Paths ------------------------------------------------------------------

// The system's path for a UTF-8 path, and back.
std::filesystem::path nativePath(const std::string& path);
std::string pathText(const std::filesystem::path& p);

// `path` made absolute against the current folder and lexically normal
// ("." and ".." resolved by name; on Windows with '\' separators, a server's
// path \\server\share kept as one).
std::string absolutePath(const std::string& path);

// A separator of folder names: '/', and on Windows '\' too.
bool isPathSeparator(char c);

// An absolute path: '/...' on POSIX; a drive letter with a separator or a
// UNC path (\\server\share, //server/share) on Windows.
bool isAbsolutePath(const std::string& path);

// Two resolved paths that name one place: equal text on POSIX; on Windows
// equal but for the letter case and the kind of separator, as Windows'
// file systems compare names.
bool samePathText(const std::string& a, const std::string& b);

// A name that Windows opens as a device whatever the folder: CON, PRN, AUX,
// NUL, COM1-COM9, LPT1-LPT9, in any letter case and with any extension.
// Always false on POSIX, where a device has a path of its own (/dev/...).
bool isReservedDeviceName(const std::string& fileName);

// --- What a file is ---------------------------------------------------------

enum class FileKind { Missing, Regular, Directory, Device, Pipe, Socket, Link, Other };

// The identity of a file: device and inode on POSIX, the volume serial
// number and the file index on Windows.
struct FileId {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  bool operator==(const FileId&) const = default;
};

struct FileInfo {
  FileKind kind = FileKind::Missing;
  int error = 0;               // errno of a failed look (ENOENT: nothing there)
  FileId id;                   // when asked for (always on POSIX); all zero when unknown
  std::uint64_t links = 0;     // hard links of the file
  bool readOnly = false;       // a regular file whose permission bits (POSIX) or
                               // read-only attribute (Windows) allow no writing

  static FileInfo missing(int err) {
    FileInfo f;
    f.error = err;
    return f;
  }
};

// Why a file with `readOnly` set is not written, in the system's own words:
// its permission bits (POSIX), its read-only attribute (Windows).
extern const char kWriteProtectedText[];

// What is at `path`: through symbolic links (and Windows' reparse points)
// when `follow`, otherwise the name itself (Link for a symbolic link or a
// junction). Missing, with the errno in `error`, when nothing can be found.
// The identity is read only when `identity` is set: on Windows it costs a
// query of the volume, which other looks need not pay.
FileInfo fileInfo(const std::string& path, bool follow, bool identity = false);

// --- Files ------------------------------------------------------------------

// fopen(path, mode) for "r", "rb", "w", "wb", "r+b", "a": on Windows through
// the wide-character API and shared (see above). Null with errno set.
std::FILE* openFile(const std::string& path, const char* mode);

// Opens `path` for reading in binary mode only when it is a regular file,
// without waiting on a pipe first (opening a pipe for reading would wait for
// a writer); the file looked at is the one read. Null otherwise, with
// `notRegular` set when something other than a regular file is there and
// errno set when the open failed.
std::FILE* openRegularForReading(const std::string& path, bool& notRegular);

// Opens `path` for writing from its start in binary mode (created when
// missing) only when it is a regular file, without waiting on a pipe (a
// pipe without a reader would hold the open); the file looked at is the one
// emptied and written. Null otherwise, as openRegularForReading.
std::FILE* openRegularForWriting(const std::string& path, bool& notRegular);

// Removes the name `path` (a file or a symbolic link, never a folder).
// 0, or the errno of the failure (ENOENT when nothing was there).
int removeFile(const std::string& path);

// The text of an errno value.
std::string errorText(int err);

// --- The run folder's lock --------------------------------------------------

// An exclusive lock on a folder, held by one process at a time: a second
// attempt does not wait. `tryLock` tells whether the folder was free (and is
// now held by this handle), held by this same process (the front end that
// runs the engine in its own process), held by another process, or cannot
// be locked (Failed: the folder cannot be opened; Unsupported: no locks
// there; Undecided: held, by whom cannot be told).
class FolderLockHandle {
 public:
  enum class State { Held, HeldByThisProcess, Busy, Undecided, Unsupported, Failed };
  FolderLockHandle() = default;
  ~FolderLockHandle() { release(); }
  FolderLockHandle(const FolderLockHandle&) = delete;
  FolderLockHandle& operator=(const FolderLockHandle&) = delete;

  // `error` gets the reason of Failed and Unsupported.
  State tryLock(const std::string& dir, std::string& error);
  void release();

 private:
  std::intptr_t handle_ = -1;  // the held lock (a descriptor or a kernel object)
  std::intptr_t marker_ = -1;  // Windows: the mark of the holding process
};

// --- Memory and time --------------------------------------------------------

// `bytes` of fresh pages straight from the system, zero until written and
// paid for only when touched; null when the system has none. Given back whole
// with freeZeroedPages.
void* allocateZeroedPages(std::size_t bytes);
void freeZeroedPages(void* p, std::size_t bytes);

// The local calendar time of `t`.
std::tm localTime(std::time_t t);

// Seconds on a monotonic clock with sub-microsecond ticks (CLOCK_MONOTONIC;
// QueryPerformanceCounter on Windows), from an arbitrary origin: for
// intervals only.
double monotonicSeconds();

// --- The host's process -----------------------------------------------------

// The floating-point environment of the calling thread, saved when the scope
// begins and given back, flags and all, when it ends; in between the thread
// computes in the default one: every exception masked, no flag raised,
// rounding to nearest, no flush of denormals to zero, and on 32-bit x86 the
// x87 unit at 53-bit precision on Windows (the system's default there) and
// 64-bit on Linux. A host's traps or rounding mode thus neither reach a
// run nor are changed by it. Scopes nest; one belongs to one thread.
class FloatingPointScope {
 public:
  FloatingPointScope();
  ~FloatingPointScope();
  FloatingPointScope(const FloatingPointScope&) = delete;
  FloatingPointScope& operator=(const FloatingPointScope&) = delete;

 private:
  alignas(16) unsigned char saved_[64];
};

// Keeps the engine's library loaded for the rest of the process, whatever
// the host unloads later: the threads of its OpenMP runtime outlive a run and
// would be left waiting in unmapped code. On POSIX the shared library is
// linked for this (-z nodelete) and the call does nothing; on Windows the DLL
// pins itself. Called by the entry point; cheap after the first call.
void keepLibraryLoaded();

}  // namespace kelmo::platform
