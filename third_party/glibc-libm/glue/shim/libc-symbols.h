/* What glibc's include/libc-symbols.h (force-included into every file of
   glibc) gives the libm sources built here, for a static library outside
   glibc: no symbol versions or aliases, and ifuncs as selector functions
   that glue/dispatch.c calls once.  */

#ifndef GLIBC_LIBM_LIBC_SYMBOLS_H
#define GLIBC_LIBM_LIBC_SYMBOLS_H 1

#include <errno.h>

#ifndef __glibc_unlikely
# define __glibc_unlikely(cond)	__builtin_expect ((cond), 0)
#endif
#ifndef __glibc_likely
# define __glibc_likely(cond)	__builtin_expect ((cond), 1)
#endif
#ifndef __always_inline
# define __always_inline __inline __attribute__ ((__always_inline__))
#endif

/* Internal symbols: hidden where the object format has visibility (the
   native build of the checks); PE has no such notion, and the DLL exports
   only what its .def file names.  */
#ifdef __ELF__
# define attribute_hidden __attribute__ ((visibility ("hidden")))
#else
# define attribute_hidden
#endif

#define __set_errno(val) (errno = (val))

/* Symbol aliases and versions of libm.so: the entry points are the ones
   glue/dispatch.c defines.  */
#define hidden_def(name)
#define strong_alias(name, aliasname)
#define versioned_symbol(lib, local, symbol, version)

/* An ifunc: its selector as a function of its own,
   __glibc_libm_select<name>, which returns the address of the variant that
   EXPR (the ifunc's selector, from ifunc-*.h) picks for this CPU.  */
#define libc_ifunc_redirected(redirected_name, name, expr)	\
  void *__glibc_libm_select##name (void);			\
  void *__glibc_libm_select##name (void)			\
  {								\
    __typeof (redirected_name) *res = expr;			\
    return (void *) res;					\
  }

#endif
