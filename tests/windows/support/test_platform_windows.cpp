// Windows build of the platform facts of the tests.
#include "test_platform.h"

#include <cstdlib>

bool RunningOnWindows() { return true; }

// The runtime's own calls change its copy of the environment and the system's.
void SetEnvValue(const std::string& name, const std::string& value) { _putenv_s(name.c_str(), value.c_str()); }

// An empty value removes the variable.
void UnsetEnvValue(const std::string& name) { _putenv_s(name.c_str(), ""); }
