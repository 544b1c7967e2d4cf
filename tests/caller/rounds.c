/* A host that loads the kelmo library only while it runs an analysis, as a
 * plug-in host does: ROUNDS times it loads the library (dlopen, or
 * LoadLibrary on Windows), runs IKELMO(10) in a run folder of its own,
 * unloads the library and checks that the run ended with status 0. The
 * library's OpenMP threads outlive each run, so an unload must leave them
 * their code, and a library loaded again must run as in a fresh process.
 *
 *   kelmo_rounds LIBRARY NAMES ROUNDS THREADS FOLDER
 *
 * NAMES is a run-file list (a Names.dat, such as `kelmo run INPUT --out DIR`
 * writes) whose reports have plain file names (records 6 to 26), so that
 * each round writes its own files into its own folder. FOLDER must not
 * exist: it is made, and round N runs in FOLDER/roundN, into which the host
 * writes the records of NAMES as its Names.dat. The reports of every round
 * stay there.
 *
 * The host has no OpenMP runtime of its own (it checks that none is in the
 * process before the first load): the library's is loaded with it and would
 * be unloaded with it. THREADS goes into OMP_NUM_THREADS before the first
 * load, since the runtime reads it once, when it is loaded; the host sets it
 * for the library as it would a setting of its own, so that the program runs
 * the same from a shell, a test or an emulator, whatever the environment
 * holds. The wait policy is left as the environment gives it.
 *
 * A thread of the runtime whose code is unloaded under it crashes the
 * process as soon as it runs again: at once when it was spinning for work,
 * never when it sleeps until work comes, which it will not. Whether the
 * crash comes is thus a matter of timing, so after each unload the host also
 * checks for its cause: when the process has more threads than before the
 * first load, the library or an OpenMP runtime must still be in it, holding
 * their code.
 *
 * Exit status 0 when every round ran and ended with status 0.
 */
#include "scratch.h"

#include <stdlib.h>

#include "library.h"

enum { kRecords = 27, kFirstReport = 6, kLastReport = 26, kLineMax = 1024 };

/* The records of a run-file list, without their line ends. */
struct run_list {
  char record[kRecords][kLineMax];
};

static int read_run_list(const char* path, struct run_list* list) {
  FILE* f = fopen(path, "rb");
  int n = 0, rec;
  if (!f) {
    fprintf(stderr, "kelmo_rounds: cannot read %s: %s\n", path, strerror(errno));
    return 0;
  }
  while (n < kRecords && fgets(list->record[n], kLineMax, f)) {
    char* line = list->record[n];
    size_t len = strlen(line);
    if (len > 0 && line[len - 1] != '\n' && !feof(f)) {
      fprintf(stderr, "kelmo_rounds: record %d of %s is too long\n", n + 1, path);
      fclose(f);
      return 0;
    }
    while (len > 0 && (line[len - 1] == '\n' || line[len - 1] == '\r')) line[--len] = '\0';
    ++n;
  }
  fclose(f);
  if (n < kRecords) {
    fprintf(stderr, "kelmo_rounds: %s holds %d records, not %d\n", path, n, kRecords);
    return 0;
  }
  /* A report named with a folder would be the same file in every round. */
  for (rec = kFirstReport; rec <= kLastReport; ++rec) {
    const char* name = list->record[rec - 1];
    if (name[0] == '\0' || strpbrk(name, "/\\:")) {
      fprintf(stderr, "kelmo_rounds: record %d of %s is not a plain file name: '%s'\n", rec, path, name);
      return 0;
    }
  }
  return 1;
}

/* Text mode: the system's own line ends, as the host's other files. */
static int write_run_list(const char* path, const struct run_list* list) {
  FILE* f = fopen(path, "w");
  int rec, ok;
  if (!f) {
    fprintf(stderr, "kelmo_rounds: cannot write %s: %s\n", path, strerror(errno));
    return 0;
  }
  for (rec = 0; rec < kRecords; ++rec) fprintf(f, "%s\n", list->record[rec]);
  ok = !ferror(f);
  if (fclose(f) != 0) ok = 0;
  if (!ok) fprintf(stderr, "kelmo_rounds: cannot write %s\n", path);
  return ok;
}

/* OMP_NUM_THREADS for the runtime the library brings along. */
static int set_threads(int threads) {
  static char setting[64];
  snprintf(setting, sizeof setting, "OMP_NUM_THREADS=%d", threads);
#ifdef _WIN32
  return _putenv(setting) == 0;
#else
  return setenv("OMP_NUM_THREADS", setting + strlen("OMP_NUM_THREADS="), 1) == 0;
#endif
}

/* The name of an OpenMP runtime in the process, or NULL. */
static const char* openmp_in_process(void) {
#ifdef _WIN32
  static const char* const names[] = {"libgomp-1.dll", "libomp.dll", "libiomp5md.dll", "vcomp140.dll"};
#else
  static const char* const names[] = {"libgomp.so.1", "libomp.so", "libomp.so.5", "libiomp5.so"};
#endif
  size_t i;
  for (i = 0; i < sizeof names / sizeof names[0]; ++i)
    if (library_in_process(names[i])) return names[i];
  return NULL;
}

static int parse_count(const char* text, const char* what, int most) {
  char* end;
  long n = strtol(text, &end, 10);
  if (*text == '\0' || *end != '\0' || n < 1 || n > most) {
    fprintf(stderr, "kelmo_rounds: %s must be a whole number from 1 to %d, not '%s'\n", what, most, text);
    return 0;
  }
  return (int)n;
}

/* One round: load, run in `dir`, unload. 1 when the run ended with 0 and
 * the threads it left, if any, still have their code: `threads_before` is
 * the count before the first load. */
static int run_round(int round, const char* path, const char* dir, const char* home, int threads_before) {
  char why[512];
  library lib;
  library_ikelmo_fn ikelmo;
  int32_t status;
  int left;
  if (scratch_chdir(dir) != 0) {
    fprintf(stderr, "kelmo_rounds: cannot enter %s: %s\n", dir, strerror(errno));
    return 0;
  }
  lib = library_open(path);
  if (!lib) {
    library_error(why, sizeof why);
    fprintf(stderr, "kelmo_rounds: round %d: cannot load %s: %s\n", round, path, why);
    return 0;
  }
  ikelmo = library_ikelmo(lib);
  if (!ikelmo) {
    library_error(why, sizeof why);
    fprintf(stderr, "kelmo_rounds: round %d: %s gives no IKELMO: %s\n", round, path, why);
    library_close(lib);
    return 0;
  }
  printf("round %d: loaded, running in %s\n", round, dir);
  fflush(stdout);
  status = ikelmo(10);
  printf("round %d: IKELMO(10) = %d\n", round, (int)status);
  fflush(stdout);
  if (!library_close(lib)) {
    library_error(why, sizeof why);
    fprintf(stderr, "kelmo_rounds: round %d: cannot unload %s: %s\n", round, path, why);
    return 0;
  }
  left = process_threads() - threads_before;
  if (left > 0 && !library_in_process(path) && !openmp_in_process()) {
    fprintf(stderr, "kelmo_rounds: round %d: the unload took the library and its OpenMP runtime out of the "
                    "process, but left %d of its threads behind without their code\n", round, left);
    return 0;
  }
  printf("round %d: unloaded; %d thread(s) more than before the first load%s\n", round, left,
         left > 0 ? ", their code still in the process" : "");
  fflush(stdout);
  if (scratch_chdir(home) != 0) {
    fprintf(stderr, "kelmo_rounds: cannot go back to %s: %s\n", home, strerror(errno));
    return 0;
  }
  if (status != 0) {
    fprintf(stderr, "kelmo_rounds: round %d: the run ended with status %d, not 0 (see its log in %s)\n", round,
            (int)status, dir);
    return 0;
  }
  return 1;
}

int main(int argc, char** argv) {
  static struct run_list list;
  char home[4096], dir[4096], names[4096 + 16];
  const char* in_process;
  int rounds, threads, round, threads_before;
  if (argc != 6) {
    fprintf(stderr, "usage: kelmo_rounds LIBRARY NAMES ROUNDS THREADS FOLDER\n");
    return 2;
  }
  rounds = parse_count(argv[3], "ROUNDS", 100);
  threads = parse_count(argv[4], "THREADS", 256);
  if (!rounds || !threads) return 2;
  if (!read_run_list(argv[2], &list)) return 1;

  in_process = openmp_in_process();
  if (in_process) {
    fprintf(stderr, "kelmo_rounds: %s is in the process before the library: the host must have no OpenMP runtime "
                    "of its own\n", in_process);
    return 1;
  }
  if (!set_threads(threads)) {
    fprintf(stderr, "kelmo_rounds: cannot set OMP_NUM_THREADS\n");
    return 1;
  }
  threads_before = process_threads();
  if (threads_before < 0) {
    fprintf(stderr, "kelmo_rounds: cannot count the threads of the process\n");
    return 1;
  }
  if (!scratch_getcwd(home, sizeof home)) {
    fprintf(stderr, "kelmo_rounds: cannot tell the current folder: %s\n", strerror(errno));
    return 1;
  }
  if (scratch_mkdir(argv[5]) != 0) {
    fprintf(stderr, "kelmo_rounds: cannot make the folder %s (it must not exist): %s\n", argv[5], strerror(errno));
    return 1;
  }

  for (round = 1; round <= rounds; ++round) {
    if (snprintf(dir, sizeof dir, "%s/round%d", argv[5], round) >= (int)sizeof dir) {
      fprintf(stderr, "kelmo_rounds: the folder %s has too long a path\n", argv[5]);
      return 1;
    }
    snprintf(names, sizeof names, "%s/Names.dat", dir);
    if (scratch_mkdir(dir) != 0) {
      fprintf(stderr, "kelmo_rounds: cannot make the folder %s: %s\n", dir, strerror(errno));
      return 1;
    }
    if (!write_run_list(names, &list)) return 1;
    if (!run_round(round, argv[1], dir, home, threads_before)) return 1;
  }
  printf("%d rounds on %d threads: every run ended with status 0\n", rounds, threads);
  return 0;
}
