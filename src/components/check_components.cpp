/*
 * Builds check boxes from a component's JSON and turns their state into command text and saved
 * settings. The constructors create the controls, which the panel owns as their parent; the other
 * methods reach them through plain pointers. Saved state is applied over the defaults set at
 * construction, and anything of the wrong kind is ignored.
 */
#include "components/check_components.h"

#include <utility>

#include <wx/checkbox.h>
#include <wx/sizer.h>

#include "components/layout.h"
#include "definition/json_file.h"

CheckComponent::CheckComponent(wxWindow* panel, wxSizer* sizer, const rapidjson::Value& component)
    : Component(component) {
  auto* box =
      new wxCheckBox(panel, wxID_ANY, m_label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "check");
  AddFixedSize(sizer, box, layout::kComponentGap);
  // Without a "value" the box yields its label.
  m_value = GetWxString(component, "value", m_label);
  box->SetValue(GetBool(component, "default"));
  SetTooltipIfAny(box, component);
  m_control = box;
}

wxString CheckComponent::GetRawValue() const {
  // The cast holds because the constructor stores nothing but a wxCheckBox in m_control. An
  // unticked box adds no text.
  return static_cast<wxCheckBox*>(m_control)->GetValue() ? m_value : wxString();
}

void CheckComponent::SetConfig(const rapidjson::Value& config) {
  auto saved = config.FindMember(m_id.c_str());
  // A missing or non-bool entry leaves the box as it stands.
  if (saved == config.MemberEnd() || !saved->value.IsBool()) return;
  static_cast<wxCheckBox*>(m_control)->SetValue(saved->value.GetBool());
}

void CheckComponent::GetConfig(rapidjson::Document& config) const {
  StoreUnderId(config, rapidjson::Value(static_cast<wxCheckBox*>(m_control)->GetValue()));
}

CheckArrayComponent::CheckArrayComponent(wxWindow* panel, wxSizer* sizer, const rapidjson::Value& component)
    : LabelledComponent(panel, sizer, component) {
  auto items = component.FindMember("items");
  // Without items both lists stay empty, and the raw value is an empty string.
  if (items == component.MemberEnd() || !items->value.IsArray()) return;
  const auto count = items->value.Size();
  wxArrayString values;
  for (rapidjson::SizeType i = 0; i < count; ++i) {
    const auto& item = items->value[i];
    const wxString label = GetWxString(item, "label", wxString());
    auto* box =
        new wxCheckBox(panel, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "check");
    box->SetValue(GetBool(item, "default"));
    auto tooltip = item.FindMember("tooltip");
    if (tooltip != item.MemberEnd() && tooltip->value.IsString())
      box->SetToolTip(wxString::FromUTF8(tooltip->value.GetString()));
    m_checks.push_back(box);
    // The boxes stand close together; the group ends with the usual gap.
    AddFixedSize(sizer, box, i + 1 == count ? layout::kComponentGap : layout::kInnerGap);
    // Added once per box, so m_values[i] belongs to m_checks[i]. An item without a "value" yields
    // its label.
    values.Add(GetWxString(item, "value", label));
  }
  m_values = values;
}

wxString CheckArrayComponent::GetRawValue() const {
  wxString joined;
  for (size_t i = 0; i < m_checks.size(); ++i) {
    // Joined without a separator: values "-a", "-b", "-c" with the first and last ticked give
    // "-a-c".
    if (m_checks[i]->GetValue()) joined += m_values[i];
  }
  return joined;
}

void CheckArrayComponent::SetConfig(const rapidjson::Value& config) {
  auto saved = config.FindMember(m_id.c_str());
  if (saved == config.MemberEnd() || !saved->value.IsArray()) return;
  const auto& states = saved->value;
  // The shorter list sets the limit: surplus saved states are dropped, and surplus boxes keep
  // their state. An entry other than true unticks its box.
  for (size_t i = 0; i < states.Size() && i < m_checks.size(); ++i) {
    m_checks[i]->SetValue(states[static_cast<rapidjson::SizeType>(i)].IsTrue());
  }
}

void CheckArrayComponent::GetConfig(rapidjson::Document& config) const {
  rapidjson::Value states(rapidjson::kArrayType);
  // States are saved by position, not by label, so reordering the items changes which box a saved
  // state reaches.
  for (const wxCheckBox* box : m_checks) states.PushBack(box->GetValue(), config.GetAllocator());
  StoreUnderId(config, std::move(states));
}
