// The baseline of the start-up rows: the least a wx program with a window
// does, a frame with one button, laid out and shown.
#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

class BareApp : public wxApp {
 public:
  bool OnInit() override {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bare frame");
    auto* panel = new wxPanel(frame);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxButton(panel, wxID_EXECUTE, "Run"), 0, wxALL, 15);
    panel->SetSizerAndFit(sizer);
    frame->Fit();
    frame->Show();
    return true;
  }
};

wxIMPLEMENT_APP(BareApp);
