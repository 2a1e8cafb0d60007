#include "components/check_components.h"

#include <utility>

#include <wx/checkbox.h>
#include <wx/sizer.h>

#include "definition/json_file.h"

namespace {

// The item's "value", or its label text when it has none.
wxString ValueOr(const rapidjson::Value& object, const wxString& fallback) {
  auto value = object.FindMember("value");
  if (value == object.MemberEnd() || !value->value.IsString()) return fallback;
  return wxString::FromUTF8(value->value.GetString());
}

}  // namespace

CheckComponent::CheckComponent(wxWindow* panel, wxSizer* sizer, const rapidjson::Value& component)
    : Component(component) {
  auto* box = new wxCheckBox(panel, wxID_ANY, m_label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                             "check");
  sizer->Add(box, 0, wxFIXED_MINSIZE | wxBOTTOM, 13);
  m_value = ValueOr(component, m_label);
  box->SetValue(GetBool(component, "default"));
  const wxString tooltip = TooltipOf(component);
  if (!tooltip.empty()) box->SetToolTip(tooltip);
  m_control = box;
}

wxString CheckComponent::GetRawValue() const {
  return static_cast<wxCheckBox*>(m_control)->GetValue() ? m_value : wxString();
}

void CheckComponent::SetConfig(const rapidjson::Value& config) {
  auto saved = config.FindMember(m_id.c_str());
  if (saved == config.MemberEnd() || !saved->value.IsBool()) return;
  static_cast<wxCheckBox*>(m_control)->SetValue(saved->value.GetBool());
}

void CheckComponent::GetConfig(rapidjson::Document& config) const {
  StoreUnderId(config, rapidjson::Value(static_cast<wxCheckBox*>(m_control)->GetValue()));
}

CheckArrayComponent::CheckArrayComponent(wxWindow* panel, wxSizer* sizer, const rapidjson::Value& component)
    : LabelledComponent(panel, sizer, component) {
  auto items = component.FindMember("items");
  if (items == component.MemberEnd() || !items->value.IsArray()) return;
  const auto count = items->value.Size();
  wxArrayString values;
  for (rapidjson::SizeType i = 0; i < count; ++i) {
    const auto& item = items->value[i];
    const wxString label = wxString::FromUTF8(GetString(item, "label", "").c_str());
    auto* box = new wxCheckBox(panel, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                               "check");
    box->SetValue(GetBool(item, "default"));
    auto tooltip = item.FindMember("tooltip");
    if (tooltip != item.MemberEnd() && tooltip->value.IsString())
      box->SetToolTip(wxString::FromUTF8(tooltip->value.GetString()));
    m_checks.push_back(box);
    // The boxes stand close together; the group ends with the usual gap.
    sizer->Add(box, 0, wxFIXED_MINSIZE | wxBOTTOM, i + 1 == count ? 13 : 3);
    values.Add(ValueOr(item, label));
  }
  m_values = values;
}

wxString CheckArrayComponent::GetRawValue() const {
  wxString joined;
  for (size_t i = 0; i < m_checks.size(); ++i) {
    if (m_checks[i]->GetValue()) joined += m_values[i];
  }
  return joined;
}

void CheckArrayComponent::SetConfig(const rapidjson::Value& config) {
  auto saved = config.FindMember(m_id.c_str());
  if (saved == config.MemberEnd() || !saved->value.IsArray()) return;
  const auto& states = saved->value;
  for (size_t i = 0; i < states.Size() && i < m_checks.size(); ++i) {
    m_checks[i]->SetValue(states[static_cast<rapidjson::SizeType>(i)].IsTrue());
  }
}

void CheckArrayComponent::GetConfig(rapidjson::Document& config) const {
  rapidjson::Value states(rapidjson::kArrayType);
  for (const wxCheckBox* box : m_checks) states.PushBack(box->GetValue(), config.GetAllocator());
  StoreUnderId(config, std::move(states));
}
