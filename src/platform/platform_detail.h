// What the platform files share among themselves; nothing outside this
// folder uses it.
#pragma once

#include <string>

#include "platform/platform.h"

namespace platform {

// Each platform's way of finding the running program's own file, which
// RunningExecutable() does once.
ExecutableFile FindRunningExecutable();

// The name CreateReplacementFile tries for target with a random number.
std::string ReplacementName(const std::string& target, unsigned random);

}  // namespace platform
