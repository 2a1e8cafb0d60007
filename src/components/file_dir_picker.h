// File and folder pickers: a placeholder text box with a "Browse" button to
// its right. The value they report is the text as the user typed, pasted,
// dropped or picked it; only the button's own path (where Browse starts)
// is normalised.
#pragma once

#include <wx/filepicker.h>

class PlaceholderTextCtrl;

class CustomFileDirPickerCtrlBase : public wxFileDirPickerCtrlBase {
 public:
  CustomFileDirPickerCtrlBase() = default;

  void UpdatePickerFromTextCtrl() override;
  void UpdateTextCtrlFromPicker() override;
  // The text field's value, unchanged: "" while the hint is shown.
  wxString GetTextCtrlValue() const override;
  // The text field's value as a normalised path, for the button.
  virtual wxString GetTextCtrlFullPath() const = 0;

  PlaceholderTextCtrl* GetPlaceholderCtrl() const { return m_placeholder_ctrl; }
  wxFileDirPickerWidgetBase* GetPickerWidget() const { return m_pickerIface; }

 protected:
  // In place of the library's CreateBase: the text field is always made,
  // and it is a placeholder text box.
  bool CreateBase(wxWindow* parent, wxWindowID id, const wxString& path, const wxString& message,
                  const wxString& wildcard, const wxString& placeholder, const wxPoint& pos, const wxSize& size,
                  long style, const wxValidator& validator, const wxString& name);
  // Makes the container control with its text field.
  bool CreatePickerBase(wxWindow* parent, wxWindowID id, const wxString& path, const wxString& placeholder,
                        const wxPoint& pos, const wxSize& size, long style, const wxValidator& validator,
                        const wxString& name);
  // Autocompletion and the drop target, once creation has succeeded.
  void FinishCreation(bool directories);

  PlaceholderTextCtrl* m_placeholder_ctrl = nullptr;
};

class CustomFilePickerCtrl : public CustomFileDirPickerCtrlBase {
 public:
  CustomFilePickerCtrl(wxWindow* parent, wxWindowID id, const wxString& path, const wxString& message,
                       const wxString& wildcard, const wxString& placeholder, const wxPoint& pos = wxDefaultPosition,
                       const wxSize& size = wxDefaultSize, const wxValidator& validator = wxDefaultValidator,
                       const wxString& name = wxASCII_STR(wxFilePickerCtrlNameStr));

  bool IsCwdToUpdate() const override { return HasFlag(wxFLP_CHANGE_DIR); }
  wxEventType GetEventType() const override { return wxEVT_FILEPICKER_CHANGED; }
  void DoConnect(wxControl* sender, wxFileDirPickerCtrlBase* handler) override;
  wxString GetTextCtrlFullPath() const override;

 protected:
  long GetPickerStyle(long style) const override;
  wxFileDirPickerWidgetBase* CreatePicker(wxWindow* parent, const wxString& path, const wxString& message,
                                          const wxString& wildcard) override;
};

class CustomDirPickerCtrl : public CustomFileDirPickerCtrlBase {
 public:
  CustomDirPickerCtrl(wxWindow* parent, wxWindowID id, const wxString& path, const wxString& message,
                      const wxString& placeholder, const wxPoint& pos = wxDefaultPosition,
                      const wxSize& size = wxDefaultSize, const wxValidator& validator = wxDefaultValidator,
                      const wxString& name = wxASCII_STR(wxDirPickerCtrlNameStr));

  bool IsCwdToUpdate() const override { return HasFlag(wxDIRP_CHANGE_DIR); }
  wxEventType GetEventType() const override { return wxEVT_DIRPICKER_CHANGED; }
  void DoConnect(wxControl* sender, wxFileDirPickerCtrlBase* handler) override;
  // Ends with a separator: the typed text taken as a folder.
  wxString GetTextCtrlFullPath() const override;

 protected:
  long GetPickerStyle(long style) const override;
  wxFileDirPickerWidgetBase* CreatePicker(wxWindow* parent, const wxString& path, const wxString& message,
                                          const wxString& wildcard) override;
};
