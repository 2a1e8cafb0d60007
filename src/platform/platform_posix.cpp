// POSIX side of the platform layer.
#include "platform/platform.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <cwchar>
#include <dlfcn.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/process.h>
#include <wx/spinbutt.h>
#include <wx/utils.h>

namespace platform {

namespace {

struct FileIdentity {
  dev_t device;
  ino_t inode;
};

// Follows links: the identity is that of the file a path finally leads to.
bool IdentityOf(const char* path, FileIdentity& identity) {
  struct stat status;
  if (!path || !*path || stat(path, &status) != 0) return false;
  identity = {status.st_dev, status.st_ino};
  return true;
}

bool SameIdentity(const char* a, const char* b) {
  FileIdentity first;
  FileIdentity second;
  return IdentityOf(a, first) && IdentityOf(b, second) && first.device == second.device &&
         first.inode == second.inode;
}

}  // namespace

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

// How long an opener may take to say whether it could open the target.
constexpr auto kOpenerAnswer = std::chrono::seconds(3);

// The desktop's own handler, through GTK, which the window library has
// loaded already: what wxLaunchDefaultBrowser tries first.
bool ShowWithGtk(const wxString& uri) {
  using ShowUri = int (*)(void* screen, const char* uri, unsigned timestamp, void** error);
  using FreeError = void (*)(void* error);
  const auto show = reinterpret_cast<ShowUri>(dlsym(RTLD_DEFAULT, "gtk_show_uri"));
  const auto free_error = reinterpret_cast<FreeError>(dlsym(RTLD_DEFAULT, "g_error_free"));
  if (!show || !free_error) return false;
  void* error = nullptr;
  const bool shown = show(nullptr, uri.utf8_str(), 0, &error) != 0;
  if (error) free_error(error);
  return shown;
}

// xdg-open's end. Abandoned while it still runs, it deletes itself once it ends.
class OpenerProcess : public wxProcess {
 public:
  void OnTerminate(int, int status) override {
    if (m_abandoned) {
      delete this;
      return;
    }
    m_status = status;
    m_running = false;
  }
  bool m_running = true;  // set before the start: an opener may end inside it
  bool m_abandoned = false;
  int m_status = -1;
};

// Runs xdg-open, the desktop's opener, and waits for its answer: it ends
// with a status other than 0 when it found nothing to open the target with.
bool OpenWithXdgOpen(const wxString& target) {
  wxString path;
  wxString opener_path;
  if (!wxGetEnv("PATH", &path) || !wxFindFileInPath(&opener_path, path, "xdg-open")) return false;
  // It takes a file as its plain path.
  const wxString argument = target.StartsWith("file:") ? wxFileName::URLToFileName(target).GetFullPath() : target;
  const wchar_t* argv[] = {opener_path.wc_str(), argument.wc_str(), nullptr};
  auto* opener = new OpenerProcess;
  if (wxExecute(argv, wxEXEC_ASYNC, opener) == 0) {
    delete opener;
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + kOpenerAnswer;
  while (opener->m_running && std::chrono::steady_clock::now() < deadline) {
    wxTheApp->Yield();
    if (opener->m_running) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (opener->m_running) {
    // Busy with the target, for all it says: a browser that it runs until
    // it is closed, or a slow start.
    opener->m_abandoned = true;
    return true;
  }
  const bool opened = opener->m_status == 0;
  delete opener;
  return opened;
}

}  // namespace

bool OpenWithDefaultApplication(const wxString& target) {
  // The library's own launch would take a started xdg-open for success,
  // whatever it answers.
  return ShowWithGtk(target) || OpenWithXdgOpen(target);
}

wxMenuItem* AppendPlainItem(wxMenu* menu, int id, const wxString& text) {
  // GTK makes the item from its id once, when it is appended. Under an id of
  // no stock item it gets no accelerator and no icon; its events carry the
  // id it takes afterwards.
  wxMenuItem* item = menu->Append(wxID_ANY, text);
  const int temporary = item->GetId();
  item->SetId(id);
  wxWindowBase::UnreserveControlId(temporary);
  return item;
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

bool CanOpenForWriting(const std::string& path) {
  if (path.empty()) return false;
  // O_NONBLOCK: a pipe without a reader must not hold the save up.
  const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;
  close(fd);
  return true;
}

bool IsSameFile(const wxString& a, const wxString& b) {
  // The conversion wxFile opens paths with.
  return SameIdentity(a.fn_str(), b.fn_str());
}

bool IsRunningExecutable(const std::string& path) {
  // The kernel's own link to the image, whatever path started it.
  return SameIdentity(path.c_str(), "/proc/self/exe");
}

bool IsFolder(FILE* file) {
  struct stat status;
  return file && fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode);
}

bool ReplaceFile(const std::string& source, const std::string& target) {
  struct stat status;
  if (stat(target.c_str(), &status) == 0) chmod(source.c_str(), status.st_mode & 07777);
  return std::rename(source.c_str(), target.c_str()) == 0;
}

}  // namespace platform
