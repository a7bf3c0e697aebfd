# varo_add_lv2_bundle(<target> <name> SOURCES <source>... LIBRARIES <library>...)
#
# The LV2 bundle <name>.lv2 under <build>/lv2/: the binary <name>.so, built
# from the product's LV2 entry (SOURCES, which define Varo::BundleProduct)
# and the shared LV2 binding, and its manifest.ttl and <name>.ttl, which the
# build writes from the same entry with the tool tools/make_lv2_ttl, so that
# the description is never written by hand and cannot drift from the binary.
# Only the entry points are exported.
#
# Installing puts the bundle into VARO_LV2_INSTALL_DIR, its binary stripped as
# the VST 3 modules' are. The target `varo_lv2_bundles` builds every bundle;
# the global property VARO_LV2_BUNDLES lists their names, and
# <name>_LV2_BUNDLE names each one's folder.
include_guard(GLOBAL)

set(VARO_LV2_INSTALL_DIR "lib/lv2" CACHE STRING
  "Where the LV2 bundles are installed: under the prefix if relative (lib/lv2), else there (~/.lv2)")
set(VARO_LV2_FOLDER "${CMAKE_BINARY_DIR}/lv2" CACHE INTERNAL "Where the build puts the LV2 bundles")

if(NOT TARGET varo_lv2_bundles)
  add_custom_target(varo_lv2_bundles ALL)
endif()

function(varo_add_lv2_bundle target name)
  cmake_parse_arguments(PARSE_ARGV 2 bundle "" "" "SOURCES;LIBRARIES")
  set(folder "${VARO_LV2_FOLDER}/${name}.lv2")
  set(binary "${name}.so")

  # The product's entry, once for the binary and the tool, with its folder.
  add_library(${target}_entry STATIC ${bundle_SOURCES})
  file(RELATIVE_PATH entry_folder "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  varo_expose(${target}_entry ${entry_folder})
  target_link_libraries(${target}_entry PUBLIC ${bundle_LIBRARIES} varo_plugin_lv2 PRIVATE varo_strict)

  add_library(${target} MODULE ${PROJECT_SOURCE_DIR}/plugin/lv2/lv2_entry.cpp)
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${name} PREFIX "" SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY "${folder}"
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${target} PRIVATE ${target}_entry varo_strict)
  target_link_options(${target} PRIVATE -Wl,--version-script=${PROJECT_SOURCE_DIR}/plugin/lv2/exports.map)
  if(NOT (VARO_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang"))
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
  if(CMAKE_BUILD_TYPE MATCHES "^(Release|MinSizeRel)$" AND CMAKE_STRIP)
    add_custom_command(TARGET ${target} POST_BUILD COMMAND "${CMAKE_STRIP}" --strip-unneeded "$<TARGET_FILE:${target}>"
      VERBATIM)
  endif()

  set(tool_folder ${PROJECT_SOURCE_DIR}/tools/make_lv2_ttl)
  add_executable(${target}_ttl ${tool_folder}/main.cpp ${tool_folder}/turtle_description.cpp)
  varo_expose(${target}_ttl tools/make_lv2_ttl)
  target_link_libraries(${target}_ttl PRIVATE ${target}_entry varo_strict)
  set(descriptions "${folder}/manifest.ttl" "${folder}/${name}.ttl")
  add_custom_command(OUTPUT ${descriptions}
    COMMAND ${target}_ttl "${folder}" "${binary}"
    DEPENDS ${target}_ttl
    COMMENT "Describing the LV2 bundle ${name}.lv2"
    VERBATIM)
  add_custom_target(${target}_description DEPENDS ${descriptions})
  add_dependencies(varo_lv2_bundles ${target} ${target}_description)

  set(destination "${VARO_LV2_INSTALL_DIR}/${name}.lv2")
  install(TARGETS ${target} LIBRARY DESTINATION "${destination}")
  install(FILES ${descriptions} DESTINATION "${destination}")
  if(IS_ABSOLUTE "${destination}")
    set(installed "${destination}/${binary}")
  else()
    set(installed "\${CMAKE_INSTALL_PREFIX}/${destination}/${binary}")
  endif()
  install(CODE "
    set(varo_binary \"\$ENV{DESTDIR}${installed}\")
    set(varo_debug_info \"${CMAKE_BINARY_DIR}/debug-info/lv2/${binary}.debug\")
    set(varo_objcopy \"${CMAKE_OBJCOPY}\")
    set(varo_strip \"${CMAKE_STRIP}\")
    include(\"${PROJECT_SOURCE_DIR}/cmake/strip_module.cmake\")")

  set(${name}_LV2_BUNDLE "${folder}" CACHE INTERNAL "The ${name} LV2 bundle's folder")
  set_property(GLOBAL APPEND PROPERTY VARO_LV2_BUNDLES ${name})
endfunction()
