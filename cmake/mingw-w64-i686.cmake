# Cross-compiles for 32-bit Windows (i686) with MinGW-w64 on Linux:
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake
# CMakeLists.txt adds -msse2 -mfpmath=sse there, so that every double is
# computed in SSE2 registers as on x86-64, never in the x87 unit's extended
# precision. Its programs need a 32-bit Wine to run.
set(KELMO_MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
