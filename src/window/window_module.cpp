// The window side as a shared object of its own, for Linux: the executable
// carries it inside its own file and loads it only to open its window, so the
// console commands never load the window toolkit and its many libraries.
#include "platform/platform.h"
#include "window/window_side.h"

// The module's copy of the platform layer learns the running file from the
// program: found from here, it would be the module's own.
extern "C" __attribute__((visibility("default"))) int VelmoraWindowModule(int argc, wchar_t* argv[],
                                                                          const wchar_t* exe_path,
                                                                          const wchar_t* exe_read_path) {
  platform::AdoptRunningExecutable(platform::ExecutableFile(exe_path, exe_read_path));
  return EnterWindowSide(argc, argv);
}
