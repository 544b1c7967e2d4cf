/* A C caller of the kelmo library: it includes kelmo.h and links with the
 * library (libkelmo.so, or kelmo.dll through its import library). IKELMO
 * with a key other than 10 returns 1 and touches no file: called in a
 * fresh folder of its own under FOLDER (default: the current folder), it
 * prints the result and leaves the folder empty.
 *
 *   kelmo_caller [FOLDER]      exit status 0 when all went so
 */
#include "scratch.h"

#include <stdio.h>

#include "kelmo.h"

int main(int argc, char** argv) {
  struct scratch s;
  int32_t status;
  if (argc > 2) {
    fprintf(stderr, "usage: kelmo_caller [FOLDER]\n");
    return 2;
  }
  if (!scratch_enter(&s, "kelmo_caller", argc > 1 ? argv[1] : "."))
    return 1;
  status = IKELMO(7);
  printf("IKELMO(7) = %d\n", (int)status);
  if (!scratch_leave(&s))
    return 1;
  if (status != 1) {
    fprintf(stderr, "kelmo_caller: IKELMO(7) returned %d, not 1\n", (int)status);
    return 1;
  }
  return 0;
}
