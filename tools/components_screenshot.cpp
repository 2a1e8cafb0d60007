// Renders a frame with one component of every kind, laid out as Velmora lays
// them out, and saves it as a PNG file for a person to look at:
//   components_screenshot <file.png>
// scripts/screenshot.sh builds it and runs it on a virtual X server.
#include <cstdio>
#include <memory>
#include <vector>

#include <rapidjson/document.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/timer.h>

#include "components/component.h"

namespace {

// Component objects as the definition checks leave them.
const char* const kComponents[] = {
    R"({"label":"Velmora components","type_int":2})",
    R"({"label":"Input file","type_int":3,"empty_message":"Select an input file"})",
    R"({"label":"Output folder","type_int":4,"default":"/tmp/out"})",
    R"({"label":"Format","type_int":5,"items":[{"label":"PNG"},{"label":"JPEG"}]})",
    R"({"label":"Verbose","type_int":6,"default":true})",
    R"({"label":"Flags","type_int":7,"items":[{"label":"-x"},{"label":"-y","default":true},{"label":"-z"}]})",
    R"({"label":"Name","type_int":8,"empty_message":"Enter a name"})",
    R"({"label":"Count","type_int":9,"default":42})",
    R"({"label":"Scale","type_int":10,"digits":2,"default":1.5})",
};

// Time for the window to be drawn before it is taken.
constexpr int kDrawnAfterMs = 500;

class ScreenshotApp : public wxApp {
 public:
  bool OnInit() override {
    if (argc < 2) {
      std::fprintf(stderr, "usage: components_screenshot <file.png>\n");
      return false;
    }
    m_path = argv[1];
    m_frame = new wxFrame(nullptr, wxID_ANY, "Velmora components");
    auto* panel = new wxPanel(m_frame, wxID_ANY);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(sizer, 0, wxALL, 15);
    panel->SetSizer(outer);
    for (const char* json : kComponents) {
      rapidjson::Document object;
      object.Parse(json);
      m_components.push_back(CreateComponent(panel, sizer, object));
    }
    outer->SetSizeHints(panel);
    m_frame->Fit();
    m_frame->Show();
    m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Take(); });
    m_timer.StartOnce(kDrawnAfterMs);
    return true;
  }

  int OnRun() override {
    wxApp::OnRun();
    return m_saved ? 0 : 1;
  }

 private:
  void Take() {
    const wxRect rect = m_frame->GetScreenRect();
    wxBitmap shot(rect.width, rect.height);
    {
      wxScreenDC screen;
      wxMemoryDC memory(shot);
      memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
    }
    wxInitAllImageHandlers();
    m_saved = shot.SaveFile(m_path, wxBITMAP_TYPE_PNG);
    if (!m_saved)
      std::fprintf(stderr, "components_screenshot: cannot write %s\n", static_cast<const char*>(m_path.utf8_str()));
    m_components.clear();
    m_frame->Destroy();
  }

  wxString m_path;
  wxFrame* m_frame = nullptr;
  std::vector<std::unique_ptr<Component>> m_components;
  wxTimer m_timer;
  bool m_saved = false;
};

}  // namespace

wxIMPLEMENT_APP(ScreenshotApp);
