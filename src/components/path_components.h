// Components that yield a text as entered: a file path, a folder path and
// free text. Each stores its text as a JSON string.
#pragma once

#include "components/labelled_component.h"

class CustomFilePickerCtrl;
class CustomDirPickerCtrl;
class PlaceholderTextCtrl;

class FilePickerComponent : public LabelledComponent {
 public:
  FilePickerComponent(wxWindow* panel, wxSizer* sizer, const rapidjson::Value& component);

  wxString GetRawValue() const override;
  // Restores the path; Browse then opens in its folder.
  void SetConfig(const rapidjson::Value& config) override;
};

class DirPickerComponent : public LabelledComponent {
 public:
  DirPickerComponent(wxWindow* panel, wxSizer* sizer, const rapidjson::Value& component);

  wxString GetRawValue() const override;
  // Restores the path; Browse then opens in that folder.
  void SetConfig(const rapidjson::Value& config) override;
};

class TextComponent : public LabelledComponent {
 public:
  TextComponent(wxWindow* panel, wxSizer* sizer, const rapidjson::Value& component);

  wxString GetRawValue() const override;
  void SetConfig(const rapidjson::Value& config) override;
};
