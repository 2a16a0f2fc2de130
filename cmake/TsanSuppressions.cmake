# marlet_tsan_suppressions_all(): in the ThreadSanitizer build, every program carries the
# suppressions itself, since tests launch the app and its children with an environment of their own
# in which no TSAN_OPTIONS names the file.
function(marlet_tsan_suppressions_all)
  if(NOT MARLET_SANITIZE STREQUAL "thread")
    return()
  endif()
  set(suppressions ${PROJECT_SOURCE_DIR}/cmake/tsan.supp)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${suppressions})
  file(STRINGS ${suppressions} lines REGEX "^[^#]")
  list(JOIN lines "\n" text)
  set(source ${PROJECT_BINARY_DIR}/TsanSuppressions.cpp)
  file(CONFIGURE OUTPUT ${source} @ONLY
       CONTENT "extern \"C\" const char* __tsan_default_suppressions() {\n    return R\"(@text@\n)\";\n}\n")
  marlet_all_targets(targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_sources(${target} PRIVATE ${source})
    endif()
  endforeach()
endfunction()
