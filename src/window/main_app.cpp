#include "window/main_app.h"

#include <rapidjson/document.h>

#include "window/main_frame.h"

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

namespace {

// Velmora has its own main function and starts the window library through
// wxEntry, so the application factory is installed before main runs.
struct RegisterMainApp {
  RegisterMainApp() { wxApp::SetInitializerFunction(CreateMainApp); }
} register_main_app;

}  // namespace
