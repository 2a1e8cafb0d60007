// Windows side of the window side's platform layer.
#include "platform/platform_gui.h"

#include <wx/menu.h>
#include <wx/spinbutt.h>
#include <wx/utils.h>

namespace platform {

// The shell reports its result before it returns.
bool OpenWithDefaultApplication(const wxString& target) { return wxLaunchDefaultBrowser(target); }

// Windows gives a stock id nothing but a label, and only an empty one.
wxMenuItem* AppendPlainItem(wxMenu* menu, int id, const wxString& text) { return menu->Append(id, text); }

wxSpinButton* CreateStepButton(wxWindow* parent) {
  return new wxSpinButton(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
}

}  // namespace platform
