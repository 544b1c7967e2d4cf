/* glibc's libm-alias-finite.h makes the __<name>_finite aliases of glibc
   before 2.31; none here.  */

#ifndef GLIBC_LIBM_LIBM_ALIAS_FINITE_H
#define GLIBC_LIBM_LIBM_ALIAS_FINITE_H 1

#define libm_alias_finite(from, to)

#endif
