/*
 * Gives a component test its own frame, panel and sizers, and carries JSON text into and out of
 * components. SetUp has to run first, since the other methods build on or lay out the widgets it
 * creates.
 */
#include "component_fixture.h"

#include "definition/json_file.h"

void ComponentTest::SetUp() {
  m_frame = new wxFrame(nullptr, wxID_ANY, "components");
  m_panel = new wxPanel(m_frame, wxID_ANY);
  m_sizer = new wxBoxSizer(wxVERTICAL);
  auto* outer = new wxBoxSizer(wxVERTICAL);
  // Components go into the inner sizer, so indexes into m_sizer count their parts only.
  outer->Add(m_sizer, 0, wxALL, 15);
  m_panel->SetSizer(outer);
}

std::unique_ptr<Component> ComponentTest::Make(const std::string& json) {
  const rapidjson::Document object = ParseFixture(json);
  return CreateComponent(m_panel, m_sizer, object);
}

void ComponentTest::ShowFrame() {
  m_panel->GetSizer()->SetSizeHints(m_panel);
  m_frame->Fit();
  m_frame->Show();
  ProcessEvents();
}

void ComponentTest::Restore(Component& component, const std::string& config) {
  const rapidjson::Document document = ParseFixture(config);
  component.SetConfig(document);
}

std::string ComponentTest::Store(const Component& component, const std::string& config) {
  rapidjson::Document document = ParseFixture(config);
  component.GetConfig(document);
  return JsonToString(document);
}
