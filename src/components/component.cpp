#include "components/component.h"

#include <cstdint>
#include <stdexcept>
#include <utility>

#include <wx/sizer.h>
#include <wx/stattext.h>

#include "components/check_components.h"
#include "components/choice_component.h"
#include "components/labelled_component.h"
#include "components/path_components.h"
#include "components/spin_components.h"
#include "definition/component_type.h"
#include "definition/json_file.h"

namespace {

// Labels are decoded up to a NUL, for the shown text as for the made id.
std::string LabelBytes(const rapidjson::Value& component) {
  auto it = component.FindMember("label");
  if (it == component.MemberEnd() || !it->value.IsString()) return std::string();
  return std::string(it->value.GetString());
}

// 64-bit FNV-1a: the config key of a component without an "id".
std::uint64_t Fnv1a64(const std::string& bytes) {
  std::uint64_t h = 14695981039346656037ULL;
  for (unsigned char byte : bytes) {
    h ^= byte;
    h *= 1099511628211ULL;
  }
  return h;
}

}  // namespace

Component::Component(const rapidjson::Value& component) {
  const std::string label = LabelBytes(component);
  m_label = wxString::FromUTF8(label.c_str());
  m_id = GetString(component, "id", "");
  if (m_id.empty()) m_id = "_" + std::to_string(Fnv1a64(label));
  m_add_quotes = GetBool(component, "add_quotes");
}

Component::~Component() = default;

wxString Component::GetRawValue() const { return wxString(); }

void Component::SetConfig(const rapidjson::Value&) {}

void Component::GetConfig(rapidjson::Document&) const {}

void Component::StoreUnderId(rapidjson::Document& config, rapidjson::Value value) const {
  AppendReplacingFirst(config, m_id, std::move(value), config.GetAllocator());
}

wxString TooltipOf(const rapidjson::Value& component) {
  return wxString::FromUTF8(GetString(component, "tooltip", "").c_str());
}


LabelledComponent::LabelledComponent(wxWindow* panel, wxSizer* sizer, const rapidjson::Value& component)
    : Component(component) {
  auto* text = new wxStaticText(panel, wxID_ANY, m_label, wxDefaultPosition, wxDefaultSize, 0, "staticText");
  auto tooltip = component.FindMember("tooltip");
  if (tooltip != component.MemberEnd() && !tooltip->value.IsArray()) text->SetToolTip(TooltipOf(component));
  sizer->Add(text, 0, wxFIXED_MINSIZE | wxBOTTOM, 3);
}

void LabelledComponent::GetConfig(rapidjson::Document& config) const {
  // The buffer may point into the string: keep the string alive.
  const wxString raw = GetRawValue();
  const wxScopedCharBuffer utf8 = raw.utf8_str();
  StoreUnderId(config, rapidjson::Value(utf8.data(), static_cast<rapidjson::SizeType>(utf8.length()),
                                        config.GetAllocator()));
}

StaticTextComponent::StaticTextComponent(wxWindow* panel, wxSizer* sizer, const rapidjson::Value& component)
    : Component(component) {
  auto* text = new wxStaticText(panel, wxID_ANY, m_label, wxDefaultPosition, wxDefaultSize, 0, "staticText");
  const wxString tooltip = TooltipOf(component);
  if (!tooltip.empty()) text->SetToolTip(tooltip);
  sizer->Add(text, 0, wxFIXED_MINSIZE | wxBOTTOM, 13);
}

std::unique_ptr<Component> CreateComponent(wxWindow* panel, wxSizer* sizer, const rapidjson::Value& component) {
  const int code = GetInt(component, "type_int", ComponentType::Unknown);
  switch (code) {
    case ComponentType::Disabled:
      return std::make_unique<Component>(component);
    case ComponentType::StaticText:
      return std::make_unique<StaticTextComponent>(panel, sizer, component);
    case ComponentType::File:
      return std::make_unique<FilePickerComponent>(panel, sizer, component);
    case ComponentType::Folder:
      return std::make_unique<DirPickerComponent>(panel, sizer, component);
    case ComponentType::Choice:
      return std::make_unique<ChoiceComponent>(panel, sizer, component);
    case ComponentType::Check:
      return std::make_unique<CheckComponent>(panel, sizer, component);
    case ComponentType::CheckArray:
      return std::make_unique<CheckArrayComponent>(panel, sizer, component);
    case ComponentType::Text:
      return std::make_unique<TextComponent>(panel, sizer, component);
    case ComponentType::Int:
      return std::make_unique<IntComponent>(panel, sizer, component);
    case ComponentType::Float:
      return std::make_unique<FloatComponent>(panel, sizer, component);
    default:
      throw std::runtime_error("Unknown component type detected. (" + std::to_string(code) + ")");
  }
}
