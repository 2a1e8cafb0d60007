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

// The console tag of an entry's type.
wxString TagOf(const std::string& type) {
  if (type == "url") return "[OpenURL] ";
  if (type == "file") return "[OpenFile] ";
  return wxString();
}

// An address as the browser gets it: one without a scheme is taken as https,
// and no scheme but http and https is opened.
wxString UrlToOpen(const wxString& url) {
  const int position = url.Find("://");
  if (position == wxNOT_FOUND) return "https://" + url;
  const wxString scheme = url.Left(static_cast<size_t>(position));
  if (scheme.IsSameAs("file", false)) {
    throw std::runtime_error(ToBytes("Use 'file' type for a path, not 'url' type. (" + url + ")"));
  }
  if (!scheme.IsSameAs("https", false) && !scheme.IsSameAs("http", false)) {
    throw std::runtime_error(ToBytes("Unsupported scheme detected. It should be http or https. (" + scheme + ")"));
  }
  return url;
}

wxString FileToOpen(const wxString& path) {
  if (!wxFileExists(path) && !wxDirExists(path)) {
    throw std::runtime_error(ToBytes("File does not exist. (" + path + ")"));
  }
  return path;
}

// What the entry opens, as the console shows it. Throws the reason it
// cannot be opened.
wxString TargetOf(const rapidjson::Value& entry, const std::string& type) {
  if (type == "url") return UrlToOpen(GetWxString(entry, "url", wxString()));
  if (type == "file") return FileToOpen(GetWxString(entry, "path", wxString()));
  return wxString();
}

bool OpenWithBusyCursor(const std::string& type, const wxString& target) {
  wxBusyCursor busy;
  // The library would add a box of its own to ours.
  wxLogNull no_library_box;
  return type == "file" ? platform::OpenFile(target) : platform::OpenUrl(target);
}

}  // namespace

void MainFrame::OnHelpMenu(wxCommandEvent& event) {
  const int entry_count = static_cast<int>(m_definition["gui"].Size());
  const int index = event.GetId() - MENU_ID_BASE - entry_count;
  const rapidjson::Value& entry = m_definition["help"][static_cast<rapidjson::SizeType>(index)];
  const std::string type = GetString(entry, "type", "");
  const wxString tag = TagOf(type);

  wxString target;
  try {
    target = TargetOf(entry, type);
  } catch (const std::exception& error) {
    ReportError(tag, wxString::FromUTF8(error.what()));
    return;
  }
  platform::PrintOut(wxString::Format("%s%s\n", tag, target));

  // Waiting for the opener's answer lets events through: the window is busy
  // meanwhile, as during a run (unless this comes inside one).
  const bool own_busy = !m_running;
  if (own_busy) BeginBusy();
  if (!OpenWithBusyCursor(type, target)) {
    ReportError(tag, "Failed to open " + wxString::FromUTF8(type) + " by an unexpected error.");
  }
  if (own_busy) EndBusy();
}
