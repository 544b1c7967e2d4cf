/* The steps of make-fixture (which see), on Linux with glibc:

     fixture eval FMA|SSE2 FILE    glibc's results on the candidate
                                   arguments in this process, which must
                                   have selected glibc's FMA (or SSE2)
                                   builds, into FILE
     fixture select SSE2 FMA       the fixture, from the two files

   The candidates of each function: special values (pairs of them for two
   arguments), arguments of the function's ranges (the classes after "any"
   in args.h) among which the fixture keeps those where glibc's SSE2 and
   FMA builds differ, and random arguments of all its classes.  */

#include "args.h"

#include <inttypes.h>
#include <stdbool.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/platform/x86.h>

/* How many arguments of each kind a function gets in the fixture.  */
enum
{
  SPECIAL_PAIRS = 40,	/* two-argument functions: pairs of special values */
  DIFFERING = 30,	/* arguments where glibc's SSE2 and FMA builds differ */
  RANDOM = 24,		/* random arguments of the function's classes */
};

/* Candidates for DIFFERING: the builds of log, log10 and tan differ on
   about one argument in 10^5, the others' more often.  */
static int
differ_tries (const struct fn *f)
{
  return (strcmp (f->name, "log") == 0 || strcmp (f->name, "log10") == 0
	  || strcmp (f->name, "tan") == 0) ? 3000000 : 100000;
}

enum
{
  SPECIAL, DIFFER, RANDOM_KIND
};

/* Calls EACH (KIND, F, X, Y, DATA) for every candidate in order.  */
typedef bool (*each_fn) (int kind, const struct fn *f, double x, double y, void *data);

static bool
candidates (each_fn each, void *data)
{
  for (int fi = 0; fi < NFNS; fi++)
    {
      const struct fn *f = &fns[fi];
      struct rng r;
      rng_seed (&r, 0x66697874u + (uint64_t) fi);
      enum { NS = NSPECIALS + 4 };
      if (f->arity == 2)
	for (int i = 0; i < SPECIAL_PAIRS; i++)
	  {
	    uint64_t k = next (&r) % ((uint64_t) NS * NS);
	    if (!each (SPECIAL, f, special_or (&r, k / NS, 0), special_or (&r, k % NS, 0), data))
	      return false;
	  }
      else
	for (int i = 0; i < NS; i++)
	  if (!each (SPECIAL, f, special_or (&r, i, 0), 0, data))
	    return false;
      int nclasses = 0;
      while (nclasses < 6 && f->cls[nclasses].name)
	nclasses++;
      for (int i = 0, n = differ_tries (f); i < n; i++)
	{
	  double x, y;
	  f->cls[1 + i % (nclasses - 1)].gen (&r, NS * NS + 1, &x, &y);
	  if (!each (DIFFER, f, x, y, data))
	    return false;
	}
      for (int i = 0; i < RANDOM; i++)
	{
	  double x, y;
	  f->cls[i % nclasses].gen (&r, NS * NS + 1, &x, &y);
	  if (!each (RANDOM_KIND, f, x, y, data))
	    return false;
	}
    }
  return true;
}

static bool
eval_one (int kind, const struct fn *f, double x, double y, void *data)
{
  (void) kind;
  uint64_t out[2];
  call (f, f->libc, x, y, out);
  return fwrite (out, sizeof out, 1, data) == 1;
}

static int
eval (const char *want, const char *path)
{
  bool fma = CPU_FEATURE_ACTIVE (FMA) && CPU_FEATURE_ACTIVE (AVX2);
  bool sse2 = !CPU_FEATURE_ACTIVE (AVX) && !CPU_FEATURE_ACTIVE (FMA4);
  if (!(strcmp (want, "FMA") == 0 ? fma : strcmp (want, "SSE2") == 0 && sse2))
    {
      fprintf (stderr, "fixture eval: glibc has not selected its %s builds here\n", want);
      return 1;
    }
  FILE *out = fopen (path, "wb");
  if (!out || !candidates (eval_one, out) || fclose (out) != 0)
    {
      perror (path);
      return 1;
    }
  return 0;
}

struct selection
{
  FILE *sse2, *fma;
  const struct fn *last;
  int differing;
};

static void
print_result (const struct fn *f, const uint64_t r[2])
{
  if (f->arity == 3)
    printf ("%016" PRIx64 ",%016" PRIx64, r[0], r[1]);
  else
    printf ("%016" PRIx64, r[0]);
}

static bool
select_one (int kind, const struct fn *f, double x, double y, void *data)
{
  struct selection *s = data;
  uint64_t a[2], b[2];
  if (fread (a, sizeof a, 1, s->sse2) != 1 || fread (b, sizeof b, 1, s->fma) != 1)
    return false;
  if (f != s->last)
    {
      s->last = f;
      s->differing = 0;
    }
  bool same = a[0] == b[0] && a[1] == b[1];
  if (kind == DIFFER && (same || s->differing++ >= DIFFERING))
    return true;
  printf ("%s %016" PRIx64, f->name, bits (x));
  if (f->arity == 2)
    printf (" %016" PRIx64 " ", bits (y));
  else
    printf (" - ");
  print_result (f, a);
  if (same)
    printf (" =\n");
  else
    {
      printf (" ");
      print_result (f, b);
      printf ("\n");
    }
  return true;
}

static int
select_lines (const char *sse2_path, const char *fma_path)
{
  struct selection s = { fopen (sse2_path, "rb"), fopen (fma_path, "rb"), NULL, 0 };
  if (!s.sse2 || !s.fma)
    {
      perror ("fixture select");
      return 1;
    }
  printf ("# glibc 2.36's results on x86-64 (Debian 12's libm, 2.36-9+deb12u14), bit for bit:\n"
	  "# function, argument, second argument or -, the result of glibc's SSE2\n"
	  "# builds, the result of its FMA builds (= when the same); sincos: sin,cos.\n"
	  "# Made by third_party/glibc-libm/check/make-fixture: special values, then\n"
	  "# arguments of the engine's ranges on which the builds differ, then random\n"
	  "# ones.\n");
  if (!candidates (select_one, &s))
    {
      fprintf (stderr, "fixture select: the files end early\n");
      return 1;
    }
  return 0;
}

int
main (int argc, char **argv)
{
  if (argc == 4 && strcmp (argv[1], "eval") == 0)
    return eval (argv[2], argv[3]);
  if (argc == 4 && strcmp (argv[1], "select") == 0)
    return select_lines (argv[2], argv[3]);
  fprintf (stderr, "usage: fixture eval FMA|SSE2 FILE | fixture select SSE2FILE FMAFILE\n");
  return 2;
}
