// Int and float components and their number field: the text (the
// command-line text) under a locale whose decimal separator is ",", the
// range, increment and decimals rules, steps, typed text and saved values.
#include <clocale>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>

#include "component_fixture.h"
#include "components/number_field.h"
#include "process_scopes.h"
#include "stdout_capture.h"

namespace {

// Runs each test under a German locale, so any number formatting or parsing that follows the C
// locale shows up as a comma or a misread dot. The helpers send events to the inner text control
// or the button, just where the toolkit would deliver them.
class SpinTest : public ComponentTest {
 protected:
  void SetUp() override {
    ComponentTest::SetUp();
    // The locale is switched after the base set-up and given back before the base tear-down, so
    // the shared fixture code runs outside it.
    m_german.emplace(LC_ALL, "de_DE.UTF-8");
  }
  void TearDown() override {
    m_german.reset();
    ComponentTest::TearDown();
  }

  // Counts the fields on the panel in the order they were made: with two components, Field(0)
  // belongs to the first and Field(1) to the second.
  NumberField* Field(size_t nth = 0) const { return Child<NumberField>(nth); }
  // A user edit: SetValue sends wxEVT_TEXT as typing does.
  void Type(NumberField* field, const wxString& text) { field->GetText()->SetValue(text); }
  // The focus event goes to the inner text control, not to the field around it, because that is
  // the window that holds the focus while the user types.
  void LeaveField(NumberField* field) {
    wxFocusEvent event(wxEVT_KILL_FOCUS, field->GetText()->GetId());
    event.SetEventObject(field->GetText());
    field->GetText()->GetEventHandler()->ProcessEvent(event);
  }
  void PressKey(NumberField* field, int key) {
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = key;
    event.SetEventObject(field->GetText());
    field->GetText()->GetEventHandler()->ProcessEvent(event);
  }
  // Returns whether the button's own move was vetoed.
  bool ClickButton(NumberField* field, wxEventType direction) {
    // The event names the direction only. The field works out the new value itself, and the veto
    // keeps the button from moving a position of its own.
    wxSpinEvent event(direction, field->GetButton()->GetId());
    event.SetEventObject(field->GetButton());
    field->GetButton()->GetEventHandler()->ProcessEvent(event);
    return !event.IsAllowed();
  }

  // Optional so that SetUp and TearDown decide when the locale starts and ends, not the fixture's
  // constructor and destructor.
  std::optional<LocaleScope> m_german;
};

TEST_F(SpinTest, CommandLineTextsIgnoreTheLocale) {
  if (m_german->Ok()) {
    // The locale is in force: printf would write a comma.
    char buffer[16];
    // Guards the test itself: if printf still wrote "0.5", the cases below would prove nothing
    // about the locale.
    std::snprintf(buffer, sizeof buffer, "%.1f", 0.5);
    ASSERT_STREQ(buffer, "0,5");
  } else {
    // A machine without the locale still runs every case; it only loses the proof that the comma
    // is avoided.
    std::fprintf(stderr, "de_DE.UTF-8 is not installed: texts checked under the current locale only\n");
  }
  // The text keeps the fixed number of decimals, while the saved JSON drops trailing zeros but
  // keeps one decimal: 12 with three digits gives "12.000" and 12.0. Both come from the rounded
  // value, so 99.99 with one digit is saved as 100.0. Exact ties go to the even digit, as -0.25
  // giving "-0.2" shows.
  struct Case {
    int type;
    double value;
    int digits;
    const char* text;
    const char* stored;
  } cases[] = {
      {9, 7, 0, "7", "7.0"},
      {9, -3, 0, "-3", "-3.0"},
      {10, 0.1, 1, "0.1", "0.1"},
      {10, 5, 1, "5.0", "5.0"},
      {10, 3.14159, 2, "3.14", "3.14"},
      {10, 12, 3, "12.000", "12.0"},
      {10, 99.99, 1, "100.0", "100.0"},
      {10, 4096.26, 1, "4096.3", "4096.3"},
      {10, 2.345, 1, "2.3", "2.3"},
      {10, 4096.5, 2, "4096.50", "4096.5"},
      {10, 1234567.125, 2, "1234567.12", "1234567.12"},
      {10, -0.25, 1, "-0.2", "-0.2"},
      {10, 2.7, 0, "3", "3.0"},
  };
  for (const Case& c : cases) {
    // The range is wide enough that no case is clamped. The default is written with FormatFixed
    // because std::to_string follows the locale and would put a comma into the JSON; 17 decimals
    // keep the rounding out of the input and leave it to the component.
    const std::string json = R"({"label":"n","id":"n","type_int":)" + std::to_string(c.type) +
                             R"(,"min":-10000000,"max":10000000,"digits":)" + std::to_string(c.digits) +
                             R"(,"default":)" + FormatFixed(c.value, 17).ToStdString() + "}";
    auto component = Make(json);
    EXPECT_EQ(component->GetRawValue(), c.text) << json;
    EXPECT_EQ(Store(*component), std::string(R"({"n":)") + c.stored + "}") << json;
    // Each case starts from an empty panel. The component goes first, while its windows still
    // exist, then the windows, then whatever is left in the sizer. Without this, Field() would
    // keep finding the field of the first case.
    component.reset();
    m_panel->DestroyChildren();
    m_sizer->Clear();
  }
}

TEST_F(SpinTest, FormatHasNoExponentAndParseTakesOnlyNumbers) {
  // Large values are written out in full, because an exponent would change the text passed on the
  // command line.
  EXPECT_EQ(FormatFixed(1e20, 2), "100000000000000000000.00");
  EXPECT_EQ(FormatFixed(0.5, 0), "0");  // ties go to even, as printf does
  EXPECT_EQ(FormatFixed(1.5, 0), "2");
  // Outer blanks, a leading plus and an exponent are accepted. A comma is refused even under the
  // German locale, and so are blanks inside the number, a doubled sign and the words "inf" and
  // "nan", which strtod would accept.
  struct Case {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"12.5", true, 12.5}, {" -3 ", true, -3}, {"+4", true, 4},   {"1e2", true, 100},
      {"3,5", false, 0},    {"abc", false, 0},  {"", false, 0},    {"1.2.3", false, 0},
      {"+-1", false, 0},    {"inf", false, 0},  {"nan", false, 0}, {"1 000", false, 0},
  };
  for (const Case& c : cases) {
    double value = 0;
    EXPECT_EQ(ParseNumber(c.text, &value), c.ok) << c.text;
    // The output value is checked only on success; what it holds after a failed parse is left
    // open.
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST_F(SpinTest, StartingValuesAndRanges) {
  // Without min and max the range is 0 to 100, so 150 starts at 100 and -5 at 0. With min 10 and
  // max 5 the value is raised to 10 and then lowered to 5, so 7 and 1 both end at 5. A float shows
  // one decimal unless digits says otherwise, so inc 0.05 alone turns 1.26 into "1.3". A digits
  // value of 25 is ignored, and then the two decimals that inc 0.05 calls for remain: "1.00".
  struct Case {
    const char* json;
    const char* text;
    const char* stored;
  } cases[] = {
      {R"({"label":"n","id":"n","type_int":9})", "0", "0.0"},
      {R"({"label":"n","id":"n","type_int":9,"default":150})", "100", "100.0"},
      {R"({"label":"n","id":"n","type_int":9,"default":-5})", "0", "0.0"},
      {R"({"label":"n","id":"n","type_int":9,"min":10,"max":5,"default":7})", "5", "5.0"},
      {R"({"label":"n","id":"n","type_int":9,"min":10,"max":5,"default":1})", "5", "5.0"},
      {R"({"label":"n","id":"n","type_int":10,"default":2})", "2.0", "2.0"},
      {R"({"label":"n","id":"n","type_int":10,"inc":0.001})", "0.0", "0.0"},
      {R"({"label":"n","id":"n","type_int":10,"inc":0.001,"digits":3,"default":1})", "1.000", "1.0"},
      {R"({"label":"n","id":"n","type_int":10,"digits":25,"default":1})", "1.0", "1.0"},
      {R"({"label":"n","id":"n","type_int":10,"inc":0.05,"digits":25,"default":1})", "1.00", "1.0"},
      {R"({"label":"n","id":"n","type_int":10,"inc":0.05,"default":1.26})", "1.3", "1.3"},
      {R"({"label":"n","id":"n","type_int":10,"digits":0,"default":2.7})", "3", "3.0"},
  };
  for (const Case& c : cases) {
    auto component = Make(c.json);
    EXPECT_EQ(component->GetRawValue(), c.text) << c.json;
    EXPECT_EQ(Store(*component), std::string(R"({"n":)") + c.stored + "}") << c.json;
    component.reset();
    m_panel->DestroyChildren();
    m_sizer->Clear();
  }
}

TEST_F(SpinTest, FieldIsNamedSizedAndTipped) {
  auto component = Make(R"({"label":"n","type_int":9,"tooltip":"how many"})");
  NumberField* field = Field();
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->GetName(), "wxSpinCtrlDouble");
  EXPECT_EQ(field->GetSize().GetWidth(), 150);
  ASSERT_NE(field->GetText()->GetToolTip(), nullptr);
  EXPECT_EQ(field->GetText()->GetToolTip()->GetTip(), "how many");
  // The field is the second item in the sizer; index 0 is what stands before it.
  const wxSizerItem* item = m_sizer->GetItem(size_t{1});
  EXPECT_EQ(item->GetWindow(), field);
  // The flag must be exactly wxBOTTOM: the 13 pixels lie below the field only, and with no expand
  // flag the sizer leaves its width at 150.
  EXPECT_EQ(item->GetFlag(), wxBOTTOM);
  EXPECT_EQ(item->GetBorder(), 13);
}

TEST_F(SpinTest, TheButtonIsAsTallAsTheTextAndCentredBesideIt) {
  std::unique_ptr<Component> count;
  std::unique_ptr<Component> scale;
  std::string warnings;
  {
    // Descriptor 2 is standard error, where the toolkit prints its warnings. Building and showing
    // both happen inside the block, since a size complaint may come only at layout, and the text
    // is read before the capture ends.
    StdoutCapture err(2);
    count = Make(R"({"label":"Count","type_int":9,"default":42})");
    scale = Make(R"({"label":"Scale","type_int":10,"digits":2,"default":1.5})");
    ShowFrame();
    warnings = err.Text();
  }
  EXPECT_EQ(warnings, "") << "the toolkit objects to the button's size";
  for (NumberField* field : {Field(0), Field(1)}) {
    const wxRect text = field->GetText()->GetRect();
    const wxRect button = field->GetButton()->GetRect();
    EXPECT_EQ(button.height, text.height);
    // Compares the middles in whole pixels.
    EXPECT_EQ(button.y + button.height / 2, text.y + text.height / 2);
    // GetRight is the last pixel inside the rectangle, so one more is the first pixel beside it:
    // no gap and no overlap.
    EXPECT_EQ(button.x, text.GetRight() + 1) << "right beside the text";
    EXPECT_EQ(field->GetSize(), wxSize(150, text.height)) << "nothing stretches the field";
  }
}

TEST_F(SpinTest, SavedNumbersAreClampedAndRoundedOthersIgnored) {
  // The field has no decimals and runs from 0 to 100, so 42.7 becomes 43 and 1e3 becomes 100.
  // Values that are not numbers leave the default of 20. So do 3000000000 and its negative, which
  // do not fit a 32-bit int: they are ignored, not clamped to 100 or 0.
  struct Case {
    const char* saved;
    const char* text;
  } cases[] = {
      {"42.7", "43"}, {"7", "7"},     {"1e3", "100"}, {"-2", "0"},          {R"("5")", "20"},
      {"true", "20"}, {"null", "20"}, {"[1]", "20"},  {"3000000000", "20"}, {"-3000000000", "20"},
  };
  for (const Case& c : cases) {
    auto component = Make(R"({"label":"n","id":"n","type_int":9,"default":20})");
    Restore(*component, std::string(R"({"n":)") + c.saved + "}");
    EXPECT_EQ(component->GetRawValue(), c.text) << c.saved;
    component.reset();
    m_panel->DestroyChildren();
    m_sizer->Clear();
  }
  auto component = Make(R"({"label":"n","id":"n","type_int":9})");
  Restore(*component, R"({"n":42.7})");
  // Storing into existing JSON replaces the component's own key and keeps the others. The saved
  // 43.0 shows that restoring rounded the value itself, not just its text.
  EXPECT_EQ(Store(*component, R"({"n":1,"m":2})"), R"({"m":2,"n":43.0})");
}

TEST_F(SpinTest, SetRangeMovesTheValueEndByEnd) {
  auto component = Make(R"({"label":"n","type_int":9,"default":50})");
  NumberField* field = Field();
  // A range given the wrong way round is kept as it is, not swapped: 50 is raised to 60, then
  // lowered to 40. Each later SetValue takes the same path, so 10 and 70 both end at 40 until a
  // proper range is set.
  field->SetRange(60, 40);
  // Up to the new lower end first, then down to the new upper end.
  EXPECT_EQ(field->GetValue(), 40);
  field->SetValue(10);
  EXPECT_EQ(field->GetValue(), 40);
  field->SetValue(70);
  EXPECT_EQ(field->GetValue(), 40);
  field->SetRange(0, 100);
  EXPECT_EQ(field->GetValue(), 40);
  field->SetRange(-5, 30);
  EXPECT_EQ(field->GetTextValue(), "30");
}

TEST_F(SpinTest, IncrementRaisesDecimalsAndDigitsSetsThem) {
  // Whole increments need no decimals. Others get enough to show their first significant digit:
  // 0.05 needs two and 0.001 three, while 0.25 is content with one. The sign does not matter, and
  // 1e-30 stops at the upper limit of 20.
  struct Case {
    double inc;
    int digits;
  } cases[] = {
      {1, 0},     {10, 0},   {0, 0},     {0.1, 1}, {0.25, 1},   {0.5, 1},        {1.5, 1},
      {-0.05, 2}, {0.05, 2}, {0.001, 3}, {1.1, 1}, {1e-30, 20}, {1e12 + 0.5, 1},
  };
  for (const Case& c : cases) {
    // An int field starts with no decimals, so the count read below comes from the increment
    // alone.
    auto component = Make(R"({"label":"n","type_int":9,"default":2})");
    NumberField* field = Field();
    field->SetIncrement(c.inc);
    EXPECT_EQ(field->GetDigits(), c.digits) << c.inc;
    EXPECT_EQ(field->GetTextValue(), FormatFixed(2, c.digits)) << c.inc;
    component.reset();
    m_panel->DestroyChildren();
    m_sizer->Clear();
  }
  auto component = Make(R"({"label":"n","type_int":10,"digits":3,"default":1.25})");
  NumberField* field = Field();
  field->SetIncrement(0.5);  // never lowers the decimals
  EXPECT_EQ(field->GetTextValue(), "1.250");
  // 21 is past the limit of 20, so the call changes nothing and the three decimals stay.
  field->SetDigits(21);
  EXPECT_EQ(field->GetDigits(), 3);
  field->SetDigits(1);
  // Lowering the decimals rounds the value too.
  EXPECT_EQ(field->GetTextValue(), "1.2");
  EXPECT_EQ(field->GetValue(), 1.2);
  // More decimals do not bring back what rounding removed: the text is "1.2000", not "1.2500".
  field->SetDigits(4);
  EXPECT_EQ(field->GetTextValue(), "1.2000");
}

TEST_F(SpinTest, StepsStopOrWrapAtTheEnds) {
  auto plain = Make(R"({"label":"n","type_int":9,"min":-5,"max":5,"default":5})");
  auto wrapping = Make(R"({"label":"w","type_int":9,"min":-5,"max":5,"default":5,"wrap":true})");
  NumberField* stop = Field(0);
  NumberField* wrap = Field(1);
  EXPECT_TRUE(wrap->HasFlag(wxSP_WRAP));
  EXPECT_FALSE(stop->HasFlag(wxSP_WRAP));
  // The veto is expected even at the end of the range, where the value cannot move.
  EXPECT_TRUE(ClickButton(stop, wxEVT_SPIN_UP));
  EXPECT_TRUE(ClickButton(wrap, wxEVT_SPIN_UP));
  EXPECT_EQ(plain->GetRawValue(), "5");
  // One step past 5 goes round to -5, and the next step down goes back to 5.
  EXPECT_EQ(wrapping->GetRawValue(), "-5");
  ClickButton(stop, wxEVT_SPIN_DOWN);
  EXPECT_EQ(plain->GetRawValue(), "4");
  ClickButton(wrap, wxEVT_SPIN_DOWN);
  EXPECT_EQ(wrapping->GetRawValue(), "5");
  // A page step reaches the end but does not go round: the plain field goes from 4 to -5, and the
  // wrapping one from 5 to -5.
  PressKey(stop, WXK_PAGEDOWN);
  EXPECT_EQ(plain->GetRawValue(), "-5");
  PressKey(wrap, WXK_PAGEDOWN);
  EXPECT_EQ(wrapping->GetRawValue(), "-5");
  // An arrow key moves by one increment, so two presses take -5 to -3.
  PressKey(stop, WXK_UP);
  PressKey(stop, WXK_UP);
  EXPECT_EQ(plain->GetRawValue(), "-3");
  PressKey(stop, WXK_PAGEUP);
  EXPECT_EQ(plain->GetRawValue(), "5");
  PressKey(stop, WXK_DOWN);
  EXPECT_EQ(plain->GetRawValue(), "4");
}

TEST_F(SpinTest, StepsFollowTheShownDecimals) {
  // inc 0.001 shown with one decimal: a step is read back as 0.0.
  auto coarse = Make(R"({"label":"c","type_int":10,"inc":0.001})");
  auto fine = Make(R"({"label":"f","type_int":10,"inc":0.001,"digits":3})");
  ClickButton(Field(0), wxEVT_SPIN_UP);
  ClickButton(Field(1), wxEVT_SPIN_UP);
  EXPECT_EQ(coarse->GetRawValue(), "0.0");
  // The value is 0 and not a hidden 0.001, so further clicks would not add up to a visible change
  // either.
  EXPECT_EQ(Field(0)->GetValue(), 0);
  EXPECT_EQ(fine->GetRawValue(), "0.001");
  // A sum that lands on the end only through a rounding error still counts
  // as the end, not past it.
  auto tenths = Make(R"({"label":"t","type_int":10,"min":0,"max":0.3,"default":0.2,"wrap":true})");
  // In doubles 0.2 + 0.1 is 0.30000000000000004, slightly above 0.3. A bare comparison would take
  // that as past the end and wrap round to 0.0.
  ClickButton(Field(2), wxEVT_SPIN_UP);
  EXPECT_EQ(tenths->GetRawValue(), "0.3");
}

TEST_F(SpinTest, TypedTextCountsOnceTheFieldIsLeft) {
  auto component = Make(R"({"label":"n","id":"n","type_int":10,"default":1})");
  NumberField* field = Field();
  Type(field, "12.34");
  // The raw text follows the typing at once, but the saved value stays at 1.0 until the field is
  // left; only then is 12.34 rounded to 12.3.
  EXPECT_EQ(component->GetRawValue(), "12.34");
  EXPECT_EQ(Store(*component), R"({"n":1.0})");
  LeaveField(field);
  EXPECT_EQ(component->GetRawValue(), "12.3");
  EXPECT_EQ(Store(*component), R"({"n":12.3})");

  // Numbers out of range are clamped, so "500" gives "100.0". Text that does not parse, including
  // an empty one and "3,5", falls back to the last value, 12.3.
  struct Case {
    const char* typed;
    const char* shown;
  } cases[] = {
      {"500", "100.0"}, {"-1", "0.0"}, {"abc", "12.3"}, {"3,5", "12.3"}, {"", "12.3"}, {" 7 ", "7.0"},
  };
  for (const Case& c : cases) {
    // Set again for each case, because the case before may have left another value, such as 100
    // after "500".
    field->SetValue(12.3);
    Type(field, c.typed);
    LeaveField(field);
    EXPECT_EQ(component->GetRawValue(), c.shown) << c.typed;
  }
  // Typed text is taken before a step.
  Type(field, "50");
  // The last case left the value at 7.0, so a step that ignored the typed text would give 7.1
  // instead of 50.1.
  ClickButton(field, wxEVT_SPIN_UP);
  EXPECT_EQ(component->GetRawValue(), "50.1");
  Type(field, "x");
  // "x" is not a number, so the step starts from the last value: 50.1 down to 50.0.
  PressKey(field, WXK_DOWN);
  EXPECT_EQ(component->GetRawValue(), "50.0");
}

}  // namespace
