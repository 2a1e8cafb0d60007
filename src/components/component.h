// A component is the window-side form of one component object of a gui
// entry: it puts its controls on the panel, yields its command-line text and
// keeps its value in the config document under its id.
#pragma once

#include <memory>
#include <string>

#include <rapidjson/document.h>
#include <wx/string.h>

class wxSizer;
class wxWindow;

class Component {
 public:
  explicit Component(const rapidjson::Value& component);
  // Deleting a component never touches its controls: they belong to the panel.
  virtual ~Component();

  // The text the component contributes to the command line, before quoting.
  virtual wxString GetRawValue() const;
  // Applies the value saved under the id, when it is of the expected kind.
  virtual void SetConfig(const rapidjson::Value& config);
  // Stores the current value under the id: removed when present, then appended.
  virtual void GetConfig(rapidjson::Document& config) const;

  const wxString& GetLabel() const { return m_label; }
  const std::string& GetId() const { return m_id; }
  bool HasAddQuotes() const { return m_add_quotes; }

 protected:
  // The builders every component kind shares. Each control goes below the
  // ones before it, with a gap of layout.h under it. A control shown at its
  // own best size keeps its first size as its least (labels, boxes, lists).
  static void AddFixedSize(wxSizer* sizer, wxWindow* control, int gap);
  // A field made at a set width, followed by the gap between components.
  static void AddField(wxSizer* sizer, wxWindow* field);
  // The component object's "tooltip" on window, unless it is empty.
  static void SetTooltipIfAny(wxWindow* window, const rapidjson::Value& component);

  // What every GetConfig does with the value: the first member under the id
  // goes, and the value is appended, so the member stored last ends up last.
  void StoreUnderId(rapidjson::Document& config, rapidjson::Value value) const;

  wxWindow* m_control = nullptr;  // owned by the panel
  wxString m_label;
  std::string m_id;  // never empty: "id", or "_" + FNV-1a-64 of the label
  bool m_add_quotes = false;
};

// GetString's text decoded from UTF-8, as the window shows every text of a
// definition; default_value when the member is absent or not a string.
wxString GetWxString(const rapidjson::Value& object, const char* key, const wxString& default_value);

// Builds the component for the object's "type_int" on panel, adding its
// controls to sizer. Throws std::runtime_error for an unknown code.
std::unique_ptr<Component> CreateComponent(wxWindow* panel, wxSizer* sizer, const rapidjson::Value& component);
