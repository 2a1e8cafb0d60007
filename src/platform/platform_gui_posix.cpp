// POSIX side of the window side's platform layer.
#include "platform/platform_gui.h"

#include <chrono>
#include <dlfcn.h>
#include <thread>

#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/process.h>
#include <wx/spinbutt.h>
#include <wx/utils.h>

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

}  // namespace platform
