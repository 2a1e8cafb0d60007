// What the platform files share among themselves; nothing outside this
// folder uses it.
#pragma once

#include <string>

#include <wx/string.h>

#include "platform/platform.h"

namespace platform {

// Each platform's way of finding the running program's own file, which
// RunningExecutable() does once.
ExecutableFile FindRunningExecutable();

// A path as the platform's own open takes it: its bytes on POSIX, wide
// text on Windows; made from a narrow path (as ToLocalBytes makes it) or
// from a wxString (as wxFile converts it).
#ifdef _WIN32
using NativePathText = std::wstring;
#else
using NativePathText = std::string;
#endif
NativePathText NativeFilePath(const std::string& path);
NativePathText NativeFilePath(const wxString& path);

// OpenWithoutWaiting of a path in that form.
int OpenNativeWithoutWaiting(const NativePathText& path, FileAccess access, int permissions);

// The name CreateReplacementFile tries for target with a random number.
std::string ReplacementName(const std::string& target, unsigned random);

}  // namespace platform
