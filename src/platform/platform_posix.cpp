// POSIX side of the platform layer.
#include "platform/platform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/process.h>
#include <wx/spinbutt.h>
#include <wx/utils.h>

namespace platform {

const char* PlatformWord() { return "linux"; }

wxString ExecutablePath() {
  // readlink does not say when it truncated: grow the buffer until it fits.
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return wxString();
    if (static_cast<size_t>(n) < buffer.size()) {
      return wxString(buffer.data(), wxConvLibc, static_cast<size_t>(n));
    }
    buffer.resize(buffer.size() * 2);
  }
}

bool SetWorkingDirectory(const wxString& dir) {
  const std::string narrow = ToLocalBytes(dir);
  return !narrow.empty() && chdir(narrow.c_str()) == 0;
}

long StartShellCommand(const wxString& command, wxProcess* process) {
  const wchar_t* argv[] = {L"/bin/sh", L"-c", command.wc_str(), nullptr};
  return wxExecute(argv, wxEXEC_ASYNC, process);
}

wxString QuoteForShell(const wxString& value) {
  wxString quoted = "'";
  for (const wxUniChar c : value) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += "'";
  return quoted;
}

size_t NextLocalSequence(const char* bytes, size_t size, LocalSequence* kind) {
  // One byte at a time, so that a broken character ends where it broke.
  std::mbstate_t state{};
  for (size_t i = 0; i < size; ++i) {
    wchar_t wide = 0;
    const size_t result = std::mbrtowc(&wide, bytes + i, 1, &state);
    if (result == static_cast<size_t>(-2)) continue;
    if (result == static_cast<size_t>(-1)) {
      *kind = LocalSequence::Undecodable;
      return i == 0 ? 1 : i;
    }
    *kind = LocalSequence::Character;
    return i + 1;
  }
  *kind = LocalSequence::Unfinished;
  return size;
}

namespace {

class CompactSpinButton : public wxSpinButton {
 public:
  explicit CompactSpinButton(wxWindow* parent) {
    Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
#ifdef __WXGTK3__
    // The theme's minimum heights of the hidden entry and of the buttons.
    GTKApplyCssStyle("entry, button { min-height: 0; padding-top: 0; padding-bottom: 0 }");
#endif
  }
};

}  // namespace

wxSpinButton* CreateStepButton(wxWindow* parent) { return new CompactSpinButton(parent); }

bool IsReplaceableFile(const std::string& path) {
  struct stat status;
  if (lstat(path.c_str(), &status) != 0) return errno == ENOENT;
  return S_ISREG(status.st_mode);
}

bool ReplaceFile(const std::string& source, const std::string& target) {
  struct stat status;
  if (stat(target.c_str(), &status) == 0) chmod(source.c_str(), status.st_mode & 07777);
  return std::rename(source.c_str(), target.c_str()) == 0;
}

}  // namespace platform
