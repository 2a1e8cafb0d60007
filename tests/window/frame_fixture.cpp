#include "frame_fixture.h"

#include <sstream>

#include <wx/button.h>
#include <wx/menu.h>

#include "definition/json_file.h"

std::vector<std::string> LinesWith(const std::string& text, const std::string& prefix) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line);
  }
  return lines;
}

MainFrame* FrameTest::MakeFrame(const std::string& definition, const std::string& config) {
  const rapidjson::Document definition_json = ParseFixture(definition);
  const rapidjson::Document config_json = ParseFixture(config);
  return new MainFrame(definition_json, config_json, platform::ExecutableFile(wxString::FromUTF8(ExePath())));
}

void FrameTest::Press(MainFrame* frame) {
  wxButton* button = frame->RunButton();
  wxCommandEvent event(wxEVT_BUTTON, wxID_EXECUTE);
  event.SetEventObject(button);
  button->HandleWindowEvent(event);
}

void FrameTest::Choose(wxMenu* menu, int id) {
  ASSERT_NE(menu, nullptr);
  menu->SendEvent(id);
}

wxMenu* FrameTest::MenuNamed(MainFrame* frame, const wxString& title) {
  wxMenuBar* bar = frame->GetMenuBar();
  const int index = bar->FindMenu(title);
  return index == wxNOT_FOUND ? nullptr : bar->GetMenu(static_cast<size_t>(index));
}
