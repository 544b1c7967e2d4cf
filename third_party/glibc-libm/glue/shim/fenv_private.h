/* Private floating-point rounding mode save and restore for x86 SSE
   arithmetic: SET_RESTORE_ROUND and SET_RESTORE_ROUND_53BIT as glibc's
   sysdeps/x86/fpu/fenv_private.h and sysdeps/generic/fenv_private.h define
   them for x86-64, reduced to these two.  They are the same for i686
   here: these sources compute in SSE2 there too, so only the SSE control
   register (MXCSR) matters.
   Copyright (C) 1997-2022 Free Software Foundation, Inc.
   This file is part of the GNU C Library.

   The GNU C Library is free software; you can redistribute it and/or
   modify it under the terms of the GNU Lesser General Public
   License as published by the Free Software Foundation; either
   version 2.1 of the License, or (at your option) any later version.

   The GNU C Library is distributed in the hope that it will be useful,
   but WITHOUT ANY WARRANTY; without even the implied warranty of
   MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE.  See the GNU
   Lesser General Public License for more details.

   You should have received a copy of the GNU Lesser General Public
   License along with the GNU C Library; if not, see
   <https://www.gnu.org/licenses/>.  */

#ifndef GLIBC_LIBM_FENV_PRIVATE_H
#define GLIBC_LIBM_FENV_PRIVATE_H 1

#include <fenv.h>
#include <stdbool.h>

#if defined __AVX__ || defined SSE2AVX
# define STMXCSR "vstmxcsr"
# define LDMXCSR "vldmxcsr"
#else
# define STMXCSR "stmxcsr"
# define LDMXCSR "ldmxcsr"
#endif

/* The rounding mode saved on entry to a block (glibc keeps it in a
   fenv_t).  */
struct rm_ctx
{
  unsigned int mxcsr;
  bool updated_status;
};

/* R is a rounding mode of <fenv.h>: the x87 control word's bits, which
   are the MXCSR's shifted right by 3 (the same values in glibc and in
   MinGW-w64).  */
static __always_inline void
libc_feholdsetround_sse_ctx (struct rm_ctx *ctx, int r)
{
  unsigned int mxcsr, new_mxcsr;

  asm (STMXCSR " %0" : "=m" (*&mxcsr));
  new_mxcsr = (mxcsr & ~0x6000) | (r << 3);

  ctx->mxcsr = mxcsr;
  if (__glibc_unlikely (new_mxcsr != mxcsr))
    {
      asm volatile (LDMXCSR " %0" : : "m" (*&new_mxcsr));
      ctx->updated_status = true;
    }
  else
    ctx->updated_status = false;
}

static __always_inline void
libc_feresetround_sse_ctx (struct rm_ctx *ctx)
{
  if (__glibc_unlikely (ctx->updated_status))
    {
      unsigned int mxcsr;
      asm (STMXCSR " %0" : "=m" (*&mxcsr));
      mxcsr = (mxcsr & ~0x6000) | (ctx->mxcsr & 0x6000);
      asm volatile (LDMXCSR " %0" : : "m" (*&mxcsr));
    }
}

#define SET_RESTORE_ROUND_GENERIC(RM,ROUNDFUNC,CLEANUPFUNC) \
  struct rm_ctx ctx __attribute__((cleanup (CLEANUPFUNC ## _ctx))); \
  ROUNDFUNC ## _ctx (&ctx, (RM))

/* Set the rounding mode within a lexical block.  Restore the rounding mode to
   the value at the start of the block.  */
#define SET_RESTORE_ROUND(RM) \
  SET_RESTORE_ROUND_GENERIC (RM, libc_feholdsetround_sse, libc_feresetround_sse)

/* Like SET_RESTORE_ROUND, but also set rounding precision to 53 bits
   (which is the x87 unit's setting: SSE2 arithmetic is in double).  */
#define SET_RESTORE_ROUND_53BIT(RM) \
  SET_RESTORE_ROUND_GENERIC (RM, libc_feholdsetround_sse, libc_feresetround_sse)

#endif
