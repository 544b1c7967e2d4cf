/* Declarations for the SVID error handling that glibc keeps for binaries
   of before version 2.27: what math/math-svid-compat.h declares and the
   compatible wrapper of log10 (math/w_log10_compat.c) uses.  log10 has no
   newer symbol in glibc 2.36, so a program linked with it on Linux calls
   that wrapper; with _LIB_VERSION fixed at _POSIX_ as in glibc since
   2.27.  */

#ifndef GLIBC_LIBM_MATH_SVID_COMPAT_H
#define GLIBC_LIBM_MATH_SVID_COMPAT_H 1

typedef enum
{
  _IEEE_ = -1,	/* According to IEEE 754/IEEE 854.  */
  _SVID_,	/* According to System V, release 4.  */
  _XOPEN_,	/* Nowadays also Unix98.  */
  _POSIX_,
  _ISOC_	/* Actually this is ISO C 99.  */
} _LIB_VERSION_TYPE;

#define _LIB_VERSION _POSIX_

#define LIBM_SVID_COMPAT 1

extern double __kernel_standard (double, double, int) attribute_hidden;

/* glibc's internal name of feraiseexcept.  */
#define __feraiseexcept feraiseexcept

#endif
