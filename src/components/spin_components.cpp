/*
 * Wraps a NumberField for integers and decimals. The base constructor creates it and sets the
 * range; the derived ones then set increment, decimals and value, in that order, because SetValue
 * clamps to the range and rounds to the decimals in force. GetRawValue gives the text shown, while
 * GetConfig stores the number last taken over.
 */
#include "components/spin_components.h"

#include <cstdint>

#include <wx/sizer.h>
#include <wx/spinbutt.h>

#include "components/layout.h"
#include "components/number_field.h"
#include "definition/json_file.h"

SpinComponent::SpinComponent(wxWindow* panel, wxSizer* sizer, const rapidjson::Value& component)
    : LabelledComponent(panel, sizer, component) {
  long style = wxSP_ARROW_KEYS;
  if (GetBool(component, "wrap")) style |= wxSP_WRAP;
  m_spin = new NumberField(panel, wxID_ANY, wxDefaultPosition, wxSize(layout::kNumberFieldWidth, -1), style,
                           "wxSpinCtrlDouble");
  m_spin->SetRange(GetDouble(component, "min", 0), GetDouble(component, "max", 100));
  SetTooltipIfAny(m_spin, component);
  AddField(sizer, m_spin);
  m_control = m_spin;
}

wxString SpinComponent::GetRawValue() const { return m_spin->GetTextValue(); }

void SpinComponent::SetConfig(const rapidjson::Value& config) {
  auto saved = config.FindMember(m_id.c_str());
  if (saved == config.MemberEnd()) return;
  // An integer outside the signed 32-bit range is neither, so 3000000000 is passed over while
  // 3000000000.0 is applied.
  if (!saved->value.IsInt() && !saved->value.IsDouble()) return;
  m_spin->SetValue(saved->value.GetDouble());
}

void SpinComponent::GetConfig(rapidjson::Document& config) const {
  StoreUnderId(config, rapidjson::Value(m_spin->GetValue()));
}

IntComponent::IntComponent(wxWindow* panel, wxSizer* sizer, const rapidjson::Value& component)
    : SpinComponent(panel, sizer, component) {
  m_spin->SetIncrement(GetDouble(component, "inc", 1));
  // SetIncrement may have raised the decimals to show a fraction such as 0.5; this takes them back
  // to none.
  m_spin->SetDigits(0);
  m_spin->SetValue(GetDouble(component, "default", 0));
}

FloatComponent::FloatComponent(wxWindow* panel, wxSizer* sizer, const rapidjson::Value& component)
    : SpinComponent(panel, sizer, component) {
  m_spin->SetIncrement(GetDouble(component, "inc", 0.1));
  // Taken unsigned, so a negative count counts as too many and is ignored too.
  const auto digits = static_cast<std::uint32_t>(GetInt(component, "digits", 1));
  // -1 turns into 4294967295 and fails this test; the decimals then stay as SetIncrement left
  // them.
  if (digits <= NumberField::kMaxDigits) m_spin->SetDigits(static_cast<int>(digits));
  m_spin->SetValue(GetDouble(component, "default", 0));
}
