/* A fresh folder of the program's own, made under a given folder and made
 * the current one, for a call of the library to work in; left and removed
 * at the end, which succeeds only while it is still empty: the call wrote
 * no file there. */
#ifndef KELMO_CALLER_SCRATCH_H
#define KELMO_CALLER_SCRATCH_H

#if !defined(_WIN32) && !defined(_POSIX_C_SOURCE)
#define _POSIX_C_SOURCE 200809L
#endif

#include <errno.h>
#include <stdio.h>
#include <string.h>

#ifdef _WIN32
#include <direct.h>
#include <process.h>
#define scratch_mkdir(path) _mkdir(path)
#define scratch_chdir(path) _chdir(path)
#define scratch_rmdir(path) _rmdir(path)
#define scratch_getcwd(buf, size) _getcwd((buf), (int)(size))
#define scratch_pid() ((long)_getpid())
#else
#include <sys/stat.h>
#include <unistd.h>
#define scratch_mkdir(path) mkdir((path), 0700)
#define scratch_chdir(path) chdir(path)
#define scratch_rmdir(path) rmdir(path)
#define scratch_getcwd(buf, size) getcwd((buf), (size))
#define scratch_pid() ((long)getpid())
#endif

/* The folder macros above serve also a program that makes its folders
 * itself, without the functions below. */
#if defined(__GNUC__)
#define SCRATCH_MAYBE_UNUSED __attribute__((unused))
#else
#define SCRATCH_MAYBE_UNUSED
#endif

struct scratch {
  const char* program;
  char home[4096]; /* the current folder at the start */
  char dir[4096];  /* the program's own folder */
};

/* Makes PARENT/PROGRAM-PID and enters it; 0 (with a message) on failure. */
SCRATCH_MAYBE_UNUSED static int scratch_enter(struct scratch* s, const char* program, const char* parent) {
  s->program = program;
  if (!scratch_getcwd(s->home, sizeof s->home)) {
    fprintf(stderr, "%s: cannot tell the current folder: %s\n", program, strerror(errno));
    return 0;
  }
  snprintf(s->dir, sizeof s->dir, "%s/%s-%ld", parent, program, scratch_pid());
  if (scratch_mkdir(s->dir) != 0) {
    fprintf(stderr, "%s: cannot make the folder %s: %s\n", program, s->dir, strerror(errno));
    return 0;
  }
  if (scratch_chdir(s->dir) != 0) {
    fprintf(stderr, "%s: cannot enter the folder %s: %s\n", program, s->dir, strerror(errno));
    return 0;
  }
  return 1;
}

/* Goes back and removes the folder; 0 (with a message) when it cannot be
 * removed, above all when something was written into it. */
SCRATCH_MAYBE_UNUSED static int scratch_leave(struct scratch* s) {
  if (scratch_chdir(s->home) != 0) {
    fprintf(stderr, "%s: cannot go back to %s: %s\n", s->program, s->home, strerror(errno));
    return 0;
  }
  if (scratch_rmdir(s->dir) != 0) {
    fprintf(stderr, "%s: the folder %s is left with files in it (%s): the library wrote there\n", s->program, s->dir,
            strerror(errno));
    return 0;
  }
  return 1;
}

#endif /* KELMO_CALLER_SCRATCH_H */
