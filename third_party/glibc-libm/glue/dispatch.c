/* The entry points of the functions built here, and glibc's choice among
   their builds (its ifuncs, which a static library on Windows cannot
   have).

   The first call of any of them reads the CPU's features once, as glibc
   2.36's sysdeps/x86/cpu-features.c does at program start, and asks
   glibc's own selectors (sysdeps/x86_64/fpu/multiarch/ifunc-*.h, through
   the __glibc_libm_select* functions that the multiarch sources define)
   which build each function runs; later calls go straight to that build.
   Threads that call first at the same time wait for the one that
   selects.

   On Windows the program is linked with --wrap for each function
   (CMakeLists.txt), so that its calls of exp, log, ... land in __wrap_exp,
   __wrap_log, ... here rather than in the C runtime's or MinGW's own.  */

#include <cpuid.h>
#include <stdbool.h>

#include <init-arch.h>
#include <math_private.h>

#include "glibc-libm.h"

/* The selectors of the multiarch sources (libc_ifunc_redirected in
   libc-symbols.h).  */
void *__glibc_libm_select__ieee754_exp (void);
void *__glibc_libm_select__ieee754_log (void);
void *__glibc_libm_select__ieee754_pow (void);
void *__glibc_libm_select__sin (void);
void *__glibc_libm_select__cos (void);
void *__glibc_libm_select__sincos (void);
void *__glibc_libm_select__tan (void);
void *__glibc_libm_select__atan (void);
void *__glibc_libm_select__expm1 (void);

/* The functions without builds of their own, and log10's wrapper.  */
double __log10 (double);
double __tanh (double);
double __hypot (double, double);

typedef double (*unary_fn) (double);
typedef double (*binary_fn) (double, double);
typedef void (*sincos_fn) (double, double *, double *);

static struct
{
  unary_fn exp, log, sin, cos, tan, atan, expm1;
  binary_fn pow;
  sincos_fn sincos;
} selected;

static struct cpu_features cpu_features;
static unsigned int feature_mask = ~0u;

/* 0: nothing selected yet; 1: being selected; 2: selected.  */
static int state;

/* cpuid and xgetbv as glibc 2.36 reads them (init_cpu_features and
   update_active in sysdeps/x86/cpu-features.c): AVX, and with it FMA and
   AVX2, only when the system saves the YMM state (OSXSAVE and XCR0); FMA4
   on AMD and Hygon processors with AVX; nothing on processors of other
   vendors than Intel, AMD, Hygon, Centaur and Zhaoxin (glibc reads no
   feature bits there); and no AVX on the Zhaoxin models where glibc turns
   it off.  */
static unsigned int
detect_features (void)
{
  unsigned int max_cpuid, eax, ebx, ecx, edx;
  unsigned int usable = 0;

  if (__get_cpuid_max (0, 0) == 0)
    return 0;
  __cpuid (0, max_cpuid, ebx, ecx, edx);

  bool intel = ebx == 0x756e6547 && ecx == 0x6c65746e && edx == 0x49656e69;
  bool amd = (ebx == 0x68747541 && ecx == 0x444d4163 && edx == 0x69746e65)
	     || (ebx == 0x6f677948 && ecx == 0x656e6975 && edx == 0x6e65476e);
  bool zhaoxin = (ebx == 0x746e6543 && ecx == 0x736c7561 && edx == 0x48727561)
		 || (ebx == 0x68532020 && ecx == 0x20206961 && edx == 0x68676e61);
  if (!intel && !amd && !zhaoxin)
    return 0;

  unsigned int leaf1_eax, leaf1_ecx;
  __cpuid (1, leaf1_eax, ebx, leaf1_ecx, edx);
  unsigned int leaf7_ebx = 0;
  if (max_cpuid >= 7)
    __cpuid_count (7, 0, eax, leaf7_ebx, ecx, edx);

  if (leaf1_ecx & bit_OSXSAVE)
    {
      unsigned int xcrlow, xcrhigh;
      asm ("xgetbv" : "=a" (xcrlow), "=d" (xcrhigh) : "c" (0));
      /* XMM and YMM state (bits 1 and 2 of XCR0).  */
      if ((xcrlow & 0x6) == 0x6 && (leaf1_ecx & bit_AVX))
	{
	  usable |= GLIBC_LIBM_AVX;
	  if (leaf7_ebx & bit_AVX2)
	    usable |= GLIBC_LIBM_AVX2;
	  if (leaf1_ecx & bit_FMA)
	    usable |= GLIBC_LIBM_FMA;
	}
    }

  if (amd && (usable & GLIBC_LIBM_AVX))
    {
      __cpuid (0x80000000, eax, ebx, ecx, edx);
      if (eax >= 0x80000001)
	{
	  __cpuid (0x80000001, eax, ebx, ecx, edx);
	  if (ecx & bit_FMA4)
	    usable |= GLIBC_LIBM_FMA4;
	}
    }

  if (zhaoxin)
    {
      unsigned int family = (leaf1_eax >> 8) & 0x0f;
      unsigned int model = (leaf1_eax >> 4) & 0x0f;
      unsigned int extended_model = (leaf1_eax >> 12) & 0xf0;
      if (family == 0x0f)
	{
	  family += (leaf1_eax >> 20) & 0xff;
	  model += extended_model;
	}
      model += extended_model;
      if ((family == 0x6 && (model == 0xf || model == 0x19))
	  || (family == 0x7 && (model == 0x1b || model == 0x3b)))
	usable &= ~(GLIBC_LIBM_AVX | GLIBC_LIBM_AVX2);
    }

  return usable;
}

const struct cpu_features *
__get_cpu_features (void)
{
  return &cpu_features;
}

static void
select_builds (void)
{
  cpu_features.usable = detect_features () & feature_mask;
  selected.exp = (unary_fn) __glibc_libm_select__ieee754_exp ();
  selected.log = (unary_fn) __glibc_libm_select__ieee754_log ();
  selected.pow = (binary_fn) __glibc_libm_select__ieee754_pow ();
  selected.sin = (unary_fn) __glibc_libm_select__sin ();
  selected.cos = (unary_fn) __glibc_libm_select__cos ();
  selected.sincos = (sincos_fn) __glibc_libm_select__sincos ();
  selected.tan = (unary_fn) __glibc_libm_select__tan ();
  selected.atan = (unary_fn) __glibc_libm_select__atan ();
  selected.expm1 = (unary_fn) __glibc_libm_select__expm1 ();
}

static void __attribute__ ((noinline))
select_once (void)
{
  int expected = 0;
  if (__atomic_compare_exchange_n (&state, &expected, 1, false,
				   __ATOMIC_ACQUIRE, __ATOMIC_ACQUIRE))
    {
      select_builds ();
      __atomic_store_n (&state, 2, __ATOMIC_RELEASE);
    }
  else
    while (__atomic_load_n (&state, __ATOMIC_ACQUIRE) != 2)
      __builtin_ia32_pause ();
}

static inline void
ensure_selected (void)
{
  if (__glibc_unlikely (__atomic_load_n (&state, __ATOMIC_ACQUIRE) != 2))
    select_once ();
}

unsigned int
glibc_libm_cpu_features (void)
{
  return detect_features ();
}

unsigned int
glibc_libm_features (void)
{
  ensure_selected ();
  return cpu_features.usable;
}

void
glibc_libm_limit_features (unsigned int mask)
{
  feature_mask = mask;
  __atomic_store_n (&state, 0, __ATOMIC_RELEASE);
}

/* What glibc's ifuncs of these two are to the sources that call them:
   log10 calls __ieee754_log, tanh __expm1.  */
double
__ieee754_log (double x)
{
  ensure_selected ();
  return selected.log (x);
}

double
__expm1 (double x)
{
  ensure_selected ();
  return selected.expm1 (x);
}

/* The entry points.  exp, log and pow of glibc 2.29 and later are wrappers
   that only set errno (which these builds set too); log10 is the wrapper
   of glibc's older symbols (math/w_log10_compat.c), which programs linked
   on Linux call; sin, cos, sincos, tan, atan, tanh and hypot are the
   functions themselves.  */

double
glibc_libm_exp (double x)
{
  ensure_selected ();
  return selected.exp (x);
}

double
glibc_libm_log (double x)
{
  ensure_selected ();
  return selected.log (x);
}

double
glibc_libm_pow (double x, double y)
{
  ensure_selected ();
  return selected.pow (x, y);
}

double
glibc_libm_log10 (double x)
{
  return __log10 (x);
}

double
glibc_libm_sin (double x)
{
  ensure_selected ();
  return selected.sin (x);
}

double
glibc_libm_cos (double x)
{
  ensure_selected ();
  return selected.cos (x);
}

void
glibc_libm_sincos (double x, double *sinx, double *cosx)
{
  ensure_selected ();
  selected.sincos (x, sinx, cosx);
}

double
glibc_libm_tan (double x)
{
  ensure_selected ();
  return selected.tan (x);
}

double
glibc_libm_atan (double x)
{
  ensure_selected ();
  return selected.atan (x);
}

double
glibc_libm_tanh (double x)
{
  return __tanh (x);
}

double
glibc_libm_hypot (double x, double y)
{
  return __hypot (x, y);
}

#ifdef _WIN32
double __wrap_exp (double x);
double __wrap_log (double x);
double __wrap_pow (double x, double y);
double __wrap_log10 (double x);
double __wrap_sin (double x);
double __wrap_cos (double x);
void __wrap_sincos (double x, double *sinx, double *cosx);
double __wrap_tan (double x);
double __wrap_atan (double x);
double __wrap_tanh (double x);
double __wrap_hypot (double x, double y);

double __wrap_exp (double x) { return glibc_libm_exp (x); }
double __wrap_log (double x) { return glibc_libm_log (x); }
double __wrap_pow (double x, double y) { return glibc_libm_pow (x, y); }
double __wrap_log10 (double x) { return glibc_libm_log10 (x); }
double __wrap_sin (double x) { return glibc_libm_sin (x); }
double __wrap_cos (double x) { return glibc_libm_cos (x); }
void __wrap_sincos (double x, double *sinx, double *cosx)
{
  glibc_libm_sincos (x, sinx, cosx);
}
double __wrap_tan (double x) { return glibc_libm_tan (x); }
double __wrap_atan (double x) { return glibc_libm_atan (x); }
double __wrap_tanh (double x) { return glibc_libm_tanh (x); }
double __wrap_hypot (double x, double y) { return glibc_libm_hypot (x, y); }
#endif
