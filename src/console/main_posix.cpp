// POSIX start: the runtime hands over narrow arguments; Windows calls wmain itself.
#include <clocale>
#include <string>
#include <vector>

#include "console/entry_point.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  std::setlocale(LC_CTYPE, "");  // the arguments are in the user's locale
  std::vector<std::wstring> arguments = platform::WideArguments(argc, argv);
  std::vector<wchar_t*> wide_argv;
  for (std::wstring& argument : arguments) wide_argv.push_back(argument.data());
  wide_argv.push_back(nullptr);
  return wmain(argc, wide_argv.data());
}
