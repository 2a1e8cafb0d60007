/*
 * Puts the label text on the panel and stores text values in the config. The label is added in the
 * base constructor, so it stands above whatever control the derived constructor adds next.
 * GetConfig calls the virtual GetRawValue, so a derived class that overrides only that is still
 * saved.
 */
#include "components/labelled_component.h"

#include <wx/stattext.h>

#include "components/layout.h"

LabelledComponent::LabelledComponent(wxWindow* panel, wxSizer* sizer, const rapidjson::Value& component)
    : Component(component) {
  auto* text = new wxStaticText(panel, wxID_ANY, m_label, wxDefaultPosition, wxDefaultSize, 0, "staticText");
  // Not SetTooltipIfAny: the label takes an empty tooltip too.
  auto tooltip = component.FindMember("tooltip");
  // A tooltip of another kind, such as the number 5, sets an empty tooltip; an array sets none.
  if (tooltip != component.MemberEnd() && !tooltip->value.IsArray()) {
    text->SetToolTip(GetWxString(component, "tooltip", wxString()));
  }
  AddFixedSize(sizer, text, layout::kInnerGap);
}

void LabelledComponent::GetConfig(rapidjson::Document& config) const {
  // The buffer may point into the string: keep the string alive.
  const wxString raw = GetRawValue();
  const wxScopedCharBuffer utf8 = raw.utf8_str();
  // Giving the allocator makes the JSON value copy the bytes, so it outlives the local buffer.
  StoreUnderId(config,
               rapidjson::Value(utf8.data(), static_cast<rapidjson::SizeType>(utf8.length()), config.GetAllocator()));
}

StaticTextComponent::StaticTextComponent(wxWindow* panel, wxSizer* sizer, const rapidjson::Value& component)
    : Component(component) {
  auto* text = new wxStaticText(panel, wxID_ANY, m_label, wxDefaultPosition, wxDefaultSize, 0, "staticText");
  SetTooltipIfAny(text, component);
  AddFixedSize(sizer, text, layout::kComponentGap);
}
