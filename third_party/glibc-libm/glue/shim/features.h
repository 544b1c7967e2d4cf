/* __GNUC_PREREQ, which glibc's <features.h> defines (math-use-builtins.h
   includes it).  Where the C library has a <features.h> of its own (the
   native build of the checks on Linux), that one is used.  */

#if defined __has_include_next
# if __has_include_next (<features.h>)
#  include_next <features.h>
# endif
#endif

#ifndef __GNUC_PREREQ
# define __GNUC_PREREQ(maj, min) \
	((__GNUC__ << 16) + __GNUC_MINOR__ >= ((maj) << 16) + (min))
#endif
