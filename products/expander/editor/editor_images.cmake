# varo_read_editor_images()
#
# Sets VARO_BACKGROUND_RESOURCE, VARO_BACKGROUND_FILE, VARO_KNOB_RESOURCE and
# VARO_KNOB_FILE in the caller's scope from expander/editor_images.h, their one
# home, which the code and the Windows resource script include. The files are
# relative to the source root. The build configures again when it changes.
function(varo_read_editor_images)
  set(header ${PROJECT_SOURCE_DIR}/products/expander/editor/editor_images.h)
  file(STRINGS ${header} definitions REGEX "^#define VARO_[A-Z_]+ ")
  foreach(definition IN LISTS definitions)
    if(definition MATCHES "^#define (VARO_[A-Z_]+) \"?([^\"]*)\"?$")
      set(${CMAKE_MATCH_1} "${CMAKE_MATCH_2}" PARENT_SCOPE)
    endif()
  endforeach()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header})
endfunction()
