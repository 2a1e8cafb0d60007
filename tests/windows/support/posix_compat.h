// Windows build of the tests: the few POSIX calls that test sources make, on
// top of the runtime's own functions. Force-included into every test program
// of the Windows build (see cmake/WindowsTests.cmake).
#pragma once

#include <direct.h>
#include <signal.h>

// Windows folders have no mode bits.
inline int mkdir(const char* path, int /*mode*/) { return _mkdir(path); }

// Ends the process (any signal ends it: Windows has no others).
int kill(int pid, int signal);
