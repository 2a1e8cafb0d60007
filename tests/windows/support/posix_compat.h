// Windows build of the tests: the few POSIX calls that test sources make, on
// top of the runtime's own functions. Force-included into every test program
// of the Windows build (see cmake/WindowsTests.cmake).
#pragma once

#include <cstdlib>
#include <direct.h>
#include <signal.h>

inline int setenv(const char* name, const char* value, int overwrite) {
  if (!overwrite && std::getenv(name)) return 0;
  return _putenv_s(name, value);
}

// An empty value removes the variable from both the runtime's and the
// system's copy of the environment.
inline int unsetenv(const char* name) { return _putenv_s(name, ""); }

// Windows folders have no mode bits.
inline int mkdir(const char* path, int /*mode*/) { return _mkdir(path); }

// Ends the process (any signal ends it: Windows has no others).
int kill(int pid, int signal);
