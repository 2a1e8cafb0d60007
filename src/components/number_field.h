// The number field of the int and float components: a text field with step
// buttons. Its text is part of the command line, so it is printed here in a
// fixed way: "%.Nf" semantics, "." as the decimal point whatever the user's
// locale, no grouping, no exponent. The window library's own spin control
// formats through the toolkit with the locale's separator and its own
// rounding, which is why this one exists.
#pragma once

#include <wx/containr.h>
#include <wx/control.h>
#include <wx/spinbutt.h>

class wxTextCtrl;

// Text of value with digits decimals, correctly rounded, "." as the point.
wxString FormatFixed(double value, int digits);
// Reads a number from text ("." as the point, optional sign, exponent
// allowed, surrounding blanks ignored). False for anything else, and for
// infinities and NaN.
bool ParseNumber(const wxString& text, double* value);

class NumberField : public wxNavigationEnabled<wxControl> {
 public:
  static constexpr int kMaxDigits = 20;

  // Starts at min 0, max 100, value 0, increment 1 and no decimals, showing "0".
  NumberField(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
              const wxString& name);

  // Clamps value into the range, shows it with the current decimals and
  // takes the number read back from that text as the value.
  void SetValue(double value);
  // Lower end first (moving the value up to it), then the upper end (moving
  // the value down to it). With min above max every value becomes max.
  void SetRange(double min, double max);
  // May raise the number of decimals to show the increment's fraction.
  void SetIncrement(double inc);
  // digits above kMaxDigits is ignored.
  void SetDigits(int digits);

  double GetValue() const { return m_value; }
  double GetMin() const { return m_min; }
  double GetMax() const { return m_max; }
  double GetIncrement() const { return m_increment; }
  int GetDigits() const { return m_digits; }
  // The text shown at this moment, typed text included.
  wxString GetTextValue() const;

  // Adds count increments (negative: subtracts), taking typed text first.
  void Step(int count);

  wxTextCtrl* GetText() const { return m_text; }
  wxSpinButton* GetButton() const { return m_button; }

 protected:
  void DoSetToolTip(wxToolTip* tip) override;

 private:
  void ShowValue();
  // Takes a changed text over: a number is clamped and set, anything else
  // brings the last value back.
  void ApplyTypedText();

  void OnText(wxCommandEvent& event);
  void OnTextKillFocus(wxFocusEvent& event);
  void OnTextKeyDown(wxKeyEvent& event);
  void OnSpinUp(wxSpinEvent& event);
  void OnSpinDown(wxSpinEvent& event);

  wxTextCtrl* m_text = nullptr;
  wxSpinButton* m_button = nullptr;
  double m_value = 0;
  double m_min = 0;
  double m_max = 100;
  double m_increment = 1;
  int m_digits = 0;
  bool m_text_changed = false;  // the user edited the text since it was last shown
};
