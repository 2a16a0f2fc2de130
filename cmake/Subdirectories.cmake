# marlet_add_subdirectories(): adds every direct subfolder that has a CMakeLists.txt, so a new tool,
# stand-in or benchmark folder needs no edit of its parent.
function(marlet_add_subdirectories)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
