#include "console/entry_point.h"

#include <clocale>

#include <wx/init.h>

extern "C" int wmain(int argc, wchar_t* argv[]) {
  std::setlocale(LC_CTYPE, "");
  return wxEntry(argc, argv);
}
