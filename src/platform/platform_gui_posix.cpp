// POSIX side of the window side's platform layer.
#include "platform/platform_gui.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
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

// Lets the pipe hold more (up to 1 MiB, as the system allows), so that a
// child that writes fast is held up less often.
void EnlargePipe(wxInputStream& stream) {
  const int fd = DescriptorOf(stream);
  // Refused beyond the system's limit for unprivileged processes: the pipe then stays as it is.
  if (fd >= 0) fcntl(fd, F_SETPIPE_SZ, 1 << 20);
}

// At most size of the bytes waiting in stream; 0 when none are. Never blocks.
size_t ReadStreamChunk(wxInputStream& stream, char* buffer, size_t size) {
  if (!stream.CanRead()) return 0;
  stream.Read(buffer, size);
  return stream.LastRead();
}

class PosixShellChild;

// Receives the child's end; the library's own handling (an event, or
// deleting the object) is not wanted: the child owns the object, unless it
// is gone before the end, which then deletes the object.
class CommandProcess : public wxProcess {
 public:
  explicit CommandProcess(PosixShellChild* child) : wxProcess(wxPROCESS_REDIRECT), m_child(child) {}
  void OnTerminate(int pid, int status) override;
  void Abandon() { m_child = nullptr; }

 private:
  PosixShellChild* m_child;
};

class WakeOnInput : public wxEventLoopSourceHandler {
 public:
  explicit WakeOnInput(PosixShellChild& child) : m_child(child) {}
  void OnReadWaiting() override;
  void OnWriteWaiting() override {}
  void OnExceptionWaiting() override;

 private:
  PosixShellChild& m_child;
};

// Output in full flow pauses only briefly: this long a look at the pipes
// comes before the event loop is set up to watch them.
constexpr int kFlowPauseMs = 1;

// The child of wxExecute, read through the library's pipe streams; Wait()
// runs an event loop that watches the pipes' descriptors.
class PosixShellChild : public ShellChild {
 public:
  PosixShellChild() : m_process(new CommandProcess(this)) {}
  ~PosixShellChild() override {
    if (m_running) {
      m_process->Abandon();
    } else {
      delete m_process;
    }
  }

  bool Start(const wxString& command) {
    // Set before the start: a child that ends at once is reported from
    // inside the start call itself, and that report must not be overwritten.
    m_running = true;
    const wchar_t* argv[] = {L"/bin/sh", L"-c", command.wc_str(), nullptr};
    long pid;
    {
      wxLogNull no_library_box;  // a failed start is reported by our own error
      pid = wxExecute(argv, wxEXEC_ASYNC, m_process);
    }
    if (pid == 0) {
      m_running = false;
      return false;
    }
    // Nothing is ever written to the child: a command that reads its input
    // sees the end at once instead of waiting for ever.
    m_process->CloseOutput();
    EnlargePipe(Stream(ChildStream::Output));
    EnlargePipe(Stream(ChildStream::Error));
    return true;
  }

  size_t Read(ChildStream stream, char* buffer, size_t size) override {
    return ReadStreamChunk(Stream(stream), buffer, size);
  }
  bool HasBytes(ChildStream stream) override { return Stream(stream).CanRead(); }
  bool AtEnd(ChildStream stream) override { return Stream(stream).Eof(); }
  bool Running() override { return m_running; }
  int ExitCode() const override { return m_exit_code; }
  void Wait() override;

  void Ended(int status) {
    m_exit_code = status;
    m_running = false;
    Wake();
  }
  void Wake() {
    m_woken = true;
    if (m_loop && m_loop->IsRunning()) m_loop->Exit();
  }

 private:
  wxInputStream& Stream(ChildStream stream) {
    return *(stream == ChildStream::Output ? m_process->GetInputStream() : m_process->GetErrorStream());
  }

  CommandProcess* m_process;  // the library reports the end to it until it is deleted
  bool m_running = false;
  int m_exit_code = 1;
  wxEventLoopBase* m_loop = nullptr;  // the loop of the Wait() under way
  bool m_woken = false;
};

void CommandProcess::OnTerminate(int, int status) {
  if (!m_child) {
    delete this;
    return;
  }
  m_child->Ended(status);
}
void WakeOnInput::OnReadWaiting() { m_child.Wake(); }
void WakeOnInput::OnExceptionWaiting() { m_child.Wake(); }

void PosixShellChild::Wait() {
  m_woken = false;
  std::vector<pollfd> pipes;
  for (const ChildStream stream : {ChildStream::Output, ChildStream::Error}) {
    // A pipe at its end would wake the loop at once.
    const int fd = Stream(stream).Eof() ? -1 : DescriptorOf(Stream(stream));
    if (fd >= 0) pipes.push_back({fd, POLLIN, 0});
  }
  if (!pipes.empty() && poll(pipes.data(), pipes.size(), kFlowPauseMs) > 0) return;

  WakeOnInput handler(*this);
  std::vector<std::unique_ptr<wxEventLoopSource>> sources;
  for (const pollfd& pipe : pipes) {
    sources.emplace_back(
        wxEventLoopBase::AddSourceForFD(pipe.fd, &handler, wxEVENT_SOURCE_INPUT | wxEVENT_SOURCE_EXCEPTION));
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

}  // namespace

std::unique_ptr<ShellChild> StartShellChild(const wxString& command) {
  auto child = std::make_unique<PosixShellChild>();
  if (!child->Start(command)) return nullptr;
  return child;
}

}  // namespace platform
