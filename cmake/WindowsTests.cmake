# Windows cross-build of the test suite, included by tests/CMakeLists.txt:
# GoogleTest compiled from Debian's sources with the MinGW compiler, the
# Windows versions of the support files, and one CTest test per program, run
# under Wine through CMAKE_CROSSCOMPILING_EMULATOR (the programs cannot be run
# at build time to list their cases).

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)  # gives GTest::gtest etc.

set(VELMORA_TEST_SUPPORT_PLATFORM_SOURCES
  ${PROJECT_SOURCE_DIR}/tests/support/temp_dir.cpp
  ${PROJECT_SOURCE_DIR}/tests/windows/support/child_process_windows.cpp
  ${PROJECT_SOURCE_DIR}/tests/windows/support/stdout_capture_windows.cpp
  ${PROJECT_SOURCE_DIR}/tests/windows/support/posix_compat_windows.cpp
  ${PROJECT_SOURCE_DIR}/tests/windows/support/test_platform_windows.cpp)

# The test programs see the build's paths as Windows paths (Wine maps / to Z:).
set(VELMORA_TEST_PATH_PREFIX "Z:")

# A test that checks what only another platform does skips itself here and
# says why (RunningOnWindows(), tests/support/test_platform.h); the Windows
# side of the same behaviour is checked by tests/windows and
# scripts/test-windows.sh. Only a program that cannot be built for Windows is
# left out, each for its reason:
#   window_input_tests  asks GTK for a menu item's accelerators through
#                       <dlfcn.h>, which MinGW has not
# (tests/faults is not added at all: its folders are Linux mounts.)
set(VELMORA_WINDOWS_NOT_BUILT window_input_tests)

# A whole program is one test under Wine, so it gets the time of all its cases.
function(velmora_windows_add_test name properties)
  if(name IN_LIST VELMORA_WINDOWS_NOT_BUILT)
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL TRUE)
    return()
  endif()
  target_compile_options(${name} PRIVATE -include ${PROJECT_SOURCE_DIR}/tests/windows/support/posix_compat.h)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ${properties})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300 ENVIRONMENT "VELMORA_WINE_TIMEOUT=280")
endfunction()
