// The Windows start: the runtime hands over wide arguments (-municode), and
// the window side is linked into the executable itself.
#include "console/entry_point.h"
#include "window/window_side.h"

extern "C" int wmain(int argc, wchar_t* argv[]) { return VelmoraMain(argc, argv, EnterWindowSide); }
