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

#include "library.h"

int main(int argc, char** argv) {
  static const char* const decorated[] = {"_IKELMO", "IKELMO@4", "_IKELMO@4"};
  struct scratch s;
  library lib;
  library_ikelmo_fn ikelmo;
  char why[512];
  int threads_before, threads_after, ok = 1;
  int32_t status;
  size_t i;
  if (argc < 2 || argc > 3) {
    fprintf(stderr, "usage: kelmo_loader LIBRARY [FOLDER]\n");
    return 2;
  }
  if (!scratch_enter(&s, "kelmo_loader", argc > 2 ? argv[2] : ".")) return 1;

  threads_before = process_threads();
  lib = library_open(argv[1]);
  if (!lib) {
    library_error(why, sizeof why);
    fprintf(stderr, "kelmo_loader: cannot load %s: %s\n", argv[1], why);
    scratch_leave(&s);
    return 1;
  }
  threads_after = process_threads();
  if (threads_before < 0 || threads_after != threads_before) {
    fprintf(stderr, "kelmo_loader: loading %s started threads (%d before, %d after)\n", argv[1], threads_before,
            threads_after);
    ok = 0;
  }

  ikelmo = library_ikelmo(lib);
  if (!ikelmo) {
    library_error(why, sizeof why);
    fprintf(stderr, "kelmo_loader: %s gives no IKELMO (%s)\n", argv[1], why);
    library_close(lib);
    scratch_leave(&s);
    return 1;
  }
  for (i = 0; i < sizeof decorated / sizeof decorated[0]; ++i) {
    if (library_symbol(lib, decorated[i])) {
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
  library_close(lib);
  if (!scratch_leave(&s)) ok = 0;
  return ok ? 0 : 1;
}
