#include "components/placeholder_text_ctrl.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

const wxColour PlaceholderColour(150, 150, 150, 255);

// A static table, not Bind: the window library calls a window's static
// handlers after the ones bound to it at run time, so that a picker's own
// focus handlers (file_dir_picker.cpp, bound on this box) run before these.
wxBEGIN_EVENT_TABLE(PlaceholderTextCtrl, wxTextCtrl)
  EVT_SET_FOCUS(PlaceholderTextCtrl::OnSetFocus)
  EVT_KILL_FOCUS(PlaceholderTextCtrl::OnKillFocus)
wxEND_EVENT_TABLE()

PlaceholderTextCtrl::PlaceholderTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value,
                                         const wxString& placeholder, const wxPoint& pos, const wxSize& size,
                                         long style, const wxValidator& validator, const wxString& name)
    : wxTextCtrl(parent, id, value, pos, size, style, validator, name),
      m_placeholder(placeholder),
      m_real_value(value) {
  Bind(wxEVT_CHAR, &PlaceholderTextCtrl::OnChar, this);
  Bind(wxEVT_TEXT_PASTE, &PlaceholderTextCtrl::OnPaste, this);
  ChangeValue(value);
  UpdatePlaceholder();
}

void PlaceholderTextCtrl::UpdatePlaceholder() {
  if (m_real_value.empty() && !m_placeholder.empty()) {
    ChangeValue(m_placeholder);
    SetForegroundColour(PlaceholderColour);
  } else {
    ChangeValue(m_real_value);
    SetForegroundColour(*wxBLACK);
  }
}

void PlaceholderTextCtrl::SetRealValue(const wxString& value) {
  m_real_value = value;
  UpdatePlaceholder();
}

wxString PlaceholderTextCtrl::GetRealValue() const {
  if (IsPlaceholderShown()) return m_real_value;
  return GetValue();
}

void PlaceholderTextCtrl::OnKillFocus(wxFocusEvent& event) {
  // The grey hint is never taken for a value.
  if (!IsPlaceholderShown()) m_real_value = GetValue();
  UpdatePlaceholder();
  event.Skip();
}

void PlaceholderTextCtrl::OnSetFocus(wxFocusEvent& event) {
  const wxString text = GetValue();
  if (!IsPlaceholderShown()) {
    m_real_value = text;
  } else if (text != m_placeholder && text.StartsWith(m_placeholder)) {
    // Something was added to the hint (for example by autocompletion): keep
    // only the addition.
    m_real_value = text.Mid(m_placeholder.length());
  }
  ChangeValue(m_real_value);
  SetForegroundColour(*wxBLACK);
  event.Skip();
}

void PlaceholderTextCtrl::SetMaxLength(unsigned long len) { m_max_length = len; }

long PlaceholderTextCtrl::RoomLeft() const {
  long from = 0;
  long to = 0;
  GetSelection(&from, &to);
  const long used = static_cast<long>(GetValue().length()) - (to - from);
  return static_cast<long>(m_max_length) - used;
}

void PlaceholderTextCtrl::OnChar(wxKeyEvent& event) {
  const wxChar ch = event.GetUnicodeKey();
  const bool adds_text = ch != WXK_NONE && ch >= WXK_SPACE && ch != WXK_DELETE && !event.HasModifiers();
  if (m_max_length > 0 && adds_text && RoomLeft() <= 0) return;  // swallowed: the field is full
  event.Skip();
}

void PlaceholderTextCtrl::OnPaste(wxClipboardTextEvent& event) {
  if (m_max_length == 0) {
    event.Skip();
    return;
  }
  wxString pasted;
  if (wxTheClipboard->Open()) {
    wxTextDataObject data;
    if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) && wxTheClipboard->GetData(data)) pasted = data.GetText();
    wxTheClipboard->Close();
  }
  const long room = RoomLeft();
  if (static_cast<long>(pasted.length()) <= room) {
    event.Skip();
    return;
  }
  // Paste only what fits; WriteText is the user's edit and sends wxEVT_TEXT.
  if (room > 0) WriteText(pasted.Left(static_cast<size_t>(room)));
}
