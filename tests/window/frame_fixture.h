// Helpers of the main-window tests: real frames built from small JSON
// fixtures in a folder of their own, which becomes the working directory.
#pragma once

#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "json_fixture.h"
#include "process_scopes.h"
#include "stdout_capture.h"
#include "temp_dir.h"
#include "window/main_frame.h"
#include "wx_test.h"

class wxMenu;

// What action writes to standard output. The capture ends before the test
// checks anything, so that its own failure messages are seen.
template <class Action>
std::string Captured(Action&& action) {
  StdoutCapture out;
  action();
  return out.Text();
}

// Console lines of text that start with prefix.
std::vector<std::string> LinesWith(const std::string& text, const std::string& prefix);

class FrameTest : public WxTest {
 protected:
  // The executable path the frame is told about; nothing needs to be there
  // when the definition is given.
  std::string ExePath() const { return m_dir / "velmora"; }
  // definition and config are JSON texts; "{}" lets the frame look for files.
  MainFrame* MakeFrame(const std::string& definition, const std::string& config = "{}");
  MainFrame* MakeFrameFromFiles() { return MakeFrame("{}"); }

  // Presses the run button: the click travels from the button to the frame.
  static void Press(MainFrame* frame);
  // Chooses a menu item the way the window library does when it is clicked.
  static void Choose(wxMenu* menu, int id);
  static wxMenu* MenuNamed(MainFrame* frame, const wxString& title);

  TempDir m_dir;
  // A frame makes its executable's folder the working directory; after the
  // test, and before that folder goes, the test program's own is back.
  WorkingDirectoryScope m_cwd;
};
