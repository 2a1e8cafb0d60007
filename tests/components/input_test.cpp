// Real keystrokes and clicks through the X server's test extension: focus
// changes, typing limits, paste, number fields. These share the pointer and
// keyboard, so they never run beside another such test.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "component_fixture.h"
#include "components/file_dir_picker.h"
#include "components/number_field.h"
#include "components/placeholder_text_ctrl.h"
#include "test_platform.h"

namespace {

class InputTest : public ComponentTest {
 protected:
  void SetUp() override {
    if (RunningOnWindows()) {
      GTEST_SKIP() << "real keys and clicks reach whatever window is under the pointer, and the Windows suite runs "
                      "its programs side by side on one display (on Linux each such program has one of its own)";
    }
    ComponentTest::SetUp();
  }
  // Puts the pointer over window and gives it the focus: without a window
  // manager the keyboard goes where the pointer is.
  void FocusByClick(wxWindow* window) {
    // Other test programs' frames may sit on top at the same place: bring
    // ours up and give it the keyboard first.
    m_frame->Raise();
    ProcessEvents();
    const wxRect rect = window->GetScreenRect();
    m_sim.MouseMove(rect.x + rect.width / 2, rect.y + rect.height / 2);
    m_released = false;
    window->Bind(wxEVT_LEFT_UP, &InputTest::OnRelease, this);
    m_sim.MouseClick();
    const bool focused = WaitFor([&] { return wxWindow::FindFocus() == window; });
    // The release places the caret: what is typed next must come after it.
    const bool released = WaitFor([this] { return m_released; });
    window->Unbind(wxEVT_LEFT_UP, &InputTest::OnRelease, this);
    ASSERT_TRUE(focused) << "the click never gave the window the focus";
    ASSERT_TRUE(released) << "the mouse button's release never reached the window";
  }
  void OnRelease(wxMouseEvent& event) {
    m_released = true;
    event.Skip();
  }
  void TypeText(const char* text) {
    m_frame->Raise();
    ProcessEvents();
    m_sim.Text(text);
    ProcessEvents();
  }
  void Key(int key, int modifiers = wxMOD_NONE) {
    m_frame->Raise();
    ProcessEvents();
    m_sim.Char(key, modifiers);
    ProcessEvents();
  }

  wxUIActionSimulator m_sim;
  bool m_released = false;
};

TEST_F(InputTest, TypingIntoATextBoxWithAHint) {
  auto text = Make(R"({"label":"Name","type_int":8,"empty_message":"Enter a name"})");
  auto other = Make(R"({"label":"Other","type_int":8})");
  ShowFrame();
  auto* box = Child<PlaceholderTextCtrl>(0);
  int events = 0;
  box->Bind(wxEVT_TEXT, [&](wxCommandEvent& event) {
    ++events;
    event.Skip();
  });
  EXPECT_EQ(box->GetValue(), "Enter a name");
  FocusByClick(box);
  EXPECT_EQ(box->GetValue(), "");
  EXPECT_EQ(box->GetForegroundColour(), *wxBLACK);
  EXPECT_EQ(events, 0);
  TypeText("foo");
  ASSERT_TRUE(WaitFor([&] { return box->GetValue() == "foo"; }));
  EXPECT_EQ(events, 3);
  FocusByClick(Child<PlaceholderTextCtrl>(1));
  EXPECT_EQ(text->GetRawValue(), "foo");
  EXPECT_EQ(box->GetForegroundColour(), *wxBLACK);

  FocusByClick(box);
  Key('a', wxMOD_CONTROL);  // select all
  Key(WXK_BACK);
  ASSERT_TRUE(WaitFor([&] { return box->GetValue().empty(); }));
  FocusByClick(Child<PlaceholderTextCtrl>(1));
  EXPECT_EQ(box->GetValue(), "Enter a name");
  EXPECT_TRUE(box->GetForegroundColour() == PlaceholderColour);
  EXPECT_EQ(text->GetRawValue(), "");
}

TEST_F(InputTest, PickerFieldTakesAtMost512TypedOrPastedCharacters) {
  auto file = Make(R"({"label":"In","type_int":3})");
  auto other = Make(R"({"label":"Other","type_int":8})");
  ShowFrame();
  auto* picker = Child<CustomFileDirPickerCtrlBase>(0);
  PlaceholderTextCtrl* field = picker->GetPlaceholderCtrl();
  const wxString almost(510, 'a');
  field->SetRealValue(almost);
  FocusByClick(field);
  field->SetInsertionPointEnd();
  TypeText("bcd");
  ASSERT_TRUE(WaitFor([&] { return field->GetValue().length() >= 512; }));
  ProcessEvents();
  EXPECT_EQ(file->GetRawValue().length(), 512u);
  EXPECT_EQ(file->GetRawValue().Right(4), "aabc");
  EXPECT_EQ(picker->GetPickerWidget()->GetPath(), file->GetRawValue());

  // Paste takes only what fits.
  field->SetRealValue(wxString(508, 'a'));
  field->SetInsertionPointEnd();
  ASSERT_TRUE(wxTheClipboard->Open());
  wxTheClipboard->SetData(new wxTextDataObject("123456"));
  wxTheClipboard->Close();
  Key('v', wxMOD_CONTROL);
  ASSERT_TRUE(WaitFor([&] { return field->GetValue().length() >= 512; }));
  ProcessEvents();
  EXPECT_EQ(file->GetRawValue(), wxString(508, 'a') + "1234");
  // With room enough the paste goes in whole.
  field->SetRealValue("/x/");
  field->SetInsertionPointEnd();
  Key('v', wxMOD_CONTROL);
  ASSERT_TRUE(WaitFor([&] { return field->GetValue() == "/x/123456"; }));
  EXPECT_EQ(picker->GetPickerWidget()->GetPath(), "/x/123456");
}

TEST_F(InputTest, NumberFieldTakesTypedTextWhenLeftAndStepsByKeyAndButton) {
  auto number = Make(R"({"label":"N","type_int":10,"min":-10,"max":20,"inc":0.5,"default":1})");
  auto other = Make(R"({"label":"Other","type_int":8})");
  ShowFrame();
  auto* field = Child<NumberField>(0);
  FocusByClick(field->GetText());
  Key('a', wxMOD_CONTROL);
  TypeText("12.34");
  ASSERT_TRUE(WaitFor([&] { return field->GetTextValue() == "12.34"; }));
  EXPECT_EQ(field->GetValue(), 1);
  FocusByClick(Child<PlaceholderTextCtrl>(0));
  EXPECT_EQ(number->GetRawValue(), "12.3");
  EXPECT_EQ(field->GetValue(), 12.3);

  FocusByClick(field->GetText());
  Key(WXK_UP);
  ASSERT_TRUE(WaitFor([&] { return field->GetTextValue() == "12.8"; }));
  Key(WXK_PAGEUP);
  ASSERT_TRUE(WaitFor([&] { return field->GetTextValue() == "17.8"; }));
  Key(WXK_PAGEUP);
  ASSERT_TRUE(WaitFor([&] { return field->GetTextValue() == "20.0"; }));

  // The step buttons, clicked; the button's own position stays put, so it
  // never runs out of positions. Ports
  // stack them (up above down) or put them side by side (down left of up).
  const wxRect button = field->GetButton()->GetScreenRect();
  const bool side_by_side = button.width > button.height;
  const wxPoint down = side_by_side ? wxPoint(button.x + button.width / 4, button.y + button.height / 2)
                                    : wxPoint(button.x + button.width / 2, button.y + button.height * 3 / 4);
  const wxPoint up = side_by_side ? wxPoint(button.x + button.width * 3 / 4, button.y + button.height / 2)
                                  : wxPoint(button.x + button.width / 2, button.y + button.height / 4);
  m_sim.MouseMove(down);
  for (int i = 0; i < 3; ++i) {
    m_sim.MouseClick();
    ProcessEvents();
  }
  ASSERT_TRUE(WaitFor([&] { return field->GetTextValue() == "18.5"; })) << field->GetTextValue();
  EXPECT_EQ(field->GetButton()->GetValue(), 0);
  m_sim.MouseMove(up);
  m_sim.MouseClick();
  ASSERT_TRUE(WaitFor([&] { return field->GetTextValue() == "19.0"; })) << field->GetTextValue();
}

}  // namespace
