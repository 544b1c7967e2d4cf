// The shared library's one exported symbol, declared for its callers in
// include/kelmo.h.
#define KELMO_BUILDING_LIBRARY
#include "kelmo.h"

#include "main/driver.h"

extern "C" KELMO_API int32_t KELMO_CALL IKELMO(int32_t key) {
  return kelmo::ikelmo(key);
}
