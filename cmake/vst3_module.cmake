# varo_add_vst3_module(<target> <name> <library>...)
#
# The module hosts load, named <name>, linking the given libraries; only its
# entry points are exported. Sets <name>_MODULE_PATH to the file or bundle a
# host is given.
#
# On Windows: one file named as hosts expect it, standing alone in the build
# folder and, as a copy, in the bundle layout under bundle/ (the property
# BUNDLE_FILE names the copy). The module must load on a bare Windows, so no
# runtime library DLL may come with it. On Linux: the bundle folder, with the
# shared object inside it.
function(varo_add_vst3_module target name)
  set(platform ${PROJECT_SOURCE_DIR}/host/platform)
  if(WIN32)
    set(module_name "${name} x64.vst3")
    set(bundle_folder "${CMAKE_BINARY_DIR}/bundle/${module_name}/Contents/x86_64-win")
    add_library(${target} MODULE ${platform}/windows/module_entry.cpp)
    set_target_properties(${target} PROPERTIES
      OUTPUT_NAME "${name} x64" SUFFIX ".vst3"
      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
      BUNDLE_FILE "${bundle_folder}/${module_name}")
    set(path "${CMAKE_BINARY_DIR}/${module_name}")
    target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory "${bundle_folder}"
      COMMAND ${CMAKE_COMMAND} -E copy "$<TARGET_FILE:${target}>" "${bundle_folder}/${module_name}"
      VERBATIM)
  else()
    add_library(${target} MODULE ${platform}/linux/module_entry.cpp)
    set_target_properties(${target} PROPERTIES
      OUTPUT_NAME ${name}
      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${name}.vst3/Contents/x86_64-linux)
    set(path ${CMAKE_BINARY_DIR}/${name}.vst3)
    target_link_options(${target} PRIVATE -Wl,--version-script=${platform}/linux/exports.map)
    # Clang leaves a sanitizer's runtime to the program that loads the module.
    if(NOT (VARO_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang"))
      target_link_options(${target} PRIVATE -Wl,--no-undefined)
    endif()
  endif()
  set_target_properties(${target} PROPERTIES
    PREFIX "" CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${target} PRIVATE ${ARGN} varo_strict)
  set(${name}_MODULE_PATH "${path}" CACHE INTERNAL "The ${name} module as hosts load it")
endfunction()
