# GoogleTest for the test programs: GTest::gtest, GTest::gtest_main,
# GTest::gmock and GTest::gmock_main on every build, and varo_discover_tests()
# to register a test program's cases with ctest.
include_guard(GLOBAL)

if(CMAKE_CROSSCOMPILING)
  # No GoogleTest is packaged for the target: build Debian's sources for it.
  set(VARO_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources built for the target")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${VARO_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# A cross build lists a program's cases through the emulator when ctest starts
# rather than after linking, so that building needs no Wine; a cold Wine start
# under load takes longer than GoogleTest's default five seconds.
function(varo_discover_tests target)
  if(CMAKE_CROSSCOMPILING)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 ${ARGN})
  else()
    gtest_discover_tests(${target} ${ARGN})
  endif()
endfunction()
