/*
 * Implements the platform helpers for POSIX; setting a variable replaces an existing value.
 */
#include "test_platform.h"

#include <cstdlib>

bool RunningOnWindows() { return false; }

void SetEnvValue(const std::string& name, const std::string& value) { setenv(name.c_str(), value.c_str(), 1); }

void UnsetEnvValue(const std::string& name) { unsetenv(name.c_str()); }
