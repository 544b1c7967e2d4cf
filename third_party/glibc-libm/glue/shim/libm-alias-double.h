/* glibc's libm-alias-double.h makes the public names (sin, sinf32x,
   sinf64) of each function; here the entry points are those of
   glue/dispatch.c, so these define nothing.  */

#ifndef GLIBC_LIBM_LIBM_ALIAS_DOUBLE_H
#define GLIBC_LIBM_LIBM_ALIAS_DOUBLE_H 1

#define libm_alias_double(from, to)
#define libm_alias_double_other(from, to)
#define libm_alias_double_r(from, to, r)

#endif
