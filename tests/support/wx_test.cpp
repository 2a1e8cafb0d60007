#include "wx_test.h"

#include <thread>

#include <wx/app.h>
#include <wx/toplevel.h>

void ProcessEvents() {
  for (int i = 0; i < 3; ++i) {
    wxTheApp->ProcessPendingEvents();
    wxTheApp->Yield(true);
  }
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    ProcessEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

void WxTest::TearDown() {
  for (const RecordedDialog& dialog : Dialogs().Take()) {
    ADD_FAILURE() << "message box nobody expected: [" << dialog.caption << "] " << dialog.message;
  }
  Dialogs().SetHandler(nullptr);
  // Copy first: destroying a window removes it from the list.
  std::vector<wxWindow*> windows(wxTopLevelWindows.begin(), wxTopLevelWindows.end());
  for (wxWindow* window : windows) window->Destroy();
  ProcessEvents();
}
