// Number fields with step buttons: integers and decimals. The text shown is
// the command-line text; the value is stored as a JSON double.
#pragma once

#include "components/labelled_component.h"

class NumberField;

class SpinComponent : public LabelledComponent {
 public:
  wxString GetRawValue() const override;
  // Applies a saved int or double, clamped into the range.
  void SetConfig(const rapidjson::Value& config) override;
  void GetConfig(rapidjson::Document& config) const override;

 protected:
  SpinComponent(wxWindow* panel, wxSizer* sizer, const rapidjson::Value& component);

  NumberField* m_spin = nullptr;  // the same window as m_control
};

class IntComponent : public SpinComponent {
 public:
  IntComponent(wxWindow* panel, wxSizer* sizer, const rapidjson::Value& component);
};

class FloatComponent : public SpinComponent {
 public:
  FloatComponent(wxWindow* panel, wxSizer* sizer, const rapidjson::Value& component);
};
