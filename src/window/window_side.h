// The hand-over from the entry point to the window side.
#pragma once

// Installs the application factory (CreateMainApp) in the window library.
void RegisterMainApp();

// Registers the application and runs the window library until its last
// window closes; returns wxEntry's result, the process's exit code.
int EnterWindowSide(int argc, wchar_t* argv[]);
