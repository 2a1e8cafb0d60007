// Drop-down choices and check boxes: what they select, yield, restore and store.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/tooltip.h>

#include "component_fixture.h"

namespace {

using ChoiceTest = ComponentTest;
using CheckTest = ComponentTest;

// The extra text goes in right after the items, so it has to bring its own leading comma, as in
// ,"default":1.
std::string ChoiceJson(const std::string& items, const std::string& extra = "") {
  return R"({"label":"Pick","id":"p","type_int":5,"items":)" + items + extra + "}";
}

// The three entries cover the three ways to get a value: A has none, B has one, and C has one that
// is empty.
const char* kThree = R"([{"label":"A"},{"label":"B","value":"-b"},{"label":"C","value":""}])";
const char* kFour = R"([{"label":"A"},{"label":"B"},{"label":"C"},{"label":"D"}])";

// The default is taken as an unsigned 32-bit number, and its remainder by the item count is
// selected. With three items, 5 gives 2. A default of -1 becomes 4294967295, which leaves 0 with
// three items but 3 with four; -2147483648 becomes 2147483648, which leaves 0 with four.
TEST_F(ChoiceTest, DefaultWrapsThroughUnsigned32Bits) {
  struct Case {
    const char* items;
    const char* extra;
    int selected;
  } cases[] = {
      {kThree, "", 0},
      {kThree, R"(,"default":1)", 1},
      {kThree, R"(,"default":5)", 2},
      {kThree, R"(,"default":-1)", 0},
      {kFour, R"(,"default":-1)", 3},
      {kFour, R"(,"default":-2147483648)", 0},
      // Not an integer: some entry is selected all the same.
      {kThree, R"(,"default":"2")", 0},
      {kThree, R"(,"default":1.5)", 0},
  };
  for (const Case& c : cases) {
    auto component = Make(ChoiceJson(c.items, c.extra));
    auto* choice = Child<wxChoice>(0);
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->GetSelection(), c.selected) << c.items << c.extra;
    // The control outlives its component, so it is destroyed here as well; otherwise
    // Child<wxChoice>(0) would find this round's control again in the next one.
    component.reset();
    choice->Destroy();
  }
}

TEST_F(ChoiceTest, YieldsTheValueOrTheLabelOfThePickedItem) {
  auto component = Make(ChoiceJson(kThree, R"(,"tooltip":"tip")"));
  auto* choice = Child<wxChoice>(0);
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->GetName(), "choice");
  ASSERT_EQ(choice->GetCount(), 3u);
  EXPECT_EQ(choice->GetString(1), "B");
  ASSERT_NE(choice->GetToolTip(), nullptr);
  EXPECT_EQ(choice->GetToolTip()->GetTip(), "tip");
  // A falls back to its label, while C yields its empty value as given: a value that is present
  // counts even when it is empty.
  const char* expected[] = {"A", "-b", ""};
  for (int i = 0; i < 3; ++i) {
    choice->SetSelection(i);
    EXPECT_EQ(component->GetRawValue(), expected[i]);
  }
  // Item 0 of the sizer is the label, so the drop-down is item 1.
  EXPECT_EQ(m_sizer->GetItem(size_t{1})->GetFlag(), static_cast<int>(wxFIXED_MINSIZE) | wxBOTTOM);
}

TEST_F(ChoiceTest, TwoItemsWithOneLabelStayApart) {
  auto component = Make(ChoiceJson(R"([{"label":"Same","value":"1"},{"label":"Same","value":"2"}])"));
  auto* choice = Child<wxChoice>(0);
  ASSERT_EQ(choice->GetCount(), 2u);
  // The value has to follow the picked position. A lookup by label would stop at the first "Same"
  // and yield "1".
  choice->SetSelection(1);
  EXPECT_EQ(component->GetRawValue(), "2");
}

// The default of 1 shows whether a saved value was refused. Unlike a default, a saved index is not
// wrapped: 3 is out of range for three items and changes nothing. 4294967296 must be refused as
// well, since cutting it to 32 bits would turn it into a valid 0.
TEST_F(ChoiceTest, RestoresOnlyAnIntInRangeAndStoresTheIndex) {
  struct Case {
    const char* config;
    int selected;
  } cases[] = {
      {R"({"p":2})", 2},   {R"({"p":3})", 1},          {R"({"p":-1})", 1},    {R"({"p":1.5})", 1},
      {R"({"p":"0"})", 1}, {R"({"p":4294967296})", 1}, {R"({"other":0})", 1},
  };
  for (const Case& c : cases) {
    auto component = Make(ChoiceJson(kThree, R"(,"default":1)"));
    auto* choice = Child<wxChoice>(0);
    Restore(*component, c.config);
    EXPECT_EQ(choice->GetSelection(), c.selected) << c.config;
    component.reset();
    choice->Destroy();
  }
  auto component = Make(ChoiceJson(kThree));
  Child<wxChoice>(0)->SetSelection(1);
  // The old "p" is removed and the new one appended, so it ends up behind "q".
  EXPECT_EQ(Store(*component, R"({"p":0,"q":true})"), R"({"q":true,"p":1})");
}

// With no items there is no count to wrap the default by, so nothing is selected. Storing then
// leaves the config alone: a saved 2 stays, and an empty config gets no member.
TEST_F(ChoiceTest, EmptyItemsBuildYieldNothingAndKeepTheSavedIndex) {
  auto component = Make(ChoiceJson("[]", R"(,"default":-1)"));
  auto* choice = Child<wxChoice>(0);
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->GetCount(), 0u);
  EXPECT_EQ(choice->GetSelection(), wxNOT_FOUND);
  Restore(*component, R"({"p":0})");
  EXPECT_EQ(component->GetRawValue(), "");
  EXPECT_EQ(Store(*component, R"({"p":2})"), R"({"p":2})");
  EXPECT_EQ(Store(*component), R"({})");
}

// The two boxes differ in having a value: the first yields "--verbose" when checked, the second
// falls back to its label. An unchecked box yields an empty string.
TEST_F(CheckTest, SingleBoxYieldsItsValueWhileChecked) {
  auto with_value = Make(R"({"label":"Verbose","type_int":6,"value":"--verbose","tooltip":"t"})");
  auto without = Make(R"({"label":"Quiet","type_int":6,"default":true})");
  auto* first = Child<wxCheckBox>(0);
  auto* second = Child<wxCheckBox>(1);
  ASSERT_NE(second, nullptr);
  // A check box is its own label: nothing else on the panel.
  EXPECT_EQ(ChildCount(), 2u);
  EXPECT_EQ(first->GetLabel(), "Verbose");
  EXPECT_EQ(first->GetName(), "check");
  ASSERT_NE(first->GetToolTip(), nullptr);
  EXPECT_EQ(second->GetToolTip(), nullptr);
  EXPECT_EQ(m_sizer->GetItem(size_t{0})->GetBorder(), 13);
  EXPECT_EQ(m_sizer->GetItem(size_t{0})->GetFlag(), static_cast<int>(wxFIXED_MINSIZE) | wxBOTTOM);

  EXPECT_FALSE(first->GetValue());
  EXPECT_EQ(with_value->GetRawValue(), "");
  first->SetValue(true);
  EXPECT_EQ(with_value->GetRawValue(), "--verbose");
  EXPECT_TRUE(second->GetValue());
  EXPECT_EQ(without->GetRawValue(), "Quiet");
}

// The box starts checked, so only a saved false can show a change; a string, a number, null or a
// missing member must leave it checked.
TEST_F(CheckTest, SingleBoxRestoresOnlyABoolean) {
  struct Case {
    const char* config;
    bool checked;
  } cases[] = {
      {R"({"c":false})", false}, {R"({"c":"true"})", true}, {R"({"c":1})", true},
      {R"({"c":null})", true},   {R"({})", true},
  };
  for (const Case& c : cases) {
    auto component = Make(R"({"label":"x","id":"c","type_int":6,"default":true})");
    auto* box = Child<wxCheckBox>(0);
    Restore(*component, c.config);
    EXPECT_EQ(box->GetValue(), c.checked) << c.config;
    // Whatever the old member held, a boolean is written. Removing "c" leaves "d" in front, and
    // the new "c" goes to the end.
    EXPECT_EQ(Store(*component, R"({"c":0,"d":1})"),
              std::string(R"({"d":1,"c":)") + (c.checked ? "true" : "false") + "}");
    component.reset();
    box->Destroy();
  }
}

// Only Y starts checked: X has no default and Z has a false one, and both mean unchecked.
const char* kXyz =
    R"({"label":"Flags","id":"f","type_int":7,"tooltip":"group","items":[
        {"label":"X","value":"-x","tooltip":"ex"},{"label":"Y","value":"-y","default":true},
        {"label":"Z","value":"-z","default":false}]})";

TEST_F(CheckTest, ArrayJoinsCheckedValuesWithoutSeparator) {
  auto component = Make(kXyz);
  // Label, then the three boxes.
  ASSERT_EQ(m_sizer->GetItemCount(), 4u);
  // The boxes of a group keep the narrow gap of 3 between them; the last one gets the wide gap of
  // 13 that sets the group apart from what follows.
  EXPECT_EQ(m_sizer->GetItem(size_t{1})->GetBorder(), 3);
  EXPECT_EQ(m_sizer->GetItem(size_t{2})->GetBorder(), 3);
  EXPECT_EQ(m_sizer->GetItem(size_t{3})->GetBorder(), 13);
  auto* x = Child<wxCheckBox>(0);
  auto* y = Child<wxCheckBox>(1);
  auto* z = Child<wxCheckBox>(2);
  ASSERT_NE(z, nullptr);
  ASSERT_NE(x->GetToolTip(), nullptr);
  EXPECT_EQ(x->GetToolTip()->GetTip(), "ex");
  EXPECT_EQ(y->GetToolTip(), nullptr);
  EXPECT_FALSE(x->GetValue());
  EXPECT_TRUE(y->GetValue());
  EXPECT_FALSE(z->GetValue());
  EXPECT_EQ(component->GetRawValue(), "-y");
  x->SetValue(true);
  y->SetValue(false);
  z->SetValue(true);
  // The values are joined in the order of the boxes, here "-x" and "-z". Nothing is put between
  // them, so a space that the command needs has to be part of a value.
  EXPECT_EQ(component->GetRawValue(), "-x-z");
  x->SetValue(false);
  z->SetValue(false);
  EXPECT_EQ(component->GetRawValue(), "");
}

TEST_F(CheckTest, ArrayItemWithoutValueGivesItsLabelAndOneItemEndsWide) {
  auto component = Make(R"({"label":"L","type_int":7,"items":[{"label":"only","default":true}]})");
  EXPECT_EQ(component->GetRawValue(), "only");
  EXPECT_EQ(m_sizer->GetItem(size_t{1})->GetBorder(), 13);
}

// Saved elements match boxes by position, and an element that is not a boolean skips only its own
// box: [1,"true",true] leaves X unchecked and Y checked, and checks Z. A fourth element has no box
// and is ignored, and a value that is not an array changes nothing.
TEST_F(CheckTest, ArrayRestoresElementByElement) {
  struct Case {
    const char* config;
    bool x, y, z;
  } cases[] = {
      // Boxes beyond the saved array keep their state (Y starts checked).
      {R"({"f":[true]})", true, true, false},
      {R"({"f":[true,false,true,true]})", true, false, true},
      {R"({"f":[1,"true",true]})", false, false, true},
      {R"({"f":true})", false, true, false},
      {R"({"f":[]})", false, true, false},
  };
  for (const Case& c : cases) {
    auto component = Make(kXyz);
    Restore(*component, c.config);
    EXPECT_EQ(Child<wxCheckBox>(0)->GetValue(), c.x) << c.config;
    EXPECT_EQ(Child<wxCheckBox>(1)->GetValue(), c.y) << c.config;
    EXPECT_EQ(Child<wxCheckBox>(2)->GetValue(), c.z) << c.config;
    // A group leaves a label and three boxes behind, so the panel and the sizer are emptied for
    // the next case, after the component that uses them is gone.
    component.reset();
    m_panel->DestroyChildren();
    m_sizer->Clear();
  }
}

TEST_F(CheckTest, ArrayStoresOneBooleanPerBox) {
  auto component = Make(kXyz);
  Child<wxCheckBox>(2)->SetValue(true);
  // Y is checked by default and Z by hand, so the whole saved array is replaced by three booleans,
  // not just its first element.
  EXPECT_EQ(Store(*component, R"({"f":[false],"g":0})"), R"({"g":0,"f":[false,true,true]})");
  auto empty = Make(R"({"label":"None","id":"e","type_int":7,"items":[]})");
  EXPECT_EQ(empty->GetRawValue(), "");
  // A group without boxes still stores an empty array, whereas a drop-down without items stores
  // nothing.
  EXPECT_EQ(Store(*empty), R"({"e":[]})");
}

}  // namespace
