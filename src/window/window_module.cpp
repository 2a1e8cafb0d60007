// The window side as a shared object of its own, for Linux: the executable
// carries it inside its own file and loads it only to open its window, so the
// console commands never load the window toolkit and its many libraries.
#include "window/window_side.h"

extern "C" __attribute__((visibility("default"))) int VelmoraWindowModule(int argc, wchar_t* argv[]) {
  return EnterWindowSide(argc, argv);
}
