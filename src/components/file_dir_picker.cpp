/*
 * Builds the file and folder pickers and keeps two paths in step: the text in the field and the
 * normalised path of the Browse button. Typing goes through the library's text handler to
 * UpdatePickerFromTextCtrl, which updates the button and reports the change. Picking goes from the
 * button's event through OnFileDirChange to UpdateTextCtrlFromPicker. Creation runs in a fixed
 * order: container and text field, then button, then completion and drop target.
 */
#include "components/file_dir_picker.h"

#include <wx/filename.h>
#include <wx/generic/filepickerg.h>
#include <wx/sizer.h>

#include "components/path_drop_target.h"
#include "components/placeholder_text_ctrl.h"

namespace {

// The fixed styles: a dialog for one existing file, or an existing folder.
constexpr long kFilePickerStyle = wxFLP_OPEN | wxFLP_FILE_MUST_EXIST | wxFLP_USE_TEXTCTRL;
constexpr long kDirPickerStyle = wxDIRP_DIR_MUST_EXIST | wxDIRP_USE_TEXTCTRL;

// Creation uses a short limit; the user's limit applies once the control stands.
constexpr unsigned long kCreationMaxLength = 32;
constexpr unsigned long kInputMaxLength = 512;

}  // namespace

bool CustomFileDirPickerCtrlBase::CreatePickerBase(wxWindow* parent, wxWindowID id, const wxString& path,
                                                   const wxString& placeholder, const wxPoint& pos, const wxSize& size,
                                                   long style, const wxValidator& validator, const wxString& name) {
  // The caller's border bits are cleared first, so that wxNO_BORDER is the only border style left
  // in the combination.
  style &= ~wxBORDER_MASK;
  if (!wxControl::Create(parent, id, pos, size, style | wxNO_BORDER | wxTAB_TRAVERSAL, validator, name)) return false;
  // PostCreation later takes the picker's initial size from this minimum, so it has to be set
  // before then.
  SetMinSize(size);
  m_sizer = new wxBoxSizer(wxHORIZONTAL);
  m_placeholder_ctrl = new PlaceholderTextCtrl(this, wxID_ANY, path, placeholder, wxDefaultPosition, wxDefaultSize,
                                               GetTextCtrlStyle(style), wxDefaultValidator, "text");
  m_text = m_placeholder_ctrl;
  m_text->SetMaxLength(kCreationMaxLength);
  m_placeholder_ctrl->SetRealValue(path);
  // Bound handlers run before the text box's own event table, so the picker
  // sees a lost focus before the box puts its hint back.
  m_text->Bind(wxEVT_TEXT, &CustomFileDirPickerCtrlBase::OnTextCtrlUpdate, this);
  m_text->Bind(wxEVT_KILL_FOCUS, &CustomFileDirPickerCtrlBase::OnTextCtrlKillFocus, this);
  m_text->Bind(wxEVT_DESTROY, &CustomFileDirPickerCtrlBase::OnTextCtrlDelete, this);
  // Added before the button, so the field stands to its left; the proportion of 1 gives the field
  // the spare width.
  m_sizer->Add(m_text, wxSizerFlags(1).CentreVertical().Border(wxRIGHT));
  return true;
}

// Calls virtual functions that only the derived classes implement, such as CreatePicker and
// DoConnect. It therefore has to run from the body of a derived constructor and not from the base
// constructor.
bool CustomFileDirPickerCtrlBase::CreateBase(wxWindow* parent, wxWindowID id, const wxString& path,
                                             const wxString& message, const wxString& wildcard,
                                             const wxString& placeholder, const wxPoint& pos, const wxSize& size,
                                             long style, const wxValidator& validator, const wxString& name) {
  if (!CreatePickerBase(parent, id, path, placeholder, pos, size, style, validator, name)) return false;
  // The folder style has neither flag, so it gains wxFLP_OPEN here; the folder picker's
  // GetPickerStyle masks it out again. This has to precede CreatePicker, which reads the window
  // style.
  if (!HasFlag(wxFLP_OPEN) && !HasFlag(wxFLP_SAVE)) m_windowStyle |= wxFLP_OPEN;
  m_pickerIface = CreatePicker(this, path, message, wildcard);
  if (!m_pickerIface) return false;
  m_picker = m_pickerIface->AsControl();
  // Puts m_picker into m_sizer and installs that sizer on the container, so both have to be set by
  // now.
  PostCreation();
  DoConnect(m_picker, this);
  if (m_text) m_text->SetMaxLength(kInputMaxLength);
  return true;
}

void CustomFileDirPickerCtrlBase::FinishCreation(bool directories) {
  if (!m_text) return;
  // Where the port completes no file names, this simply does nothing.
  if (directories) {
    m_text->AutoCompleteDirectories();
  } else {
    m_text->AutoCompleteFileNames();
  }
  // The window takes ownership of the drop target and deletes it.
  m_text->SetDropTarget(new PathDropTarget(this, m_placeholder_ctrl));
}

void CustomFileDirPickerCtrlBase::UpdatePickerFromTextCtrl() {
  const wxString path = GetTextCtrlFullPath();
  // Compares normalised paths, so an edit that names the same place sends no event. In the folder
  // picker on Unix, "/tmp" and then "/tmp/" both give "/tmp/", and only the first is reported.
  if (m_pickerIface->GetPath() == path) return;
  m_pickerIface->SetPath(path);
  // The text field keeps what the user typed.
  wxFileDirPickerEvent event(GetEventType(), this, GetId(), path);
  GetEventHandler()->ProcessEvent(event);
}

void CustomFileDirPickerCtrlBase::UpdateTextCtrlFromPicker() {
  if (!m_text) return;
  const wxString path = m_pickerIface->GetPath();
  // The value, not the shown text: a path equal to the hint is still taken.
  if (m_placeholder_ctrl->GetRealValue() == path) return;
  // ChangeValue sends no wxEVT_TEXT, unlike SetValue, so the update does not run back into
  // UpdatePickerFromTextCtrl.
  m_text->ChangeValue(path);
  m_placeholder_ctrl->SetRealValue(path);
}

// m_text is cleared when the text field goes; m_placeholder_ctrl is the same
// window, so it is only used while m_text is set.
wxString CustomFileDirPickerCtrlBase::GetTextCtrlValue() const {
  return m_text ? m_placeholder_ctrl->GetRealValue() : wxString();
}

CustomFilePickerCtrl::CustomFilePickerCtrl(wxWindow* parent, wxWindowID id, const wxString& path,
                                           const wxString& message, const wxString& wildcard,
                                           const wxString& placeholder, const wxPoint& pos, const wxSize& size,
                                           const wxValidator& validator, const wxString& name) {
  if (!CreateBase(parent, id, path, message, wildcard, placeholder, pos, size, kFilePickerStyle, validator, name))
    return;
  FinishCreation(false);
}

void CustomFilePickerCtrl::DoConnect(wxControl* sender, wxFileDirPickerCtrlBase* handler) {
  // The handler copies the button's path into the text field and then sends the event on in the
  // picker's own name.
  sender->Bind(wxEVT_FILEPICKER_CHANGED, &wxFileDirPickerCtrlBase::OnFileDirChange, handler);
}

wxString CustomFilePickerCtrl::GetTextCtrlFullPath() const { return wxFileName(GetTextCtrlValue()).GetFullPath(); }

// Passes on only the flags meant for the button: the container's wxNO_BORDER and wxTAB_TRAVERSAL
// are dropped.
long CustomFilePickerCtrl::GetPickerStyle(long style) const {
  return style & (wxFLP_OPEN | wxFLP_SAVE | wxFLP_OVERWRITE_PROMPT | wxFLP_FILE_MUST_EXIST | wxFLP_CHANGE_DIR |
                  wxFLP_USE_TEXTCTRL | wxFLP_SMALL);
}

wxFileDirPickerWidgetBase* CustomFilePickerCtrl::CreatePicker(wxWindow* parent, const wxString& path,
                                                              const wxString& message, const wxString& wildcard) {
  // The parent is the picker itself, so the button is its child window and is destroyed with it.
  return new wxGenericFileButton(parent, wxID_ANY, "Browse", path, message, wildcard, wxDefaultPosition, wxDefaultSize,
                                 GetPickerStyle(GetWindowStyle()), wxDefaultValidator, "filepickerwidget");
}

CustomDirPickerCtrl::CustomDirPickerCtrl(wxWindow* parent, wxWindowID id, const wxString& path, const wxString& message,
                                         const wxString& placeholder, const wxPoint& pos, const wxSize& size,
                                         const wxValidator& validator, const wxString& name) {
  if (!CreateBase(parent, id, path, message, wxString(), placeholder, pos, size, kDirPickerStyle, validator, name))
    return;
  FinishCreation(true);
}

void CustomDirPickerCtrl::DoConnect(wxControl* sender, wxFileDirPickerCtrlBase* handler) {
  sender->Bind(wxEVT_DIRPICKER_CHANGED, &wxFileDirPickerCtrlBase::OnFileDirChange, handler);
}

wxString CustomDirPickerCtrl::GetTextCtrlFullPath() const {
  // DirName takes the whole text as a folder, where the file picker takes the last part as a file
  // name: on Unix "/home/data" becomes "/home/data/" here and stays "/home/data" there.
  return wxFileName::DirName(GetTextCtrlValue()).GetFullPath();
}

long CustomDirPickerCtrl::GetPickerStyle(long style) const {
  return style & (wxDIRP_DIR_MUST_EXIST | wxDIRP_CHANGE_DIR | wxDIRP_USE_TEXTCTRL | wxDIRP_SMALL);
}

// The wildcard is left unnamed because a folder dialog has no file filter; the constructor passes
// an empty one.
wxFileDirPickerWidgetBase* CustomDirPickerCtrl::CreatePicker(wxWindow* parent, const wxString& path,
                                                             const wxString& message, const wxString&) {
  return new wxGenericDirButton(parent, wxID_ANY, "Browse", path, message, wxDefaultPosition, wxDefaultSize,
                                GetPickerStyle(GetWindowStyle()), wxDefaultValidator, "dirpickerwidget");
}
