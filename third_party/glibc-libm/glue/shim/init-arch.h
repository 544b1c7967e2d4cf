/* The CPU features that glibc's ifunc selectors for these functions
   (sysdeps/x86_64/fpu/multiarch/ifunc-*.h) test, as glibc 2.36's
   sysdeps/x86/cpu-features.c finds them usable: glue/dispatch.c reads
   them with cpuid and xgetbv.  */

#ifndef GLIBC_LIBM_INIT_ARCH_H
#define GLIBC_LIBM_INIT_ARCH_H 1

#include <ifunc-init.h>

/* Bits of cpu_features.usable.  */
#define GLIBC_LIBM_FEATURE_AVX	0
#define GLIBC_LIBM_FEATURE_AVX2	1
#define GLIBC_LIBM_FEATURE_FMA	2
#define GLIBC_LIBM_FEATURE_FMA4	3

struct cpu_features
{
  unsigned int usable;
};

extern const struct cpu_features *__get_cpu_features (void) attribute_hidden;

#define CPU_FEATURE_USABLE_P(ptr, name) \
  ((((ptr)->usable) >> GLIBC_LIBM_FEATURE_##name) & 1)

#endif
