# marlet_test(<name> SOURCES ... LIBS ... [TSAN]): one GoogleTest executable per area.
# TSAN marks the area's tests for the ThreadSanitizer job.
function(marlet_test name)
  cmake_parse_arguments(T "TSAN" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  # Tests find their checked-in fixtures through the source folder, not __FILE__, which a compiler
  # cache may have made relative.
  target_compile_definitions(${name} PRIVATE MARLET_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # One label per test: gtest_discover_tests keeps only the first entry of a list.
  set(label unit)
  if(T_TSAN)
    set(label tsan)
    set_property(GLOBAL APPEND PROPERTY MARLET_TSAN_TESTS ${name})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES LABELS ${label} TIMEOUT 300)
endfunction()

# marlet_benchmark(<name> SOURCES ... LIBS ...): a Google Benchmark program under bench/.
function(marlet_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
