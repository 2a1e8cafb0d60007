// The Linux executable's way into the window side: the module built from
// src/window/window_module.cpp, carried in the executable's own file (so
// that one file is still the whole program, also after a merge) and loaded
// only when the window opens, so that the console commands never load the
// window toolkit.
#pragma once

// Loads the module and runs its window side; a WindowSideEntry.
int EnterWindowModule(int argc, wchar_t* argv[]);
