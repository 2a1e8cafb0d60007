// The POSIX start: the runtime hands over narrow arguments, which become
// wide text here, and the window side is the module that the executable
// carries (window_side_module.h).
#include <clocale>
#include <string>
#include <vector>

#include <wx/string.h>

#include "console/entry_point.h"
#include "console/window_side_module.h"
#include "platform/platform.h"

namespace {

// Bytes outside printable ASCII as \xHH, so that the message itself can be printed.
wxString Escaped(const char* bytes) {
  wxString text;
  for (const char* p = bytes; *p; ++p) {
    const unsigned char byte = static_cast<unsigned char>(*p);
    text += byte >= 0x20 && byte < 0x7F ? wxString(wxUniChar(byte)) : wxString::Format("\\x%02X", byte);
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_CTYPE, "");  // the arguments are in the user's locale
  // Such an argument would come out as "" (a default path) or another name:
  // refused before anything runs.
  if (const int unreadable = platform::FirstUnreadableArgument(argc, argv)) {
    platform::PrintErr(wxString::Format("Error: Argument %d is not valid text in the current locale. (%s)\n",
                                        unreadable, Escaped(argv[unreadable])));
    return 1;
  }
  std::vector<std::wstring> arguments = platform::WideArguments(argc, argv);
  std::vector<wchar_t*> wide_argv;
  for (std::wstring& argument : arguments) wide_argv.push_back(argument.data());
  wide_argv.push_back(nullptr);
  return VelmoraMain(argc, wide_argv.data(), EnterWindowModule);
}
