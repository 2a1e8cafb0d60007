/*
 * Puts file, folder and free-text fields on a form and moves their text between the control, the
 * command line and the saved settings. A constructor reads its defaults from the component's JSON,
 * creates the control, hands it to AddField and keeps it in m_control. GetRawValue and SetConfig
 * later cast m_control back without a check, so the type created and the type cast to must change
 * together. A saved value that is absent or not a string leaves the current text in place.
 */
#include "components/path_components.h"

#include <wx/filename.h>
#include <wx/sizer.h>

#include "components/file_dir_picker.h"
#include "components/layout.h"
#include "components/placeholder_text_ctrl.h"
#include "definition/json_file.h"

namespace {

// The saved text under id, when there is one and it is a string.
bool SavedText(const rapidjson::Value& config, const std::string& id, wxString* text) {
  // config must be a JSON object, as FindMember requires. The end test comes first below, because
  // the end iterator has no value to look at.
  auto saved = config.FindMember(id.c_str());
  if (saved == config.MemberEnd() || !saved->value.IsString()) return false;
  *text = wxString::FromUTF8(saved->value.GetString(), saved->value.GetStringLength());
  return true;
}

// Both picker classes share this base, so one cast serves them; any other kind of window passed
// here would be misread.
wxString PickerValue(wxWindow* control) {
  return static_cast<CustomFileDirPickerCtrlBase*>(control)->GetTextCtrlValue();
}

// A saved path back into a picker; Browse then starts in its folder, which
// for a folder picker is the path itself.
void RestorePath(wxWindow* control, const rapidjson::Value& config, const std::string& id, bool folder) {
  wxString path;
  // A saved "" does count as a text and clears the default.
  if (!SavedText(config, id, &path)) return;
  auto* picker = static_cast<CustomFileDirPickerCtrlBase*>(control);
  picker->SetPath(path);
  // For a file, /data/in/a.txt starts Browse in /data/in; cutting a folder path the same way would
  // start one level too high.
  picker->SetInitialDirectory(folder ? path : wxPathOnly(path));
}

}  // namespace

FilePickerComponent::FilePickerComponent(wxWindow* panel, wxSizer* sizer, const rapidjson::Value& component)
    : LabelledComponent(panel, sizer, component) {
  // Before the bar stands the label for the dialog, after it the pattern.
  const wxString wildcard = GetWxString(component, "extension", "any files (*)|*");
  const wxString path = GetWxString(component, "default", wxString());
  const wxString placeholder = GetWxString(component, "empty_message", wxString());
  auto* picker = new CustomFilePickerCtrl(panel, wxID_ANY, path, wxString(), wildcard, placeholder, wxDefaultPosition,
                                          wxSize(layout::kTextFieldWidth, -1), wxDefaultValidator, "filepicker");
  AddField(sizer, picker);
  picker->DragAcceptFiles(true);
  SetTooltipIfAny(picker, component);
  m_control = picker;
}

wxString FilePickerComponent::GetRawValue() const { return PickerValue(m_control); }

void FilePickerComponent::SetConfig(const rapidjson::Value& config) { RestorePath(m_control, config, m_id, false); }

DirPickerComponent::DirPickerComponent(wxWindow* panel, wxSizer* sizer, const rapidjson::Value& component)
    : LabelledComponent(panel, sizer, component) {
  const wxString path = GetWxString(component, "default", wxString());
  const wxString placeholder = GetWxString(component, "empty_message", wxString());
  auto* picker = new CustomDirPickerCtrl(panel, wxID_ANY, path, wxString(), placeholder, wxDefaultPosition,
                                         wxSize(layout::kTextFieldWidth, -1), wxDefaultValidator, "filepicker");
  AddField(sizer, picker);
  picker->DragAcceptFiles(true);
  SetTooltipIfAny(picker, component);
  m_control = picker;
}

wxString DirPickerComponent::GetRawValue() const { return PickerValue(m_control); }

void DirPickerComponent::SetConfig(const rapidjson::Value& config) { RestorePath(m_control, config, m_id, true); }

TextComponent::TextComponent(wxWindow* panel, wxSizer* sizer, const rapidjson::Value& component)
    : LabelledComponent(panel, sizer, component) {
  const wxString value = GetWxString(component, "default", wxString());
  const wxString placeholder = GetWxString(component, "empty_message", wxString());
  auto* box = new PlaceholderTextCtrl(panel, wxID_ANY, value, placeholder, wxDefaultPosition,
                                      wxSize(layout::kTextFieldWidth, -1), 0, wxDefaultValidator, "text");
  AddField(sizer, box);
  SetTooltipIfAny(box, component);
  m_control = box;
}

// GetValue would also return the grey hint, which would then reach the command line as if typed.
wxString TextComponent::GetRawValue() const { return static_cast<PlaceholderTextCtrl*>(m_control)->GetRealValue(); }

void TextComponent::SetConfig(const rapidjson::Value& config) {
  wxString text;
  if (!SavedText(config, m_id, &text)) return;
  static_cast<PlaceholderTextCtrl*>(m_control)->SetRealValue(text);
}
