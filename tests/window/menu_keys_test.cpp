// Keys typed into a real frame through the X server: "Quit" carries no
// accelerator, so Ctrl+Q is only a key like any other.
#include <dlfcn.h>

#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "frame_fixture.h"

namespace {

// The accelerators GTK has put on the menu item's widget (they are what its
// menu shows beside the label); -1 when GTK cannot be asked.
int GtkAcceleratorCount(wxMenuItem* item) {
  using ListClosures = void* (*)(void* widget);
  using ListLength = unsigned (*)(void* list);
  using FreeList = void (*)(void* list);
  const auto list_closures = reinterpret_cast<ListClosures>(dlsym(RTLD_DEFAULT, "gtk_widget_list_accel_closures"));
  const auto length = reinterpret_cast<ListLength>(dlsym(RTLD_DEFAULT, "g_list_length"));
  const auto free_list = reinterpret_cast<FreeList>(dlsym(RTLD_DEFAULT, "g_list_free"));
  if (!item || !list_closures || !length || !free_list) return -1;
  void* closures = list_closures(item->GetMenuItem());
  const int count = static_cast<int>(length(closures));
  free_list(closures);
  return count;
}

using MenuKeys = FrameTest;

TEST_F(MenuKeys, QuitHasNoAcceleratorAndCtrlQDoesNotCloseTheWindow) {
  MainFrame* frame =
      MakeFrame(R"({"gui":[{"label":"A","command":"a %t%","components":[{"type":"text","label":"T","id":"t"}]},)"
                R"({"label":"B","command":"b","components":[]}]})");
  frame->Show();
  ProcessEvents();
  wxMenuItem* quit = frame->GetMenuBar()->FindItem(wxID_EXIT);
  ASSERT_NE(quit, nullptr);
  EXPECT_EQ(quit->GetItemLabel(), "Quit");
  EXPECT_EQ(quit->GetAccel(), nullptr);
  EXPECT_EQ(GtkAcceleratorCount(quit), 0);
  for (int id : {MENU_ID_BASE, MENU_ID_BASE + 1}) {
    EXPECT_EQ(GtkAcceleratorCount(frame->GetMenuBar()->FindItem(id)), 0) << id;
  }

  int ctrl_q_seen = 0;
  frame->Bind(wxEVT_CHAR_HOOK, [&](wxKeyEvent& event) {
    if (event.GetKeyCode() == 'Q' && event.ControlDown()) ++ctrl_q_seen;
    event.Skip();
  });
  // Without a window manager the keyboard goes where the pointer is.
  wxWindow* text = nullptr;
  for (wxWindow* child : frame->Panel()->GetChildren()) {
    if (dynamic_cast<wxTextCtrl*>(child)) text = child;
  }
  ASSERT_NE(text, nullptr);
  wxUIActionSimulator sim;
  const wxRect rect = text->GetScreenRect();
  sim.MouseMove(rect.x + rect.width / 2, rect.y + rect.height / 2);
  sim.MouseClick();
  ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == text; })) << "no focus";
  sim.Char('q', wxMOD_CONTROL);
  EXPECT_TRUE(WaitFor([&] { return ctrl_q_seen > 0; })) << "the key never reached the window";
  for (int i = 0; i < 10; ++i) ProcessEvents();
  ASSERT_NE(wxTopLevelWindows.IndexOf(frame), wxNOT_FOUND) << "Ctrl+Q closed the window";
  EXPECT_FALSE(frame->IsBeingDeleted()) << "Ctrl+Q is closing the window";

  // The item itself still quits.
  Choose(MenuNamed(frame, "Menu"), wxID_EXIT);
  EXPECT_TRUE(WaitFor([&] { return wxTopLevelWindows.IndexOf(frame) == wxNOT_FOUND; }));
}

}  // namespace
