# What the two MinGW-w64 toolchain files share; KELMO_MINGW_TRIPLET names the
# target (x86_64-w64-mingw32 or i686-w64-mingw32).
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${KELMO_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KELMO_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KELMO_MINGW_TRIPLET}-windres)

# Libraries, headers and CMake packages come from the MinGW-w64 tree only (not
# Linux's GoogleTest or Google Benchmark); the build's helper programs from
# the host.
set(CMAKE_FIND_ROOT_PATH /usr/${KELMO_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Wine runs the 64-bit programs of the build (add_test prepends it). A
# 32-bit program needs a 32-bit Wine, which is looked for but seldom there.
if(KELMO_MINGW_TRIPLET MATCHES "^x86_64")
  find_program(KELMO_WINE NAMES wine64 PATHS /usr/lib/wine /usr/lib64/wine NO_CMAKE_FIND_ROOT_PATH)
else()
  find_program(KELMO_WINE NAMES wine PATHS /usr/lib/wine NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
endif()
if(KELMO_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KELMO_WINE})
endif()
