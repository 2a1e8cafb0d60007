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

# What of the suite does not run on Windows, and why. The Windows side of the
# same behaviour is checked by tests/windows and scripts/test-windows.sh.
# Programs not built here:
#   window_end_to_end_tests  starts velmora through /bin/sh and ends it with
#                            signals (test-windows.sh does the Windows run)
#   window_help_tests        stand-in openers are shell scripts on PATH and in
#                            the XDG folders
#   components_input_tests   types through the X server into GTK windows
#   window_input_tests       the same, and asks GTK for a menu item's accelerators
set(VELMORA_WINDOWS_SKIPPED_TESTS window_end_to_end_tests window_help_tests components_input_tests
    window_input_tests)
# Cases left out (--gtest_filter), each checking POSIX or GTK behaviour:
#   "/" in expected paths (Windows paths use "\"), execute bits, symbolic
#   links, a UTF-8 locale (the ANSI code page decodes every byte), commands
#   written for /bin/sh, GTK's drop target for DragAcceptFiles, PNG output
#   (the MSW build has no libpng). SaveJson's links to the running test
#   program: Wine makes no symbolic links, and shows the temporary folder (C:)
#   and the program's folder (Z:) as two volumes, so a hard link between them
#   is not one file there; platform_windows_test and test-windows.sh check the
#   same on one volume.
set(VELMORA_WINDOWS_TEST_FILTER_container_tests
  "-ExeContainerRead.DamagedBlockIsRefusedWithItsMessage:ExeContainerWrite.OutputMayBeRun:ExeContainerWrite.OutputThatIsTheSourceIsRefused:ExeContainerWrite.ShortSourceRemovesTheBrokenOutput")
set(VELMORA_WINDOWS_TEST_FILTER_definition_tests "-SaveJson.NeverWritesOverTheRunningExecutable")
set(VELMORA_WINDOWS_TEST_FILTER_console_tests "-GetAbsolutePath.*:ConsoleMode.*")
set(VELMORA_WINDOWS_TEST_FILTER_components_tests
  "-PathTest.DropTakesTheFirstPathAndLeavesTheButton:PathTest.PickersAreBuiltAsTextFieldAndBrowseButton:PathTest.RealBrowseDialogStartsWhereTheRestoreSaysAndFiltersByExtension:PathTest.TypingKeepsTheTextAndNormalisesOnlyTheButtonPath:ScreenshotTest.*")
set(VELMORA_WINDOWS_TEST_FILTER_window_tests
  "-ChildTextTest.*:Tails.ACutMovesOnToTheNextWholeCharacter:ChildProcess.ACommandThatReadsItsInputSeesItsEnd:ChildProcess.ARunEndsWithTheCommandNotWithWhatItLeftRunning:ChildProcess.EventsAreProcessedWhileOutputStreamsIn:ChildProcess.AnUnknownProgramFailsWithTheInterpretersMessage:ChildProcess.EchoesStandardOutputVerbatimUpToANulByte:ChildProcess.ErrorOutputFirstThenTheExitCodeDecide:ChildProcess.MegabytesOfOutputAreEchoedWhileOnlyTheTailsAreKept:ChildProcess.MultibyteTextCutByAChunkBoundaryIsEchoedWhole:RunCommandTest.AQuotedPickedValueCannotRunCodeInTheShell:RunCommandTest.AQuotedValueReachesTheCommandAsOneWordWithNothingExpanded:RunCommandTest.FailureShowsTheErrorWhileProcessingAndRestoresTheLabelAfter:RunCommandTest.SuccessSavesFirstThenRestoresTheLabelBeforeTheBox:RunCommandTest.SuccessWithoutALastLineToShowSaysSuccess:RunCommandTest.ValuesAndTheWorkingDirectoryReachTheCommand")

# A whole program is one test under Wine, so it gets the time of all its cases.
function(velmora_windows_add_test name properties)
  if(name IN_LIST VELMORA_WINDOWS_SKIPPED_TESTS)
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL TRUE)
    return()
  endif()
  target_compile_options(${name} PRIVATE -include ${PROJECT_SOURCE_DIR}/tests/windows/support/posix_compat.h)
  set(_args)
  if(DEFINED VELMORA_WINDOWS_TEST_FILTER_${name})
    list(APPEND _args "--gtest_filter=${VELMORA_WINDOWS_TEST_FILTER_${name}}")
  endif()
  add_test(NAME ${name} COMMAND ${name} ${_args})
  set_tests_properties(${name} PROPERTIES ${properties})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300 ENVIRONMENT "VELMORA_WINE_TIMEOUT=280")
endfunction()
