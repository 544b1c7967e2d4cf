# Checks Windows programs and DLLs of a build with objdump -p: each imports
# only DLLs of Windows itself (no compiler runtime such as libstdc++-6.dll,
# libgcc_s_*.dll, libgomp-1.dll or libwinpthread-1.dll, which the build links
# statically), and exports exactly the names given.
#
#   cmake -DOBJDUMP=x86_64-w64-mingw32-objdump -DFILE=kelmo.dll "-DEXPORTS=IKELMO"
#         [-DALLOW=kelmo.dll] [-DSTAMP=file touched when all is well] -P cmake/pe-check.cmake
# EXPORTS empty: the file exports nothing. ALLOW: DLLs of the build itself
# that the file may import besides Windows' own (the front end runs the
# engine's DLL).
cmake_minimum_required(VERSION 3.20)

# DLLs that every Windows has (lower case; api-ms-win-* and ext-ms-win-*
# are the system's API sets).
set(system_dlls advapi32.dll bcrypt.dll comctl32.dll comdlg32.dll crypt32.dll dbghelp.dll gdi32.dll
    kernel32.dll kernelbase.dll msvcrt.dll ntdll.dll ole32.dll oleaut32.dll psapi.dll rpcrt4.dll
    secur32.dll setupapi.dll shell32.dll shlwapi.dll ucrtbase.dll user32.dll userenv.dll version.dll
    winmm.dll ws2_32.dll)

foreach(var OBJDUMP FILE)
  if(NOT ${var})
    message(FATAL_ERROR "pe-check: give -D${var}=...")
  endif()
endforeach()
execute_process(COMMAND ${OBJDUMP} -p ${FILE} OUTPUT_VARIABLE dump ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pe-check: ${OBJDUMP} -p ${FILE} failed: ${err}")
endif()
get_filename_component(name ${FILE} NAME)

# "\tDLL Name: KERNEL32.dll" for each DLL imported.
string(REGEX MATCHALL "DLL Name: [^\r\n]+" lines "${dump}")
set(imports "")
set(foreign "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^DLL Name: *" "" dll "${line}")
  string(STRIP "${dll}" dll)
  list(APPEND imports ${dll})
  string(TOLOWER "${dll}" lower)
  if(NOT lower IN_LIST system_dlls AND NOT dll IN_LIST ALLOW AND NOT lower MATCHES "^(api|ext)-ms-win-.*\\.dll$")
    list(APPEND foreign ${dll})
  endif()
endforeach()

# The export table's names, after "[Ordinal/Name Pointer] Table": lines
# "\t[   0] IKELMO" up to the next blank line.
set(exports "")
string(FIND "${dump}" "[Ordinal/Name Pointer] Table" at)
if(at GREATER -1)
  string(SUBSTRING "${dump}" ${at} -1 table)
  string(REGEX REPLACE "\n[ \t\r]*\n.*" "" table "${table}")
  string(REGEX MATCHALL "\\[ *[0-9]+\\] [^\r\n]+" entries "${table}")
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^\\[ *[0-9]+\\] " "" symbol "${entry}")
    string(STRIP "${symbol}" symbol)
    list(APPEND exports ${symbol})
  endforeach()
endif()

list(JOIN imports ", " import_text)
list(JOIN exports ", " export_text)
set(failed "")
if(foreign)
  list(JOIN foreign ", " foreign_text)
  string(APPEND failed "\n  imports DLLs that are not Windows' own: ${foreign_text}")
endif()
if(NOT "${exports}" STREQUAL "${EXPORTS}")
  string(APPEND failed "\n  exports [${export_text}], not [${EXPORTS}]")
endif()
if(failed)
  message(FATAL_ERROR "pe-check: ${name}:${failed}")
endif()
if(exports)
  message(STATUS "${name}: exports ${export_text}; imports ${import_text}")
else()
  message(STATUS "${name}: exports nothing; imports ${import_text}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
