# libFuzzer builds (VARO_FUZZ=ON, clang only): every library of ours carries
# the fuzzer's coverage counters, and the sanitizers default to AddressSanitizer
# with UndefinedBehaviorSanitizer. The fuzz targets themselves link the
# fuzzer's own main (tests/fuzz).
if(NOT VARO_FUZZ)
  return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "VARO_FUZZ needs clang, e.g. CC=clang-14 CXX=clang++-14")
endif()
if(NOT VARO_SANITIZE)
  set(VARO_SANITIZE address,undefined CACHE STRING "" FORCE)
endif()
set(VARO_FUZZ_UNINSTRUMENTED ${CMAKE_CURRENT_LIST_DIR}/../tests/fuzz/uninstrumented.txt)
add_compile_options(-fsanitize=fuzzer-no-link
  -fsanitize-coverage-ignorelist=${VARO_FUZZ_UNINSTRUMENTED} -fsanitize-ignorelist=${VARO_FUZZ_UNINSTRUMENTED})
