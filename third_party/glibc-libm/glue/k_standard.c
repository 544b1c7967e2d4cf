/* The part of glibc's sysdeps/ieee754/k_standard.c that log10's wrapper
   (math/w_log10_compat.c) calls: log10(0) and log10(x<0), with
   _LIB_VERSION at _POSIX_ as in glibc since 2.27 (no matherr, no
   message).
 * ====================================================
 * Copyright (C) 1993 by Sun Microsystems, Inc. All rights reserved.
 *
 * Developed at SunPro, a Sun Microsystems, Inc. business.
 * Permission to use, copy, modify, and distribute this
 * software is freely granted, provided that this notice
 * is preserved.
 * ====================================================
 */

#include <errno.h>
#include <math.h>
#include <math-svid-compat.h>

double
__kernel_standard (double x, double y, int type)
{
  (void) x;
  (void) y;
  switch (type)
    {
    case 18:
      /* log10(0) */
      __set_errno (ERANGE);
      return -HUGE_VAL;
    case 19:
      /* log10(x<0) */
      __set_errno (EDOM);
      return NAN;
    default:
      __builtin_unreachable ();
    }
}
