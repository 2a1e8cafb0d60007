// The base: ids, the add-quotes flag, the factory, static texts, disabled
// components and the string writer's member order.
#include <stdexcept>

#include <gtest/gtest.h>
#include <wx/stattext.h>
#include <wx/tooltip.h>

#include "component_fixture.h"
#include "components/labelled_component.h"
#include "definition/json_file.h"
#include "expect_throw.h"

namespace {

using ComponentBaseTest = ComponentTest;

// The id is the name under which a value is saved, so the made numbers must stay as they are:
// another way of making them would no longer find values saved earlier. An empty label gets an id
// too, and a given id is used unchanged, without the underscore.
TEST_F(ComponentBaseTest, IdIsGivenOrMadeFromTheLabelBytes) {
  struct Case {
    const char* json;
    const char* id;
  } cases[] = {
      {R"({"label":"abc"})", "_16654208175385433931"},
      {R"({"label":""})", "_14695981039346656037"},
      {R"({"label":"a"})", "_12638187200555641996"},
      {R"({"label":"Input","id":"out"})", "out"},
      // The made id counts the label only up to a NUL, like the shown text.
      {R"({"label":"abc\u0000def"})", "_16654208175385433931"},
      // UTF-8 bytes are hashed as they are stored: é is 0xC3 0xA9.
      {R"({"label":"\u00e9"})", "_775207407765167617"},
  };
  for (const Case& c : cases) {
    const Component component(ParseFixture(c.json));
    EXPECT_EQ(component.GetId(), c.id) << c.json;
  }
}

TEST_F(ComponentBaseTest, LabelStopsAtNulAndAddQuotesOnlyForTrue) {
  EXPECT_EQ(Component(ParseFixture(R"({"label":"abc\u0000def"})")).GetLabel(), "abc");
  EXPECT_EQ(Component(ParseFixture(R"({"label":"\u00e9t\u00e9"})")).GetLabel(),
            wxString::FromUTF8("\xC3\xA9t\xC3\xA9"));
  struct Case {
    const char* json;
    bool quotes;
  } cases[] = {
      {R"({"label":"x","add_quotes":true})", true},
      {R"({"label":"x","add_quotes":false})", false},
      {R"({"label":"x"})", false},
      {R"({"label":"x","add_quotes":"true"})", false},
  };
  // Only the boolean true turns the flag on; a missing member and the string "true" both count as
  // false.
  for (const Case& c : cases) EXPECT_EQ(Component(ParseFixture(c.json)).HasAddQuotes(), c.quotes) << c.json;
}

// The code is read as a signed number, so -3 appears in the message as it was given.
TEST_F(ComponentBaseTest, UnknownCodesThrowAndAddNothing) {
  struct Case {
    const char* json;
    const char* message;
  } cases[] = {
      {R"({"label":"x","type_int":0})", "Unknown component type detected. (0)"},
      {R"({"label":"x","type_int":11})", "Unknown component type detected. (11)"},
      {R"({"label":"x","type_int":-3})", "Unknown component type detected. (-3)"},
  };
  for (const Case& c : cases) EXPECT_THROW_MSG(Make(c.json), std::runtime_error, c.message) << c.json;
  // The exception has to come before a label is made, or a stray text would stay on the panel and
  // in the sizer.
  EXPECT_EQ(ChildCount(), 0u);
  EXPECT_EQ(m_sizer->GetItemCount(), 0u);
}

// A component of type 1 ignores its default and takes no part in restoring or storing. The config
// keeps its order as well: a store that replaced "g" would have moved it behind "h".
TEST_F(ComponentBaseTest, DisabledComponentShowsNothingAndLeavesTheConfig) {
  auto component = Make(R"({"label":"gone","id":"g","type_int":1,"default":"x"})");
  EXPECT_EQ(ChildCount(), 0u);
  EXPECT_EQ(m_sizer->GetItemCount(), 0u);
  EXPECT_EQ(component->GetRawValue(), "");
  Restore(*component, R"({"g":"kept"})");
  EXPECT_EQ(Store(*component, R"({"g":"kept","h":1})"), R"({"g":"kept","h":1})");
}

TEST_F(ComponentBaseTest, StaticTextHasTheWideGapAndNoConfig) {
  auto plain = Make(R"({"label":"Hello","type_int":2})");
  auto tipped = Make(R"({"label":"Tipped","type_int":2,"tooltip":"more"})");
  auto empty_tip = Make(R"({"label":"Empty","type_int":2,"tooltip":""})");
  ASSERT_EQ(m_sizer->GetItemCount(), 3u);
  // A static text is a single item with the wide gap, unlike the label of an input, which has a
  // gap of 3.
  for (size_t i = 0; i < 3; ++i) {
    const wxSizerItem* item = m_sizer->GetItem(i);
    EXPECT_EQ(item->GetFlag(), static_cast<int>(wxFIXED_MINSIZE) | wxBOTTOM);
    EXPECT_EQ(item->GetBorder(), 13);
    EXPECT_EQ(item->GetProportion(), 0);
  }
  auto* text = Child<wxStaticText>(0);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetLabel(), "Hello");
  EXPECT_EQ(text->GetName(), "staticText");
  EXPECT_EQ(text->GetToolTip(), nullptr);
  ASSERT_NE(Child<wxStaticText>(1)->GetToolTip(), nullptr);
  EXPECT_EQ(Child<wxStaticText>(1)->GetToolTip()->GetTip(), "more");
  // An empty tooltip text counts as none, so no tooltip object is made.
  EXPECT_EQ(Child<wxStaticText>(2)->GetToolTip(), nullptr);
  EXPECT_EQ(plain->GetRawValue(), "");
  EXPECT_EQ(Store(*plain, R"({"a":1})"), R"({"a":1})");
}

// Type 6 is not in the list because a single check box carries its own label. The kinds with items
// get just one, so that each component adds exactly two sizer items: the label and one control.
TEST_F(ComponentBaseTest, EveryLabelledKindPutsItsLabelFirstWithTheNarrowGap) {
  const char* kinds[] = {
      R"({"label":"L","type_int":3})",
      R"({"label":"L","type_int":4})",
      R"({"label":"L","type_int":5,"items":[{"label":"a"}]})",
      R"({"label":"L","type_int":7,"items":[{"label":"a"}]})",
      R"({"label":"L","type_int":8})",
      R"({"label":"L","type_int":9})",
      R"({"label":"L","type_int":10})",
  };
  for (const char* json : kinds) {
    // The windows and sizer items of earlier rounds stay when their component goes, so positions
    // are counted from here.
    const size_t before = m_sizer->GetItemCount();
    auto component = Make(json);
    ASSERT_EQ(m_sizer->GetItemCount(), before + 2) << json;
    const wxSizerItem* label = m_sizer->GetItem(before);
    auto* text = dynamic_cast<wxStaticText*>(label->GetWindow());
    ASSERT_NE(text, nullptr) << json;
    EXPECT_EQ(text->GetLabel(), "L");
    EXPECT_EQ(label->GetFlag(), static_cast<int>(wxFIXED_MINSIZE) | wxBOTTOM);
    EXPECT_EQ(label->GetBorder(), 3);
    EXPECT_EQ(m_sizer->GetItem(before + 1)->GetBorder(), 13) << json;
  }
}

// Each text component adds a label and a field, so the second label is sizer item 2.
TEST_F(ComponentBaseTest, LabelTooltipUnlessItIsAnArray) {
  auto tipped = Make(R"({"label":"L","type_int":8,"tooltip":"hint"})");
  auto arrayed = Make(R"({"label":"M","type_int":8,"tooltip":["no"]})");
  auto* first = dynamic_cast<wxStaticText*>(m_sizer->GetItem(size_t{0})->GetWindow());
  auto* second = dynamic_cast<wxStaticText*>(m_sizer->GetItem(size_t{2})->GetWindow());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(first->GetToolTip(), nullptr);
  EXPECT_EQ(first->GetToolTip()->GetTip(), "hint");
  EXPECT_EQ(second->GetToolTip(), nullptr);
}

// Removing a member moves the last one into its place, and the new value is then appended. From a,
// b, c the removal of "a" leaves c, b, and storing gives c, b, a. With "a" twice, "z" takes the
// first one's place, the second "a" stays, and the new one follows it.
TEST_F(ComponentBaseTest, StoringReplacesTheMemberAndAppendsIt) {
  auto component = Make(R"({"label":"L","id":"a","type_int":8,"default":"new"})");
  struct Case {
    const char* before;
    const char* after;
  } cases[] = {
      {R"({})", R"({"a":"new"})"},
      {R"({"x":1})", R"({"x":1,"a":"new"})"},
      // The member formerly last moves into the removed one's place.
      {R"({"a":"old","b":2,"c":3})", R"({"c":3,"b":2,"a":"new"})"},
      {R"({"b":2,"a":"old"})", R"({"b":2,"a":"new"})"},
      // Only the first of two equal names is replaced.
      {R"({"a":"one","a":"two","z":0})", R"({"z":0,"a":"two","a":"new"})"},
  };
  for (const Case& c : cases) EXPECT_EQ(Store(*component, c.before), c.after) << c.before;
}

// Neither component has an id of its own, so both get the one made from "Input". The second store
// replaces the first one's "one" with "two", and restoring then gives the first component "two" as
// well.
TEST_F(ComponentBaseTest, ComponentsWithTheSameLabelShareOneEntry) {
  auto first = Make(R"({"label":"Input","type_int":8,"default":"one"})");
  auto second = Make(R"({"label":"Input","type_int":8,"default":"two"})");
  ASSERT_EQ(first->GetId(), second->GetId());
  rapidjson::Document config(rapidjson::kObjectType);
  first->GetConfig(config);
  second->GetConfig(config);
  // The underscore is written out and the id's own first character dropped, which also checks that
  // a made id starts with one.
  EXPECT_EQ(JsonToString(config), R"({"_)" + first->GetId().substr(1) + R"(":"two"})");
  first->SetConfig(config);
  EXPECT_EQ(first->GetRawValue(), "two");
}

}  // namespace
