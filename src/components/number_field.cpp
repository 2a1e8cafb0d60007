#include "components/number_field.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>

#include "platform/platform_gui.h"

wxString FormatFixed(double value, int digits) {
  // Enough for the largest double with the most decimals.
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, digits);
  return wxString::FromAscii(buffer, static_cast<size_t>(result.ptr - buffer));
}

bool ParseNumber(const wxString& text, double* value) {
  std::string bytes = text.Strip(wxString::both).ToStdString(wxConvUTF8);
  // from_chars takes no plus sign; one is allowed before the digits.
  if (!bytes.empty() && bytes[0] == '+') {
    bytes.erase(0, 1);
    if (!bytes.empty() && (bytes[0] == '+' || bytes[0] == '-')) return false;
  }
  double parsed = 0;
  const char* end = bytes.data() + bytes.size();
  const auto result = std::from_chars(bytes.data(), end, parsed, std::chars_format::general);
  if (result.ec != std::errc() || result.ptr != end || !std::isfinite(parsed)) return false;
  *value = parsed;
  return true;
}

NumberField::NumberField(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                         const wxString& name) {
  Create(parent, id, pos, size, (style & ~wxBORDER_MASK) | wxNO_BORDER | wxTAB_TRAVERSAL, wxDefaultValidator, name);
  m_text = new wxTextCtrl(this, wxID_ANY, FormatFixed(m_value, m_digits), wxDefaultPosition, wxDefaultSize, 0,
                          wxDefaultValidator, "text");
  // The button only reports a direction: every step is vetoed and done here,
  // so the button's own position never reaches an end.
  m_button = platform::CreateStepButton(this);
  m_button->SetRange(-100, 100);
  m_button->SetValue(0);
  // Left to itself the button is taller than the text field beside it.
  m_button->SetMinSize(wxSize(m_button->GetBestSize().x, m_text->GetBestSize().y));
  auto* sizer = new wxBoxSizer(wxHORIZONTAL);
  sizer->Add(m_text, 1, wxALIGN_CENTER_VERTICAL);
  sizer->Add(m_button, 0, wxALIGN_CENTER_VERTICAL);
  SetSizer(sizer);
  SetInitialSize(size);

  m_text->Bind(wxEVT_TEXT, &NumberField::OnText, this);
  m_text->Bind(wxEVT_KILL_FOCUS, &NumberField::OnTextKillFocus, this);
  if (HasFlag(wxSP_ARROW_KEYS)) m_text->Bind(wxEVT_KEY_DOWN, &NumberField::OnTextKeyDown, this);
  m_button->Bind(wxEVT_SPIN_UP, &NumberField::OnSpinUp, this);
  m_button->Bind(wxEVT_SPIN_DOWN, &NumberField::OnSpinDown, this);
}

wxString NumberField::GetTextValue() const { return m_text->GetValue(); }

void NumberField::ShowValue() {
  m_text->ChangeValue(FormatFixed(m_value, m_digits));
  m_text_changed = false;
}

void NumberField::SetValue(double value) {
  const double clamped = std::min(m_max, std::max(m_min, value));
  const wxString text = FormatFixed(clamped, m_digits);
  double shown = clamped;
  ParseNumber(text, &shown);
  m_value = shown;
  m_text->ChangeValue(text);
  m_text_changed = false;
}

void NumberField::SetRange(double min, double max) {
  m_min = min;
  if (m_value < m_min) SetValue(m_min);
  m_max = max;
  if (m_value > m_max) SetValue(m_max);
}

void NumberField::SetIncrement(double inc) {
  if (inc == m_increment) return;
  m_increment = inc;
  double whole = 0;
  const double fraction = std::modf(std::fabs(inc), &whole);
  if (fraction > 0) {
    const double needed = std::min<double>(kMaxDigits, -std::floor(std::log10(fraction)));
    if (needed > m_digits) {
      m_digits = static_cast<int>(needed);
      SetValue(m_value);
    }
  }
}

void NumberField::SetDigits(int digits) {
  if (digits < 0 || digits > kMaxDigits || digits == m_digits) return;
  m_digits = digits;
  // The value follows the text, as after every other change.
  SetValue(m_value);
}

void NumberField::Step(int count) {
  ApplyTypedText();
  // The range is tested on the value as it will be shown, so that a sum just
  // past an end by a rounding error does not count as past it.
  double next = m_value + count * m_increment;
  ParseNumber(FormatFixed(next, m_digits), &next);
  const bool wrap = HasFlag(wxSP_WRAP);
  if (next > m_max) {
    next = wrap ? m_min : m_max;
  } else if (next < m_min) {
    next = wrap ? m_max : m_min;
  }
  SetValue(next);
}

void NumberField::ApplyTypedText() {
  if (!m_text_changed) return;
  double typed = 0;
  if (ParseNumber(m_text->GetValue(), &typed)) {
    SetValue(typed);
  } else {
    ShowValue();
  }
}

void NumberField::DoSetToolTip(wxToolTip* tip) {
  wxControl::DoSetToolTip(tip);
  const wxString text = tip ? tip->GetTip() : wxString();
  m_text->SetToolTip(text);
  m_button->SetToolTip(text);
}

void NumberField::OnText(wxCommandEvent& event) {
  m_text_changed = true;
  event.Skip();
}

void NumberField::OnTextKillFocus(wxFocusEvent& event) {
  ApplyTypedText();
  event.Skip();
}

void NumberField::OnTextKeyDown(wxKeyEvent& event) {
  switch (event.GetKeyCode()) {
    case WXK_UP: Step(1); break;
    case WXK_DOWN: Step(-1); break;
    case WXK_PAGEUP: Step(10); break;
    case WXK_PAGEDOWN: Step(-10); break;
    default: event.Skip();
  }
}

void NumberField::OnSpinUp(wxSpinEvent& event) {
  event.Veto();
  Step(1);
}

void NumberField::OnSpinDown(wxSpinEvent& event) {
  event.Veto();
  Step(-1);
}
