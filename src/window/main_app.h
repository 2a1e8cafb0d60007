// The application object the window library creates when Velmora starts
// without a command word.
#pragma once

#include <wx/app.h>

class MainFrame;

class MainApp : public wxApp {
 public:
  ~MainApp() override;
  bool OnInit() override;

 private:
  MainFrame* m_frame = nullptr;  // owned by the window library once shown
};

// The factory the window library calls from wxEntry.
wxAppConsole* CreateMainApp();
