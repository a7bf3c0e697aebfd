# varo_embed_resources(<target> <table> [<id> <type> <file>]...)
#
# Compiles the files into <target> as `const std::span<const
# Varo::EmbeddedResource> Varo::<table>`, the Linux stand-in for a Windows
# resource script. The source holding the bytes is generated at build time and
# follows the files. A file that is missing at configure time is left out with
# a warning, so the tree still builds before its artwork exists; the build
# configures again when a file appears or disappears.
function(varo_embed_resources target table)
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/write_embedded_resources.cmake)
  set(arguments ${ARGN})
  list(LENGTH arguments count)
  math(EXPR leftover "${count} % 3")
  if(NOT leftover EQUAL 0)
    message(FATAL_ERROR "varo_embed_resources(${target} ${table}): resources come as <id> <type> <file> triples")
  endif()

  set(manifest "")
  set(files "")
  while(arguments)
    list(POP_FRONT arguments id type file)
    cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
    if(EXISTS ${file})
      string(APPEND manifest "${id} ${type} ${file}\n")
      list(APPEND files ${file})
      # Should it vanish (another branch checked out), configure again rather than fail.
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    else()
      message(WARNING "Resource ${id} (${file}) does not exist yet: ${target} is built without it.")
      # Configure again by itself once the file, or a folder on its way, turns up.
      cmake_path(GET file PARENT_PATH folder)
      while(NOT EXISTS ${folder})
        cmake_path(GET folder PARENT_PATH folder)
      endwhile()
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${folder})
    endif()
  endwhile()

  # Only rewritten when the list changes, so a new configure does not force a rebuild.
  set(manifest_file ${CMAKE_CURRENT_BINARY_DIR}/${table}.resources)
  file(CONFIGURE OUTPUT ${manifest_file} CONTENT "${manifest}" @ONLY)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${table}.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DMANIFEST=${manifest_file} -DTABLE=${table} -DOUTPUT=${output}
            -P ${script}
    DEPENDS ${files} ${manifest_file} ${script}
    COMMENT "Embedding resources as ${table}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()
