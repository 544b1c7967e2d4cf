/* Compares the functions of glibc_libm with the C library's glibc, bit for
   bit, on the same arguments.

     compare [N]              (Linux) glibc's functions and glibc_libm's in
                              this process, N arguments [10000000] in each
                              class of each function
     compare write FILE [N]   (Linux) glibc's results on N arguments
                              [1000000] of each class, into FILE
     compare verify FILE      glibc_libm's results on the same arguments
                              against FILE's (the Windows build, under Wine)

   glibc_libm selects the builds that glibc has selected in this process
   (the features that glibc finds active, which GLIBC_TUNABLES can limit:
   glibc.cpu.hwcaps=-AVX2,-FMA gives glibc's AVX builds, -AVX2,-FMA,-AVX its
   SSE2 ones), or those of the features PORT_FEATURES names (the bits of
   glibc-libm.h), to see the check fail; verify selects the ones that FILE
   was written with.

   The arguments (args.h) are the same on every system.  Exit status 0
   when every result agrees.  */

#define _GNU_SOURCE 1
#include <inttypes.h>
#include <math.h>
#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef __linux__
# include <sys/platform/x86.h>
#endif

#include "glibc-libm.h"

#include "args.h"

/* glibc_libm's function for each of fns.  */
static void *const port[] = {
  (void *) glibc_libm_exp, (void *) glibc_libm_log, (void *) glibc_libm_log10,
  (void *) glibc_libm_pow, (void *) glibc_libm_sin, (void *) glibc_libm_cos,
  (void *) glibc_libm_sincos, (void *) glibc_libm_tan, (void *) glibc_libm_atan,
  (void *) glibc_libm_tanh, (void *) glibc_libm_hypot,
};

_Static_assert (sizeof port / sizeof port[0] == NFNS, "one port function for each");

static const char *
features_name (unsigned int f)
{
  if ((f & GLIBC_LIBM_FMA) && (f & GLIBC_LIBM_AVX2))
    return "FMA";
  if (f & GLIBC_LIBM_FMA4)
    return "FMA4";
  if (f & GLIBC_LIBM_AVX)
    return "AVX";
  return "SSE2";
}

struct tally
{
  uint64_t args, differ, nan_only;
};

static void
report_mismatch (const struct fn *f, const char *cls, double x, double y,
		 const uint64_t want[2], const uint64_t got[2], uint64_t *shown)
{
  if ((*shown)++ >= 10)
    return;
  if (f->arity == 2)
    printf ("  %s %s: x=%a y=%a glibc %016" PRIx64 " port %016" PRIx64 "\n", f->name, cls, x, y,
	    want[0], got[0]);
  else
    printf ("  %s %s: x=%a glibc %016" PRIx64 ",%016" PRIx64 " port %016" PRIx64 ",%016" PRIx64 "\n",
	    f->name, cls, x, want[0], want[1], got[0], got[1]);
}

static bool
is_nan_bits (uint64_t u)
{
  return (u & 0x7fffffffffffffffu) > 0x7ff0000000000000u;
}

static void
count (struct tally *t, const uint64_t want[2], const uint64_t got[2])
{
  t->args++;
  if (want[0] != got[0] || want[1] != got[1])
    {
      t->differ++;
      if (is_nan_bits (want[0]) && is_nan_bits (got[0]))
	t->nan_only++;
    }
}

static void
print_tally (const char *fn, const char *cls, const struct tally *t)
{
  printf ("%-7s %-15s %10" PRIu64 " arguments, %" PRIu64 " differ", fn, cls, t->args, t->differ);
  if (t->nan_only)
    printf (" (%" PRIu64 " only in a NaN's bits)", t->nan_only);
  printf ("\n");
}

/* glibc's active features in this process (Linux), in glibc_libm's bits.  */
static unsigned int
glibc_features (void)
{
#ifdef __linux__
  unsigned int f = 0;
  if (CPU_FEATURE_ACTIVE (AVX))
    f |= GLIBC_LIBM_AVX;
  if (CPU_FEATURE_ACTIVE (AVX2))
    f |= GLIBC_LIBM_AVX2;
  if (CPU_FEATURE_ACTIVE (FMA))
    f |= GLIBC_LIBM_FMA;
  if (CPU_FEATURE_ACTIVE (FMA4))
    f |= GLIBC_LIBM_FMA4;
  return f;
#else
  return glibc_libm_cpu_features ();
#endif
}

static int
compare_here (uint64_t n)
{
  unsigned int f = glibc_features ();
  /* PORT_FEATURES (a number) makes glibc_libm select other builds than
     glibc: a check of the check, which must then find differences.  */
  const char *port_features = getenv ("PORT_FEATURES");
  glibc_libm_limit_features (port_features ? (unsigned int) strtoul (port_features, NULL, 0) : f);
  printf ("glibc's features: %s builds; glibc_libm selects %s builds\n", features_name (f),
	  features_name (glibc_libm_features ()));
  uint64_t total = 0, differ = 0;
  for (int fi = 0; fi < NFNS; fi++)
    {
      const struct fn *f = &fns[fi];
      uint64_t shown = 0;
      for (int ci = 0; ci < 6 && f->cls[ci].name; ci++)
	{
	  struct rng r;
	  rng_seed (&r, seed_of (fi, ci));
	  struct tally t = { 0, 0, 0 };
	  for (uint64_t i = 0; i < n; i++)
	    {
	      double x, y;
	      uint64_t want[2], got[2];
	      f->cls[ci].gen (&r, i, &x, &y);
	      call (f, f->libc, x, y, want);
	      call (f, port[fi], x, y, got);
	      count (&t, want, got);
	      if (want[0] != got[0] || want[1] != got[1])
		report_mismatch (f, f->cls[ci].name, x, y, want, got, &shown);
	    }
	  print_tally (f->name, f->cls[ci].name, &t);
	  total += t.args;
	  differ += t.differ;
	}
    }
  printf ("%s builds: %" PRIu64 " arguments, %" PRIu64 " differ\n", features_name (f), total,
	  differ);
  return differ != 0;
}

/* FILE: "glibc-libm results\n", features, N, then for each function and
   class the results in order (one or two 64-bit words each, little
   endian) and a checksum of the arguments.  */
static const char magic[] = "glibc-libm results\n";

static uint64_t
mix (uint64_t h, uint64_t v)
{
  return (h ^ v) * 0x100000001b3u;
}

static int
write_file (const char *path, uint64_t n)
{
  FILE *out = fopen (path, "wb");
  if (!out)
    {
      perror (path);
      return 2;
    }
  uint64_t head[2] = { glibc_features (), n };
  fwrite (magic, 1, sizeof magic - 1, out);
  fwrite (head, sizeof head, 1, out);
  for (int fi = 0; fi < NFNS; fi++)
    {
      const struct fn *f = &fns[fi];
      for (int ci = 0; ci < 6 && f->cls[ci].name; ci++)
	{
	  struct rng r;
	  rng_seed (&r, seed_of (fi, ci));
	  uint64_t h = 0xcbf29ce484222325u;
	  for (uint64_t i = 0; i < n; i++)
	    {
	      double x, y;
	      uint64_t want[2];
	      f->cls[ci].gen (&r, i, &x, &y);
	      h = mix (mix (h, bits (x)), bits (y));
	      call (f, f->libc, x, y, want);
	      fwrite (want, sizeof want[0], f->arity == 3 ? 2 : 1, out);
	    }
	  fwrite (&h, sizeof h, 1, out);
	}
    }
  if (fclose (out) != 0)
    {
      perror (path);
      return 2;
    }
  printf ("%s: glibc's results (%s builds), %" PRIu64 " arguments of each class\n", path,
	  features_name ((unsigned int) head[0]), n);
  return 0;
}

static int
verify_file (const char *path)
{
  FILE *in = fopen (path, "rb");
  if (!in)
    {
      perror (path);
      return 2;
    }
  char m[sizeof magic - 1];
  uint64_t head[2];
  if (fread (m, 1, sizeof m, in) != sizeof m || memcmp (m, magic, sizeof m) != 0
      || fread (head, sizeof head, 1, in) != 1)
    {
      fprintf (stderr, "%s: not a file of glibc's results\n", path);
      return 2;
    }
  unsigned int want_features = (unsigned int) head[0];
  uint64_t n = head[1];
  if ((glibc_libm_cpu_features () & want_features) != want_features)
    {
      fprintf (stderr, "%s: written with %s builds, which this CPU cannot run\n", path,
	       features_name (want_features));
      return 2;
    }
  glibc_libm_limit_features (want_features);
  printf ("%s: glibc's results with %s builds; glibc_libm selects %s builds\n", path,
	  features_name (want_features), features_name (glibc_libm_features ()));
  uint64_t total = 0, differ = 0;
  for (int fi = 0; fi < NFNS; fi++)
    {
      const struct fn *f = &fns[fi];
      uint64_t shown = 0;
      for (int ci = 0; ci < 6 && f->cls[ci].name; ci++)
	{
	  struct rng r;
	  rng_seed (&r, seed_of (fi, ci));
	  uint64_t h = 0xcbf29ce484222325u, fh;
	  struct tally t = { 0, 0, 0 };
	  for (uint64_t i = 0; i < n; i++)
	    {
	      double x, y;
	      uint64_t want[2] = { 0, 0 }, got[2];
	      f->cls[ci].gen (&r, i, &x, &y);
	      h = mix (mix (h, bits (x)), bits (y));
	      size_t words = f->arity == 3 ? 2 : 1;
	      if (fread (want, sizeof want[0], words, in) != words)
		{
		  fprintf (stderr, "%s: ends early\n", path);
		  return 2;
		}
	      call (f, port[fi], x, y, got);
	      count (&t, want, got);
	      if (want[0] != got[0] || want[1] != got[1])
		report_mismatch (f, f->cls[ci].name, x, y, want, got, &shown);
	    }
	  if (fread (&fh, sizeof fh, 1, in) != 1 || fh != h)
	    {
	      fprintf (stderr, "%s: the arguments of %s %s are not the ones the file was written with\n",
		       path, f->name, f->cls[ci].name);
	      return 2;
	    }
	  print_tally (f->name, f->cls[ci].name, &t);
	  total += t.args;
	  differ += t.differ;
	}
    }
  fclose (in);
  printf ("%s builds: %" PRIu64 " arguments, %" PRIu64 " differ\n", features_name (want_features),
	  total, differ);
  return differ != 0;
}

int
main (int argc, char **argv)
{
  if (argc >= 3 && strcmp (argv[1], "write") == 0)
    return write_file (argv[2], argc > 3 ? strtoull (argv[3], NULL, 10) : 1000000);
  if (argc == 3 && strcmp (argv[1], "verify") == 0)
    return verify_file (argv[2]);
  if (argc <= 2)
    return compare_here (argc == 2 ? strtoull (argv[1], NULL, 10) : 10000000);
  fprintf (stderr, "usage: compare [N] | compare write FILE [N] | compare verify FILE\n");
  return 2;
}
