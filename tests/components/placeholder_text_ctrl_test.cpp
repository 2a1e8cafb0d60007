// The placeholder text box: its two display states, the focus rules, the
// input limit, and that only the user's edits send wxEVT_TEXT.
#include <gtest/gtest.h>

#include "component_fixture.h"
#include "components/placeholder_text_ctrl.h"

namespace {

// The tests never rely on real keyboard focus. The helpers build focus and key events by hand and
// hand them to the box's own event handler, which runs them before the call returns, so each check
// can follow directly. The foreground colour is how they tell the hint state from the value state.
class PlaceholderTest : public ComponentTest {
 protected:
  // The box is a child of m_panel, which destroys it, so the tests keep plain pointers and delete
  // nothing.
  PlaceholderTextCtrl* MakeBox(const wxString& value, const wxString& placeholder) {
    return new PlaceholderTextCtrl(m_panel, wxID_ANY, value, placeholder);
  }
  // Returns whether the box let the event go on to the default handling.
  static bool SendFocus(PlaceholderTextCtrl* box, wxEventType type) {
    wxFocusEvent event(type, box->GetId());
    event.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(event);
    return event.GetSkipped();
  }
  // The result tells whether the box let the key through, not whether the text changed. False
  // means the box handled the key and stopped it there.
  static bool SendChar(PlaceholderTextCtrl* box, wxChar ch, int modifiers = wxMOD_NONE) {
    wxKeyEvent event(wxEVT_CHAR);
    // Both key fields are filled, so the handler sees the same key whether it reads the Unicode
    // character or the key code.
    event.m_uniChar = ch;
    event.m_keyCode = ch;
    // Only wxMOD_CONTROL is carried over to the event; other modifier bits passed in have no
    // effect.
    event.SetControlDown((modifiers & wxMOD_CONTROL) != 0);
    event.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(event);
    return event.GetSkipped();
  }
  static bool Grey(const PlaceholderTextCtrl* box) { return box->GetForegroundColour() == PlaceholderColour; }
  static bool Black(const PlaceholderTextCtrl* box) { return box->GetForegroundColour() == *wxBLACK; }
};

TEST_F(PlaceholderTest, ColourIsOpaqueGrey) { EXPECT_EQ(PlaceholderColour, wxColour(150, 150, 150, 255)); }

TEST_F(PlaceholderTest, ShowsTheHintOnlyWithoutAValue) {
  // An empty hint leaves the box empty and black, not grey. A value equal to the hint ("x" with
  // "x") is still a value and stays black.
  struct Case {
    const char* value;
    const char* placeholder;
    const char* shown;
    bool grey;
  } cases[] = {
      {"", "Enter a name", "Enter a name", true},
      {"", "", "", false},
      {"abc", "x", "abc", false},
      {"x", "x", "x", false},
  };
  for (const Case& c : cases) {
    PlaceholderTextCtrl* box = MakeBox(c.value, c.placeholder);
    EXPECT_EQ(box->GetValue(), c.shown) << c.value << "/" << c.placeholder;
    EXPECT_EQ(Grey(box), c.grey) << c.value << "/" << c.placeholder;
    // Checked apart from Grey because "not grey" alone would also accept a third colour.
    EXPECT_EQ(Black(box), !c.grey);
    EXPECT_EQ(box->GetRealValue(), c.value);
  }
}

TEST_F(PlaceholderTest, FocusClearsTheHintAndLeavingPutsItBack) {
  PlaceholderTextCtrl* box = MakeBox("", "Enter a name");
  EXPECT_TRUE(SendFocus(box, wxEVT_SET_FOCUS));
  EXPECT_EQ(box->GetValue(), "");
  EXPECT_TRUE(Black(box));
  EXPECT_EQ(box->GetRealValue(), "");
  // The focus event has already turned the box black, so this text counts as a value and survives
  // the loss of focus.
  box->SetValue("foo");
  EXPECT_TRUE(SendFocus(box, wxEVT_KILL_FOCUS));
  EXPECT_EQ(box->GetValue(), "foo");
  EXPECT_TRUE(Black(box));
  EXPECT_EQ(box->GetRealValue(), "foo");

  SendFocus(box, wxEVT_SET_FOCUS);
  // Emptying the box does not bring the hint back by itself; the test expects it once the focus
  // has gone.
  box->SetValue("");
  SendFocus(box, wxEVT_KILL_FOCUS);
  EXPECT_EQ(box->GetValue(), "Enter a name");
  EXPECT_TRUE(Grey(box));
  EXPECT_EQ(box->GetRealValue(), "");
  // Leaving again while the hint shows never takes the hint as a value.
  SendFocus(box, wxEVT_KILL_FOCUS);
  EXPECT_EQ(box->GetRealValue(), "");

  // The state follows the colour, not the text: typing the hint is a value.
  SendFocus(box, wxEVT_SET_FOCUS);
  box->SetValue("Enter a name");
  SendFocus(box, wxEVT_KILL_FOCUS);
  EXPECT_TRUE(Black(box));
  EXPECT_EQ(box->GetRealValue(), "Enter a name");
}

// With the hint "ab", gaining focus drops that prefix and keeps the rest: "abcd" becomes "cd".
// Grey text that does not start with the whole hint, such as "xyz" or the shorter "a", is dropped
// altogether.
TEST_F(PlaceholderTest, FocusKeepsWhatWasAddedToTheHint) {
  struct Case {
    const char* grey_text;
    const char* value;
  } cases[] = {
      {"abcd", "cd"},                            // something completed after the hint
      {"xyz", ""},    {"ab", ""}, {"Abcd", ""},  // compared case-sensitively
      {"a", ""},
  };
  for (const Case& c : cases) {
    PlaceholderTextCtrl* box = MakeBox("", "ab");
    // ChangeValue replaces the text while the box stays grey, which is the starting point these
    // cases need. The assertion below stops the test if that no longer holds.
    box->ChangeValue(c.grey_text);
    ASSERT_TRUE(Grey(box));
    SendFocus(box, wxEVT_SET_FOCUS);
    EXPECT_EQ(box->GetValue(), c.value) << c.grey_text;
    EXPECT_TRUE(Black(box));
    EXPECT_EQ(box->GetRealValue(), c.value) << c.grey_text;
  }
}

TEST_F(PlaceholderTest, SetRealValueDecidesTheStateWhateverTheFocus) {
  PlaceholderTextCtrl* box = MakeBox("start", "hint");
  SendFocus(box, wxEVT_SET_FOCUS);
  // The box has just received the focus event, yet an empty value still shows the hint at once
  // instead of waiting for the focus to leave.
  box->SetRealValue("");
  EXPECT_EQ(box->GetValue(), "hint");
  EXPECT_TRUE(Grey(box));
  EXPECT_EQ(box->GetRealValue(), "");
  box->SetRealValue("/data/in.txt");
  EXPECT_EQ(box->GetValue(), "/data/in.txt");
  EXPECT_TRUE(Black(box));
  EXPECT_EQ(box->GetRealValue(), "/data/in.txt");
  // Edits not yet taken over count at once.
  box->SetValue("/data/other.txt");
  EXPECT_EQ(box->GetRealValue(), "/data/other.txt");
}

TEST_F(PlaceholderTest, OnlyUserEditsSendTextEvents) {
  int events = 0;
  // wxEVT_TEXT is a command event and travels up to the parent, so one handler on the panel counts
  // for both boxes. It is bound before they are made so that events sent during construction would
  // be counted too.
  m_panel->Bind(wxEVT_TEXT, [&](wxCommandEvent&) { ++events; });
  PlaceholderTextCtrl* box = MakeBox("", "hint");
  PlaceholderTextCtrl* filled = MakeBox("value", "hint");
  box->SetRealValue("a");
  box->SetRealValue("");
  SendFocus(box, wxEVT_SET_FOCUS);
  SendFocus(box, wxEVT_KILL_FOCUS);
  SendFocus(filled, wxEVT_SET_FOCUS);
  SendFocus(filled, wxEVT_KILL_FOCUS);
  EXPECT_EQ(events, 0);
  SendFocus(box, wxEVT_SET_FOCUS);
  // Stands in for typing. The check asks for at least one event, since the number sent for one
  // write is not what matters here.
  box->WriteText("typed");
  EXPECT_GE(events, 1);
}

TEST_F(PlaceholderTest, InputLimitStopsTypingButNotTheProgram) {
  PlaceholderTextCtrl* box = MakeBox("", "");
  box->SetMaxLength(5);
  const wxString long_text(600, 'p');
  // 600 characters against a limit of 5: a value set by the program is neither cut nor refused.
  box->SetRealValue(long_text);
  EXPECT_EQ(box->GetRealValue(), long_text);
  box->ChangeValue("abcde");
  box->SetInsertionPointEnd();
  EXPECT_FALSE(SendChar(box, 'f'));  // full: swallowed
  // Keys that add no character must pass even in a full box, or the user could not delete anything
  // or use shortcuts.
  EXPECT_TRUE(SendChar(box, WXK_BACK));
  EXPECT_TRUE(SendChar(box, 'v', wxMOD_CONTROL));
  // Two of the five characters are selected, so typing one leaves 5 - 2 + 1 = 4, which is within
  // the limit.
  box->SetSelection(0, 2);
  EXPECT_TRUE(SendChar(box, 'f'));  // replaces the selection
  // Four characters leave room for exactly one more, the last key that is let through.
  box->ChangeValue("abcd");
  box->SetInsertionPointEnd();
  EXPECT_TRUE(SendChar(box, 'e'));
  // Zero lifts the limit: the same "abcde" that blocked an "f" above now lets it pass.
  box->SetMaxLength(0);
  box->ChangeValue("abcde");
  EXPECT_TRUE(SendChar(box, 'f'));
}

}  // namespace
