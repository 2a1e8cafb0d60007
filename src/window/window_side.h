// The way into the window side: the Windows start hands it to the console
// entry (src/console/main_windows.cpp); on Linux the window module's entry
// calls it (window_module.cpp).
#pragma once

// Installs the application factory (CreateMainApp) in the window library.
void RegisterMainApp();

// Registers the application and runs the window library until its last
// window closes; returns wxEntry's result, the process's exit code.
int EnterWindowSide(int argc, wchar_t* argv[]);
