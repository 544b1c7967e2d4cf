/* The part of glibc's <math.h> that its dbl-64 sources use, as glibc 2.36
   declares it for GCC: the classification macros are GCC's built-ins, the
   functions that GCC expands inline (sqrt, fabs, copysign, fma, fmax,
   fmin) are declared plainly.  This header takes the place of the C
   runtime's <math.h> in these sources (MinGW's inlines fabs, copysign and
   isnan as x87 code on i686), so that they compile to the same code on
   Linux and on Windows.  */

#ifndef GLIBC_LIBM_MATH_H
#define GLIBC_LIBM_MATH_H 1

#include <float.h>

/* double_t is double: these sources are built with SSE2 arithmetic only
   (-mfpmath=sse on i686), never in the x87 unit's extended precision.  */
#if !defined __FLT_EVAL_METHOD__ || __FLT_EVAL_METHOD__ != 0
# error "glibc's libm is built here with SSE2 arithmetic (FLT_EVAL_METHOD 0) only."
#endif
typedef float float_t;
typedef double double_t;

#define HUGE_VAL (__builtin_huge_val ())
#define HUGE_VALF (__builtin_huge_valf ())
#define INFINITY (__builtin_inff ())
#define NAN (__builtin_nanf (""))

enum
  {
    FP_NAN = 0,
    FP_INFINITE = 1,
    FP_ZERO = 2,
    FP_SUBNORMAL = 3,
    FP_NORMAL = 4
  };

#define fpclassify(x) \
  __builtin_fpclassify (FP_NAN, FP_INFINITE, FP_NORMAL, FP_SUBNORMAL, FP_ZERO, x)
#define signbit(x) __builtin_signbit (x)
#define isfinite(x) __builtin_isfinite (x)
#define isnormal(x) __builtin_isnormal (x)
#define isnan(x) __builtin_isnan (x)
#define isinf(x) __builtin_isinf_sign (x)

#define isgreater(x, y) __builtin_isgreater (x, y)
#define isgreaterequal(x, y) __builtin_isgreaterequal (x, y)
#define isless(x, y) __builtin_isless (x, y)
#define islessequal(x, y) __builtin_islessequal (x, y)
#define islessgreater(x, y) __builtin_islessgreater (x, y)
#define isunordered(x, y) __builtin_isunordered (x, y)

/* The type-generic dispatch of glibc's <math.h> (__MATH_TG, which
   math-underflow.h uses), for the one type of these sources: double (any
   other type gives a void expression, an error where it is used).  */
#define __MATH_TG(TG_ARG, FUNC, ARGS)					\
  __builtin_choose_expr							\
  (__builtin_types_compatible_p (__typeof (TG_ARG), double),		\
   FUNC ARGS, (void) 0)

extern double sqrt (double);
extern double fabs (double);
extern double copysign (double, double);
extern double fma (double, double, double);
extern double fmax (double, double);
extern double fmin (double, double);

#endif
