/*
 * kelmo: the engine's one entry point, IKELMO, for C and C++ callers.
 *
 * Linux: libkelmo.so (link with -lkelmo). Windows: kelmo.dll, for callers
 * that link with its import library libkelmo.dll.a (MinGW; other linkers
 * make their own from kelmo.def) or that load it with LoadLibrary and
 * GetProcAddress(dll, "IKELMO"). The DLL exports IKELMO under that plain
 * name, also in 32-bit Windows, with the C calling convention (__cdecl),
 * and runs nothing when it is loaded.
 *
 * IKELMO(key)
 *   key 10: runs one analysis in the process's current directory. The
 *     run-file list Names.dat there names the input data file and every
 *     file the run writes; IKELMO returns the run status, and the run's
 *     log ends with its text. The run holds the folder for its length:
 *     another run into that folder at the same time returns 40 and writes
 *     nothing.
 *   any other key: returns 1 and touches nothing.
 *
 * In a host's process (docs/files.md, "The engine in a host's process"):
 *   - One analysis at a time in a process: a call of IKELMO(10) while
 *     another call of the same process is running returns 40 at once and
 *     touches no file. Analyses side by side go to separate processes, e.g.
 *     one `kelmo run` per folder.
 *   - The host's locale (setlocale, std::locale::global) and floating-point
 *     settings (traps, rounding mode, on the calling thread or in an OpenMP
 *     pool shared with the host) neither change a run nor are changed by it:
 *     IKELMO leaves the current folder, the locale and the calling thread's
 *     floating-point environment as it found them.
 *   - Once loaded, the library stays loaded for the life of the process:
 *     dlclose and FreeLibrary leave it mapped (its OpenMP threads wait in
 *     it between runs), and a later load finds the same library.
 *
 * Run status (docs/files.md lists every case):
 *    0      the run ended normally (ANALYSIS COMPLETED); a load case that
 *           failed does not change it: its line in NAME.stat tells
 *    3, 13  a pile extends below the deepest soil layer (space, plane)
 *   21-30, 32-35
 *           a soil value that gives no curve, or a soil value looked up
 *           below the deepest soil layer (the log names which)
 *   36      the axial forces along a pile did not converge
 *    4      stopped by the user (1 written into the cancel file)
 *   40      the run files could not be read or opened, one of them is not
 *           the run's own to write, the folder is in use by another run,
 *           or another call of this process is running
 *   41      the input data file is incomplete or invalid
 *   42      internal error of the engine
 *   43      the flexible cap's model failed
 *   44      a report or run file could not be written
 */
#ifndef KELMO_H
#define KELMO_H

#include <stdint.h>

/* KELMO_CALL: the calling convention of IKELMO. KELMO_API: how a caller
 * sees it, imported from the DLL on Windows unless KELMO_STATIC is defined
 * (a caller linked with the engine itself). The library's own app/export.cpp
 * defines KELMO_BUILDING_LIBRARY, which exports it: dllexport on Windows
 * (app/kelmo.def fixes the name), default visibility elsewhere (app/exports.map
 * keeps it the library's only symbol). */
#if defined(_WIN32)
#define KELMO_CALL __cdecl
#if defined(KELMO_BUILDING_LIBRARY)
#define KELMO_API __declspec(dllexport)
#elif defined(KELMO_STATIC)
#define KELMO_API
#else
#define KELMO_API __declspec(dllimport)
#endif
#else
#define KELMO_CALL
#if defined(KELMO_BUILDING_LIBRARY) && defined(__GNUC__)
#define KELMO_API __attribute__((visibility("default")))
#else
#define KELMO_API
#endif
#endif

#ifdef __cplusplus
extern "C" {
#endif

KELMO_API int32_t KELMO_CALL IKELMO(int32_t key);

#ifdef __cplusplus
}
#endif

#endif /* KELMO_H */
