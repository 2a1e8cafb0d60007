// What differs between the platforms the tests run on, answered at run time:
// each platform builds its own source of these (this folder for POSIX,
// tests/windows/support for Windows).
#pragma once

#include <string>

// Whether the tests run on Windows (under Wine in the cross-build). A test of
// what only another platform does skips itself there and says why.
bool RunningOnWindows();

// Sets or removes a variable of the process's environment; children started
// afterwards see the change too.
void SetEnvValue(const std::string& name, const std::string& value);
void UnsetEnvValue(const std::string& name);
