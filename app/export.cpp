// The shared library's one exported symbol.
#include <cstdint>

#include "main/driver.h"

extern "C" __attribute__((visibility("default"))) std::int32_t IKELMO(std::int32_t key) {
  return kelmo::ikelmo(key);
}
