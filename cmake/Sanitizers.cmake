# Instrumented builds, each in a build folder of its own:
#   VELMORA_SANITIZE  every target with AddressSanitizer (leaks included) and
#                     UBSan; any finding stops the program. Run the tests with
#                     scripts/sanitize.sh, which sets the sanitizer options and
#                     the leak suppressions of the system libraries.
#   VELMORA_FUZZ      the libFuzzer targets of fuzz/ (clang only), with the
#                     libraries instrumented for coverage, ASan and UBSan.
option(VELMORA_SANITIZE "Build with AddressSanitizer, LeakSanitizer and UBSan" OFF)
option(VELMORA_FUZZ "Build the libFuzzer targets in fuzz/ (needs clang)" OFF)

# pointer-overflow stays recoverable only so that its one suppression (RapidJSON,
# see tests/sanitizers/ubsan.supp) can apply: halt_on_error=1 in UBSAN_OPTIONS
# stops the program at any other report of it.
set(_velmora_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all -fsanitize-recover=pointer-overflow)

# Instrumented builds also keep assert() on, so that RapidJSON's checks of
# how a value is used (a member read from a non-object, a string from a
# number) stop the program instead of reading garbage.
if(VELMORA_SANITIZE)
  add_compile_options(${_velmora_sanitizers} -fno-omit-frame-pointer -UNDEBUG)
  add_link_options(-fsanitize=address,undefined)
endif()

if(VELMORA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VELMORA_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link ${_velmora_sanitizers} -fno-omit-frame-pointer -UNDEBUG)
  add_link_options(-fsanitize=address,undefined)
endif()
