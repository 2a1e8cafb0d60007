// The program's one entry point, with its arguments as wide text.
#pragma once

extern "C" int wmain(int argc, wchar_t* argv[]);
