#include "window/main_app.h"

#include <rapidjson/document.h>
#include <wx/init.h>

#include "window/main_frame.h"
#include "window/window_side.h"

MainApp::~MainApp() = default;

bool MainApp::OnInit() {
  // The base OnInit is skipped on purpose: it would parse the command line,
  // which belongs to the console side.
  {
    rapidjson::Document definition(rapidjson::kObjectType);
    rapidjson::Document config(rapidjson::kObjectType);
    m_frame = new MainFrame(definition, config);
  }
  m_frame->Show(true);
  return true;
}

wxAppConsole* CreateMainApp() { return new MainApp; }

// Velmora has its own main function and starts the window library itself.
void RegisterMainApp() { wxApp::SetInitializerFunction(CreateMainApp); }

int EnterWindowSide(int argc, wchar_t* argv[]) {
  RegisterMainApp();
  return wxEntry(argc, argv);
}
