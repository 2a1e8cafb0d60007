/*
 * Holds what the component kinds share and picks the class to build for a component object.
 * CreateComponent maps the "type_int" code to a class and hands its constructor the same object.
 * The base constructor reads the label, id and quoting flag first, so a derived constructor can
 * already use them when it adds its controls. The id is then the key under which StoreUnderId
 * writes the value.
 */
#include "components/component.h"

#include <cstdint>
#include <stdexcept>
#include <utility>

#include <wx/sizer.h>
#include <wx/window.h>

#include "components/check_components.h"
#include "components/choice_component.h"
#include "components/labelled_component.h"
#include "components/layout.h"
#include "components/path_components.h"
#include "components/spin_components.h"
#include "definition/component_type.h"
#include "definition/json_file.h"

namespace {

// 64-bit FNV-1a: the config key of a component without an "id".
std::uint64_t Fnv1a64(const std::string& bytes) {
  std::uint64_t h = 14695981039346656037ULL;
  for (const char c : bytes) {
    // Where char is signed, a byte such as 0xC3 would be sign-extended without the cast and flip
    // the upper 56 bits too, giving non-ASCII labels other keys.
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ULL;
  }
  return h;
}

}  // namespace

Component::Component(const rapidjson::Value& component) {
  // Up to a NUL, for the shown text as for the made id.
  const std::string label = GetString(component, "label", "");
  m_label = wxString::FromUTF8(label.c_str());
  m_id = GetString(component, "id", "");
  // The made id depends on the label alone: changing the label loses sight of the value saved
  // before, and two components with the same label and no "id" share one key.
  if (m_id.empty()) m_id = "_" + std::to_string(Fnv1a64(label));
  m_add_quotes = GetBool(component, "add_quotes");
}

Component::~Component() = default;

wxString Component::GetRawValue() const { return wxString(); }

void Component::SetConfig(const rapidjson::Value&) {}

void Component::GetConfig(rapidjson::Document&) const {}

void Component::AddFixedSize(wxSizer* sizer, wxWindow* control, int gap) {
  sizer->Add(control, wxSizerFlags().FixedMinSize().Border(wxBOTTOM, gap));
}

void Component::AddField(wxSizer* sizer, wxWindow* field) { sizer->Add(field, 0, wxBOTTOM, layout::kComponentGap); }

void Component::SetTooltipIfAny(wxWindow* window, const rapidjson::Value& component) {
  const wxString tooltip = GetWxString(component, "tooltip", wxString());
  if (!tooltip.empty()) window->SetToolTip(tooltip);
}

void Component::StoreUnderId(rapidjson::Document& config, rapidjson::Value value) const {
  // The new member becomes part of config, so its memory has to come from config's own allocator.
  AppendReplacingFirst(config, m_id, std::move(value), config.GetAllocator());
}

wxString GetWxString(const rapidjson::Value& object, const char* key, const wxString& default_value) {
  const auto member = object.FindMember(key);
  if (member == object.MemberEnd() || !member->value.IsString()) return default_value;
  // Up to a NUL character, as GetString.
  return wxString::FromUTF8(member->value.GetString());
}

std::unique_ptr<Component> CreateComponent(wxWindow* panel, wxSizer* sizer, const rapidjson::Value& component) {
  // A missing "type_int" becomes Unknown, which has no case below and so ends in the exception.
  const int code = GetInt(component, "type_int", ComponentType::Unknown);
  switch (code) {
    // The plain base class adds no control, yields empty text and leaves the config alone, but
    // still has its label and id.
    case ComponentType::Disabled: return std::make_unique<Component>(component);
    case ComponentType::StaticText: return std::make_unique<StaticTextComponent>(panel, sizer, component);
    case ComponentType::File: return std::make_unique<FilePickerComponent>(panel, sizer, component);
    case ComponentType::Folder: return std::make_unique<DirPickerComponent>(panel, sizer, component);
    case ComponentType::Choice: return std::make_unique<ChoiceComponent>(panel, sizer, component);
    case ComponentType::Check: return std::make_unique<CheckComponent>(panel, sizer, component);
    case ComponentType::CheckArray: return std::make_unique<CheckArrayComponent>(panel, sizer, component);
    case ComponentType::Text: return std::make_unique<TextComponent>(panel, sizer, component);
    case ComponentType::Int: return std::make_unique<IntComponent>(panel, sizer, component);
    case ComponentType::Float: return std::make_unique<FloatComponent>(panel, sizer, component);
    default: throw std::runtime_error("Unknown component type detected. (" + std::to_string(code) + ")");
  }
}
