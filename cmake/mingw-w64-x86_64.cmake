# Cross-compiles for 64-bit Windows (x86-64) with MinGW-w64 on Linux:
#   cmake -S . -B build-win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The -posix compilers are the ones whose std::thread and OpenMP runtime work
# (through winpthreads); the build links them statically (CMakeLists.txt).
# Programs of the build run under Wine when it is installed (the tests).
set(KELMO_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
