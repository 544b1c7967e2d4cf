// The engine's floating-point environment: inside a scope the default one,
// whatever the host set (traps, rounding, flushing denormals to zero), and
// the host's own, flags included, once the scope ends.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>

#include "support/host_env.h"
#include "support/portable.h"

namespace kelmo::test {
namespace {

#if KELMO_TEST_X86
TEST(FloatingPointScope, DefaultInsideTheHostsOwnAfter) {
  constexpr std::uint32_t kFlushToZero = 0x8000, kDenormalsAreZero = 0x0040;
  const HostFpSettings host(true, true);
  FpControl set = host.set();
  set.mxcsr |= kFlushToZero | kDenormalsAreZero;
  writeFpControl(set);
  set = readFpControl();
  {
    const platform::FloatingPointScope fp;
    const FpControl inside = readFpControl();
    EXPECT_EQ(inside.mxcsr, 0x1F80u);                  // all masked, no flag, nearest, no FTZ/DAZ
    EXPECT_EQ(inside.x87 & 0x0C3F, 0x003F);            // all masked, nearest
    EXPECT_EQ(inside.x87 & 0x0300, kWindows ? 0x0200 : 0x0300);  // the system's precision
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    // Masked: an overflow and a division by zero give infinities, no trap.
    volatile double big = 1e308, zero = 0.0;
    EXPECT_TRUE(std::isinf(big * 10.0));
    EXPECT_TRUE(std::isinf(1.0 / zero));
    volatile double tiny = 1e-310;  // a denormal stays one
    EXPECT_GT(tiny * 1.0, 0.0);
    {
      const platform::FloatingPointScope nested;
      EXPECT_EQ(readFpControl().mxcsr, 0x1F80u);
    }
    EXPECT_NE(readFpControl().mxcsr & 0x3F, 0u);  // the flags raised in here are kept inside
  }
  EXPECT_EQ(readFpControl(), set);  // the host's settings, and none of the flags raised inside
  writeFpControl(host.set());
}
#endif

}  // namespace
}  // namespace kelmo::test
