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
  wxString lossy;
  for (size_t position = 0; position < bytes.size();) {
    LocalSequence kind;
    const size_t length = NextLocalSequence(bytes.data() + position, bytes.size() - position, &kind);
    const wxString character =
        kind == LocalSequence::Character ? wxString(bytes.data() + position, wxConvLibc, length) : wxString();
    lossy += character.empty() ? wxString(wxUniChar(0xFFFD)) : character;
    position += length;
  }
  return lossy;
}

void WriteConsole(FILE* stream, const wxString& text) {
  // Narrow output only (in the ANSI code page on Windows): a wide write would
  // fix the stream's orientation and silence every later narrow write to it.
  std::string bytes = ToLocalBytes(text);
  if (bytes.empty() && !text.empty()) {
    // A character that the locale cannot hold goes out as UTF-8 on its own,
    // so that the rest of the line still reads.
    for (const wxUniChar c : text) {
      const wxString one(c);
      const std::string local = ToLocalBytes(one);
      bytes += local.empty() ? one.utf8_string() : local;
    }
  }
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
