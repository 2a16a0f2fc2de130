# Read by ctest as it loads the tests, not by the configure step: one test per GoogleTest suite of a
# test executable, named <executable>.<suite>, which runs that suite's tests in one process.
# A process per test cost more than most tests take: 30 ms to start a test executable, 120 ms under
# ThreadSanitizer.
include_guard(GLOBAL)

# marlet_add_test_suites(<executable> <working folder> <suite list> <label> <cost> [<suite>...]):
# lists the executable's suites into <suite list> when the executable is newer than it, then adds
# their tests. The suites named after <cost> keep the software GPU's three rasteriser threads busy
# for minutes: ctest counts them as three of its parallel jobs, so that a run of four jobs per core
# does not starve them past their bound.
function(marlet_add_test_suites executable directory list label cost)
  set(rasterizer_suites ${ARGN})
  # Only a hang runs this long: a suite of app launches under ThreadSanitizer on two loaded cores
  # takes over five minutes, and a wait of the manual clock that never ends stops at its own ceiling
  # first (four minutes), naming what it waited for.
  set(suite_ceiling 1200)
  cmake_path(GET executable FILENAME name)
  if(NOT EXISTS "${executable}")
    add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)
    return()
  endif()
  if(NOT EXISTS "${list}" OR "${executable}" IS_NEWER_THAN "${list}")
    execute_process(COMMAND "${executable}" --gtest_list_tests WORKING_DIRECTORY "${directory}"
                    OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 60)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "${executable} could not list its tests (${result}):\n${output}${errors}")
    endif()
    # A suite's line starts with its name and a dot ("Suite." or "Prefix/Suite.  # TypeParam = int");
    # its tests' lines are indented.
    string(REGEX MATCHALL "\n[^ \n]+\\." suites "\n${output}")
    list(TRANSFORM suites REPLACE "^\n(.*)\\.$" "\\1")
    list(JOIN suites "\n" suites)
    file(WRITE "${list}" "${suites}")
  endif()
  file(STRINGS "${list}" suites)
  foreach(suite IN LISTS suites)
    add_test(${name}.${suite} "${executable}" --gtest_filter=${suite}.*)
    set_tests_properties(${name}.${suite} PROPERTIES WORKING_DIRECTORY "${directory}" LABELS ${label}
                         TIMEOUT ${suite_ceiling} COST ${cost})
    # ctest reads this file without the project's policies, so no IN_LIST.
    list(FIND rasterizer_suites "${suite}" rasterizer)
    if(rasterizer GREATER -1)
      set_tests_properties(${name}.${suite} PROPERTIES PROCESSORS 3)
    endif()
  endforeach()
endfunction()
