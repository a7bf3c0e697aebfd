# varo_add_module_resources(<target> <script> [<id> <type> <file>]... [DEPENDS <file>...])
#
# The library behind ModuleResources() (module_resources.h) for one module,
# with the files found by number and type. On Windows <script>, the resource
# script that names them, goes into the module's resource section; windres
# tracks neither the files nor what the script includes (DEPENDS), so the
# build follows them instead. Elsewhere the files are compiled in as a table.
# Files are relative to the source root.
function(varo_add_module_resources target script)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "DEPENDS")
  set(resources ${arg_UNPARSED_ARGUMENTS})
  set(files ${arg_DEPENDS})
  set(embedded "")
  while(resources)
    list(POP_FRONT resources id type file)
    list(APPEND files ${PROJECT_SOURCE_DIR}/${file})
    list(APPEND embedded ${id} ${type} ${PROJECT_SOURCE_DIR}/${file})
  endwhile()
  if(WIN32)
    add_library(${target} OBJECT ${PROJECT_SOURCE_DIR}/plugin/platform/windows/resources.cpp ${script})
    # windres finds the files from the source root.
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
    set_source_files_properties(${script} PROPERTIES OBJECT_DEPENDS "${files}")
    target_link_libraries(${target} PUBLIC varo_plugin_platform PRIVATE varo_strict)
  else()
    add_library(${target} STATIC ${PROJECT_SOURCE_DIR}/plugin/platform/linux/resources.cpp)
    target_link_libraries(${target} PUBLIC varo_embedded_resources varo_plugin_platform PRIVATE varo_strict)
    varo_embed_resources(${target} module_resources ${embedded})
  endif()
endfunction()
