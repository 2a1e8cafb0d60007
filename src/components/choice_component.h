// A drop-down list of the component's items: yields the picked item's value
// and keeps the picked index.
#pragma once

#include <wx/arrstr.h>

#include "components/labelled_component.h"

class ChoiceComponent : public LabelledComponent {
 public:
  ChoiceComponent(wxWindow* panel, wxSizer* sizer, const rapidjson::Value& component);

  // The selected item's value; "" when the list has no item.
  wxString GetRawValue() const override;
  void SetConfig(const rapidjson::Value& config) override;
  // The selected index as a JSON integer. With no item nothing is selected
  // and the config is left as it is, so a saved index is not lost.
  void GetConfig(rapidjson::Document& config) const override;

 private:
  wxArrayString m_values;
};
