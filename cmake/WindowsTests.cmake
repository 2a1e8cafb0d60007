# Windows cross-build of the test suite, included by tests/CMakeLists.txt:
# GoogleTest compiled from Debian's sources with the MinGW compiler, the
# Windows versions of the support files, and one CTest test per program, run
# under Wine through CMAKE_CROSSCOMPILING_EMULATOR (the programs cannot be run
# at build time to list their cases).

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)  # gives GTest::gtest etc.

set(VELMORA_TEST_SUPPORT_PLATFORM_SOURCES
  ${PROJECT_SOURCE_DIR}/tests/windows/support/temp_dir_windows.cpp
  ${PROJECT_SOURCE_DIR}/tests/windows/support/child_process_windows.cpp
  ${PROJECT_SOURCE_DIR}/tests/windows/support/stdout_capture_windows.cpp)

# The test programs see the build's paths as Windows paths (Wine maps / to Z:).
set(VELMORA_TEST_PATH_PREFIX "Z:")

# Case filters of the Windows runs: VELMORA_WINDOWS_TEST_FILTER_<program>
# holds a --gtest_filter value for cases whose subject does not exist there.

# A whole program is one test under Wine, so it gets the time of all its cases.
function(velmora_windows_add_test name properties)
  set(_args)
  if(DEFINED VELMORA_WINDOWS_TEST_FILTER_${name})
    list(APPEND _args "--gtest_filter=${VELMORA_WINDOWS_TEST_FILTER_${name}}")
  endif()
  add_test(NAME ${name} COMMAND ${name} ${_args})
  set_tests_properties(${name} PROPERTIES ${properties})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600 ENVIRONMENT "VELMORA_WINE_TIMEOUT=570")
endfunction()
