// The two intermediate kinds every other component builds on: a label text
// above the control (with the string writer shared by the text-like kinds),
// and the static text that carries no value.
#pragma once

#include "components/component.h"

class LabelledComponent : public Component {
 public:
  LabelledComponent(wxWindow* panel, wxSizer* sizer, const rapidjson::Value& component);
  // Stores GetRawValue() as a JSON string.
  void GetConfig(rapidjson::Document& config) const override;
};

class StaticTextComponent : public Component {
 public:
  StaticTextComponent(wxWindow* panel, wxSizer* sizer, const rapidjson::Value& component);
};
