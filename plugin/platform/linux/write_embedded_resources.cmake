# Writes OUTPUT, a C++ source defining the resource table TABLE from MANIFEST,
# whose lines read "<id> <type> <file>". Run by varo_embed_resources.
file(STRINGS ${MANIFEST} lines)

set(arrays "")
set(rows "")
set(index 0)
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^([^ ]+) ([^ ]+) (.+)$")
    message(FATAL_ERROR "Malformed resource line in ${MANIFEST}: ${line}")
  endif()
  set(id ${CMAKE_MATCH_1})
  set(type ${CMAKE_MATCH_2})
  set(file ${CMAKE_MATCH_3})

  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  if(size EQUAL 0)
    # An array cannot be empty; the recorded size stays 0.
    set(bytes "0")
  else()
    string(REGEX REPLACE "(................................)" "\\1\n" hex "${hex}")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  endif()
  string(APPEND arrays "// ${file}\nconst std::uint8_t resource_${index}[] = {\n${bytes}\n};\n\n")
  string(APPEND rows "  {${id}, \"${type}\", {resource_${index}, ${size}}},\n")
  math(EXPR index "${index} + 1")
endforeach()

set(body "")
if(index EQUAL 0)
  set(initializer "{}")
else()
  string(APPEND body "namespace\n{\n${arrays}const Varo::EmbeddedResource entries[] = {\n${rows}};\n} // namespace\n\n")
  set(initializer "{entries}")
endif()
string(APPEND body "namespace Varo\n{\nextern const std::span<const EmbeddedResource> ${TABLE};\n")
string(APPEND body "constinit const std::span<const EmbeddedResource> ${TABLE}${initializer};\n} // namespace Varo\n")

file(WRITE ${OUTPUT}.part "// Generated from ${MANIFEST}; do not edit.\n"
                          "#include \"plugin/platform/linux/embedded_resource.h\"\n\n#include <cstdint>\n\n${body}")
file(RENAME ${OUTPUT}.part ${OUTPUT})
