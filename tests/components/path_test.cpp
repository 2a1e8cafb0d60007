// File, folder and text components and the picker controls under them:
// typed text against the button path, Browse, drops, restores, the input
// limit and the stored texts.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/tooltip.h>

#include "component_fixture.h"
#include "components/file_dir_picker.h"
#include "components/path_drop_target.h"
#include "components/placeholder_text_ctrl.h"
#include "temp_dir.h"
#include "test_platform.h"

namespace {

// Records the path of each picker event that reaches the panel. The events are command events and
// travel up from the picker, so a test can count what a parent window would see.
class PathTest : public ComponentTest {
 protected:
  void SetUp() override {
    ComponentTest::SetUp();
    m_panel->Bind(wxEVT_FILEPICKER_CHANGED,
                  [this](wxFileDirPickerEvent& event) { m_events.push_back(event.GetPath()); });
    m_panel->Bind(wxEVT_DIRPICKER_CHANGED,
                  [this](wxFileDirPickerEvent& event) { m_events.push_back(event.GetPath()); });
  }

  CustomFileDirPickerCtrlBase* Picker(size_t nth = 0) const { return Child<CustomFileDirPickerCtrlBase>(nth); }
  static PlaceholderTextCtrl* Text(CustomFileDirPickerCtrlBase* picker) { return picker->GetPlaceholderCtrl(); }
  static wxString ButtonPath(CustomFileDirPickerCtrlBase* picker) { return picker->GetPickerWidget()->GetPath(); }
  static wxButton* Button(CustomFileDirPickerCtrlBase* picker) {
    return dynamic_cast<wxButton*>(picker->GetPickerCtrl());
  }
  // Gives null both when the field has no drop target and when it has one of another class.
  static PathDropTarget* DropTarget(CustomFileDirPickerCtrlBase* picker) {
    return dynamic_cast<PathDropTarget*>(Text(picker)->GetDropTarget());
  }
  // Types text as the user does: into the focused field, one wxEVT_TEXT per
  // keystroke.
  static void Type(CustomFileDirPickerCtrlBase* picker, const wxString& text) {
    // The focus event comes first because it makes the field take its hint out. It is sent to the
    // handler directly, so the test needs neither a shown frame nor the real keyboard focus.
    SendFocus(Text(picker), wxEVT_SET_FOCUS);
    // SetValue sends a wxEVT_TEXT each time, so "/ab" arrives as "/", "/a" and "/ab", as it would
    // from the keys.
    for (size_t i = 1; i <= text.length(); ++i) Text(picker)->SetValue(text.Left(i));
  }
  static void SendFocus(wxWindow* window, wxEventType type) {
    wxFocusEvent event(type, window->GetId());
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
  }
  // What the Browse button does once its dialog closed with OK.
  static void Browse(CustomFileDirPickerCtrlBase* picker, const wxString& chosen) {
    wxFileDirPickerWidgetBase* widget = picker->GetPickerWidget();
    // Setting the path on the button sends no event, so the one that follows a closed dialog is
    // made by hand. Its type comes from the picker, which lets this helper serve files and folders
    // alike.
    widget->SetPath(chosen);
    wxFileDirPickerEvent event(picker->GetEventType(), picker->GetPickerCtrl(), picker->GetPickerCtrl()->GetId(),
                               chosen);
    picker->GetPickerCtrl()->GetEventHandler()->ProcessEvent(event);
  }

  std::vector<wxString> m_events;
};

const char* kFile = R"({"label":"In","id":"in","type_int":3,"empty_message":"Select an input file","tooltip":"tip"})";
const char* kDir = R"({"label":"Out","id":"out","type_int":4,"empty_message":"Select a folder"})";

// Both pickers use the same control class and the same name; the button's name and the style flags
// tell the file picker from the folder picker.
TEST_F(PathTest, PickersAreBuiltAsTextFieldAndBrowseButton) {
  if (RunningOnWindows()) {
    GTEST_SKIP() << "the picker takes file drops through GTK's drop target; on Windows the window itself "
                    "accepts them (DragAcceptFiles), with no drop target object";
  }
  auto file = Make(kFile);
  auto dir = Make(kDir);
  struct Case {
    CustomFileDirPickerCtrlBase* picker;
    const char* button_name;
  } cases[] = {{Picker(0), "filepickerwidget"}, {Picker(1), "dirpickerwidget"}};
  for (const Case& c : cases) {
    ASSERT_NE(c.picker, nullptr);
    EXPECT_EQ(c.picker->GetName(), "filepicker");
    EXPECT_EQ(c.picker->GetSize().GetWidth(), 350);
    EXPECT_EQ(Text(c.picker), c.picker->GetTextCtrl());
    EXPECT_EQ(Text(c.picker)->GetName(), "text");
    ASSERT_NE(Button(c.picker), nullptr);
    EXPECT_EQ(Button(c.picker)->GetName(), c.button_name);
    EXPECT_EQ(Button(c.picker)->GetLabel(), "Browse");
    EXPECT_NE(DropTarget(c.picker), nullptr);
    // The picker itself takes plain file drops (and does nothing with them).
    EXPECT_NE(c.picker->GetDropTarget(), nullptr);
    EXPECT_TRUE(Text(c.picker)->GetForegroundColour() == PlaceholderColour);
    // The hint is shown in the field but is not its value, so the picker reports an empty text.
    EXPECT_EQ(c.picker->GetTextCtrlValue(), "");
    EXPECT_EQ(ButtonPath(c.picker), "");
  }
  EXPECT_EQ(Text(Picker(0))->GetValue(), "Select an input file");
  EXPECT_TRUE(Picker(0)->HasFlag(wxFLP_OPEN | wxFLP_FILE_MUST_EXIST | wxFLP_USE_TEXTCTRL));
  EXPECT_TRUE(Picker(1)->HasFlag(wxDIRP_DIR_MUST_EXIST | wxDIRP_USE_TEXTCTRL));
  // The tooltip reaches the text field and the button.
  ASSERT_NE(Text(Picker(0))->GetToolTip(), nullptr);
  EXPECT_EQ(Text(Picker(0))->GetToolTip()->GetTip(), "tip");
  ASSERT_NE(Button(Picker(0))->GetToolTip(), nullptr);
  EXPECT_EQ(Text(Picker(1))->GetToolTip(), nullptr);
  // Item 0 is the first picker's label. The picker's own flag is wxBOTTOM alone, without the
  // wxFIXED_MINSIZE that the labels and check boxes carry.
  const wxSizerItem* item = m_sizer->GetItem(size_t{1});
  EXPECT_EQ(item->GetWindow(), Picker(0));
  EXPECT_EQ(item->GetFlag(), wxBOTTOM);
  EXPECT_EQ(item->GetBorder(), 13);
}

TEST_F(PathTest, TypingKeepsTheTextAndNormalisesOnlyTheButtonPath) {
  if (RunningOnWindows()) GTEST_SKIP() << "POSIX paths: the button path is normalised with \"/\" between the names";
  auto file = Make(kFile);
  auto dir = Make(kDir);
  // These are nine keystrokes. The value keeps the double slash as typed, while the button gets
  // the path with a single one.
  Type(Picker(0), "/a//b.txt");
  EXPECT_EQ(file->GetRawValue(), "/a//b.txt");
  EXPECT_EQ(ButtonPath(Picker(0)), "/a/b.txt");
  // One picker event per change of the normalised text: "/a/" and "/a//"
  // normalise alike, so one keystroke sends none.
  EXPECT_EQ(m_events.size(), 8u);
  EXPECT_EQ(m_events.back(), "/a/b.txt");
  m_events.clear();

  Type(Picker(1), "/data");
  EXPECT_EQ(dir->GetRawValue(), "/data");
  // The button path of a folder ends in a slash even when the typed text does not.
  EXPECT_EQ(ButtonPath(Picker(1)), "/data/");
  Text(Picker(1))->SetValue("/data/");
  // Adding the slash by hand changes the text but not the normalised path, so the count stays at
  // the five events of typing "/data".
  EXPECT_EQ(m_events.size(), 5u);
  EXPECT_EQ(m_events.back(), "/data/");
}

TEST_F(PathTest, ClearingAndLeavingEmptiesValueAndButtonPath) {
  auto file = Make(R"({"label":"In","type_int":3,"default":"/x/in.txt","empty_message":"hint"})");
  CustomFileDirPickerCtrlBase* picker = Picker();
  EXPECT_EQ(ButtonPath(picker), "/x/in.txt");
  EXPECT_EQ(file->GetRawValue(), "/x/in.txt");
  // The order matters: the field is emptied while it has the focus, and losing the focus then
  // brings the hint back. The value and the button path must be empty at that point, not "hint".
  SendFocus(Text(picker), wxEVT_SET_FOCUS);
  Text(picker)->SetValue("");
  SendFocus(Text(picker), wxEVT_KILL_FOCUS);
  EXPECT_EQ(file->GetRawValue(), "");
  EXPECT_EQ(ButtonPath(picker), "");
  EXPECT_EQ(Text(picker)->GetValue(), "hint");
  EXPECT_TRUE(Text(picker)->GetForegroundColour() == PlaceholderColour);
}

TEST_F(PathTest, BrowseResultBecomesTheValue) {
  auto file = Make(kFile);
  auto dir = Make(kDir);
  // Browse sets the button's path first and then sends the event; the text field takes the chosen
  // path from there and turns black, the colour of a real value.
  Browse(Picker(0), "/e/x.csv");
  EXPECT_EQ(file->GetRawValue(), "/e/x.csv");
  EXPECT_EQ(Text(Picker(0))->GetValue(), "/e/x.csv");
  EXPECT_EQ(Text(Picker(0))->GetForegroundColour(), *wxBLACK);
  Browse(Picker(1), "/e/dir");
  EXPECT_EQ(dir->GetRawValue(), "/e/dir");
  // One event for each choice reaches the panel: copying the path into the text field must not
  // send a second one.
  ASSERT_EQ(m_events.size(), 2u);
  EXPECT_EQ(m_events[0], "/e/x.csv");
  EXPECT_EQ(m_events[1], "/e/dir");
  // A chosen path equal to the hint is a value all the same.
  Browse(Picker(0), "Select an input file");
  EXPECT_EQ(file->GetRawValue(), "Select an input file");
  EXPECT_EQ(Text(Picker(0))->GetForegroundColour(), *wxBLACK);
}

TEST_F(PathTest, RealBrowseDialogStartsWhereTheRestoreSaysAndFiltersByExtension) {
  if (RunningOnWindows()) GTEST_SKIP() << "POSIX paths: the dialog is to start in \"/tmp/data\"";
  auto file = Make(R"({"label":"In","id":"in","type_int":3,"extension":"CSV files (*.csv)|*.csv"})");
  auto plain = Make(R"({"label":"Any","id":"any","type_int":3})");
  TempDir dir;
  WriteFile(dir / "chosen.csv", "a,b\n");
  const wxString chosen = dir / "chosen.csv";
  // The file need not exist; the dialog only uses the folder part of the saved path, "/tmp/data".
  Restore(*file, R"({"in":"/tmp/data/old.csv"})");
  wxString wildcard;
  wxString directory;
  Dialogs().SetHandler([&](wxDialog* dialog) {
    auto* files = dynamic_cast<wxFileDialog*>(dialog);
    // Any other dialog is cancelled, which leaves wildcard and directory empty and lets the checks
    // below fail instead of the test hanging.
    if (!files) return static_cast<int>(wxID_CANCEL);
    wildcard = files->GetWildcard();
    directory = files->GetDirectory();
    files->SetPath(chosen);
    // The file dialog may take up the path only after some events have run. Closing it earlier
    // with OK could return without the chosen file, so this waits for at most five seconds.
    WaitFor([&] { return files->GetPath() == chosen; }, std::chrono::seconds(5));
    return static_cast<int>(wxID_OK);
  });
  wxCommandEvent click(wxEVT_BUTTON, Button(Picker(0))->GetId());
  click.SetEventObject(Button(Picker(0)));
  Button(Picker(0))->GetEventHandler()->ProcessEvent(click);
  EXPECT_EQ(wildcard, "CSV files (*.csv)|*.csv");
  EXPECT_EQ(directory, "/tmp/data");
  EXPECT_EQ(file->GetRawValue(), chosen);

  // The second picker has no extension, so its dialog offers all files. The same handler answers
  // it and overwrites wildcard.
  wxCommandEvent other(wxEVT_BUTTON, Button(Picker(1))->GetId());
  other.SetEventObject(Button(Picker(1)));
  Button(Picker(1))->GetEventHandler()->ProcessEvent(other);
  EXPECT_EQ(wildcard, "any files (*)|*");
}

TEST_F(PathTest, DropTakesTheFirstPathAndLeavesTheButton) {
  if (RunningOnWindows()) GTEST_SKIP() << "POSIX paths: the button path is normalised with \"/\" between the names";
  auto file = Make(kFile);
  auto dir = Make(kDir);
  int text_events = 0;
  m_panel->Bind(wxEVT_TEXT, [&](wxCommandEvent&) { ++text_events; });
  Type(Picker(0), "/former.txt");
  // Typing has sent text and picker events of its own; both records are cleared so that only the
  // drop counts from here on.
  text_events = 0;
  m_events.clear();
  wxArrayString names;
  names.Add("/e/a.txt");
  names.Add("/e/b.txt");
  EXPECT_TRUE(DropTarget(Picker(0))->OnDropFiles(0, 0, names));
  EXPECT_EQ(file->GetRawValue(), "/e/a.txt");
  // The drop sets the text without a wxEVT_TEXT, and the button follows the text only through that
  // event, so it keeps the path typed before. The value comes from the text field and is the
  // dropped path.
  EXPECT_EQ(ButtonPath(Picker(0)), "/former.txt");
  EXPECT_EQ(Text(Picker(0))->GetForegroundColour(), *wxBLACK);
  // A file onto the folder field counts too: nothing checks the kind.
  EXPECT_TRUE(DropTarget(Picker(1))->OnDropFiles(0, 0, names));
  EXPECT_EQ(dir->GetRawValue(), "/e/a.txt");
  EXPECT_EQ(text_events, 0);
  EXPECT_TRUE(m_events.empty());

  // An empty drop is refused and changes nothing.
  EXPECT_FALSE(DropTarget(Picker(0))->OnDropFiles(0, 0, wxArrayString()));
  // The refused drop must not clear the field: the path from the earlier drop is still there.
  EXPECT_EQ(file->GetRawValue(), "/e/a.txt");
  // Only file lists are taken: dragged text is refused.
  wxDataObject* accepted = DropTarget(Picker(0))->GetDataObject();
  ASSERT_NE(accepted, nullptr);
  EXPECT_TRUE(accepted->IsSupported(wxDF_FILENAME, wxDataObject::Set));
  EXPECT_FALSE(accepted->IsSupported(wxDF_TEXT, wxDataObject::Set));
  EXPECT_FALSE(accepted->IsSupported(wxDF_UNICODETEXT, wxDataObject::Set));

  // Files dropped on the picker beside its text field change nothing.
  auto* dropped = new wxString[1]{"/e/c.txt"};
  // The event takes over the array and frees it with delete[], so it has to come from new[] and
  // must not be freed here.
  wxDropFilesEvent beside(wxEVT_DROP_FILES, 1, dropped);
  beside.SetEventObject(Picker(0));
  Picker(0)->GetEventHandler()->ProcessEvent(beside);
  EXPECT_EQ(file->GetRawValue(), "/e/a.txt");
}

// The limit of 512 characters holds for typing and pasting only. The path here has 600 characters,
// the slash and 599 letters; a restore, a Browse result and a drop must each keep it whole. The
// letter added at each step shows that the new path arrived and not the former one.
TEST_F(PathTest, LongPathsFromTheProgramStayWhole) {
  auto file = Make(kFile);
  const wxString long_path = "/" + wxString(599, 'p');
  Restore(*file, std::string(R"({"in":")") + long_path.ToStdString() + R"("})");
  EXPECT_EQ(file->GetRawValue(), long_path);
  Browse(Picker(0), long_path + "q");
  EXPECT_EQ(file->GetRawValue(), long_path + "q");
  wxArrayString names;
  names.Add(long_path + "r");
  DropTarget(Picker(0))->OnDropFiles(0, 0, names);
  EXPECT_EQ(file->GetRawValue(), long_path + "r");
}

// The command is composed with the current working directory, so a picker that changed it would
// change the command that gets run.
TEST_F(PathTest, WorkingDirectoryNeverChanges) {
  const wxString before = wxGetCwd();
  auto file = Make(kFile);
  auto dir = Make(kDir);
  Type(Picker(0), "/tmp/x.txt");
  Type(Picker(1), "/tmp");
  Browse(Picker(0), "/usr/x.txt");
  Browse(Picker(1), "/usr");
  EXPECT_EQ(wxGetCwd(), before);
}

// A saved string replaces the default even when it is empty; a number or null leaves the default
// in place. The shown text differs from the value only when the value is empty and there is a
// hint. A saved "choose" that equals the hint is still a real value and is stored as one.
TEST_F(PathTest, FileAndFolderRestoreStringsOnly) {
  struct Case {
    const char* json;
    const char* config;
    const char* value;
    const char* shown;
  } cases[] = {
      {R"({"label":"F","id":"f","type_int":3,"default":"in.txt"})", R"({})", "in.txt", "in.txt"},
      {R"({"label":"F","id":"f","type_int":3,"default":"in.txt"})", R"({"f":"/data/out.txt"})", "/data/out.txt",
       "/data/out.txt"},
      {R"({"label":"F","id":"f","type_int":3,"default":"in.txt"})", R"({"f":5})", "in.txt", "in.txt"},
      {R"({"label":"F","id":"f","type_int":3,"default":"in.txt","empty_message":"choose"})", R"({"f":""})", "",
       "choose"},
      {R"({"label":"F","id":"f","type_int":3,"empty_message":"choose"})", R"({"f":"choose"})", "choose", "choose"},
      {R"({"label":"D","id":"f","type_int":4,"default":"/a"})", R"({"f":"/data"})", "/data", "/data"},
      {R"({"label":"D","id":"f","type_int":4,"default":"/a"})", R"({"f":null})", "/a", "/a"},
      {R"({"label":"D","id":"f","type_int":4,"default":"/a"})", R"({"f":""})", "", ""},
  };
  for (const Case& c : cases) {
    auto component = Make(c.json);
    Restore(*component, c.config);
    EXPECT_EQ(component->GetRawValue(), c.value) << c.json << " " << c.config;
    EXPECT_EQ(Text(Picker())->GetValue(), c.shown) << c.json << " " << c.config;
    // After a restore the button has the path exactly as saved: "/data" stays without the slash
    // that typing it would add.
    EXPECT_EQ(ButtonPath(Picker()), c.value) << c.json << " " << c.config;
    // The saved number is replaced by the string, which goes behind "g" because it is removed and
    // appended.
    EXPECT_EQ(Store(*component, R"({"f":1,"g":2})"), std::string(R"({"g":2,"f":")") + c.value + R"("})");
    component.reset();
    // Picker() returns the first picker on the panel, so the old one has to be gone before the
    // next case builds its own.
    m_panel->DestroyChildren();
    m_sizer->Clear();
  }
}

// Spaces at both ends are part of the value and are not trimmed.
TEST_F(PathTest, TextComponentKeepsTheTextAsTyped) {
  auto text = Make(R"({"label":"T","id":"t","type_int":8,"default":" a b ","tooltip":"say"})");
  auto hinted = Make(R"({"label":"H","id":"h","type_int":8,"empty_message":"type here"})");
  auto* box = Child<PlaceholderTextCtrl>(0);
  auto* hint_box = Child<PlaceholderTextCtrl>(1);
  ASSERT_NE(hint_box, nullptr);
  EXPECT_EQ(box->GetName(), "text");
  EXPECT_EQ(box->GetSize().GetWidth(), 350);
  ASSERT_NE(box->GetToolTip(), nullptr);
  // Unlike the field inside a picker, a plain text box gets no drop target from the component.
  EXPECT_EQ(box->GetDropTarget(), nullptr);
  EXPECT_EQ(text->GetRawValue(), " a b ");
  EXPECT_EQ(hinted->GetRawValue(), "");
  EXPECT_EQ(hint_box->GetValue(), "type here");
  // The hint is never stored: an untouched field saves an empty string, and restoring that string
  // below shows the hint again.
  EXPECT_EQ(Store(*hinted), R"({"h":""})");
  // A number is not turned into text; the field keeps what it had.
  Restore(*text, R"({"t":7})");
  EXPECT_EQ(text->GetRawValue(), " a b ");
  Restore(*text, R"({"t":"caf\u00e9"})");
  EXPECT_EQ(text->GetRawValue(), wxString::FromUTF8("caf\xC3\xA9"));
  EXPECT_EQ(Store(*text), "{\"t\":\"caf\xC3\xA9\"}");
  Restore(*hinted, R"({"h":""})");
  EXPECT_EQ(hint_box->GetValue(), "type here");
  box->SetValue("typed");
  EXPECT_EQ(text->GetRawValue(), "typed");
}

}  // namespace
