// Windows side of the window side's platform layer.
#include "platform/platform_gui.h"

#include <chrono>
#include <thread>

#include <wx/app.h>
#include <wx/menu.h>
#include <wx/stream.h>
#include <wx/spinbutt.h>
#include <wx/utils.h>

namespace platform {

// The shell reports its result before it returns.
bool OpenUrl(const wxString& url) { return wxLaunchDefaultBrowser(url); }

// The path itself goes to the shell (ShellExecuteEx): a "file:" text would be
// read as an address, with "%41" taken for "A".
bool OpenFile(const wxString& path) { return wxLaunchDefaultApplication(path); }

// Windows gives a stock id nothing but a label, and only an empty one.
wxMenuItem* AppendPlainItem(wxMenu* menu, int id, const wxString& text) { return menu->Append(id, text); }

wxSpinButton* CreateStepButton(wxWindow* parent) {
  return new wxSpinButton(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
}

void EnlargePipe(wxInputStream&) {}

OutputWait::OutputWait(wxInputStream& out, wxInputStream& err) : m_out(out), m_err(err) {}

OutputWait::~OutputWait() = default;

void OutputWait::Wait() {
  // Short enough that nobody notices it, long enough that a child which
  // sleeps costs next to no processor time.
  m_woken = false;
  wxTheApp->Yield();
  if (!m_woken && !m_out.CanRead() && !m_err.CanRead()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

void OutputWait::Wake() { m_woken = true; }

}  // namespace platform
