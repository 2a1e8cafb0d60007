// The parts of the platform layer that the runtime library already makes
// portable: the locale's multibyte conversion, console output and arguments.
#include "platform/platform.h"

#include <cstdio>

#include <wx/strconv.h>

namespace platform {

std::string ToLocalBytes(const wxString& text) {
  const wxCharBuffer buffer = text.mb_str(wxConvLibc);
  if (!buffer.data() || (buffer.length() == 0 && !text.empty())) return std::string();
  return std::string(buffer.data(), buffer.length());
}

wxString FromLocalBytes(const std::string& bytes) {
  if (bytes.empty()) return wxString();
  wxString text(bytes.data(), wxConvLibc, bytes.size());
  if (!text.empty()) return text;
  // Not valid in the locale: decode byte by byte so that what can be read still shows.
  wxString lossy;
  for (unsigned char byte : bytes) {
    const char one[2] = {static_cast<char>(byte), '\0'};
    const wxString decoded(one, wxConvLibc);
    lossy += decoded.empty() ? wxString(wxUniChar(0xFFFD)) : decoded;
  }
  return lossy;
}

void WriteConsole(FILE* stream, const wxString& text) {
  // Narrow output only (in the ANSI code page on Windows): a wide write would
  // fix the stream's orientation and silence every later narrow write to it.
  std::string bytes = ToLocalBytes(text);
  if (bytes.empty() && !text.empty()) bytes = text.utf8_string();
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
  std::fflush(stream);
}

namespace {

wxString DecodeArgument(const char* argument) { return wxString(argument, wxConvLibc); }

}  // namespace

std::vector<std::wstring> WideArguments(int argc, char** argv) {
  std::vector<std::wstring> arguments;
  arguments.reserve(static_cast<size_t>(argc));
  for (int i = 0; i < argc; ++i) arguments.push_back(DecodeArgument(argv[i]).ToStdWstring());
  return arguments;
}

int FirstUnreadableArgument(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (ToLocalBytes(DecodeArgument(argv[i])) != argv[i]) return i;
  }
  return 0;
}

}  // namespace platform
