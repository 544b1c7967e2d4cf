// What the tests ask of the operating system, on POSIX and on Windows: a
// fresh temporary folder, a program run with its output in files, the
// quoting of its arguments, the line ends of a report, and whether a POSIX
// device file is there to be used.
//
// The POSIX side is what the tests did before they were built for Windows
// as well: mkdtemp, and the shell (std::system) to run a program. On Windows
// a program is started with CreateProcessW, without a shell, and a test of
// behaviour that only POSIX has (named pipes, device files, symbolic links,
// permission bits for another user, signals) is skipped with the reason.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// The 16-bit pointer keywords, empty macros of windef.h, would take the
// names of the tests' variables.
#undef far
#undef near

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#else
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

// Skips the test on Windows: the behaviour it checks is POSIX's alone.
// `why` is a string literal ("named pipes").
#ifdef _WIN32
#define KELMO_POSIX_ONLY(why) GTEST_SKIP() << "POSIX only: " why
#else
#define KELMO_POSIX_ONLY(why) static_cast<void>(0)
#endif

namespace kelmo::test {

#ifdef _WIN32
inline constexpr bool kWindows = true;
#else
inline constexpr bool kWindows = false;
#endif

// A new, empty folder in the system's temporary folder whose name begins
// with `prefix` ("kelmo-test-"); an empty path when none can be made.
inline std::filesystem::path makeTempDir(const std::string& prefix) {
#ifdef _WIN32
  // A unique name from the process, a counter and the clock, made with a
  // create that fails when the name is taken.
  static std::atomic<unsigned> counter{0};
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) return {};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto tick = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    char name[64];
    std::snprintf(name, sizeof name, "%lx-%x-%llx", static_cast<unsigned long>(GetCurrentProcessId()),
                  counter.fetch_add(1), tick & 0xffffffULL);
    const std::filesystem::path dir = base / (prefix + name);
    if (std::filesystem::create_directory(dir, ec)) return dir;
  }
  return {};
#else
  std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
  if (mkdtemp(tmpl.data()) == nullptr) return {};
  return tmpl;
#endif
}

// One word of a command line, as the program's start-up code splits it:
// the shell's quoting on POSIX ('...'), the C runtime's on Windows ("...").
inline std::string quoteArg(const std::string& s) {
#ifdef _WIN32
  std::string q = "\"";
  std::size_t backslashes = 0;
  for (char ch : s) {
    if (ch == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are literal unless a quote follows them.
    q.append(ch == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    q += ch;
  }
  q.append(2 * backslashes, '\\');
  return q + "\"";
#else
  std::string q = "'";
  for (char ch : s) q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return q + "'";
#endif
}

// The exit status of a command run by std::system; -1 when it did not end
// by exiting. (Windows' std::system gives the exit status itself.)
inline int shellStatus(int rc) {
#ifdef _WIN32
  return rc;
#else
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
#endif
}

#ifdef _WIN32
// UTF-8 text as Windows' wide characters.
inline std::wstring wideText(const std::string& s) {
  if (s.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}

// A file handle that a child process inherits: `path` written anew, or the
// null device for reading when `path` is empty.
inline HANDLE inheritedFile(const std::filesystem::path& path) {
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  if (path.empty())
    return CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_EXISTING, 0, nullptr);
  return CreateFileW(path.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     &sa, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Starts `commandLine` with the given standard handles (inherited) in folder
// `cwd` (the current one when empty); the process handle, or null.
inline HANDLE startProcess(const std::string& commandLine, const std::filesystem::path& cwd, HANDLE in, HANDLE out,
                           HANDLE err) {
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = in;
  si.hStdOutput = out;
  si.hStdError = err;
  PROCESS_INFORMATION pi{};
  std::wstring cmd = wideText(commandLine);
  const std::wstring dir = cwd.empty() ? std::wstring() : cwd.wstring();
  if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, dir.empty() ? nullptr : dir.c_str(),
                      &si, &pi))
    return nullptr;
  CloseHandle(pi.hThread);
  return pi.hProcess;
}

// The program's path with Windows' separators, quoted as the first word.
inline std::string programWord(const std::string& program) {
  std::string p = program;
  for (char& ch : p)
    if (ch == '/') ch = '\\';
  return quoteArg(p);
}
#endif

// The exit status of a program that ran `args` (a command-line text, its
// words quoted with quoteArg) in folder `cwd` (the current one when empty),
// its standard output and error written into files; -1 when it did not end
// by exiting. With a time limit, a run still going after it is killed
// (status 137), so that a program that waits on a file fails the test
// instead of hanging it. POSIX: through the shell; Windows: started as it is.
inline int runProgram(const std::string& program, const std::string& args, const std::filesystem::path& cwd,
                      const std::filesystem::path& outFile, const std::filesystem::path& errFile,
                      int limitSeconds = 0) {
#ifdef _WIN32
  HANDLE in = inheritedFile({}), out = inheritedFile(outFile), err = inheritedFile(errFile);
  HANDLE proc = nullptr;
  if (in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE)
    proc = startProcess(programWord(program) + " " + args, cwd, in, out, err);
  for (HANDLE h : {in, out, err})
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  if (proc == nullptr) return -1;
  if (WaitForSingleObject(proc, limitSeconds > 0 ? static_cast<DWORD>(limitSeconds) * 1000 : INFINITE) !=
      WAIT_OBJECT_0) {
    TerminateProcess(proc, 137);
    WaitForSingleObject(proc, INFINITE);
  }
  DWORD code = 0;
  const bool got = GetExitCodeProcess(proc, &code);
  CloseHandle(proc);
  return got ? static_cast<int>(code) : -1;
#else
  const std::string limit = limitSeconds > 0 ? "timeout -s KILL " + std::to_string(limitSeconds) + " " : "";
  const std::string cd = cwd.empty() ? std::string() : "cd " + quoteArg(cwd.string()) + " && ";
  const std::string cmd = cd + limit + quoteArg(program) + " " + args + " >" + quoteArg(outFile.string()) + " 2>" +
                          quoteArg(errFile.string());
  return shellStatus(std::system(cmd.c_str()));
#endif
}

// The text of a report with LF line ends: on Windows the engine ends every
// line of a text file in CR LF, and a CR before an LF is dropped here; on
// POSIX the text is left exactly as it is, so that a stray CR still fails.
inline std::string lfText(std::string text) {
#ifdef _WIN32
  std::string out;
  out.reserve(text.size());
  for (std::size_t k = 0; k < text.size(); ++k)
    if (!(text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n')) out += text[k];
  return out;
#else
  return text;
#endif
}

// A POSIX device file (/dev/full, /dev/null, /dev/zero) to use in a test:
// there is none on Windows, whatever a path "/dev/..." finds there.
inline bool haveDevice(const char* path) {
#ifdef _WIN32
  static_cast<void>(path);
  return false;
#else
  return std::filesystem::exists(path);
#endif
}

// The number of names (hard links) of the file at `path`; 0 when it cannot
// be looked at.
inline std::uint64_t linkCount(const std::filesystem::path& path) {
#ifdef _WIN32
  HANDLE h = CreateFileW(path.wstring().c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 0;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool got = GetFileInformationByHandle(h, &info);
  CloseHandle(h);
  return got ? info.nNumberOfLinks : 0;
#else
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return st.st_nlink;
#endif
}

// A named pipe (FIFO) at `path`: 0, or -1 with errno set. Windows has none
// (a test of them is skipped there first).
inline int makeFifo(const std::filesystem::path& path) {
#ifdef _WIN32
  static_cast<void>(path);
  errno = ENOSYS;
  return -1;
#else
  return ::mkfifo(path.c_str(), 0600);
#endif
}

}  // namespace kelmo::test
