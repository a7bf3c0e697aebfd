# Cross build for 64-bit Windows with Debian's MinGW-w64 (posix thread model);
# test programs run under Wine through scripts/wine-run.
#   cmake -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VARO_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VARO_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VARO_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VARO_MINGW_TRIPLET}-windres)

get_filename_component(VARO_SOURCE_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(VARO_MINGW_ROOT /usr/${VARO_MINGW_TRIPLET})
# Built by scripts/setup-mingw-libpng; no MinGW libpng is packaged.
set(VARO_MINGW_LIBPNG_PREFIX "${VARO_SOURCE_ROOT}/.deps/mingw-libpng")

# Boost and nlohmann-json are header-only and serve every target, but the
# host's /usr/include must not be searched: its C library headers would shadow
# MinGW's. A root holding only links to their folders exposes them alone.
set(VARO_MINGW_BOOST_ROOT "${VARO_SOURCE_ROOT}/.deps/mingw-boost")
foreach(folder boost nlohmann)
  if(EXISTS /usr/include/${folder} AND NOT EXISTS "${VARO_MINGW_BOOST_ROOT}/include/${folder}")
    file(MAKE_DIRECTORY "${VARO_MINGW_BOOST_ROOT}/include")
    file(CREATE_LINK /usr/include/${folder} "${VARO_MINGW_BOOST_ROOT}/include/${folder}" SYMBOLIC)
  endif()
endforeach()

set(CMAKE_FIND_ROOT_PATH ${VARO_MINGW_ROOT} ${VARO_MINGW_LIBPNG_PREFIX} ${VARO_MINGW_BOOST_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# FindZLIB would take the import library, and every module would then need
# zlib1.dll beside it.
set(ZLIB_INCLUDE_DIR ${VARO_MINGW_ROOT}/include CACHE PATH "")
set(ZLIB_LIBRARY ${VARO_MINGW_ROOT}/lib/libz.a CACHE FILEPATH "")

# A module or test program must load on a bare Windows: no libstdc++, libgcc or
# winpthread DLLs to ship beside it.
set(VARO_MINGW_STATIC_RUNTIME "-static -static-libgcc -static-libstdc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${VARO_MINGW_STATIC_RUNTIME}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${VARO_MINGW_STATIC_RUNTIME}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${VARO_MINGW_STATIC_RUNTIME}")

# One Wine prefix per build folder, made and served by scripts/wine-run.
set(CMAKE_CROSSCOMPILING_EMULATOR
  "${VARO_SOURCE_ROOT}/scripts/wine-run;--prefix;${CMAKE_BINARY_DIR}/wine-prefix")
