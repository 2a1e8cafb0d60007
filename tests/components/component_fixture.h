// A frame with a panel and a vertical sizer to build components on, from
// component objects written as JSON text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "components/component.h"
#include "json_fixture.h"
#include "wx_test.h"

class ComponentTest : public WxTest {
 protected:
  void SetUp() override;

  // Builds the component described by json on the panel.
  std::unique_ptr<Component> Make(const std::string& json);
  // Lays the panel out and shows the frame.
  void ShowFrame();

  // The nth direct child of the panel (in creation order) of type T.
  template <class T>
  T* Child(size_t nth = 0) const {
    for (wxWindow* child : m_panel->GetChildren()) {
      if (auto* typed = dynamic_cast<T*>(child)) {
        if (nth == 0) return typed;
        --nth;
      }
    }
    return nullptr;
  }
  size_t ChildCount() const { return m_panel->GetChildren().size(); }

  // Restores saved values from config text, or stores and returns them.
  void Restore(Component& component, const std::string& config);
  std::string Store(const Component& component, const std::string& config = "{}");

  wxFrame* m_frame = nullptr;
  wxPanel* m_panel = nullptr;
  wxBoxSizer* m_sizer = nullptr;
};
