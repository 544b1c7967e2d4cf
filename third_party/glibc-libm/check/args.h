/* The arguments of the checks (compare.c, fixture.c): a fixed
   pseudo-random sequence turned into doubles with exact operations only
   (integer and bit operations, and floating-point ones that are exact or
   correctly rounded, never the mathematical functions), so that they are
   the same on every system; and the classes of arguments of each
   function, each beginning with special values.  */

#ifndef GLIBC_LIBM_CHECK_ARGS_H
#define GLIBC_LIBM_CHECK_ARGS_H 1

/* Include first: sincos needs _GNU_SOURCE before any system header.  */
#ifndef _GNU_SOURCE
# define _GNU_SOURCE 1
#endif

#include <math.h>
#include <stdint.h>
#include <string.h>

typedef double (*unary_fn) (double);
typedef double (*binary_fn) (double, double);
typedef void (*sincos_fn) (double, double *, double *);

static inline uint64_t
bits (double x)
{
  uint64_t u;
  memcpy (&u, &x, sizeof u);
  return u;
}

static inline double
from_bits (uint64_t u)
{
  double x;
  memcpy (&x, &u, sizeof x);
  return x;
}

/* xoshiro256** (Blackman and Vigna), seeded by splitmix64.  */
struct rng
{
  uint64_t s[4];
};

static uint64_t
splitmix64 (uint64_t *x)
{
  uint64_t z = (*x += 0x9e3779b97f4a7c15u);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
  return z ^ (z >> 31);
}

static void
rng_seed (struct rng *r, uint64_t seed)
{
  for (int i = 0; i < 4; i++)
    r->s[i] = splitmix64 (&seed);
}

static inline uint64_t
rotl (uint64_t x, int k)
{
  return (x << k) | (x >> (64 - k));
}

static uint64_t
next (struct rng *r)
{
  uint64_t *s = r->s;
  uint64_t result = rotl (s[1] * 5, 7) * 9;
  uint64_t t = s[1] << 17;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = rotl (s[3], 45);
  return result;
}

/* Uniform in [0, 1).  */
static double
unit (struct rng *r)
{
  return (double) (next (r) >> 11) * 0x1p-53;
}

static double
uniform (struct rng *r, double lo, double hi)
{
  return lo + (hi - lo) * unit (r);
}

/* Log-uniform in [2^lo, 2^hi): a random exponent and a random mantissa.  */
static double
loguniform (struct rng *r, int lo, int hi)
{
  uint64_t u = next (r);
  int e = lo + (int) ((u >> 52) % (uint64_t) (hi - lo));
  return from_bits (((uint64_t) (e + 1023) << 52) | (next (r) & 0xfffffffffffffu));
}

static double
any_double (struct rng *r)
{
  return from_bits (next (r));
}

static double
random_sign (struct rng *r, double x)
{
  return (next (r) & 1) ? -x : x;
}

/* Values every unary class begins with.  */
static const double specials[] = {
  0.0, -0.0, 0x1p-1074, -0x1p-1074, 0x1p-1060, 0x0.fffffffffffffp-1022,
  -0x0.fffffffffffffp-1022, 0x1p-1022, -0x1p-1022, 0x1p-600, 0x1p-54,
  0x1p-30, 0x1p-27, 0x1p-26, 1e-9, 1e-5, 0.001, 0.1, 0.5, -0.5, 0.75, 1.0,
  -1.0, 1.5, 2.0, -2.0, 3.0, 0.855469, 2.426265, 10.0, 22.0, 100.0, 512.0,
  709.78, 709.79, 710.0, -708.4, -745.13, -745.14, -746.0, 1024.0, 1e8,
  105414350.0, 105414351.0, 1e15, 0x1p52, 0x1p63, 1e22, 1e100, 1e300,
  0x1.fffffffffffffp1023, -0x1.fffffffffffffp1023,
  3.14159265358979311600e+00, 1.57079632679489655800e+00,
  -1.57079632679489655800e+00, 4.71238898038468985769e+00,
  6.28318530717958623200e+00, 0x1.921fb54442d18p+1000, 1e300 * 1e10,
  -1e300 * 1e10,
};

enum { NSPECIALS = sizeof specials / sizeof specials[0] };

static double
special_or (struct rng *r, uint64_t i, double x)
{
  (void) r;
  if (i < NSPECIALS)
    return specials[i];
  if (i < NSPECIALS + 4)
    {
      /* Quiet and signalling NaNs of both signs.  */
      static const uint64_t nans[] = { 0x7ff8000000000000u, 0xfff8000000000000u,
				       0x7ff0000000000001u, 0xfff4000000000000u };
      return from_bits (nans[i - NSPECIALS]);
    }
  return x;
}

/* The classes of arguments: each makes argument I (X, and Y for two).  */
typedef void (*gen_fn) (struct rng *r, uint64_t i, double *x, double *y);

static void
g_any (struct rng *r, uint64_t i, double *x, double *y)
{
  *x = special_or (r, i, any_double (r));
  *y = any_double (r);
}

static void
g_exp_engine (struct rng *r, uint64_t i, double *x, double *y)
{
  *x = special_or (r, i, uniform (r, -50.0, 50.0));
  *y = 0;
}

static void
g_exp_full (struct rng *r, uint64_t i, double *x, double *y)
{
  /* Up to overflow and through the subnormal results.  */
  *x = special_or (r, i, uniform (r, -746.0, 710.0));
  *y = 0;
}

static void
g_log_engine (struct rng *r, uint64_t i, double *x, double *y)
{
  /* 1e-12 .. 1e9 (2^-40 .. 2^30).  */
  *x = special_or (r, i, loguniform (r, -40, 30));
  *y = 0;
}

static void
g_log_near1 (struct rng *r, uint64_t i, double *x, double *y)
{
  *x = special_or (r, i, 1.0 + random_sign (r, loguniform (r, -52, -3)));
  *y = 0;
}

static void
g_angle (struct rng *r, uint64_t i, double *x, double *y)
{
  *x = special_or (r, i, uniform (r, 0.0, 6.28318530717958623200));
  *y = 0;
}

static void
g_degrees (struct rng *r, uint64_t i, double *x, double *y)
{
  /* Degrees to radians as d * pi / 180 and as d * (pi / 180), of random
     degrees, of whole and tenths of degrees and of negative ones.  */
  double d;
  switch (next (r) % 4)
    {
    case 0:
      d = uniform (r, 0.0, 360.0);
      break;
    case 1:
      d = (double) (int64_t) (next (r) % 3601) / 10.0;
      break;
    case 2:
      d = (double) (int64_t) (next (r) % 721) - 360.0;
      break;
    default:
      d = uniform (r, -720.0, 720.0);
      break;
    }
  *x = (next (r) & 1) ? d * 3.14159265358979311600e+00 / 180.0
		      : d * (3.14159265358979311600e+00 / 180.0);
  *x = special_or (r, i, *x);
  *y = 0;
}

static void
g_trig_mid (struct rng *r, uint64_t i, double *x, double *y)
{
  /* The range of the simple reduction, |x| < 105414350.  */
  *x = special_or (r, i, random_sign (r, loguniform (r, -30, 27)));
  *y = 0;
}

static void
g_trig_huge (struct rng *r, uint64_t i, double *x, double *y)
{
  /* branred's range, 105414350 <= |x| < 2^1024.  */
  *x = special_or (r, i, random_sign (r, loguniform (r, 27, 1024)));
  *y = 0;
}

static void
g_near_half_pi (struct rng *r, uint64_t i, double *x, double *y)
{
  /* Near multiples of pi/2: k * (pi/2) rounded, and a few ulps beside.  */
  int64_t k = (int64_t) (next (r) % 2000001) - 1000000;
  double v = (double) k * 1.57079632679489655800e+00;
  uint64_t u = bits (v) + (next (r) % 9) - 4;
  *x = special_or (r, i, k == 0 ? from_bits (next (r) % 0x10000000000000u) : from_bits (u));
  *y = 0;
}

static void
g_atan_ratio (struct rng *r, uint64_t i, double *x, double *y)
{
  *x = special_or (r, i, random_sign (r, loguniform (r, -34, 34)));
  *y = 0;
}

static void
g_tanh_small (struct rng *r, uint64_t i, double *x, double *y)
{
  *x = special_or (r, i, random_sign (r, loguniform (r, -60, 5)));
  *y = 0;
}

/* pow: bases 0 .. 1e7 with the engine's exponents.  */
static const double engine_exponents[] = {
  0.25, 1.0 / 3.0, 0.5, 0.6, 1.5, 2.0, 2.5, 3.0, -1.0, -0.5, 0.7, 4.0,
};

static void
g_pow_engine (struct rng *r, uint64_t i, double *x, double *y)
{
  (void) i;
  *x = (next (r) & 1) ? uniform (r, 0.0, 1e7) : loguniform (r, -40, 24);
  *y = engine_exponents[next (r) % (sizeof engine_exponents / sizeof engine_exponents[0])];
}

static void
g_pow_moderate (struct rng *r, uint64_t i, double *x, double *y)
{
  (void) i;
  *x = loguniform (r, -60, 60);
  *y = uniform (r, -16.0, 16.0);
}

static void
g_pow_negative (struct rng *r, uint64_t i, double *x, double *y)
{
  /* Negative bases with integer exponents (and some not).  */
  (void) i;
  *x = -loguniform (r, -20, 20);
  *y = (next (r) % 8) ? (double) ((int64_t) (next (r) % 41) - 20) : uniform (r, -5.0, 5.0);
}

static void
g_pow_special (struct rng *r, uint64_t i, double *x, double *y)
{
  /* Every pair of special values, then random pairs of them with random
     values.  */
  enum { NS = NSPECIALS + 4 };
  if (i < (uint64_t) NS * NS)
    {
      *x = special_or (r, i / NS, 0);
      *y = special_or (r, i % NS, 0);
      return;
    }
  *x = special_or (r, next (r) % (NS + 8), any_double (r));
  *y = special_or (r, next (r) % (NS + 8), uniform (r, -3.0, 3.0));
}

static void
g_pow_near1 (struct rng *r, uint64_t i, double *x, double *y)
{
  (void) i;
  *x = 1.0 + random_sign (r, loguniform (r, -52, -10));
  *y = random_sign (r, loguniform (r, 0, 60));
}

static void
g_hypot_lengths (struct rng *r, uint64_t i, double *x, double *y)
{
  (void) i;
  *x = random_sign (r, uniform (r, 0.0, 100.0));
  *y = random_sign (r, uniform (r, 0.0, 100.0));
}

static void
g_hypot_scales (struct rng *r, uint64_t i, double *x, double *y)
{
  (void) i;
  *x = random_sign (r, loguniform (r, -20, 20));
  *y = random_sign (r, loguniform (r, -20, 20));
}

static void
g_hypot_extreme (struct rng *r, uint64_t i, double *x, double *y)
{
  /* The scaled paths: huge, tiny and subnormal, far apart or close.  */
  enum { NS = NSPECIALS + 4 };
  if (i < (uint64_t) NS * NS)
    {
      *x = special_or (r, i / NS, 0);
      *y = special_or (r, i % NS, 0);
      return;
    }
  *x = random_sign (r, loguniform (r, -1022, 1024));
  *y = (next (r) & 1) ? random_sign (r, loguniform (r, -1022, 1024))
		      : *x * uniform (r, 0.5, 2.0);
  if (next (r) % 4 == 0)
    *y = from_bits (next (r) & 0x800fffffffffffffu);
}

struct cls
{
  const char *name;
  gen_fn gen;
};

struct fn
{
  const char *name;
  int arity; /* 1, 2, or 3 for sincos (one argument, two results).  */
  void *libc;
  struct cls cls[6];
};

static void
glibc_sincos (double x, double *s, double *c)
{
  sincos (x, s, c);
}

static struct fn fns[] = {
  { "exp", 1, (void *) exp,
    { { "any", g_any }, { "-50..50", g_exp_engine }, { "-746..710", g_exp_full } } },
  { "log", 1, (void *) log,
    { { "any", g_any }, { "1e-12..1e9", g_log_engine }, { "near 1", g_log_near1 } } },
  { "log10", 1, (void *) log10,
    { { "any", g_any }, { "1e-12..1e9", g_log_engine }, { "near 1", g_log_near1 } } },
  { "pow", 2, (void *) pow,
    { { "any", g_any }, { "0..1e7^engine", g_pow_engine }, { "moderate", g_pow_moderate },
      { "negative base", g_pow_negative }, { "near 1", g_pow_near1 },
      { "special pairs", g_pow_special } } },
  { "sin", 1, (void *) sin,
    { { "any", g_any }, { "0..2pi", g_angle }, { "degrees", g_degrees },
      { "|x|<1e8", g_trig_mid }, { "huge", g_trig_huge }, { "near k*pi/2", g_near_half_pi } } },
  { "cos", 1, (void *) cos,
    { { "any", g_any }, { "0..2pi", g_angle }, { "degrees", g_degrees },
      { "|x|<1e8", g_trig_mid }, { "huge", g_trig_huge }, { "near k*pi/2", g_near_half_pi } } },
  { "sincos", 3, (void *) glibc_sincos,
    { { "any", g_any }, { "0..2pi", g_angle }, { "degrees", g_degrees },
      { "|x|<1e8", g_trig_mid }, { "huge", g_trig_huge }, { "near k*pi/2", g_near_half_pi } } },
  { "tan", 1, (void *) tan,
    { { "any", g_any }, { "0..2pi", g_angle }, { "degrees", g_degrees },
      { "|x|<1e8", g_trig_mid }, { "huge", g_trig_huge }, { "near k*pi/2", g_near_half_pi } } },
  { "atan", 1, (void *) atan,
    { { "any", g_any }, { "0..2pi", g_angle }, { "degrees", g_degrees },
      { "ratios", g_atan_ratio } } },
  { "tanh", 1, (void *) tanh,
    { { "any", g_any }, { "-50..50", g_exp_engine }, { "small", g_tanh_small } } },
  { "hypot", 2, (void *) hypot,
    { { "any", g_any }, { "lengths 0..100", g_hypot_lengths }, { "1e-6..1e6", g_hypot_scales },
      { "extreme", g_hypot_extreme } } },
};

enum { NFNS = sizeof fns / sizeof fns[0] };

/* Result bits of F at (X, Y): one word, or two for sincos.  */
static void
call (const struct fn *f, void *p, double x, double y, uint64_t out[2])
{
  out[1] = 0;
  switch (f->arity)
    {
    case 1:
      out[0] = bits (((unary_fn) p) (x));
      break;
    case 2:
      out[0] = bits (((binary_fn) p) (x, y));
      break;
    default:
      {
	double s, c;
	((sincos_fn) p) (x, &s, &c);
	out[0] = bits (s);
	out[1] = bits (c);
      }
    }
}

static inline uint64_t
seed_of (int fi, int ci)
{
  return 0x6c69626d00000000u + (uint64_t) fi * 64 + (uint64_t) ci;
}

#endif
