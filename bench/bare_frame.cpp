// The baselines of the start-up rows: what a wx program with a window does
// at the least. Without arguments, a frame with one button; with "--form",
// the same frame with a menu and the controls of the benchmark's form (a
// text box, a number field, a check box), laid out as Velmora lays them out,
// so that what the toolkit's own controls cost can be told from Velmora's.
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

class BareApp : public wxApp {
 public:
  bool OnInit() override {
    const bool form = argc > 1 && argv[1] == "--form";
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bare frame");
    auto* panel = new wxPanel(frame);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    if (form) {
      auto* menu = new wxMenu;
      menu->Append(wxID_ANY, "Quit");
      auto* bar = new wxMenuBar;
      bar->Append(menu, "Menu");
      frame->SetMenuBar(bar);
      sizer->Add(new wxStaticText(panel, wxID_ANY, "A text"), 0, wxBOTTOM, 3);
      sizer->Add(new wxTextCtrl(panel, wxID_ANY, "", wxDefaultPosition, wxSize(350, -1)), 0, wxBOTTOM, 13);
      sizer->Add(new wxStaticText(panel, wxID_ANY, "A number"), 0, wxBOTTOM, 3);
      auto* number = new wxBoxSizer(wxHORIZONTAL);
      number->Add(new wxTextCtrl(panel, wxID_ANY, "0"), 1, wxALIGN_CENTER_VERTICAL);
      number->Add(new wxSpinButton(panel, wxID_ANY), 0, wxALIGN_CENTER_VERTICAL);
      sizer->Add(number, 0, wxBOTTOM, 13);
      sizer->Add(new wxCheckBox(panel, wxID_ANY, "A check"), 0, wxBOTTOM, 13);
    }
    sizer->Add(new wxButton(panel, wxID_EXECUTE, "Run"), 0, wxALL, form ? 0 : 15);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(sizer, 0, wxALL, form ? 15 : 0);
    panel->SetSizerAndFit(outer);
    frame->Fit();
    frame->Show();
    return true;
  }
};

wxIMPLEMENT_APP(BareApp);
