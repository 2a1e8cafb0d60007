// Renders a panel with every component kind and saves it as
// screenshots/components.png in the build folder, for a person to look at.
#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/filename.h>
#include <wx/image.h>

#include "component_fixture.h"
#include "test_platform.h"

namespace {

using ScreenshotTest = ComponentTest;

TEST_F(ScreenshotTest, PanelWithEveryKind) {
  if (RunningOnWindows()) GTEST_SKIP() << "the Windows build of the window library writes no PNG files";
  const char* components[] = {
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
  // Keeps the components alive until the picture has been saved, not just while each one is built.
  std::vector<std::unique_ptr<Component>> built;
  for (const char* json : components) built.push_back(Make(json));
  ShowFrame();
  // The picture is copied from the screen, so a window lying over the frame would end up in it.
  m_frame->Raise();
  // Several rounds of event handling give layout and painting time to finish before the copy.
  for (int i = 0; i < 20; ++i) ProcessEvents();

  const wxRect rect = m_frame->GetScreenRect();
  wxBitmap shot(rect.width, rect.height);
  {
    // The inner block ends the memory DC before the bitmap is saved. A bitmap should not be used
    // elsewhere while it is still selected into a DC.
    wxScreenDC screen;
    wxMemoryDC memory(shot);
    memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
  }
  const wxString dir = wxString(VELMORA_BINARY_DIR) + "/screenshots";
  // wxPATH_MKDIR_FULL creates missing parent folders and also succeeds when the folder already
  // exists, so repeated runs work.
  ASSERT_TRUE(wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
  // SaveFile needs a registered PNG handler; without this call the save could fail.
  wxInitAllImageHandlers();
  ASSERT_TRUE(shot.SaveFile(dir + "/components.png", wxBITMAP_TYPE_PNG));
}

}  // namespace
