# varo_expose(<target> <folder>...)
#
# Each library shows those that link it its own folders and nothing else: a
# folder of the source tree, as "<folder>/name.h", through a link in a folder
# of the target's own. An include of a layer that a target does not link
# finds nothing, so an include that runs up a layer fails to build.
function(varo_expose target)
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  foreach(folder IN LISTS ARGN)
    set(link ${root}/${folder})
    cmake_path(GET link PARENT_PATH parent)
    file(MAKE_DIRECTORY ${parent})
    if(NOT IS_SYMLINK ${link})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${link} SYMBOLIC)
    endif()
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
