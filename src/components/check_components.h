// Check boxes: a single box that yields its value while checked, and a
// labelled group whose checked values are joined without separator.
#pragma once

#include <vector>

#include <wx/arrstr.h>

#include "components/labelled_component.h"

class wxCheckBox;

class CheckComponent : public Component {
 public:
  CheckComponent(wxWindow* panel, wxSizer* sizer, const rapidjson::Value& component);

  wxString GetRawValue() const override;
  void SetConfig(const rapidjson::Value& config) override;
  void GetConfig(rapidjson::Document& config) const override;

 private:
  wxString m_value;
};

class CheckArrayComponent : public LabelledComponent {
 public:
  CheckArrayComponent(wxWindow* panel, wxSizer* sizer, const rapidjson::Value& component);

  wxString GetRawValue() const override;
  void SetConfig(const rapidjson::Value& config) override;
  void GetConfig(rapidjson::Document& config) const override;

 private:
  wxArrayString m_values;
  std::vector<wxCheckBox*> m_checks;  // owned by the panel
};
