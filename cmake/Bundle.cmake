# The build output mirrors an application bundle, because the app locates its files through it.
set(MARLET_BUNDLE_DIR ${CMAKE_BINARY_DIR}/Marlet.app)
set(MARLET_CONTENTS_DIR ${MARLET_BUNDLE_DIR}/Contents)
set(MARLET_MACOS_DIR ${MARLET_CONTENTS_DIR}/MacOS)
set(MARLET_HELPERS_DIR ${MARLET_CONTENTS_DIR}/Helpers)
set(MARLET_FRAMEWORKS_DIR ${MARLET_CONTENTS_DIR}/Frameworks)
set(MARLET_RESOURCES_DIR ${MARLET_CONTENTS_DIR}/Resources)
file(MAKE_DIRECTORY ${MARLET_MACOS_DIR} ${MARLET_HELPERS_DIR} ${MARLET_FRAMEWORKS_DIR} ${MARLET_RESOURCES_DIR})

function(marlet_git_value out)
  execute_process(COMMAND git ${ARGN} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                  OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR value STREQUAL "")
    set(value "unknown")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

marlet_git_value(MARLET_BUILD_COMMIT rev-parse --short=12 HEAD)
marlet_git_value(MARLET_BUILD_BRANCH rev-parse --abbrev-ref HEAD)
marlet_git_value(MARLET_BUILD_COUNT rev-list --count HEAD)
if(EXISTS ${CMAKE_SOURCE_DIR}/.git/HEAD)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/.git/HEAD)
endif()
if(EXISTS ${CMAKE_SOURCE_DIR}/.git/logs/HEAD)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/.git/logs/HEAD)
endif()
set(MARLET_BUILD_VERSION "${PROJECT_VERSION}")
configure_file(${CMAKE_SOURCE_DIR}/cmake/Info.json.in ${MARLET_CONTENTS_DIR}/Info.json @ONLY)

# The speaker-separation tool's executable name in the bundle's MacOS folder; the app looks for it
# there and the stand-in is built under it.
set(MARLET_VOICE_SPLITTER_TOOL_NAME "marlet-voice-splitter" CACHE STRING "Executable name of the voice splitter tool")
