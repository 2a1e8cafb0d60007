/*
 * Fills a drop-down list from the component's "items" and turns its selected index into
 * command-line text or a config integer. The labels go to the control and the values to m_values
 * in the same order, so one index serves both. The other methods cast m_control back to wxChoice
 * without a check, so the constructor has to set it.
 */
#include "components/choice_component.h"

#include <cstdint>

#include <wx/choice.h>
#include <wx/sizer.h>

#include "components/layout.h"
#include "definition/json_file.h"

ChoiceComponent::ChoiceComponent(wxWindow* panel, wxSizer* sizer, const rapidjson::Value& component)
    : LabelledComponent(panel, sizer, component) {
  wxArrayString labels;
  wxArrayString values;
  auto items = component.FindMember("items");
  if (items != component.MemberEnd() && items->value.IsArray()) {
    for (const auto& item : items->value.GetArray()) {
      const wxString label = GetWxString(item, "label", wxString());
      labels.Add(label);
      // An item without a string "value" yields its label: one with only the label "Fast" puts
      // "Fast" on the command line.
      values.Add(GetWxString(item, "value", label));
    }
  }
  auto* choice =
      new wxChoice(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, labels, 0, wxDefaultValidator, "choice");
  AddFixedSize(sizer, choice, layout::kComponentGap);
  // "default" wraps through unsigned 32 bits: -1 picks the first of 3 items
  // and the fourth of 4.
  const auto n = static_cast<std::uint32_t>(labels.size());
  // Without items the remainder below would divide by zero, so the list is left with nothing
  // selected.
  if (n > 0) {
    const auto d = static_cast<std::uint32_t>(GetInt(component, "default", 0));
    choice->SetSelection(static_cast<int>(d % n));
  }
  m_values = values;
  SetTooltipIfAny(choice, component);
  m_control = choice;
}

wxString ChoiceComponent::GetRawValue() const {
  const int index = static_cast<wxChoice*>(m_control)->GetSelection();
  if (index < 0 || static_cast<size_t>(index) >= m_values.size()) return wxString();
  return m_values[static_cast<size_t>(index)];
}

void ChoiceComponent::SetConfig(const rapidjson::Value& config) {
  auto saved = config.FindMember(m_id.c_str());
  if (saved == config.MemberEnd() || !saved->value.IsInt()) return;
  const int index = saved->value.GetInt();
  // The list may have fewer items than when the index was saved: a saved 5 with 3 items is ignored
  // and the default selection stays.
  if (index < 0 || static_cast<size_t>(index) >= m_values.size()) return;
  static_cast<wxChoice*>(m_control)->SetSelection(index);
}

void ChoiceComponent::GetConfig(rapidjson::Document& config) const {
  const int index = static_cast<wxChoice*>(m_control)->GetSelection();
  if (index < 0) return;
  StoreUnderId(config, rapidjson::Value(index));
}
