// Test main of the GUI tests: starts a real wx application (GTK under Xvfb)
// without a main loop, turns wx assertions into test failures and sends wx
// logs to standard error, so that nothing can open a window and block.
#include <clocale>
#include <cstdio>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include "dialog_recorder.h"

namespace {

class TestApp : public wxApp {
 public:
  // The base OnInit would parse the test runner's own flags.
  bool OnInit() override { return true; }
};

void FailOnAssert(const wxString& file, int line, const wxString& function, const wxString& condition,
                  const wxString& message) {
  ADD_FAILURE_AT(file.utf8_str(), line) << "wx assertion in " << function << ": " << condition << " " << message;
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Test discovery runs at build time, where there may be no display.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

  std::setlocale(LC_CTYPE, "");  // as Velmora's entry point does
  wxApp::SetInstance(new TestApp);
  int wx_argc = 1;
  char* wx_argv[] = {argv[0], nullptr};
  if (!wxEntryStart(wx_argc, wx_argv)) {
    std::fprintf(stderr, "cannot start the window library: is there a display (run under xvfb-run)?\n");
    return 1;
  }
  wxTheApp->CallOnInit();
  delete wxLog::SetActiveTarget(new wxLogStderr);
  wxSetAssertHandler(FailOnAssert);
  DialogRecorder::Instance();

  const int result = RUN_ALL_TESTS();

  wxTheApp->OnExit();
  wxEntryCleanup();
  return result;
}
