// What a host process may set for itself before it calls the engine, for
// the tests of the engine as a guest: the floating-point control of the
// calling thread (traps on, another rounding mode, as Delphi's runtime or a
// numeric library leaves them), and the library loaded at run time as a
// front end loads it. A decimal-comma locale: run/decimal_comma.h.
#pragma once

#include <cfenv>
#include <clocale>
#include <cstdint>
#include <filesystem>
#include <locale>
#include <string>

#include "support/portable.h"  // windows.h on Windows

#ifndef _WIN32
#include <dlfcn.h>
#endif

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#define KELMO_TEST_X86 1
#else
#define KELMO_TEST_X86 0
#endif

namespace kelmo::test {

// --- Floating point -----------------------------------------------------------

#if KELMO_TEST_X86
// The control state of the calling thread's two units, flags included.
struct FpControl {
  std::uint32_t mxcsr = 0;
  std::uint16_t x87 = 0;
  bool operator==(const FpControl&) const = default;
};

inline FpControl readFpControl() {
  FpControl c;
  c.mxcsr = _mm_getcsr();
  __asm__ __volatile__("fnstcw %0" : "=m"(c.x87));
  return c;
}

inline void writeFpControl(const FpControl& c) {
  __asm__ __volatile__("fnclex\n\tfldcw %0" : : "m"(c.x87));
  _mm_setcsr(c.mxcsr);
}

// Exception mask bits: invalid (0), divide by zero (2), overflow (3); in the
// x87 control word at those bits, in MXCSR seven bits higher.
constexpr std::uint16_t kX87Traps = 0x1 | 0x4 | 0x8;
constexpr std::uint32_t kSseTraps = static_cast<std::uint32_t>(kX87Traps) << 7;
// Rounding: x87 bits 10-11, MXCSR bits 13-14; 0b10 rounds upward.
constexpr std::uint16_t kX87RoundMask = 0x0C00, kX87RoundUp = 0x0800;
constexpr std::uint32_t kSseRoundMask = 0x6000, kSseRoundUp = 0x4000;

// The host's own settings for the length of a scope, over the default ones:
// traps on invalid operations, division by zero and overflow, and/or
// rounding toward +infinity, on both units, no flag raised. The scope gives
// back what the thread had before.
class HostFpSettings {
 public:
  HostFpSettings(bool traps, bool upward) : before_(readFpControl()) {
    FpControl c = before_;
    c.mxcsr &= ~0x3Fu;  // no flag raised
    if (traps) {
      c.x87 &= static_cast<std::uint16_t>(~kX87Traps);
      c.mxcsr &= ~kSseTraps;
    }
    if (upward) {
      c.x87 = static_cast<std::uint16_t>((c.x87 & ~kX87RoundMask) | kX87RoundUp);
      c.mxcsr = (c.mxcsr & ~kSseRoundMask) | kSseRoundUp;
    }
    writeFpControl(c);
    set_ = readFpControl();
  }
  ~HostFpSettings() { writeFpControl(before_); }
  HostFpSettings(const HostFpSettings&) = delete;
  HostFpSettings& operator=(const HostFpSettings&) = delete;

  // What the host set: the thread must find it again after a call.
  const FpControl& set() const { return set_; }

 private:
  FpControl before_;
  FpControl set_;
};
#endif

// --- Locale -------------------------------------------------------------------

// The locale of the calling process as the host sees it: the C library's
// name, its decimal point, and the global C++ locale's name.
inline std::string hostLocaleState() {
  const char* c = std::setlocale(LC_ALL, nullptr);
  const std::lconv* conv = std::localeconv();
  return std::string(c != nullptr ? c : "(none)") + " | decimal point '" +
         (conv != nullptr && conv->decimal_point != nullptr ? conv->decimal_point : "") + "' | C++ " +
         std::locale().name();
}

// --- The library, loaded at run time ------------------------------------------

// The engine's library loaded by its path and unloaded at the end of the
// scope, as a front end or a plug-in host does; IKELMO found by its name.
class HostLibrary {
 public:
  using Entry = std::int32_t (*)(std::int32_t);

  explicit HostLibrary(const std::string& path) {
#ifdef _WIN32
    handle_ = LoadLibraryW(std::filesystem::path(path).make_preferred().wstring().c_str());
    if (handle_ == nullptr) {
      error_ = "LoadLibrary failed, error " + std::to_string(GetLastError());
      return;
    }
    entry_ = reinterpret_cast<Entry>(reinterpret_cast<void (*)()>(GetProcAddress(handle_, "IKELMO")));
#else
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
      const char* e = dlerror();
      error_ = e != nullptr ? e : "dlopen failed";
      return;
    }
    entry_ = reinterpret_cast<Entry>(dlsym(handle_, "IKELMO"));
#endif
    if (entry_ == nullptr) error_ = "no IKELMO in " + path;
  }
  ~HostLibrary() {
    if (handle_ == nullptr) return;
#ifdef _WIN32
    FreeLibrary(handle_);
#else
    dlclose(handle_);
#endif
  }
  HostLibrary(const HostLibrary&) = delete;
  HostLibrary& operator=(const HostLibrary&) = delete;

  bool ok() const { return entry_ != nullptr; }
  const std::string& error() const { return error_; }
  std::int32_t IKELMO(std::int32_t key) const { return entry_(key); }

 private:
#ifdef _WIN32
  HMODULE handle_ = nullptr;
#else
  void* handle_ = nullptr;
#endif
  Entry entry_ = nullptr;
  std::string error_;
};

}  // namespace kelmo::test
