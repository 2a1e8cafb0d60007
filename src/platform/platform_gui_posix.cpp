// POSIX side of the window side's platform layer.
#include "platform/platform_gui.h"

#include <chrono>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/process.h>
#include <wx/spinbutt.h>
#include <wx/utils.h>
#include <wx/wfstream.h>

namespace platform {

namespace {

// How long an opener may take to say whether it could open the target.
constexpr auto kOpenerAnswer = std::chrono::seconds(3);

// The desktop's own handler, through GTK, which the window library has
// loaded already: what wxLaunchDefaultBrowser tries first. Asked of GTK's
// own library, as the window side may be loaded apart from the global scope.
bool ShowWithGtk(const wxString& uri) {
  using ShowUri = int (*)(void* screen, const char* uri, unsigned timestamp, void** error);
  using FreeError = void (*)(void* error);
  void* gtk = dlopen("libgtk-3.so.0", RTLD_LAZY | RTLD_NOLOAD);
  if (!gtk) return false;
  const auto show = reinterpret_cast<ShowUri>(dlsym(gtk, "gtk_show_uri"));
  const auto free_error = reinterpret_cast<FreeError>(dlsym(gtk, "g_error_free"));
  dlclose(gtk);  // NOLOAD only counted one more user of a library that stays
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

// Runs xdg-open, the desktop's opener, with target (an address, or a file's
// plain path) and waits for its answer: it ends with a status other than 0
// when it found nothing to open the target with.
bool OpenWithXdgOpen(const wxString& target) {
  wxString path;
  wxString opener_path;
  if (!wxGetEnv("PATH", &path) || !wxFindFileInPath(&opener_path, path, "xdg-open")) return false;
  const wchar_t* argv[] = {opener_path.wc_str(), target.wc_str(), nullptr};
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

// The library's own launch would take a started xdg-open for success,
// whatever it answers.
bool OpenUrl(const wxString& url) { return ShowWithGtk(url) || OpenWithXdgOpen(url); }

bool OpenFile(const wxString& path) {
  // The file the kernel finds at path, as the existence check did: links and
  // ".." resolved by the file system, not folded as text.
  char* resolved = realpath(path.fn_str(), nullptr);
  if (!resolved) return false;
  const wxString absolute(resolved, *wxConvFileName);
  std::free(resolved);
  // GTK takes a URI, in which every reserved byte of the name is escaped;
  // xdg-open takes the plain path, which it would otherwise decode.
  return ShowWithGtk(wxFileName::FileNameToURL(wxFileName(absolute))) || OpenWithXdgOpen(absolute);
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

namespace {

// A child's pipes are file streams here; -1 for a stream of another kind.
int DescriptorOf(wxInputStream& stream) {
  auto* file_stream = dynamic_cast<wxFileInputStream*>(&stream);
  return file_stream ? file_stream->GetFile()->fd() : -1;
}

class WakeOnInput : public wxEventLoopSourceHandler {
 public:
  explicit WakeOnInput(OutputWait& wait) : m_wait(wait) {}
  void OnReadWaiting() override { m_wait.Wake(); }
  void OnWriteWaiting() override {}
  void OnExceptionWaiting() override { m_wait.Wake(); }

 private:
  OutputWait& m_wait;
};

// Output in full flow pauses only briefly: this long a look at the pipes
// comes before the event loop is set up to watch them.
constexpr int kFlowPauseMs = 1;

}  // namespace

void EnlargePipe(wxInputStream& stream) {
  const int fd = DescriptorOf(stream);
  // Refused beyond the system's limit for unprivileged processes: the pipe then stays as it is.
  if (fd >= 0) fcntl(fd, F_SETPIPE_SZ, 1 << 20);
}

OutputWait::OutputWait(wxInputStream& out, wxInputStream& err) : m_out(out), m_err(err) {}

OutputWait::~OutputWait() = default;

void OutputWait::Wait() {
  m_woken = false;
  std::vector<pollfd> pipes;
  for (wxInputStream* stream : {&m_out, &m_err}) {
    const int fd = stream->Eof() ? -1 : DescriptorOf(*stream);  // a pipe at its end would wake the loop at once
    if (fd >= 0) pipes.push_back({fd, POLLIN, 0});
  }
  if (!pipes.empty() && poll(pipes.data(), pipes.size(), kFlowPauseMs) > 0) return;

  WakeOnInput handler(*this);
  std::vector<std::unique_ptr<wxEventLoopSource>> sources;
  for (const pollfd& pipe : pipes) {
    sources.emplace_back(wxEventLoopBase::AddSourceForFD(pipe.fd, &handler,
                                                         wxEVENT_SOURCE_INPUT | wxEVENT_SOURCE_EXCEPTION));
    if (!sources.back()) {
      // Unwatched, the loop could wait past the output: look again shortly.
      wxTheApp->Yield();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      return;
    }
  }
  std::unique_ptr<wxEventLoopBase> loop(wxTheApp->GetTraits()->CreateEventLoop());
  m_loop = loop.get();
  if (!m_woken) loop->Run();
  m_loop = nullptr;
}

void OutputWait::Wake() {
  m_woken = true;
  if (m_loop && m_loop->IsRunning()) m_loop->Exit();
}

}  // namespace platform
