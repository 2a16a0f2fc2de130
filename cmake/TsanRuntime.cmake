# marlet_tsan_runtime_all(): in the ThreadSanitizer build, every program carries the runtime's
# options and suppressions itself, since tests launch the app and its children with an environment
# of their own in which no TSAN_OPTIONS is set.
#
# ignore_noninstrumented_modules: a library built without ThreadSanitizer (the C++ library, Mesa,
# Hunspell, Pango) has its own loads and stores unseen anyway; the option stops checking the copies
# and compares it hands to the C library as well, which took a quarter to two thirds of the CPU time
# of the tests that draw frames or read the layout models. Our own code's calls are still checked.
function(marlet_tsan_runtime_all)
  if(NOT MARLET_SANITIZE STREQUAL "thread")
    return()
  endif()
  set(suppressions ${PROJECT_SOURCE_DIR}/cmake/tsan.supp)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${suppressions})
  file(STRINGS ${suppressions} lines REGEX "^[^#]")
  list(JOIN lines "\n" text)
  set(source ${PROJECT_BINARY_DIR}/TsanRuntime.cpp)
  file(CONFIGURE OUTPUT ${source} @ONLY
       CONTENT "extern \"C\" const char* __tsan_default_options() {\n    return \"ignore_noninstrumented_modules=1\";\n}\n\nextern \"C\" const char* __tsan_default_suppressions() {\n    return R\"(@text@\n)\";\n}\n")
  marlet_all_targets(targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_sources(${target} PRIVATE ${source})
    endif()
  endforeach()
endfunction()

# marlet_uninstrumented(<source>...): sources with no threads of their own whose loops over data their
# caller's thread owns take a large part of the tests' time under ThreadSanitizer. That build compiles
# them without its instrumentation, each on its own, so that their callers' hand-offs are still
# checked but the loops run at full speed.
function(marlet_uninstrumented)
  if(MARLET_SANITIZE STREQUAL "thread")
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS -fno-sanitize=thread
      SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()
