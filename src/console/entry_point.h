// The program's one entry, with its arguments as wide text: the console
// commands, or the window side when there is no argument. Each platform's
// start (main_posix.cpp, main_windows.cpp) calls it and hands it the way
// into the window side that this program carries.
#pragma once

// Runs the window side until its last window closes; returns the exit code.
using WindowSideEntry = int (*)(int argc, wchar_t* argv[]);

int VelmoraMain(int argc, wchar_t* argv[], WindowSideEntry enter_window_side);
