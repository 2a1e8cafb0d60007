#include "components/path_components.h"

#include <wx/filename.h>
#include <wx/sizer.h>

#include "components/file_dir_picker.h"
#include "components/placeholder_text_ctrl.h"
#include "definition/json_file.h"

namespace {

constexpr int kFieldWidth = 350;

wxString TextOf(const rapidjson::Value& component, const char* key, const char* default_value) {
  return wxString::FromUTF8(GetString(component, key, default_value).c_str());
}

// The saved text under id, when there is one and it is a string.
bool SavedText(const rapidjson::Value& config, const std::string& id, wxString* text) {
  auto saved = config.FindMember(id.c_str());
  if (saved == config.MemberEnd() || !saved->value.IsString()) return false;
  *text = wxString::FromUTF8(saved->value.GetString(), saved->value.GetStringLength());
  return true;
}

void SetToolTipIfAny(wxWindow* window, const rapidjson::Value& component) {
  const wxString tooltip = TooltipOf(component);
  if (!tooltip.empty()) window->SetToolTip(tooltip);
}

// Both pickers: below the label, a target of plain file drops, with the tooltip.
void PlacePicker(wxSizer* sizer, CustomFileDirPickerCtrlBase* picker, const rapidjson::Value& component) {
  sizer->Add(picker, 0, wxBOTTOM, 13);
  picker->DragAcceptFiles(true);
  SetToolTipIfAny(picker, component);
}

wxString PickerValue(wxWindow* control) {
  return static_cast<CustomFileDirPickerCtrlBase*>(control)->GetTextCtrlValue();
}

}  // namespace

FilePickerComponent::FilePickerComponent(wxWindow* panel, wxSizer* sizer, const rapidjson::Value& component)
    : LabelledComponent(panel, sizer, component) {
  const wxString wildcard = TextOf(component, "extension", "any files (*)|*");
  const wxString path = TextOf(component, "default", "");
  const wxString placeholder = TextOf(component, "empty_message", "");
  auto* picker = new CustomFilePickerCtrl(panel, wxID_ANY, path, wxString(), wildcard, placeholder,
                                          wxDefaultPosition, wxSize(kFieldWidth, -1), wxDefaultValidator,
                                          "filepicker");
  PlacePicker(sizer, picker, component);
  m_control = picker;
}

wxString FilePickerComponent::GetRawValue() const { return PickerValue(m_control); }

void FilePickerComponent::SetConfig(const rapidjson::Value& config) {
  wxString path;
  if (!SavedText(config, m_id, &path)) return;
  auto* picker = static_cast<CustomFilePickerCtrl*>(m_control);
  picker->SetPath(path);
  picker->SetInitialDirectory(wxPathOnly(path));
}

DirPickerComponent::DirPickerComponent(wxWindow* panel, wxSizer* sizer, const rapidjson::Value& component)
    : LabelledComponent(panel, sizer, component) {
  const wxString path = TextOf(component, "default", "");
  const wxString placeholder = TextOf(component, "empty_message", "");
  auto* picker = new CustomDirPickerCtrl(panel, wxID_ANY, path, wxString(), placeholder, wxDefaultPosition,
                                         wxSize(kFieldWidth, -1), wxDefaultValidator, "filepicker");
  PlacePicker(sizer, picker, component);
  m_control = picker;
}

wxString DirPickerComponent::GetRawValue() const { return PickerValue(m_control); }

void DirPickerComponent::SetConfig(const rapidjson::Value& config) {
  wxString path;
  if (!SavedText(config, m_id, &path)) return;
  auto* picker = static_cast<CustomDirPickerCtrl*>(m_control);
  picker->SetPath(path);
  picker->SetInitialDirectory(path);
}

TextComponent::TextComponent(wxWindow* panel, wxSizer* sizer, const rapidjson::Value& component)
    : LabelledComponent(panel, sizer, component) {
  const wxString value = TextOf(component, "default", "");
  const wxString placeholder = TextOf(component, "empty_message", "");
  auto* box = new PlaceholderTextCtrl(panel, wxID_ANY, value, placeholder, wxDefaultPosition,
                                      wxSize(kFieldWidth, -1), 0, wxDefaultValidator, "text");
  sizer->Add(box, 0, wxBOTTOM, 13);
  SetToolTipIfAny(box, component);
  m_control = box;
}

wxString TextComponent::GetRawValue() const { return static_cast<PlaceholderTextCtrl*>(m_control)->GetRealValue(); }

void TextComponent::SetConfig(const rapidjson::Value& config) {
  wxString text;
  if (!SavedText(config, m_id, &text)) return;
  static_cast<PlaceholderTextCtrl*>(m_control)->SetRealValue(text);
}
