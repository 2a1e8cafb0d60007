// The parts of the platform layer that the runtime library already makes
// portable: the locale's multibyte conversion, console output and arguments.
#include "platform/platform.h"
#include "platform/platform_detail.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

#include <wx/filefn.h>
#include <wx/strconv.h>

namespace platform {

// Unicode's way: the longest start of a character is one sequence, and
// the byte that breaks it off begins the next.
size_t NextUtf8Sequence(const char* text, size_t size, LocalSequence* kind) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  const unsigned char lead = bytes[0];
  size_t length = 1;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    *kind = lead < 0x80 ? LocalSequence::Character : LocalSequence::Undecodable;
    return 1;
  }
  for (size_t i = 1; i < length; ++i) {
    if (i == size) {
      *kind = LocalSequence::Unfinished;
      return size;
    }
    if (bytes[i] < (i == 1 ? low : 0x80) || bytes[i] > (i == 1 ? high : 0xBF)) {
      *kind = LocalSequence::Undecodable;
      return i;
    }
  }
  *kind = LocalSequence::Character;
  return length;
}

namespace {

// Thirty-two bytes at a time while they are all ASCII, which every locale
// holds as it is.
size_t AsciiLength(const char* bytes, size_t size) {
  constexpr uint64_t kHighBits = 0x8080808080808080ULL;
  size_t i = 0;
  for (; i + 32 <= size; i += 32) {
    uint64_t words[4];
    std::memcpy(words, bytes + i, sizeof words);
    if ((words[0] | words[1] | words[2] | words[3]) & kHighBits) break;
  }
  for (; i + 8 <= size; i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + i, sizeof word);
    if (word & kHighBits) break;
  }
  while (i < size && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
  return i;
}

}  // namespace

size_t ValidLocalTextLength(const char* bytes, size_t size) {
  const bool utf8 = CurrentLocalEncoding() == LocalEncoding::Utf8;
  size_t done = 0;
  while (done < size) {
    done += AsciiLength(bytes + done, size - done);
    if (done == size) break;
    LocalSequence kind;
    const size_t length =
        utf8 ? NextUtf8Sequence(bytes + done, size - done, &kind) : NextLocalSequence(bytes + done, size - done, &kind);
    if (kind != LocalSequence::Character) break;
    done += length;
  }
  return done;
}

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

namespace {

// Narrow output only (in the ANSI code page on Windows): a wide write would
// fix the stream's orientation and silence every later narrow write to it.
std::string ConsoleBytes(const wxString& text) {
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
  return bytes;
}

}  // namespace

void WriteConsoleText(FILE* stream, const wxString& text) {
  const std::string bytes = ConsoleBytes(text);
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
  std::fflush(stream);
}

void PrintOutAsWritten(const wxString& text) {
  const std::string bytes = ConsoleBytes(text);
  WriteConsoleBytes(stdout, bytes.data(), bytes.size());
  std::fflush(stdout);
}

namespace {

// Set once, by the first call or by the program that loaded this copy.
std::optional<ExecutableFile>& KnownExecutable() {
  static std::optional<ExecutableFile> known;
  return known;
}

}  // namespace

const ExecutableFile& RunningExecutable() {
  std::optional<ExecutableFile>& known = KnownExecutable();
  if (!known) known = FindRunningExecutable();
  return *known;
}

void AdoptRunningExecutable(const ExecutableFile& file) { KnownExecutable() = file; }

wxString ExecutablePath() { return RunningExecutable().path; }

int OpenWithoutWaiting(const std::string& path, FileAccess access, int permissions) {
  return OpenNativeWithoutWaiting(NativeFilePath(path), access, permissions);
}

int OpenWithoutWaiting(const wxString& path, FileAccess access, int permissions) {
  return OpenNativeWithoutWaiting(NativeFilePath(path), access, permissions);
}

FILE* OpenStreamWithoutWaiting(const std::string& path, FileAccess access) {
  const int fd = OpenWithoutWaiting(path, access);
  if (fd < 0) return nullptr;
  FILE* stream = fdopen(fd, access == FileAccess::Read ? "rb" : "wb");
  if (!stream) wxClose(fd);
  return stream;
}

std::string ReplacementName(const std::string& target, unsigned random) {
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".%08x.velmora-save", random);
  return target + suffix;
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
