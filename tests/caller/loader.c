/* Loads the kelmo library at run time, as a program that does not link
 * with it (LoadLibrary and GetProcAddress on Windows, dlopen and dlsym
 * elsewhere), in a fresh folder of its own under FOLDER (default: the
 * current folder). Loading runs nothing: it starts no thread and writes no
 * file. The library gives IKELMO under that plain name (on Windows not
 * _IKELMO or IKELMO@4), and IKELMO(7) returns 1 and writes no file.
 *
 *   kelmo_loader LIBRARY [FOLDER]      exit status 0 when all went so
 */
#include "scratch.h"

#include <stdio.h>
#include <stdlib.h>

#include "kelmo.h"

typedef int32_t(KELMO_CALL* ikelmo_fn)(int32_t key);

#ifdef _WIN32
#include <windows.h>
#include <tlhelp32.h>

typedef HMODULE library;

static library open_library(const char* path) {
  /* LoadLibrary takes a path with backslashes only. */
  char native[4096];
  size_t i;
  if (strlen(path) >= sizeof native) return NULL;
  for (i = 0; path[i]; ++i) native[i] = path[i] == '/' ? '\\' : path[i];
  native[i] = '\0';
  return LoadLibraryA(native);
}
static void* find_symbol(library lib, const char* name) { return (void*)(void (*)(void))GetProcAddress(lib, name); }
static void close_library(library lib) { FreeLibrary(lib); }
static unsigned long last_error(void) { return GetLastError(); }

static int thread_count(void) {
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

static library open_library(const char* path) { return dlopen(path, RTLD_NOW | RTLD_LOCAL); }
static void* find_symbol(library lib, const char* name) { return dlsym(lib, name); }
static void close_library(library lib) { dlclose(lib); }
static unsigned long last_error(void) { return 0; }

static int thread_count(void) {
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

int main(int argc, char** argv) {
  static const char* const decorated[] = {"_IKELMO", "IKELMO@4", "_IKELMO@4"};
  struct scratch s;
  library lib;
  ikelmo_fn ikelmo;
  int threads_before, threads_after, ok = 1;
  int32_t status;
  size_t i;
  if (argc < 2 || argc > 3) {
    fprintf(stderr, "usage: kelmo_loader LIBRARY [FOLDER]\n");
    return 2;
  }
  if (!scratch_enter(&s, "kelmo_loader", argc > 2 ? argv[2] : ".")) return 1;

  threads_before = thread_count();
  lib = open_library(argv[1]);
  if (!lib) {
#ifndef _WIN32
    fprintf(stderr, "kelmo_loader: cannot load %s: %s\n", argv[1], dlerror());
#else
    fprintf(stderr, "kelmo_loader: cannot load %s: error %lu\n", argv[1], last_error());
#endif
    scratch_leave(&s);
    return 1;
  }
  threads_after = thread_count();
  if (threads_before < 0 || threads_after != threads_before) {
    fprintf(stderr, "kelmo_loader: loading %s started threads (%d before, %d after)\n", argv[1], threads_before,
            threads_after);
    ok = 0;
  }

  ikelmo = (ikelmo_fn)find_symbol(lib, "IKELMO");
  if (!ikelmo) {
    fprintf(stderr, "kelmo_loader: %s gives no IKELMO (error %lu)\n", argv[1], last_error());
    close_library(lib);
    scratch_leave(&s);
    return 1;
  }
  for (i = 0; i < sizeof decorated / sizeof decorated[0]; ++i) {
    if (find_symbol(lib, decorated[i])) {
      fprintf(stderr, "kelmo_loader: %s also gives %s\n", argv[1], decorated[i]);
      ok = 0;
    }
  }

  status = ikelmo(7);
  printf("IKELMO(7) = %d\n", (int)status);
  if (status != 1) {
    fprintf(stderr, "kelmo_loader: IKELMO(7) returned %d, not 1\n", (int)status);
    ok = 0;
  }
  close_library(lib);
  if (!scratch_leave(&s)) ok = 0;
  return ok ? 0 : 1;
}
