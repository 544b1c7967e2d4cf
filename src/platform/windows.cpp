// The Windows side of the platform layer.
#ifdef _WIN32

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstring>
#include <cwchar>
#include <string_view>

#include "platform/platform.h"

namespace kelmo::platform {

namespace fs = std::filesystem;

namespace {

// UTF-8 when the text is valid UTF-8, the ANSI code page otherwise.
std::wstring wide(const std::string& s) {
  if (s.empty()) return std::wstring();
  const int n = static_cast<int>(s.size());
  UINT page = CP_UTF8;
  int len = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, s.data(), n, nullptr, 0);
  if (len <= 0) {
    page = CP_ACP;
    len = MultiByteToWideChar(page, 0, s.data(), n, nullptr, 0);
    if (len <= 0) return std::wstring(s.begin(), s.end());
  }
  std::wstring w(static_cast<std::size_t>(len), L'\0');
  MultiByteToWideChar(page, page == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0, s.data(), n, w.data(), len);
  return w;
}

std::string utf8(const std::wstring& w) {
  if (w.empty()) return std::string();
  const int n = static_cast<int>(w.size());
  const int len = WideCharToMultiByte(CP_UTF8, 0, w.data(), n, nullptr, 0, nullptr, nullptr);
  if (len <= 0) return std::string();
  std::string s(static_cast<std::size_t>(len), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), n, s.data(), len, nullptr, nullptr);
  return s;
}

// Windows' errors as errno values, so that messages read as on POSIX.
int errnoOf(DWORD e) {
  switch (e) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_BAD_PATHNAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_PRIVILEGE_NOT_HELD:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    default:
      return EIO;
  }
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A handle that another process holds without sharing is waited for this
// long (a front end or a viewer reading a report as the run rewrites it).
constexpr int kSharingRetries = 50;
constexpr DWORD kSharingWaitMs = 100;

HANDLE openHandle(const std::wstring& path, DWORD access, DWORD disposition, DWORD flags) {
  for (int attempt = 0;; ++attempt) {
    HANDLE h = CreateFileW(path.c_str(), access, kShareAll, nullptr, disposition, flags, nullptr);
    if (h != INVALID_HANDLE_VALUE) return h;
    const DWORD e = GetLastError();
    if ((e != ERROR_SHARING_VIOLATION && e != ERROR_LOCK_VIOLATION) || attempt >= kSharingRetries) {
      SetLastError(e);
      return INVALID_HANDLE_VALUE;
    }
    Sleep(kSharingWaitMs);
  }
}

std::string_view lastComponent(std::string_view path) {
  const std::size_t cut = path.find_last_of("/\\:");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// A handle as a C stream; the handle is closed with the stream.
std::FILE* streamOf(HANDLE h, int osFlags, const char* mode) {
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), osFlags);
  if (fd < 0) {
    CloseHandle(h);
    errno = EMFILE;
    return nullptr;
  }
  std::FILE* f = _fdopen(fd, mode);
  if (f == nullptr) {
    const int err = errno;
    _close(fd);
    errno = err;
  }
  return f;
}

// An open handle of a file on a disk, not a folder.
bool regularFile(HANDLE h) {
  FILE_BASIC_INFO basic{};
  return GetFileType(h) == FILE_TYPE_DISK &&
         GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic) &&
         !(basic.FileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

fs::path nativePath(const std::string& path) { return fs::path(wide(path)); }

std::string pathText(const fs::path& p) { return utf8(p.wstring()); }

std::string absolutePath(const std::string& path) {
  const std::wstring w = wide(path);
  const DWORD n = GetFullPathNameW(w.c_str(), 0, nullptr, nullptr);
  if (n == 0) return pathText(fs::path(w).lexically_normal());
  std::wstring full(n, L'\0');
  const DWORD got = GetFullPathNameW(w.c_str(), n, full.data(), nullptr);
  if (got == 0 || got >= n) return pathText(fs::path(w).lexically_normal());
  full.resize(got);
  return utf8(full);
}

bool isPathSeparator(char c) { return c == '/' || c == '\\'; }

bool isAbsolutePath(const std::string& path) {
  // A drive letter (C:\, C:/ and the drive-relative C:x, which names no
  // place under the run folder either), or a path from the root of the
  // current drive or of a server (\x, \\server\share).
  if (path.empty()) return false;
  if (isPathSeparator(path[0])) return true;
  const unsigned char d = static_cast<unsigned char>(path[0]);
  return path.size() >= 2 && path[1] == ':' && ((d >= 'A' && d <= 'Z') || (d >= 'a' && d <= 'z'));
}

bool samePathText(const std::string& a, const std::string& b) {
  std::wstring wa = wide(a), wb = wide(b);
  for (std::wstring* w : {&wa, &wb})
    for (wchar_t& c : *w)
      if (c == L'/') c = L'\\';
  return CompareStringOrdinal(wa.data(), static_cast<int>(wa.size()), wb.data(), static_cast<int>(wb.size()), TRUE) ==
         CSTR_EQUAL;
}

bool isReservedDeviceName(const std::string& fileName) {
  std::string_view name = lastComponent(fileName);
  name = name.substr(0, name.find('.'));
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  std::string up;
  for (char c : name) up += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  if (up == "CON" || up == "PRN" || up == "AUX" || up == "NUL" || up == "CONIN$" || up == "CONOUT$") return true;
  return up.size() == 4 && (up.compare(0, 3, "COM") == 0 || up.compare(0, 3, "LPT") == 0) && up[3] >= '1' &&
         up[3] <= '9';
}

extern const char kWriteProtectedText[] = "write-protected (its read-only attribute is set)";

FileInfo fileInfo(const std::string& path, bool follow, bool identity) {
  if (path.empty()) return FileInfo::missing(ENOENT);
  FileInfo f;
  // Windows opens these names as the device in any folder.
  if (isReservedDeviceName(path)) {
    f.kind = FileKind::Device;
    f.links = 1;
    return f;
  }
  const std::wstring w = wide(path);
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  HANDLE h = CreateFileW(w.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING, flags, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const int err = errnoOf(GetLastError());
    // A file that cannot be opened may still show its attributes (its
    // identity stays unknown: all zero).
    WIN32_FILE_ATTRIBUTE_DATA a{};
    if (err == ENOENT || !GetFileAttributesExW(w.c_str(), GetFileExInfoStandard, &a)) return FileInfo::missing(err);
    f.kind = (a.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && !follow ? FileKind::Link
             : (a.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)              ? FileKind::Directory
                                                                            : FileKind::Regular;
    f.links = 1;
    f.readOnly = f.kind == FileKind::Regular && (a.dwFileAttributes & FILE_ATTRIBUTE_READONLY);
    return f;
  }
  const DWORD type = GetFileType(h);
  BY_HANDLE_FILE_INFORMATION bh{};
  FILE_BASIC_INFO basic{};
  FILE_STANDARD_INFO standard{};
  if (type == FILE_TYPE_CHAR) {
    f.kind = FileKind::Device;
  } else if (type == FILE_TYPE_PIPE) {
    f.kind = FileKind::Pipe;
  } else if (!identity && GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic) &&
             GetFileInformationByHandleEx(h, FileStandardInfo, &standard, sizeof standard)) {
    f.kind = (basic.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && !follow ? FileKind::Link
             : (basic.FileAttributes & FILE_ATTRIBUTE_DIRECTORY)              ? FileKind::Directory
                                                                              : FileKind::Regular;
    f.links = standard.NumberOfLinks;
    f.readOnly = f.kind == FileKind::Regular && (basic.FileAttributes & FILE_ATTRIBUTE_READONLY);
  } else if (GetFileInformationByHandle(h, &bh)) {
    f.kind = (bh.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && !follow ? FileKind::Link
             : (bh.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)              ? FileKind::Directory
                                                                             : FileKind::Regular;
    f.id = FileId{bh.dwVolumeSerialNumber, (static_cast<std::uint64_t>(bh.nFileIndexHigh) << 32) | bh.nFileIndexLow};
    f.links = bh.nNumberOfLinks;
    f.readOnly = f.kind == FileKind::Regular && (bh.dwFileAttributes & FILE_ATTRIBUTE_READONLY);
  } else {
    f.kind = FileKind::Other;
  }
  if (f.links == 0) f.links = 1;
  CloseHandle(h);
  return f;
}

std::FILE* openFile(const std::string& path, const char* mode) {
  const std::string_view m(mode);
  const bool binary = m.find('b') != std::string_view::npos;
  const bool plus = m.find('+') != std::string_view::npos;
  DWORD access = 0, disposition = 0;
  int osFlags = binary ? _O_BINARY : _O_TEXT;
  switch (m.empty() ? 'r' : m[0]) {
    case 'w':
      access = GENERIC_WRITE | (plus ? GENERIC_READ : 0);
      disposition = CREATE_ALWAYS;
      osFlags |= plus ? _O_RDWR : _O_WRONLY;
      break;
    case 'a':
      access = FILE_APPEND_DATA | (plus ? GENERIC_READ : 0);
      disposition = OPEN_ALWAYS;
      osFlags |= _O_APPEND | (plus ? _O_RDWR : _O_WRONLY);
      break;
    default:
      access = GENERIC_READ | (plus ? GENERIC_WRITE : 0);
      disposition = OPEN_EXISTING;
      osFlags |= plus ? _O_RDWR : _O_RDONLY;
      break;
  }
  HANDLE h = openHandle(wide(path), access, disposition, FILE_ATTRIBUTE_NORMAL);
  if (h == INVALID_HANDLE_VALUE && disposition == CREATE_ALWAYS && GetLastError() != ERROR_SHARING_VIOLATION) {
    // A device takes no truncation: open it as it is.
    if (fileInfo(path, true).kind == FileKind::Device)
      h = openHandle(wide(path), access, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
  }
  if (h == INVALID_HANDLE_VALUE) {
    errno = errnoOf(GetLastError());
    return nullptr;
  }
  return streamOf(h, osFlags, mode);
}

std::FILE* openRegularForReading(const std::string& path, bool& notRegular) {
  notRegular = false;
  if (isReservedDeviceName(path)) {
    notRegular = true;
    return nullptr;
  }
  HANDLE h = openHandle(wide(path), GENERIC_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  if (h == INVALID_HANDLE_VALUE) {
    errno = errnoOf(GetLastError());
    return nullptr;
  }
  if (!regularFile(h)) {
    notRegular = true;
    CloseHandle(h);
    return nullptr;
  }
  return streamOf(h, _O_RDONLY | _O_BINARY, "rb");
}

std::FILE* openRegularForWriting(const std::string& path, bool& notRegular) {
  notRegular = false;
  if (isReservedDeviceName(path)) {
    notRegular = true;
    return nullptr;
  }
  HANDLE h = openHandle(wide(path), GENERIC_WRITE, OPEN_ALWAYS, FILE_FLAG_BACKUP_SEMANTICS);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD e = GetLastError();
    notRegular = fileInfo(path, true).kind == FileKind::Directory;
    errno = errnoOf(e);
    return nullptr;
  }
  if (!regularFile(h)) {
    notRegular = true;
    CloseHandle(h);
    return nullptr;
  }
  if (!SetEndOfFile(h)) {
    errno = errnoOf(GetLastError());
    CloseHandle(h);
    return nullptr;
  }
  return streamOf(h, _O_WRONLY | _O_BINARY, "wb");
}

int removeFile(const std::string& path) {
  const std::wstring w = wide(path);
  for (int attempt = 0;; ++attempt) {
    if (DeleteFileW(w.c_str())) return 0;
    const DWORD e = GetLastError();
    if (e != ERROR_SHARING_VIOLATION || attempt >= kSharingRetries) return errnoOf(e);
    Sleep(kSharingWaitMs);
  }
}

std::string errorText(int err) { return err != 0 ? std::strerror(err) : "unknown error"; }

namespace {

std::wstring hex(std::uint64_t v) {
  wchar_t buf[17];
  std::swprintf(buf, 17, L"%016llx", static_cast<unsigned long long>(v));
  return buf;
}

}  // namespace

// A named semaphore of one count per folder (named by the folder's
// identity, so every spelling of the folder meets it): the holder takes the
// count, a second attempt finds none and does not wait. The holder also
// makes a named event that carries its process number, so that the engine
// inside the front end's process can tell the front end's lock from
// another run's. Both go with the holder's process.
FolderLockHandle::State FolderLockHandle::tryLock(const std::string& dir, std::string& error) {
  release();
  const FileInfo f = fileInfo(dir.empty() ? "." : dir, true, true);
  if (f.kind != FileKind::Directory || f.id == FileId{}) {
    error = errorText(f.kind == FileKind::Missing ? f.error : f.kind == FileKind::Directory ? EACCES : ENOTDIR);
    return State::Failed;
  }
  const std::wstring name = L"kelmo-run-folder-" + hex(f.id.volume) + L"-" + hex(f.id.index);
  std::wstring prefix = L"Global\\";
  HANDLE s = CreateSemaphoreW(nullptr, 1, 1, (prefix + name).c_str());
  if (s == nullptr && GetLastError() == ERROR_ACCESS_DENIED) {
    prefix = L"Local\\";
    s = CreateSemaphoreW(nullptr, 1, 1, (prefix + name).c_str());
  }
  if (s == nullptr) {
    error = errorText(errnoOf(GetLastError()));
    return State::Unsupported;
  }
  const std::wstring mark = prefix + name + L"-process-" + hex(GetCurrentProcessId());
  if (WaitForSingleObject(s, 0) == WAIT_OBJECT_0) {
    handle_ = reinterpret_cast<std::intptr_t>(s);
    HANDLE e = CreateEventW(nullptr, TRUE, FALSE, mark.c_str());
    marker_ = e != nullptr ? reinterpret_cast<std::intptr_t>(e) : -1;
    return State::Held;
  }
  CloseHandle(s);
  HANDLE e = OpenEventW(SYNCHRONIZE, FALSE, mark.c_str());
  if (e != nullptr) {
    CloseHandle(e);
    return State::HeldByThisProcess;
  }
  return State::Busy;
}

void FolderLockHandle::release() {
  if (marker_ != -1) CloseHandle(reinterpret_cast<HANDLE>(marker_));
  if (handle_ != -1) {
    HANDLE s = reinterpret_cast<HANDLE>(handle_);
    ReleaseSemaphore(s, 1, nullptr);
    CloseHandle(s);
  }
  marker_ = handle_ = -1;
}

void* allocateZeroedPages(std::size_t bytes) {
  return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void freeZeroedPages(void* p, std::size_t) {
  if (p != nullptr) VirtualFree(p, 0, MEM_RELEASE);
}

std::tm localTime(std::time_t t) {
  std::tm tm{};
  localtime_s(&tm, &t);
  return tm;
}

double monotonicSeconds() {
  static const double tick = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);  // never fails since Windows XP
    return 1.0 / static_cast<double>(f.QuadPart);
  }();
  LARGE_INTEGER n;
  QueryPerformanceCounter(&n);
  return static_cast<double>(n.QuadPart) * tick;
}

// Both builds are x86: the x87 unit's environment (control, status and tag
// words: fnstenv's 28 bytes) and the SSE unit's MXCSR. The C runtime's
// fenv functions are not used: msvcrt's older ones see the x87 unit only.
namespace {

struct X86FpState {
  unsigned char x87[28];
  std::uint32_t mxcsr;
};

// Windows' default: exceptions masked, 53-bit precision, round to nearest;
// MXCSR all masked, no flags, round to nearest, no FTZ or DAZ.
constexpr std::uint16_t kX87Default = 0x027F;
constexpr std::uint32_t kMxcsrDefault = 0x1F80;

}  // namespace

static_assert(sizeof(X86FpState) <= 64, "FloatingPointScope keeps the x87 and SSE state");

FloatingPointScope::FloatingPointScope() {
  auto* s = reinterpret_cast<X86FpState*>(saved_);
  // fnstenv masks every x87 exception as a side effect: reloaded at once.
  __asm__ __volatile__("fnstenv %0" : "=m"(s->x87));
  __asm__ __volatile__("fldenv %0" : : "m"(s->x87));
  __asm__ __volatile__("stmxcsr %0" : "=m"(s->mxcsr));
  const std::uint16_t cw = kX87Default;
  const std::uint32_t csr = kMxcsrDefault;
  __asm__ __volatile__("fnclex\n\tfldcw %0" : : "m"(cw));
  __asm__ __volatile__("ldmxcsr %0" : : "m"(csr));
}

FloatingPointScope::~FloatingPointScope() {
  const auto* s = reinterpret_cast<const X86FpState*>(saved_);
  __asm__ __volatile__("fldenv %0" : : "m"(s->x87));
  __asm__ __volatile__("ldmxcsr %0" : : "m"(s->mxcsr));
}

// Pins the DLL: FreeLibrary then leaves it mapped for the process's life.
void keepLibraryLoaded() {
  static const bool pinned = [] {
    HMODULE self = nullptr;
    return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                              reinterpret_cast<LPCWSTR>(&keepLibraryLoaded), &self) != 0;
  }();
  static_cast<void>(pinned);
}

}  // namespace kelmo::platform

#endif  // _WIN32
