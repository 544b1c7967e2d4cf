# The two ends of the test of kelmo_rounds (a host that loads, runs and
# unloads the library several times), run by CTest with `cmake -P`, natively
# also in a cross build:
#
#   -DSTEP=lone     removes DIR, then runs the front end once:
#                   `FRONTEND run INPUT --out DIR/lone` on THREADS threads, through
#                   EMULATOR when given (Wine), with HOST_DRIVE (Z:) before the
#                   paths it is given. Its Names.dat is the run-file list of the
#                   rounds, and its reports are those of a lone run.
#   -DSTEP=compare  the reports of DIR/host/roundROUNDS (the last round) must be
#                   those of DIR/lone: the same files (but for Names.dat and the
#                   cancel file, which the front end writes) with the same lines,
#                   ignoring line ends (CR LF on Windows, LF elsewhere) and only
#                   the lines of the run's date and time and of its timing block.
#                   The round's log must also show a loop run on THREADS threads
#                   out of THREADS (the input asks for them): the host's thread
#                   setting reached the runtime.
cmake_minimum_required(VERSION 3.20)

foreach(var STEP DIR THREADS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "rounds.cmake: no ${var}")
  endif()
endforeach()

if(STEP STREQUAL "lone")
  foreach(var FRONTEND INPUT)
    if(NOT DEFINED ${var})
      message(FATAL_ERROR "rounds.cmake: no ${var}")
    endif()
  endforeach()
  if(NOT EXISTS "${FRONTEND}")
    message(FATAL_ERROR "No front end ${FRONTEND}: build kelmo_cli, or give the caller project "
                        "KELMO_FRONTEND (the kelmo program that goes with the library)")
  endif()
  file(REMOVE_RECURSE "${DIR}")
  file(MAKE_DIRECTORY "${DIR}")
  set(ENV{OMP_NUM_THREADS} "${THREADS}")
  execute_process(
    COMMAND ${EMULATOR} "${FRONTEND}" run "${HOST_DRIVE}${INPUT}" --out "${HOST_DRIVE}${DIR}/lone"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("${out}${err}")
  if(NOT rc STREQUAL "0")
    message(FATAL_ERROR "The front end's run of ${INPUT} ended with ${rc}, not 0")
  endif()
  if(NOT EXISTS "${DIR}/lone/Names.dat")
    message(FATAL_ERROR "The front end wrote no ${DIR}/lone/Names.dat")
  endif()
  return()
endif()

if(NOT STEP STREQUAL "compare")
  message(FATAL_ERROR "rounds.cmake: STEP is lone or compare, not ${STEP}")
endif()
if(NOT DEFINED ROUNDS)
  message(FATAL_ERROR "rounds.cmake: no ROUNDS")
endif()

set(lone "${DIR}/lone")
set(round "${DIR}/host/round${ROUNDS}")

# The lines ignored, whole lines each (CMake's regular expressions have no
# multi-line mode: each begins at the line end before it, and the text is
# given one in front).
set(masks
  "\n[ \t]*Date:[ \t][^\n]*Time:[ \t][^\n]*"
  "\n[ \t]*Execution Time[ \t]*:[^\n]*"
  "\n[ \t]*Number Processors[ \t]*:[^\n]*"
  "\n[ \t]*(Serial|Paral\\.|Print\\.) processing[ \t]*:[^\n]*")

# Macros, not functions: a text with a NUL byte in it would be cut short at
# the NUL if passed to a function or back from one, and so could compare
# equal when it is not. (A NUL stops only the masks' search, so that the
# lines after it are not masked: the comparison fails, it cannot pass.)

# The text of `file` into the variable named `var`, with LF line ends and the
# ignored lines each replaced by one mark.
macro(read_masked file var)
  file(READ "${file}" ${var})
  string(REPLACE "\r\n" "\n" ${var} "${${var}}")
  set(${var} "\n${${var}}")
  foreach(mask IN LISTS masks)
    string(REGEX REPLACE "${mask}" "\n(ignored: date, time or timing)" ${var} "${${var}}")
  endforeach()
endmacro()

# The first line where the texts in the variables named `a` and `b` differ,
# and that line of each, into the variable named `out`, for the message.
macro(first_difference a b out)
  string(LENGTH "${${a}}" _fd_na)
  string(LENGTH "${${b}}" _fd_nb)
  set(_fd_lo 0)
  if(_fd_na LESS _fd_nb)
    set(_fd_hi ${_fd_na})
  else()
    set(_fd_hi ${_fd_nb})
  endif()
  # The longest common beginning, by halves: [0, lo) is common.
  while(_fd_lo LESS _fd_hi)
    math(EXPR _fd_mid "(${_fd_lo} + ${_fd_hi} + 1) / 2")
    string(SUBSTRING "${${a}}" 0 ${_fd_mid} _fd_pa)
    string(SUBSTRING "${${b}}" 0 ${_fd_mid} _fd_pb)
    if(_fd_pa STREQUAL _fd_pb)
      set(_fd_lo ${_fd_mid})
    else()
      math(EXPR _fd_hi "${_fd_mid} - 1")
    endif()
  endwhile()
  string(SUBSTRING "${${a}}" 0 ${_fd_lo} _fd_common)
  string(FIND "${_fd_common}" "\n" _fd_start REVERSE)
  string(REGEX MATCHALL "\n" _fd_breaks "${_fd_common}")
  list(LENGTH _fd_breaks _fd_line)
  math(EXPR _fd_start "${_fd_start} + 1")
  foreach(_fd_which ${a} ${b})
    string(SUBSTRING "${${_fd_which}}" ${_fd_start} -1 _fd_rest)
    string(FIND "${_fd_rest}" "\n" _fd_end)
    string(SUBSTRING "${_fd_rest}" 0 ${_fd_end} _fd_line_${_fd_which})
  endforeach()
  set(${out} "line ${_fd_line}:\n  lone run:   ${_fd_line_${a}}\n  last round: ${_fd_line_${b}}")
endmacro()

foreach(folder "${lone}" "${round}")
  if(NOT IS_DIRECTORY "${folder}")
    message(FATAL_ERROR "No folder ${folder}")
  endif()
endforeach()

# The cancel file is record 18 of the run-file list; the front end writes it
# (0, no request) and the host does not.
file(STRINGS "${lone}/Names.dat" records)
list(GET records 17 cancel)
string(STRIP "${cancel}" cancel)
set(skipped Names.dat "${cancel}")

file(GLOB lone_files RELATIVE "${lone}" "${lone}/*")
file(GLOB round_files RELATIVE "${round}" "${round}/*")
list(REMOVE_ITEM lone_files ${skipped})
list(REMOVE_ITEM round_files ${skipped})
list(SORT lone_files)
list(SORT round_files)
if(NOT lone_files STREQUAL round_files)
  message(FATAL_ERROR "The last round wrote other files than the lone run:\n"
                      "  lone run:   ${lone_files}\n  last round: ${round_files}")
endif()
list(LENGTH lone_files count)
if(count LESS 10)
  message(FATAL_ERROR "The lone run wrote only ${count} files: ${lone_files}")
endif()

set(failures "")
set(same_bytes 0)
foreach(name IN LISTS lone_files)
  file(SHA256 "${lone}/${name}" hash_lone)
  file(SHA256 "${round}/${name}" hash_round)
  if(hash_lone STREQUAL hash_round)
    math(EXPR same_bytes "${same_bytes} + 1")
    continue()
  endif()
  read_masked("${lone}/${name}" text_lone)
  read_masked("${round}/${name}" text_round)
  if(NOT text_lone STREQUAL text_round)
    first_difference(text_lone text_round where)
    string(APPEND failures "${name} differs, first at ${where}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "The reports of round ${ROUNDS} (${round}) are not those of the lone run (${lone}):\n"
                      "${failures}")
endif()

# The round's log: the run had THREADS threads and used them all in a loop.
file(GLOB logs "${round}/*.log")
set(threads_seen FALSE)
foreach(log IN LISTS logs)
  file(STRINGS "${log}" lines REGEX "^[ \t]*Number Processors[ \t]*:[ \t]*${THREADS}/[ \t]*${THREADS}[ \t\r]*$")
  if(lines)
    set(threads_seen TRUE)
  endif()
endforeach()
if(NOT threads_seen)
  message(FATAL_ERROR "The log of round ${ROUNDS} shows no loop on ${THREADS} of ${THREADS} threads "
                      "(Number Processors : ${THREADS}/ ${THREADS})")
endif()
message("Round ${ROUNDS}: its ${count} files are the lone run's (${same_bytes} byte for byte, the others but for "
        "date, time and timing lines)")
