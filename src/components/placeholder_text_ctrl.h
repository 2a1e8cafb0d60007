// A single-line text box that shows a grey hint while it holds no value and
// the user is not typing in it. The value is kept apart from what is shown:
// read it with GetRealValue and set it with SetRealValue, never with the
// text control's own GetValue/SetValue, which see the hint too.
//
// Every change the box makes to its own text goes through ChangeValue, so
// only the user's edits send wxEVT_TEXT; the path pickers rely on that.
#pragma once

#include <wx/colour.h>
#include <wx/textctrl.h>

// The hint's colour. The box shows its hint exactly when its foreground
// colour is this one.
extern const wxColour PlaceholderColour;

class PlaceholderTextCtrl : public wxTextCtrl {
 public:
  PlaceholderTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value, const wxString& placeholder,
                      const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
                      const wxValidator& validator = wxDefaultValidator,
                      const wxString& name = wxASCII_STR(wxTextCtrlNameStr));

  // Makes value the value and shows it, or the hint when it is empty.
  void SetRealValue(const wxString& value);
  // "" while the hint is shown, else the text in the box (edits included).
  wxString GetRealValue() const;
  void UpdatePlaceholder();

  bool IsPlaceholderShown() const { return GetForegroundColour() == PlaceholderColour; }

  // Limits what the user can type or paste to len characters (0: no limit).
  // Unlike a native limit, which some ports also apply to text set by the
  // program and so cut a longer restored path, this one leaves the
  // program's own changes whole.
  void SetMaxLength(unsigned long len) override;

  void OnSetFocus(wxFocusEvent& event);
  void OnKillFocus(wxFocusEvent& event);

 private:
  void OnChar(wxKeyEvent& event);
  void OnPaste(wxClipboardTextEvent& event);
  // Characters the user may still add in place of the selection.
  long RoomLeft() const;

  wxString m_placeholder;
  wxString m_real_value;
  unsigned long m_max_length = 0;

  wxDECLARE_EVENT_TABLE();
};
