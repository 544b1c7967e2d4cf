// Idle OpenMP threads of the front end sleep instead of spinning.
//
// Between the parallel pile loops the threads of a run wait for the next
// region. By default the OpenMP runtime keeps them spinning on their cores for
// a while, which on a machine with other work takes cores from everyone
// (including the run's own busy threads) and made six threads slower than
// four. A passive wait policy lets them sleep. The runtime reads the policy
// from the environment once, when it is loaded (before main), so setting the
// variable inside the process is too late: the front end sets it and starts
// itself once more, with the same arguments, when the user has set neither
// OMP_WAIT_POLICY nor GOMP_SPINCOUNT. A policy the user chose is kept as it
// is, and the library (IKELMO) never touches its caller's environment. When
// the new start cannot be made the run goes on as it is.
//
// The new start runs /proc/self/exe, the file the system started. That is the
// front end only when it was started as itself: started through the dynamic
// loader (ld.so kelmo run X.inp), /proc/self/exe is the loader, which would
// take the front end's first argument for the program to run. The run then
// goes on without the wait policy.
//
// On Windows the front end carries its own OpenMP runtime, linked into the
// program, and is not started again: the policy is the runtime's default
// there unless the user sets it.
#pragma once

#ifdef _WIN32

namespace kelmo::app {

inline void sleepWhenIdle(char**) {}

}  // namespace kelmo::app

#else

#include <elf.h>
#include <link.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace kelmo::app {

// True when the program the system started is this program, not a loader
// that loaded it: the program headers the kernel handed over (AT_PHDR of
// /proc/self/auxv, the kernel's own copy, which a loader started as the
// program rewrites in the process) are those of the first object the
// dynamic linker lists, the main program.
inline bool startedAsItself() {
  unsigned long kernelPhdr = 0;
  if (std::FILE* f = std::fopen("/proc/self/auxv", "rb")) {
    ElfW(auxv_t) entry{};
    while (std::fread(&entry, sizeof entry, 1, f) == 1 && entry.a_type != AT_NULL)
      if (entry.a_type == AT_PHDR) kernelPhdr = entry.a_un.a_val;
    std::fclose(f);
  }
  if (kernelPhdr == 0) return false;
  const ElfW(Phdr)* mainPhdr = nullptr;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        *static_cast<const ElfW(Phdr)**>(data) = info->dlpi_phdr;
        return 1;  // the first object is the main program
      },
      &mainPhdr);
  return mainPhdr != nullptr && reinterpret_cast<unsigned long>(mainPhdr) == kernelPhdr;
}

inline void sleepWhenIdle(char** argv) {
  if (std::getenv("OMP_WAIT_POLICY") != nullptr || std::getenv("GOMP_SPINCOUNT") != nullptr) return;
  if (!startedAsItself()) return;
  if (setenv("OMP_WAIT_POLICY", "passive", 0) != 0) return;
  execv("/proc/self/exe", argv);
  // Only reached when the new start failed: go on with the runtime as loaded.
  unsetenv("OMP_WAIT_POLICY");
}

}  // namespace kelmo::app

#endif  // _WIN32
