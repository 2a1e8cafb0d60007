// The "Help" menu: web addresses in the default browser, files and folders
// with their default application.
#include <exception>
#include <stdexcept>
#include <string>

#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/utils.h>

#include "definition/json_file.h"
#include "platform/platform.h"
#include "platform/platform_gui.h"
#include "window/main_frame.h"

namespace {

// The failure texts travel as UTF-8, so no character is lost on the way to
// the message box, whatever the console's locale holds.
std::string ToBytes(const wxString& text) { return text.utf8_string(); }

}  // namespace

void MainFrame::OnHelpMenu(wxCommandEvent& event) {
  const int entry_count = static_cast<int>(m_definition["gui"].Size());
  const int index = event.GetId() - MENU_ID_BASE - entry_count;
  const rapidjson::Value& entry = m_definition["help"][index];

  const std::string type = GetString(entry, "type", "");
  wxString target;
  wxString tag;
  try {
    if (type == "url") {
      target = GetWxString(entry, "url", wxString());
      tag = "[OpenURL] ";
      const int position = target.Find("://");
      if (position == wxNOT_FOUND) {
        target = "https://" + target;
      } else {
        const wxString scheme = target.Left(static_cast<size_t>(position));
        if (scheme.IsSameAs("file", false)) {
          throw std::runtime_error(
              ToBytes("Use 'file' type for a path, not 'url' type. (" + target + ")"));
        }
        if (!scheme.IsSameAs("https", false) && !scheme.IsSameAs("http", false)) {
          throw std::runtime_error(
              ToBytes("Unsupported scheme detected. It should be http or https. (" + scheme + ")"));
        }
      }
    } else if (type == "file") {
      target = GetWxString(entry, "path", wxString());
      tag = "[OpenFile] ";
      if (!wxFileExists(target) && !wxDirExists(target)) {
        throw std::runtime_error(ToBytes("File does not exist. (" + target + ")"));
      }
    }
  } catch (const std::exception& error) {
    const wxString message = wxString::FromUTF8(error.what());
    platform::PrintOut(wxString::Format("%sError: %s\n", tag, message));
    ShowErrorDialog(message, "Error");
    return;
  }

  platform::PrintOut(wxString::Format("%s%s\n", tag, target));
  if (type == "file") target = "file:" + target;
  // Waiting for the opener's answer lets events through: the window is busy
  // meanwhile, as during a run (unless this comes inside one).
  const bool own_busy = !m_running;
  if (own_busy) {
    m_running = true;
    EnableControls(false);
  }
  bool opened;
  {
    wxBusyCursor busy;
    // The library would add a box of its own to the one below.
    wxLogNull no_library_box;
    opened = platform::OpenWithDefaultApplication(target);
  }
  if (!opened) {
    const wxString message = "Failed to open " + wxString::FromUTF8(type) + " by an unexpected error.";
    platform::PrintOut(wxString::Format("%sError: %s\n", tag, message));
    ShowErrorDialog(message, "Error");
  }
  if (own_busy) {
    EnableControls(true);
    m_running = false;
    if (m_close_pending) Destroy();
  }
}
