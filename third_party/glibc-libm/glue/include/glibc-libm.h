/* glibc 2.36's mathematical functions for x86-64 (and i686 with SSE2), as
   built in third_party/glibc-libm: each returns the bits that glibc's libm
   returns on Linux on the same CPU (see README.md).  */

#ifndef GLIBC_LIBM_H
#define GLIBC_LIBM_H 1

#ifdef __cplusplus
extern "C" {
#endif

double glibc_libm_exp (double x);
double glibc_libm_log (double x);
double glibc_libm_pow (double x, double y);
double glibc_libm_log10 (double x);
double glibc_libm_sin (double x);
double glibc_libm_cos (double x);
void glibc_libm_sincos (double x, double *sinx, double *cosx);
double glibc_libm_tan (double x);
double glibc_libm_atan (double x);
double glibc_libm_tanh (double x);
double glibc_libm_hypot (double x, double y);

/* The CPU features on which glibc chooses between the builds of exp, log,
   pow, sin, cos, sincos, tan, atan and expm1 (tanh's part): AVX, AVX2 and
   FMA as usable with the system's support (cpuid and xgetbv), FMA4 on AMD
   processors, as glibc 2.36 finds them.  FMA with AVX2 selects the FMA
   builds; FMA4 the FMA4 builds; AVX alone the SSE2 code in VEX encoding
   (same results as SSE2); none the SSE2 builds.  */
#define GLIBC_LIBM_AVX	(1u << 0)
#define GLIBC_LIBM_AVX2	(1u << 1)
#define GLIBC_LIBM_FMA	(1u << 2)
#define GLIBC_LIBM_FMA4	(1u << 3)

/* The features of this CPU in that sense.  */
unsigned int glibc_libm_cpu_features (void);

/* The features that the selection uses: those of the CPU, unless limited
   by glibc_libm_limit_features.  */
unsigned int glibc_libm_features (void);

/* For tests: select the builds again, as if the CPU had only the features
   of MASK that it has (as glibc's tunable glibc.cpu.hwcaps=-AVX2,...
   does); ~0u restores the normal selection.  Not to be called while
   another thread uses these functions.  */
void glibc_libm_limit_features (unsigned int mask);

#ifdef __cplusplus
}
#endif

#endif
