# Which shipped sources share a unity batch. A batch's compile time is foreseen from its sources:
# a batch of the app took about 3.4 s, plus a fifth of the time each of its sources took compiled
# alone beyond the 0.85 s a source alone spends on headers a batch parses once, plus 0.047 s per KB
# of source (a fit to 230 batches of 12 to 250 KB at -O2). cmake/CompileTimes.txt holds the times
# alone, which scripts/compile-times measures again; a source it does not know yet is taken to spend
# 0.2 s per KB beyond those headers, the table's mean.

# marlet_compile_times(): compile_time_<source> in the caller, each tabulated source's time alone in
# ms.
function(marlet_compile_times)
  set(table ${PROJECT_SOURCE_DIR}/cmake/CompileTimes.txt)
  file(STRINGS ${table} lines REGEX "^[^#]")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^([^ ]+) ([0-9]+)$")
      message(FATAL_ERROR "${table}: \"${line}\" is not a source and its time in ms")
    endif()
    set("compile_time_${CMAKE_MATCH_1}" ${CMAKE_MATCH_2} PARENT_SCOPE)
  endforeach()
endfunction()

# marlet_foreseen_compile_time(<source> <variable>): the ms <source> adds to its batch's compile time.
function(marlet_foreseen_compile_time source variable)
  file(SIZE ${PROJECT_SOURCE_DIR}/${source} bytes)
  if(DEFINED "compile_time_${source}")
    math(EXPR own "${compile_time_${source}} - 850")
  else()
    math(EXPR own "${bytes} * 1000 / 5120")
  endif()
  if(own LESS 50)
    set(own 50)
  endif()
  math(EXPR foreseen "${own} * 21 / 100 + ${bytes} * 47 / 1024")
  set(${variable} ${foreseen} PARENT_SCOPE)
endfunction()

# marlet_unity_batch_numbers(<variable> <size> <time limit ms> <source>...): the batch number of each
# source, from 0. Consecutive sources fill a batch up to <size> sources and the time limit (0: none);
# a source slower than the limit alone makes a batch of its own. marlet_compile_times() first.
function(marlet_unity_batch_numbers variable size time_limit)
  set(batch_start 3400)
  set(numbers)
  set(last 0)
  set(in_batch 0)
  set(batch_time ${batch_start})
  foreach(source IN LISTS ARGN)
    marlet_foreseen_compile_time(${source} source_time)
    math(EXPR grown "${batch_time} + ${source_time}")
    if(in_batch EQUAL size OR (in_batch GREATER 0 AND time_limit GREATER 0 AND grown GREATER time_limit))
      math(EXPR last "${last} + 1")
      set(in_batch 0)
      math(EXPR grown "${batch_start} + ${source_time}")
    endif()
    list(APPEND numbers ${last})
    math(EXPR in_batch "${in_batch} + 1")
    set(batch_time ${grown})
  endforeach()
  set(${variable} ${numbers} PARENT_SCOPE)
endfunction()
