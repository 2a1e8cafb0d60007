// The "merge" and "split" commands: a JSON definition into a copy of the
// executable, and out of it again.
#pragma once

#include <wx/string.h>

#include "platform/platform.h"

// Both print their own progress and error lines. They return true when the
// command failed (exit code 1); success, nothing to do and a declined
// question all give false. exe is the running executable's file.
bool Merge(const platform::ExecutableFile& exe, const wxString& json_path, const wxString& exe_out, bool force);
bool Split(const platform::ExecutableFile& exe, const wxString& json_path, const wxString& exe_out, bool force);

// True when path may be written: nothing (or no regular file) is there, or the
// user's answer line starts with 'y' or 'Y'. Reads exactly one line of stdin
// per question; the end of input counts as no.
bool AskOverwrite(const wxString& path);
