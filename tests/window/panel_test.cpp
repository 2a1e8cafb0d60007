// Menus, the panel of the current entry, switching entries and the order of
// the stored values.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "definition/json_file.h"
#include "frame_fixture.h"
#include "stdout_capture.h"

namespace {

using Panel = FrameTest;

// RapidJSON keeps members in stored order and allows repeated names, so the result shows the exact
// layout of the object, duplicates included. The order tests below compare that layout. The value
// must be an object, since MemberBegin asserts on other types.
std::vector<std::string> MemberNames(const rapidjson::Value& object) {
  std::vector<std::string> names;
  for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member) {
    names.emplace_back(member->name.GetString());
  }
  return names;
}

// A null menu gives an empty list, so a menu that was not found shows up as a failed comparison
// and not as a crash. The label text comes without mnemonic marks or accelerators.
std::vector<std::pair<int, std::string>> Items(wxMenu* menu) {
  std::vector<std::pair<int, std::string>> items;
  if (!menu) return items;
  for (wxMenuItem* item : menu->GetMenuItems())
    items.emplace_back(item->GetId(), item->GetItemLabelText().utf8_string());
  return items;
}

// Looks at direct children only and keeps their order, which is what lets the tests pick a box by
// its index. The pointers belong to the panel: after an entry has been chosen the panel is
// rebuilt, and the list has to be fetched again.
std::vector<wxCheckBox*> CheckBoxes(wxWindow* panel) {
  std::vector<wxCheckBox*> boxes;
  for (wxWindow* child : panel->GetChildren()) {
    if (auto* box = dynamic_cast<wxCheckBox*>(child)) boxes.push_back(box);
  }
  return boxes;
}

// Both strings are pasted into the JSON as they are, so label must hold no quote or backslash, and
// a non-empty extra must begin with a comma. Entry("Only") gives {"label":"Only","command":"run
// Only","components":[]}.
std::string Entry(const std::string& label, const std::string& extra = "") {
  return R"({"label":")" + label + R"(","command":"run )" + label + R"(","components":[])" + extra + "}";
}

// The menu table in the next test writes its ids as plain numbers and depends on this base.
TEST(PanelIds, MenuIdsStartAt6000) { EXPECT_EQ(MENU_ID_BASE, 6000); }

// Help ids continue after the ids of all entries: three entries take 6000 to 6002, so "Site" gets
// 6003. A single entry is left out of the menu but still takes 6000, which is why its help starts
// at 6001. An empty help array gives no Help menu at all.
TEST_F(Panel, MenusListEntriesThenQuitAndHelpAfterTheEntries) {
  using Items_ = std::vector<std::pair<int, std::string>>;
  const std::string help = R"("help":[{"type":"url","label":"Site","url":"example.org"},)"
                           R"({"type":"url","label":"Docs","url":"example.org/docs"}])";
  const struct {
    const char* name;
    std::string definition;
    Items_ menu;
    Items_ help;
    bool has_help;
  } cases[] = {
      {"one entry", "{\"gui\":[" + Entry("Only") + "]}", {{wxID_EXIT, "Quit"}}, {}, false},
      {"three entries and help",
       "{\"gui\":[" + Entry("First") + "," + Entry("Second") + "," + Entry("Third") + "]," + help + "}",
       {{6000, "First"}, {6001, "Second"}, {6002, "Third"}, {wxID_EXIT, "Quit"}},
       {{6003, "Site"}, {6004, "Docs"}},
       true},
      {"one entry and help",
       "{\"gui\":[" + Entry("Only") + "]," + help + "}",
       {{wxID_EXIT, "Quit"}},
       {{6001, "Site"}, {6002, "Docs"}},
       true},
      {"empty help", "{\"gui\":[" + Entry("Only") + "],\"help\":[]}", {{wxID_EXIT, "Quit"}}, {}, false},
  };
  for (const auto& c : cases) {
    MainFrame* frame = MakeFrame(c.definition);
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetMenuCount(), c.has_help ? 2u : 1u) << c.name;
    EXPECT_EQ(bar->GetMenuLabelText(0), "Menu") << c.name;
    EXPECT_EQ(Items(bar->GetMenu(0)), c.menu) << c.name;
    if (c.has_help) {
      EXPECT_EQ(bar->GetMenuLabelText(1), "Help") << c.name;
      EXPECT_EQ(Items(bar->GetMenu(1)), c.help) << c.name;
    }
    frame->Destroy();
  }
}

TEST_F(Panel, AnEntryWithoutComponentsHasOnlyTheRunButtonWithinItsBorders) {
  MainFrame* frame = nullptr;
  const std::string text =
      Captured([&] { frame = MakeFrame(R"({"gui":[{"label":"Bare","command":"echo %%","components":[]}]})"); });
  // The doubled percent sign in the definition is an escape: "echo %%" is logged as "echo %".
  EXPECT_EQ(LinesWith(text, "[UpdatePanel]"),
            (std::vector<std::string>{"[UpdatePanel] Lable: Bare", "[UpdatePanel] Command: echo %"}));
  EXPECT_EQ(frame->GetTitle(), "Velmora");

  wxPanel* panel = frame->Panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetParent(), frame);
  EXPECT_EQ(panel->GetName(), "panel");
  ASSERT_EQ(panel->GetChildren().GetCount(), 1u);
  wxButton* button = frame->RunButton();
  EXPECT_EQ(panel->GetChildren().GetFirst()->GetData(), button);
  EXPECT_EQ(button->GetId(), wxID_EXECUTE);
  EXPECT_EQ(button->GetName(), "button");
  EXPECT_EQ(button->GetLabel(), "Run");

  wxSizer* outer = panel->GetSizer();
  ASSERT_NE(outer, nullptr);
  ASSERT_EQ(outer->GetItemCount(), 1u);
  // A bare 0 would also convert to a null window or sizer pointer and make the GetItem overloads
  // ambiguous.
  wxSizerItem* inner_item = outer->GetItem(static_cast<size_t>(0));
  EXPECT_EQ(inner_item->GetFlag(), wxALL);
  EXPECT_EQ(inner_item->GetBorder(), 15);
  EXPECT_EQ(inner_item->GetProportion(), 0);
  wxSizer* inner = inner_item->GetSizer();
  ASSERT_NE(inner, nullptr);
  // The content (the button) can only widen the minimum of 200 x 25.
  const wxSize button_size = button->GetMinSize();
  EXPECT_EQ(inner->GetMinSize(), wxSize(std::max(200, button_size.x), std::max(25, button_size.y)));
  EXPECT_LT(button_size.x, 200) << "the fixture no longer shows the minimum width";
  wxSizerItem* button_item = inner->GetItem(button);
  ASSERT_NE(button_item, nullptr);
  // The two flags come from different enums, so one is cast to int before they are combined.
  EXPECT_EQ(button_item->GetFlag(), static_cast<int>(wxFIXED_MINSIZE) | wxALIGN_CENTER_HORIZONTAL);
  EXPECT_EQ(button_item->GetBorder(), 0);

  // The border counts on both sides: 200 + 2 * 15 = 230 wide and 25 + 2 * 15 = 55 high.
  const wxSize size = panel->GetClientSize();
  EXPECT_GE(size.x, 230);
  EXPECT_GE(size.y, 55);
  EXPECT_GE(frame->GetClientSize().x, size.x) << "the frame is fitted around the panel";
}

// An empty text differs from an absent one: without "button" the label is "Run", while an empty
// string leaves the stock label of wxID_EXECUTE. That label may carry a mnemonic mark, which is
// stripped before comparing.
TEST_F(Panel, AnEmptyButtonTextShowsTheStockLabel) {
  MainFrame* frame = MakeFrame(R"({"gui":[{"label":"A","button":"","command":"a","components":[]}]})");
  EXPECT_EQ(wxStripMenuCodes(frame->RunButton()->GetLabel()), "Execute");
}

// The expected orders fit a store that removes the old member by moving the last one into its
// place and then appends the new one, for a, b, c and then _mode. From a b c _mode, storing a
// gives _mode b c a, b gives _mode a c b, c gives _mode a b c, and _mode gives c a b _mode. The
// fourth store is back at the first order.
TEST_F(Panel, StoringValuesFollowsTheMemberOrderRule) {
  // Choosing the entry already shown stores the values and rebuilds it: one
  // store per choice, as a run would do.
  const std::string checks = R"([{"type":"check","label":"A","id":"a"},{"type":"check","label":"B","id":"b"},)"
                             R"({"type":"check","label":"C","id":"c"}])";
  MainFrame* frame = MakeFrame(R"({"gui":[{"label":"One","command":"x %a% %b% %c%","components":)" + checks +
                               R"(},{"label":"Two","command":"y","components":[]}]})");
  const std::vector<std::vector<std::string>> orders = {
      {"a", "b", "c", "_mode"}, {"c", "a", "b", "_mode"}, {"b", "c", "a", "_mode"}, {"a", "b", "c", "_mode"}};
  wxMenu* menu = MenuNamed(frame, "Menu");
  // Only B is ticked, so a value restored to the wrong box would show in the checks of boxes 0 and
  // 1.
  CheckBoxes(frame->Panel())[1]->SetValue(true);
  for (const std::vector<std::string>& order : orders) {
    Choose(menu, MENU_ID_BASE);
    ProcessEvents();
    EXPECT_EQ(MemberNames(frame->Config()), order);
    const std::vector<wxCheckBox*> boxes = CheckBoxes(frame->Panel());
    ASSERT_EQ(boxes.size(), 3u) << "the old panel is gone";
    EXPECT_FALSE(boxes[0]->GetValue());
    EXPECT_TRUE(boxes[1]->GetValue()) << "the value survives the rebuild";
  }
  EXPECT_FALSE(FileExists(m_dir / "gui_config.json")) << "switching never writes the file";
}

// The same rule with a foreign member and a new one, starting from x a _mode b. Storing a gives x
// b _mode a, and b gives x a _mode b. The absent c is simply appended, and storing _mode moves the
// last member, c, into its place: x a c b _mode.
TEST_F(Panel, MembersOfOtherEntriesTakePartInTheMoves) {
  MainFrame* frame = MakeFrame(
      R"({"gui":[{"label":"One","command":"x %a% %b% %c%","components":[{"type":"check","label":"A","id":"a"},)"
      R"({"type":"static_text","label":"note"},{"type":"check","label":"B","id":"b"},)"
      R"({"type":"check","label":"C","id":"c"}]},{"label":"Two","command":"y","components":[]}]})",
      R"({"x":1,"a":true,"_mode":0,"b":false})");
  Choose(MenuNamed(frame, "Menu"), MENU_ID_BASE);
  EXPECT_EQ(MemberNames(frame->Config()), (std::vector<std::string>{"x", "a", "c", "b", "_mode"}));
  EXPECT_EQ(frame->Config()["x"].GetInt(), 1) << "unrelated members keep their values";
}

// Only the first "a" is removed, and the new value goes to the end. The string therefore moves to
// the front and keeps its value, followed by the new false and _mode.
TEST_F(Panel, StoringReplacesTheFirstOfTwoMembersOfOneName) {
  MainFrame* frame =
      MakeFrame(R"({"gui":[{"label":"One","command":"x %a%","components":[{"type":"check","label":"A","id":"a"}]},)"
                R"({"label":"Two","command":"y","components":[]}]})",
                R"({"a":true,"a":"second"})");
  EXPECT_TRUE(CheckBoxes(frame->Panel())[0]->GetValue()) << "the first member is the one restored";
  CheckBoxes(frame->Panel())[0]->SetValue(false);
  Choose(MenuNamed(frame, "Menu"), MENU_ID_BASE);
  EXPECT_EQ(JsonToString(frame->Config()), R"({"a":"second","a":false,"_mode":0})");
}

// The shared id sits at index 0 in the first entry and at index 1 in the second, so a value
// carried over by position would tick the wrong box. The second entry sets neither window_name nor
// button, so both must fall back to their defaults and not keep the first entry's texts.
TEST_F(Panel, SwitchingEntriesCarriesValuesOfTheSameIdAndRetitles) {
  MainFrame* frame =
      MakeFrame(R"({"gui":[{"label":"First","window_name":"First window","button":"Go","command":"a %v%",)"
                R"("components":[{"type":"check","label":"Verbose","id":"v"}]},)"
                R"({"label":"Second","command":"b %v% %w%","components":[{"type":"check","label":"W","id":"w"},)"
                R"({"type":"check","label":"Verbose too","id":"v"}]}]})");
  EXPECT_EQ(frame->GetTitle(), "First window");
  EXPECT_EQ(frame->RunButton()->GetLabel(), "Go");
  CheckBoxes(frame->Panel())[0]->SetValue(true);
  // Kept for its address alone. The switch removes this panel, so the pointer must not be
  // dereferenced afterwards.
  wxPanel* old_panel = frame->Panel();

  const std::string text = Captured([&] {
    Choose(MenuNamed(frame, "Menu"), MENU_ID_BASE + 1);
    ProcessEvents();
  });
  EXPECT_EQ(frame->Mode(), 1);
  EXPECT_EQ(frame->Config()["_mode"].GetInt(), 1);
  EXPECT_EQ(frame->GetTitle(), "Velmora");
  EXPECT_EQ(frame->RunButton()->GetLabel(), "Run");
  EXPECT_NE(frame->Panel(), old_panel);
  EXPECT_EQ(frame->GetChildren().GetCount(), 1u) << "only the new panel is left";
  const std::vector<wxCheckBox*> boxes = CheckBoxes(frame->Panel());
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_FALSE(boxes[0]->GetValue());
  EXPECT_TRUE(boxes[1]->GetValue()) << "same id, same value, before anything is saved";
  // A ticked check without a "value" contributes its label, and the unticked W contributes
  // nothing, which leaves the space before %w% at the end.
  EXPECT_EQ(frame->ComposeCommand(), "b Verbose too ");
  EXPECT_EQ(LinesWith(text, "[UpdatePanel] Lable: "), std::vector<std::string>{"[UpdatePanel] Lable: Second"});
}

// The switch to the second entry changes the values in memory first, so there is something unsaved
// when the window ends.
TEST_F(Panel, QuitAndTheCloseBoxEndTheWindowWithoutSaving) {
  for (const bool use_quit : {true, false}) {
    MainFrame* frame = MakeFrame("{\"gui\":[" + Entry("A") + "," + Entry("B") + "]}");
    Choose(MenuNamed(frame, "Menu"), MENU_ID_BASE + 1);
    if (use_quit) {
      Choose(MenuNamed(frame, "Menu"), wxID_EXIT);
    } else {
      // Close(false) does not force the close, so a handler would be free to veto it.
      EXPECT_TRUE(frame->Close(false)) << "the close is never vetoed";
    }
    // A top-level window is deleted later, from the event loop, so the test waits for it to leave
    // the list. The search compares addresses and does not touch the frame.
    EXPECT_TRUE(WaitFor([&] { return wxTopLevelWindows.IndexOf(frame) == wxNOT_FOUND; }));
    EXPECT_FALSE(FileExists(m_dir / "gui_config.json"));
  }
}

}  // namespace
