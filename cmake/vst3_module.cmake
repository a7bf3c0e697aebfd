# varo_add_vst3_module(<target> <name>
#                      CLASS_ID <l1> <l2> <l3> <l4>
#                      [SUBCATEGORIES <text>] [CATEGORY <text>]
#                      [CLASS_FLAGS <flag>...] [CARDINALITY MANY|<count>]
#                      [CLASS_VENDOR]
#                      LIBRARIES <library>...)
#
# The module hosts load, named <name>, linking the given libraries; only its
# entry points are exported. Sets <name>_MODULE_PATH to the file or bundle a
# host is given and <name>_MODULE_INFO to its moduleinfo.json.
#
# The arguments are the one home of the module's factory facts: its one class,
# named <name>, with the class ID's four 32-bit values (hexadecimal), the
# subcategories as hosts read them ("Fx|Dynamics"), the category (default
# "Audio Module Class"), the class flags (DISTRIBUTABLE, SIMPLE_MODE) and the
# cardinality (default MANY); CLASS_VENDOR names the maker in the class
# record too, where otherwise hosts show the factory's. The maker's facts below and the project's version
# complete them. From them the build writes, without running any target code:
#  - the header "<name>/module_facts.h", with Varo::Facts::<name> for the
#    factory, through the interface library <target>_facts;
#  - the bundle's Contents/Resources/moduleinfo.json, which hosts read to scan
#    the module without loading it.
#
# On Windows: one file named as hosts expect it, standing alone in the build
# folder and, as a copy, in the bundle layout under bundle/ (the property
# BUNDLE_FILE names the copy). The module must load on a bare Windows, so no
# runtime library DLL may come with it. On Linux: the bundle folder, with the
# shared object inside it.
#
# Builds without debug information (Release, MinSizeRel) strip the module as
# it is built. Installing puts the bundle into VARO_VST3_INSTALL_DIR, stripped;
# debug information, where the build has some, stays in the build folder under
# debug-info/. The target `varo_modules` builds every module; the global
# property VARO_MODULES lists their names.
include_guard(GLOBAL)

# The maker's facts, the same for every product.
set(VARO_VENDOR "Ketterwood")
set(VARO_VENDOR_URL "https://www.ketterwood.com")
set(VARO_VENDOR_EMAIL "support@ketterwood.com")
# The interface version the modules are written to.
set(VARO_VST3_SDK_VERSION "VST 3.6.0")
# Factory flags: the class records come in 16-bit text too.
set(VARO_FACTORY_UNICODE ON)

if(WIN32)
  # Under the install prefix: C:/Program Files, or a staging folder.
  set(VARO_VST3_DEFAULT_DIR "Common Files/VST3")
else()
  set(VARO_VST3_DEFAULT_DIR "lib/vst3")
endif()
set(VARO_VST3_INSTALL_DIR "${VARO_VST3_DEFAULT_DIR}" CACHE STRING
  "Where the VST 3 bundles are installed: under the prefix if relative (lib/vst3), else there (~/.vst3)")

# Where hosts look for preset files, under the prefix if relative: Linux hosts
# read PREFIX/share/vst3/presets for /usr and /usr/local, and ~/.vst3/presets
# for the user; the Windows layout is "VST3 Presets".
if(WIN32)
  set(VARO_PRESET_DEFAULT_DIR "VST3 Presets")
else()
  set(VARO_PRESET_DEFAULT_DIR "share/vst3/presets")
endif()
set(VARO_PRESET_INSTALL_DIR "${VARO_PRESET_DEFAULT_DIR}" CACHE STRING
  "Where the preset files are installed, by vendor and plug-in: under the prefix if relative")

if(NOT TARGET varo_modules)
  add_custom_target(varo_modules)
endif()

# Text for a C++ string literal or a JSON string: the facts are plain text.
function(varo_check_fact_text what text capacity)
  if(text MATCHES "[\"\\\\]")
    message(FATAL_ERROR "${what} \"${text}\": quotes and backslashes are not taken")
  endif()
  string(LENGTH "${text}" length)
  if(length GREATER_EQUAL capacity)
    message(FATAL_ERROR "${what} \"${text}\" is longer than its field holds (${capacity} bytes with the terminator)")
  endif()
endfunction()

# Writes the facts' header and moduleinfo.json; sets <out_info> to the JSON's path.
function(varo_write_module_facts target name bundle out_info)
  cmake_parse_arguments(PARSE_ARGV 4 fact "CLASS_VENDOR" "SUBCATEGORIES;CATEGORY;CARDINALITY;VERSION"
                        "CLASS_ID;CLASS_FLAGS")
  if(fact_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "${name}: not a module fact: ${fact_UNPARSED_ARGUMENTS}")
  endif()
  set(class_vendor "")
  if(fact_CLASS_VENDOR)
    set(class_vendor "${VARO_VENDOR}")
  endif()
  list(LENGTH fact_CLASS_ID id_words)
  if(NOT id_words EQUAL 4)
    message(FATAL_ERROR "${name}: CLASS_ID takes four 32-bit hexadecimal values")
  endif()
  set(cid "")
  set(cid_words "")
  foreach(word IN LISTS fact_CLASS_ID)
    if(NOT word MATCHES "^[0-9A-Fa-f]+$")
      message(FATAL_ERROR "${name}: class ID value ${word} is not hexadecimal")
    endif()
    string(LENGTH "${word}" digits)
    if(digits GREATER 8)
      message(FATAL_ERROR "${name}: class ID value ${word} has more than 32 bits")
    endif()
    string(TOUPPER "${word}" word)
    # Eight digits each, as hosts print IDs.
    math(EXPR pad "8 - ${digits}")
    string(REPEAT "0" ${pad} padding)
    string(APPEND cid "${padding}${word}")
    list(APPEND cid_words "0x${padding}${word}")
  endforeach()
  list(JOIN cid_words ", " cid_words)

  # A product whose version is fixed apart from the project's names its own.
  if(NOT DEFINED fact_VERSION)
    set(fact_VERSION "${PROJECT_VERSION}")
  endif()
  if(NOT DEFINED fact_CATEGORY)
    set(fact_CATEGORY "Audio Module Class")
  endif()
  if(NOT DEFINED fact_CARDINALITY OR fact_CARDINALITY STREQUAL "MANY")
    set(fact_CARDINALITY 2147483647)
  elseif(NOT fact_CARDINALITY MATCHES "^[0-9]+$")
    message(FATAL_ERROR "${name}: CARDINALITY is MANY or a count")
  endif()
  set(class_flags 0)
  foreach(flag IN LISTS fact_CLASS_FLAGS)
    if(flag STREQUAL "DISTRIBUTABLE")
      math(EXPR class_flags "${class_flags} | 1")
    elseif(flag STREQUAL "SIMPLE_MODE")
      math(EXPR class_flags "${class_flags} | 2")
    else()
      message(FATAL_ERROR "${name}: unknown class flag ${flag}")
    endif()
  endforeach()
  if(VARO_FACTORY_UNICODE)
    set(factory_flags 16)
    set(unicode true)
  else()
    set(factory_flags 0)
    set(unicode false)
  endif()

  varo_check_fact_text("${name}: the name" "${name}" 64)
  varo_check_fact_text("${name}: the category" "${fact_CATEGORY}" 32)
  varo_check_fact_text("${name}: the subcategories" "${fact_SUBCATEGORIES}" 128)
  varo_check_fact_text("${name}: the version" "${fact_VERSION}" 64)
  varo_check_fact_text("${name}: the vendor" "${VARO_VENDOR}" 64)
  varo_check_fact_text("${name}: the URL" "${VARO_VENDOR_URL}" 256)
  varo_check_fact_text("${name}: the e-mail address" "${VARO_VENDOR_EMAIL}" 128)
  if(NOT name MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "${name}: the module's name must also be a C++ name")
  endif()

  set(subcategories "")
  if(NOT fact_SUBCATEGORIES STREQUAL "")
    string(REPLACE "|" ";" parts "${fact_SUBCATEGORIES}")
    list(TRANSFORM parts PREPEND "\"")
    list(TRANSFORM parts APPEND "\"")
    list(JOIN parts ", " subcategories)
  endif()

  set(generated "${CMAKE_BINARY_DIR}/generated/module_facts")
  file(CONFIGURE OUTPUT "${generated}/${name}/module_facts.h" @ONLY CONTENT [=[
// Written by varo_add_vst3_module from the module's facts in CMake.
#pragma once

#include "plugin/binding/module_facts.h"

namespace Varo::Facts
{
inline constexpr ModuleFacts @name@{
  .name = "@name@",
  .version = "@fact_VERSION@",
  .vendor = "@VARO_VENDOR@",
  .url = "@VARO_VENDOR_URL@",
  .email = "@VARO_VENDOR_EMAIL@",
  .factory_flags = @factory_flags@,
  .class_id = {@cid_words@},
  .category = "@fact_CATEGORY@",
  .subcategories = "@fact_SUBCATEGORIES@",
  .class_flags = @class_flags@,
  .cardinality = @fact_CARDINALITY@,
  .class_vendor = "@class_vendor@",
  .sdk_version = "@VARO_VST3_SDK_VERSION@",
};
} // namespace Varo::Facts
]=])
  add_library(${target}_facts INTERFACE)
  target_include_directories(${target}_facts INTERFACE "${generated}")
  target_link_libraries(${target}_facts INTERFACE varo_plugin_binding)

  # A class without a vendor of its own shows the factory's in hosts.
  set(info "${bundle}/Contents/Resources/moduleinfo.json")
  file(CONFIGURE OUTPUT "${info}" @ONLY CONTENT [=[
{
  "Name": "@name@",
  "Version": "@fact_VERSION@",
  "Factory Info": {
    "Vendor": "@VARO_VENDOR@",
    "URL": "@VARO_VENDOR_URL@",
    "E-Mail": "@VARO_VENDOR_EMAIL@",
    "Flags": {
      "Unicode": @unicode@,
      "Classes Discardable": false,
      "Component Non Discardable": false
    }
  },
  "Compatibility": [],
  "Classes": [
    {
      "CID": "@cid@",
      "Category": "@fact_CATEGORY@",
      "Name": "@name@",
      "Vendor": "@VARO_VENDOR@",
      "Version": "@fact_VERSION@",
      "SDKVersion": "@VARO_VST3_SDK_VERSION@",
      "Sub Categories": [@subcategories@],
      "Class Flags": @class_flags@,
      "Cardinality": @fact_CARDINALITY@,
      "Snapshots": []
    }
  ]
}
]=])
  set(${out_info} "${info}" PARENT_SCOPE)
endfunction()

function(varo_add_vst3_module target name)
  # The facts come first and go to varo_write_module_facts as they stand.
  list(FIND ARGN LIBRARIES libraries_at)
  if(libraries_at EQUAL -1)
    message(FATAL_ERROR "${name}: LIBRARIES and the libraries come last")
  endif()
  list(SUBLIST ARGN 0 ${libraries_at} facts)
  math(EXPR first_library "${libraries_at} + 1")
  list(SUBLIST ARGN ${first_library} -1 libraries)
  set(platform ${PROJECT_SOURCE_DIR}/plugin/platform)
  if(WIN32)
    set(module_name "${name} x64.vst3")
    set(bundle "${CMAKE_BINARY_DIR}/bundle/${module_name}")
    set(binary_folder "Contents/x86_64-win")
    add_library(${target} MODULE ${platform}/windows/module_entry.cpp)
    set_target_properties(${target} PROPERTIES
      OUTPUT_NAME "${name} x64" SUFFIX ".vst3"
      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
      BUNDLE_FILE "${bundle}/${binary_folder}/${module_name}")
    set(path "${CMAKE_BINARY_DIR}/${module_name}")
    target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
  else()
    set(module_name "${name}.vst3")
    set(bundle "${CMAKE_BINARY_DIR}/${module_name}")
    set(binary_folder "Contents/x86_64-linux")
    add_library(${target} MODULE ${platform}/linux/module_entry.cpp)
    set_target_properties(${target} PROPERTIES
      OUTPUT_NAME ${name}
      LIBRARY_OUTPUT_DIRECTORY "${bundle}/${binary_folder}")
    set(path "${bundle}")
    target_link_options(${target} PRIVATE -Wl,--version-script=${platform}/linux/exports.map)
    # Clang leaves a sanitizer's runtime to the program that loads the module.
    if(NOT (VARO_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang"))
      target_link_options(${target} PRIVATE -Wl,--no-undefined)
    endif()
  endif()
  set_target_properties(${target} PROPERTIES
    PREFIX "" CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${target} PRIVATE ${libraries} varo_strict)
  add_dependencies(varo_modules ${target})

  set(built_commands "")
  if(CMAKE_BUILD_TYPE MATCHES "^(Release|MinSizeRel)$" AND CMAKE_STRIP)
    list(APPEND built_commands COMMAND "${CMAKE_STRIP}" --strip-unneeded "$<TARGET_FILE:${target}>")
  endif()
  if(WIN32)
    list(APPEND built_commands
      COMMAND ${CMAKE_COMMAND} -E make_directory "${bundle}/${binary_folder}"
      COMMAND ${CMAKE_COMMAND} -E copy "$<TARGET_FILE:${target}>" "${bundle}/${binary_folder}/${module_name}")
  endif()
  if(built_commands)
    add_custom_command(TARGET ${target} POST_BUILD ${built_commands} VERBATIM)
  endif()

  varo_write_module_facts(${target} ${name} "${bundle}" info ${facts})

  # Installed as hosts find it: the bundle under the VST 3 folder, its binary
  # stripped and its module information beside it.
  set(destination "${VARO_VST3_INSTALL_DIR}/${module_name}")
  install(TARGETS ${target} LIBRARY DESTINATION "${destination}/${binary_folder}")
  install(FILES "${info}" DESTINATION "${destination}/Contents/Resources")
  if(IS_ABSOLUTE "${destination}")
    set(installed "${destination}/${binary_folder}/$<TARGET_FILE_NAME:${target}>")
  else()
    set(installed "\${CMAKE_INSTALL_PREFIX}/${destination}/${binary_folder}/$<TARGET_FILE_NAME:${target}>")
  endif()
  install(CODE "
    set(varo_binary \"\$ENV{DESTDIR}${installed}\")
    set(varo_debug_info \"${CMAKE_BINARY_DIR}/debug-info/$<TARGET_FILE_NAME:${target}>.debug\")
    set(varo_objcopy \"${CMAKE_OBJCOPY}\")
    set(varo_strip \"${CMAKE_STRIP}\")
    include(\"${PROJECT_SOURCE_DIR}/cmake/strip_module.cmake\")")

  set(${name}_MODULE_PATH "${path}" CACHE INTERNAL "The ${name} module as hosts load it")
  set(${name}_MODULE_INFO "${info}" CACHE INTERNAL "The ${name} module's moduleinfo.json")
  set(${name}_MODULE_TARGET "${target}" CACHE INTERNAL "The ${name} module's target")
  set_property(GLOBAL APPEND PROPERTY VARO_MODULES ${name})
endfunction()
