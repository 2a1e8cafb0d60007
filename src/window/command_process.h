// Runs one command as a child process with captured output and waits for its
// end while the window's event loop turns.
#pragma once

#include <string>

#include <wx/string.h>

#include "window/child_output.h"

// Runs command through the platform's command interpreter. Returns the last
// line of the child's standard output (bytes as the child wrote them).
// Throws std::runtime_error for a failed start, any error output, or an exit
// code other than exit_success when check_exit_code is set.
std::string RunProcess(const wxString& command, bool check_exit_code, int exit_success, bool show_last_line);
