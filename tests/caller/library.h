/* Loading the kelmo library at run time, as a host that does not link with
 * it: LoadLibrary, GetProcAddress and FreeLibrary on Windows, dlopen, dlsym
 * and dlclose elsewhere; and what such a host can see of the process: whether
 * a library is still in it, and how many threads it has. Include after
 * scratch.h (which sets the POSIX level before any system header).
 *
 *   library_open(path)         NULL on failure
 *   library_symbol(lib, name)  the address of a symbol, or NULL
 *   library_ikelmo(lib)        IKELMO under its plain name, or NULL
 *   library_close(lib)         0 on failure
 *   library_error(buf, size)   why the last of these failed
 *   library_in_process(path)   1 while the library at path is loaded
 *   process_threads()          the process's threads, -1 when unknown
 */
#ifndef KELMO_CALLER_LIBRARY_H
#define KELMO_CALLER_LIBRARY_H

#include <stdio.h>
#include <string.h>

#include "kelmo.h"

typedef int32_t(KELMO_CALL* library_ikelmo_fn)(int32_t key);

#ifdef _WIN32
#include <windows.h>

#include <tlhelp32.h>

typedef HMODULE library;

/* The system's functions take a path with backslashes only. */
static inline int library_native_path(const char* path, char* native, size_t size) {
  size_t i;
  if (strlen(path) >= size) return 0;
  for (i = 0; path[i]; ++i) native[i] = path[i] == '/' ? '\\' : path[i];
  native[i] = '\0';
  return 1;
}

static inline library library_open(const char* path) {
  char native[4096];
  if (!library_native_path(path, native, sizeof native)) return NULL;
  return LoadLibraryA(native);
}
static inline void* library_symbol(library lib, const char* name) { return (void*)(void (*)(void))GetProcAddress(lib, name); }
static inline int library_close(library lib) { return FreeLibrary(lib) != 0; }
static inline void library_error(char* buf, size_t size) { snprintf(buf, size, "error %lu", (unsigned long)GetLastError()); }

static inline int library_in_process(const char* path) {
  char native[4096];
  HMODULE h;
  if (!library_native_path(path, native, sizeof native)) return 0;
  return GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, native, &h) != 0;
}

static inline int process_threads(void) {
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  THREADENTRY32 entry;
  const DWORD self = GetCurrentProcessId();
  int n = 0;
  if (snap == INVALID_HANDLE_VALUE) return -1;
  entry.dwSize = sizeof entry;
  if (Thread32First(snap, &entry)) {
    do {
      if (entry.th32OwnerProcessID == self) ++n;
    } while (Thread32Next(snap, &entry));
  }
  CloseHandle(snap);
  return n;
}
#else
#include <dirent.h>
#include <dlfcn.h>

typedef void* library;

static inline library library_open(const char* path) { return dlopen(path, RTLD_NOW | RTLD_LOCAL); }
static inline void* library_symbol(library lib, const char* name) { return dlsym(lib, name); }
static inline int library_close(library lib) { return dlclose(lib) == 0; }
static inline void library_error(char* buf, size_t size) {
  const char* why = dlerror();
  snprintf(buf, size, "%s", why ? why : "no reason given");
}

/* RTLD_NOLOAD finds a loaded library without loading it; the reference it
 * takes is given back at once. */
static inline int library_in_process(const char* path) {
  void* h = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
  if (!h) return 0;
  dlclose(h);
  return 1;
}

static inline int process_threads(void) {
  DIR* d = opendir("/proc/self/task");
  struct dirent* e;
  int n = 0;
  if (!d) return -1;
  while ((e = readdir(d)) != NULL)
    if (e->d_name[0] != '.') ++n;
  closedir(d);
  return n;
}
#endif

static inline library_ikelmo_fn library_ikelmo(library lib) {
  library_ikelmo_fn f;
  void* sym = library_symbol(lib, "IKELMO");
  /* A data pointer to a function pointer, as POSIX allows for dlsym. */
  memcpy(&f, &sym, sizeof f);
  return f;
}

#endif /* KELMO_CALLER_LIBRARY_H */
