# marlet_test(<name> SOURCES ... [THREADED ...] LIBS ... [SLOW] [RASTERIZER_SUITES ...]): one
# GoogleTest executable per area.
# THREADED names the sources whose tests run threads against each other, with the helpers those
# need (they may be in SOURCES too). The ThreadSanitizer build compiles only these into the
# executable and labels its tests tsan; every other build compiles all the sources. ctest runs each
# suite of the executable as a test of its own (cmake/TestSuites.cmake). SLOW tests (whole processes
# on the real clock) start first in a parallel run, so that none is left running alone at its end;
# ctest otherwise starts them in the order of their numbers, which puts the scenarios last.
# RASTERIZER_SUITES names suites that draw with the software GPU for minutes (cmake/TestSuites.cmake).
function(marlet_test name)
  cmake_parse_arguments(T "SLOW" "" "SOURCES;THREADED;LIBS;RASTERIZER_SUITES" ${ARGN})
  list(TRANSFORM T_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ REGEX "^[^/]")
  list(TRANSFORM T_THREADED PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ REGEX "^[^/]")
  set(sources ${T_SOURCES} ${T_THREADED})
  # Every source with whether the ThreadSanitizer build runs it, for scripts/check-threaded-tests.
  foreach(source IN LISTS sources)
    set(threaded plain)
    if(source IN_LIST T_THREADED)
      set(threaded threaded)
    endif()
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
    set_property(GLOBAL APPEND PROPERTY MARLET_TEST_SOURCES "${threaded} ${relative}")
  endforeach()
  set(label unit)
  if(T_THREADED)
    set_property(GLOBAL APPEND PROPERTY MARLET_TSAN_TESTS ${name})
    if(MARLET_SANITIZE STREQUAL "thread")
      set(sources ${T_THREADED})
      set(label tsan)
    endif()
  endif()
  list(REMOVE_DUPLICATES sources)
  # Each program prints its stack before it dies of an arithmetic fault.
  add_executable(${name} ${sources} ${PROJECT_SOURCE_DIR}/tests/support/FatalSignalTrace.cpp)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  marlet_test_target(${name})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  # Tests find their checked-in fixtures through the source folder, not __FILE__, which a compiler
  # cache may have made relative.
  target_compile_definitions(${name} PRIVATE MARLET_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # Test files bring namespaces in at file level (`using namespace marlet`): the test framework's
  # headers open each unity batch, so that their own `testing::` cannot become ambiguous.
  set_target_properties(${name} PROPERTIES MARLET_UNITY_PROLOGUE "#include <gmock/gmock.h>")
  set(cost 0)
  if(T_SLOW)
    set(cost 100)
  endif()
  set(suites ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites)
  set(arguments "[==[$<TARGET_FILE:${name}>]==] [==[${CMAKE_CURRENT_BINARY_DIR}]==] [==[${suites}.txt]==]")
  file(GENERATE OUTPUT ${suites}.cmake
       CONTENT "include([==[${PROJECT_SOURCE_DIR}/cmake/TestSuites.cmake]==])
marlet_add_test_suites(${arguments} ${label} ${cost} ${T_RASTERIZER_SUITES})\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${suites}.cmake)
endfunction()

# marlet_benchmark(<name> SOURCES ... LIBS ...): a Google Benchmark program under bench/.
function(marlet_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} marlet_bench_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  marlet_benchmark_target(${name})
  # Benchmarks on the test helpers bring in the test framework, whose own `testing::` a file-level
  # `using namespace marlet` would make ambiguous in a later source of the batch.
  if(marlet_test_support IN_LIST B_LIBS)
    set_target_properties(${name} PROPERTIES MARLET_UNITY_PROLOGUE "#include <gmock/gmock.h>")
  endif()
endfunction()

# marlet_all_targets(<out>): every target the project's folders define.
function(marlet_all_targets out)
  set(all)
  set(folders ${PROJECT_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_property(children DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${children})
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND all ${targets})
  endwhile()
  set(${out} ${all} PARENT_SCOPE)
endfunction()
