/* The byte order macros of glibc's include/endian.h that the dbl-64 sources
   use, for x86 (little endian).  Where the C library has an <endian.h>
   (Linux), it is included first, as glibc's own does.  */

#if defined __has_include_next
# if __has_include_next (<endian.h>)
#  include_next <endian.h>
# endif
#endif

#ifndef GLIBC_LIBM_ENDIAN_H
#define GLIBC_LIBM_ENDIAN_H 1

#if !defined __x86_64__ && !defined __i386__
# error "This port of glibc's libm is for x86 only."
#endif

#define LITTLE_ENDI 1
#define HIGH_HALF 1
#define LOW_HALF 0

#endif
