// The window against faults from outside: a full disk under its saved
// values, children that misbehave, and definitions and saved values that
// pass the checks but hold everything odd they may hold.
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/menu.h>

#include "definition/json_file.h"
#include "fault_folders.h"
#include "hang_deadline.h"
#include "json_fixture.h"
#include "process_scopes.h"
#include "stdout_capture.h"
#include "temp_dir.h"
#include "window/main_frame.h"
#include "wx_test.h"

namespace {

// Lines of text that start with prefix.
std::vector<std::string> LinesWith(const std::string& text, const std::string& prefix) {
  // Splitting goes by '\n'. A last line without a newline still counts, while text that ends in
  // one adds no empty line: "a\nb" and "a\nb\n" both hold two lines. An empty prefix would match
  // every line.
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line);
    // With no newline left, end is text.size(), so start passes the size and the loop ends.
    start = end + 1;
  }
  return lines;
}

// Shared steps for windows put under strain. A test builds a frame over a folder it has prepared,
// presses the run button, takes the recorded boxes, and then checks that the window still answers.
// Both the saved values and the working directory hang on the folder given to MakeFrame.
class WindowFaults : public WxTest {
 protected:
  // A frame whose executable, and so its working directory, is in folder.
  MainFrame* MakeFrame(const std::string& definition, const std::string& config, const std::string& folder) {
    // Only a path is handed over; no file named velmora is created in the folder. The frame is a
    // plain pointer because wxWidgets frees a frame through Destroy(), which the looping tests
    // call before they build the next one.
    return new MainFrame(ParseFixture(definition), ParseFixture(config),
                         platform::ExecutableFile(wxString::FromUTF8(folder + "/velmora")));
  }

  // Presses the run button as a click does; returns when the run is reported.
  static void Press(MainFrame* frame) {
    // HandleWindowEvent runs the handlers before it returns, whereas a posted event would wait for
    // the event loop. That is why callers may look at boxes and output straight after Press.
    wxCommandEvent event(wxEVT_BUTTON, wxID_EXECUTE);
    event.SetEventObject(frame->RunButton());
    frame->RunButton()->HandleWindowEvent(event);
  }

  // Presses the run button of a frame whose values cannot be saved: the run
  // goes on and ends with one success box showing message.
  void ExpectARunWithoutItsSave(MainFrame* frame, const wxString& message) {
    // The capture has to begin before the press, since the line about the failed save is written
    // during the run. Comparing the whole vector also proves that the failure is reported exactly
    // once.
    StdoutCapture out;
    Press(frame);
    EXPECT_EQ(LinesWith(out.Text(), "[SaveConfig]"),
              std::vector<std::string>{"[SaveConfig] Error: Failed to write gui_config.json"});
    std::vector<RecordedDialog> boxes = Dialogs().Take();
    // The size is asserted before boxes[0] is read. A failed ASSERT leaves just this helper, so
    // the calling test goes on with its next check.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Success");
    EXPECT_EQ(boxes[0].message, message);
  }

  // The window still answers: a queued call runs and the controls are on.
  static void ExpectResponsive(MainFrame* frame) {
    // The flag is set from the event queue, so it shows that events are handled again after the
    // run. Checking the button alone would miss a window whose controls are on but whose queue is
    // stuck.
    bool called = false;
    wxTheApp->CallAfter([&called] { called = true; });
    EXPECT_TRUE(WaitFor([&called] { return called; })) << "queued events are no longer processed";
    EXPECT_FALSE(frame->IsRunning());
    EXPECT_TRUE(frame->RunButton()->IsEnabled());
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabledTop(0));
  }

  // Members are destroyed in reverse order, so the scope for the working directory ends before the
  // folder itself is taken down.
  TempDir m_dir;
  // Each frame makes its folder the working directory.
  WorkingDirectoryScope m_cwd;
};

// The saved file has to be written before Fill(), as there is no room for it afterwards. The frame
// gets "{}" as its config, so "kept" in the output can come from that file alone.
TEST_F(WindowFaults, ASaveOntoAFullDiskKeepsTheSavedValuesAndTheRunGoesOn) {
  FullFolder folder;
  if (!folder.Ready()) GTEST_SKIP() << folder.Why();
  const std::string saved = "{\n    \"name\": \"kept\",\n    \"_mode\": 0\n}";
  WriteFile(folder / "gui_config.json", saved);
  folder.Fill();

  MainFrame* frame = MakeFrame(R"({"gui":[{"label":"Run","command":"echo %name%","show_last_line":true,)"
                               R"("components":[{"label":"Name","id":"name","type":"text"}]}]})",
                               "{}", folder.Path());
  // The restored value reaches the command.
  ExpectARunWithoutItsSave(frame, "kept\n");
  // The old text must survive byte for byte, so a failed save may not cut the file short. The
  // listing proves that no half-written second file stays beside it.
  EXPECT_EQ(ReadFile(folder / "gui_config.json"), saved);
  EXPECT_EQ(folder.Listing(), "gui_config.json");
  ExpectResponsive(frame);
}

// A named pipe in place of the saved values, which nobody else has open:
// the window still opens, and the run reports that it could not save.
TEST_F(WindowFaults, ANamedPipeForTheSavedValuesNeitherHoldsTheWindowNorTheRunUp) {
  // Opening a named pipe normally blocks until someone opens the other end. A mistake here would
  // therefore show as a hang and not as a failed check, so the deadline starts before the frame is
  // built.
  const HangDeadline deadline("the start and the run of a window whose gui_config.json is a named pipe");
  ASSERT_EQ(mkfifo((m_dir / "gui_config.json").c_str(), 0644), 0);
  MainFrame* frame = MakeFrame(
      R"({"gui":[{"label":"Run","command":"echo ran","show_last_line":true,"components":[]}]})", "{}", m_dir.Path());
  ExpectARunWithoutItsSave(frame, "ran\n");
  ExpectResponsive(frame);
}

// One row of the table of children. The two flags are copied into the gui entry of the definition,
// and expect judges the box after the test has made sure there is exactly one.
struct ChildCase {
  const char* what;
  const char* command;
  bool check_exit_code;
  bool show_last_line;
  // The one box the run ends with.
  std::function<void(const RecordedDialog&)> expect;
};

// The message is compared with its newline: a last line shown from the output keeps it, as in
// "last\n", while the fixed text "Success!" has none.
void IsSuccess(const RecordedDialog& box, const wxString& message) {
  EXPECT_EQ(box.caption, "Success");
  EXPECT_EQ(box.message, message);
}

void IsError(const RecordedDialog& box, const wxString& message) {
  EXPECT_EQ(box.caption, "Error");
  EXPECT_EQ(box.message, message);
}

// Three million bytes are far more than a pipe holds, so such a child stalls unless its output is
// read while it runs. Error output leads to an error box even when the exit code is not checked.
// "read line" meets the end of the input at once, leaving line empty and the status 1, hence
// "got::1". The backgrounded sleep keeps the outputs open for a second after its shell has gone.
const ChildCase kChildren[] = {
    {"megabytes of output", "head -c 3000000 /dev/zero | tr '\\0' x; printf '\\nlast\\n'", false, true,
     [](const RecordedDialog& box) { IsSuccess(box, "last\n"); }},
    {"only error output", "echo only-errors >&2", false, true,
     [](const RecordedDialog& box) { IsError(box, "only-errors\n"); }},
    {"megabytes of error output", "head -c 3000000 /dev/zero | tr '\\0' e >&2", false, true,
     [](const RecordedDialog& box) {
       EXPECT_EQ(box.caption, "Error");
       // Without this check an empty message would pass both lines below. The last one builds its
       // expected text from the message's own length, so it holds for whatever length of tail is
       // kept.
       EXPECT_FALSE(box.message.empty());
       EXPECT_LE(box.message.size(), 4096u) << "only the tail of the error output is kept";
       EXPECT_EQ(box.message, wxString(box.message.size(), 'e'));
     }},
    // What comes after one stream has closed is read and judged all the same.
    {"closes its output and keeps writing errors", "exec 1>&-; echo first >&2; sleep 0.3; echo later >&2", false, true,
     [](const RecordedDialog& box) { IsError(box, "first\nlater\n"); }},
    {"closes its output and only then writes an error", "exec 1>&-; sleep 0.3; echo late error >&2", false, true,
     [](const RecordedDialog& box) { IsError(box, "late error\n"); }},
    {"closes its error output and only then writes its last line", "exec 2>&-; echo first; sleep 0.3; echo last", false,
     true, [](const RecordedDialog& box) { IsSuccess(box, "last\n"); }},
    {"reads its input", "read line; echo \"got:$line:$?\"", false, true,
     [](const RecordedDialog& box) { IsSuccess(box, "got::1\n"); }},
    {"killed by a signal", "kill -9 $$", true, false,
     [](const RecordedDialog& box) { IsError(box, "Invalid exit code (-9)"); }},
    {"killed by a signal, exit code not checked", "kill -TERM $$", false, true,
     [](const RecordedDialog& box) { IsSuccess(box, "Success!"); }},
    {"leaves a child behind holding its outputs", "sleep 1 & echo started", false, true,
     [](const RecordedDialog& box) { IsSuccess(box, "started\n"); }},
};

TEST_F(WindowFaults, EveryMisbehavingChildEndsItsRunWithItsReport) {
  for (const ChildCase& c : kChildren) {
    SCOPED_TRACE(c.what);
    const HangDeadline deadline(std::string("the end of the run of a child: ") + c.what);
    // The command is put in through the document and not pasted into the JSON text, since the
    // shell lines hold quotes and backslashes that would need escaping there.
    rapidjson::Document definition =
        ParseFixture(R"({"gui":[{"label":"Run","button":"Go","command":"","components":[]}]})");
    rapidjson::Value& entry = definition["gui"][0];
    // SetString with an allocator copies the command into the document. The member names added
    // below are literals, which rapidjson refers to without a copy.
    entry["command"].SetString(c.command, definition.GetAllocator());
    entry.AddMember("check_exit_code", c.check_exit_code, definition.GetAllocator());
    entry.AddMember("show_last_line", c.show_last_line, definition.GetAllocator());
    auto* frame =
        new MainFrame(definition, ParseFixture("{}"), platform::ExecutableFile(wxString::FromUTF8(m_dir / "velmora")));

    bool events_during_run = false;
    // Queued before the press, this call notes whether a run is going on at the moment it is
    // handled. If events had to wait until the child was done, IsRunning() would be false by then
    // and the check below would fail.
    wxTheApp->CallAfter([&events_during_run, frame] { events_during_run = frame->IsRunning(); });
    {
      StdoutCapture out;  // keeps megabytes of echo out of the test log
      Press(frame);
    }
    EXPECT_TRUE(events_during_run) << "the window processed no event while the child ran";
    const std::vector<RecordedDialog> boxes = Dialogs().Take();
    ASSERT_EQ(boxes.size(), 1u);
    c.expect(boxes[0]);
    // The label must be the definition's "button" text once the run is over, whatever the child
    // did.
    EXPECT_EQ(frame->RunButton()->GetLabel(), "Go");
    ExpectResponsive(frame);
    // Destroy() on a top-level window merely schedules its deletion. Processing events here
    // carries it out before the next case builds its window.
    frame->Destroy();
    ProcessEvents();
  }
}

// A definition and saved values that pass the checks, with every component
// named and used in the command, so that each one's text is asked for.
struct HostileCase {
  // Each component must be a JSON object with "{" as its first character and at least one member,
  // because HostileDefinition puts the id and a comma right behind that brace. An empty config
  // becomes "{}".
  const char* what;
  std::vector<std::string> components;  // component objects without "id"
  std::string config;                   // members for ids c0, c1, ... (and "_mode")
  int entries = 1;                      // copies of the gui entry
};

// The command starts with "true", which succeeds whatever its arguments are. Two text components
// give "true %c0% %c1%", so odd values are filled in without changing the exit code.
std::string HostileDefinition(const HostileCase& c) {
  std::string components;
  std::string command = "true";
  for (size_t i = 0; i < c.components.size(); ++i) {
    const std::string id = "c" + std::to_string(i);
    std::string object = c.components[i];
    // {"label":"t"} as the first component becomes {"id":"c0","label":"t"}.
    object.insert(1, "\"id\":\"" + id + "\",");
    components += (i ? "," : "") + object;
    // Static texts get an id as well but stay out of the command.
    if (object.find("\"static_text\"") == std::string::npos) command += " %" + id + "%";
  }
  std::string entries;
  // The copies share components, ids and command and differ in their label alone, so c0 occurs in
  // all of them.
  for (int e = 0; e < c.entries; ++e) {
    entries += std::string(e ? "," : "") + R"({"label":"Entry )" + std::to_string(e) + R"(","command":")" + command +
               R"(","components":[)" + components + "]}";
  }
  return R"({"gui":[)" + entries + "]}";
}

std::string Many(const std::string& object, int count) {
  std::string list;
  for (int i = 0; i < count; ++i) list += (i ? "," : "") + object;
  return list;
}

const HostileCase kHostile[] = {
    {"integers out of every order",
     {R"({"label":"a","type":"int","min":10,"max":1,"default":50,"inc":0})",
      R"({"label":"b","type":"int","min":-2147483648,"max":2147483647,"default":2147483647,"inc":2147483647,"wrap":true})",
      R"({"label":"c","type":"int","min":5,"max":5,"default":-2147483648,"wrap":true})"},
     R"("c0":"7","c1":1e300,"c2":[1],"_mode":"x")"},
    {"decimals out of every order",
     {R"({"label":"a","type":"float","digits":25,"min":-1.7976931348623157e308,"max":1.7976931348623157e308,"default":5e-324,"inc":0})",
      R"({"label":"b","type":"float","digits":0,"min":1,"max":-1,"default":1e308,"inc":1e308,"wrap":true})",
      R"({"label":"c","type":"float","digits":2147483647})"},
     R"("c0":18446744073709551615,"c1":-1e308,"c2":{"x":1})"},
    {"choices pointing nowhere",
     {R"({"label":"a","type":"choice","default":-1,"items":[{"label":"x"},{"label":"y","value":""}]})",
      R"({"label":"b","type":"choice","default":4294967295,"items":[{"label":"x"}]})",
      R"({"label":"c","type":"choice","default":1e10,"items":[]})",
      R"({"label":"d","type":"choice","default":{"a":[]},"items":[{"label":""}]})",
      R"({"label":"e","type":"choice","default":null,"items":[{"label":"x"}]})"},
     R"("c0":-5,"c1":99,"c2":0,"c3":"1","c4":[1])"},
    {"check boxes with nothing or too much saved",
     {R"({"label":"a","type":"check_array","items":[]})",
      R"({"label":"b","type":"check_array","items":[)" + Many(R"({"label":"i","value":"-i","default":true})", 100) +
          "]}",
      R"({"label":"c","type":"check_array","items":[{"label":"x"},{"label":"y"}]})",
      R"({"label":"d","type":"check","value":"","default":true})"},
     R"("c0":[true,true],"c1":[true,"x",null,{}],"c2":"true","c3":1)"},
    {"texts that are odd in every way",
     {R"({"label":"","type":"text"})", R"({"label":"nul\u0000after","type":"text","default":"x\u0000y","tooltip":""})",
      R"({"label":")" + std::string(5000, 'L') + R"(","type":"text","tooltip":")" + std::string(10000, 't') +
          R"(","empty_message":")" + std::string(5000, 'e') + R"("})",
      R"({"label":"\ud83d\ude00 \u05e9\u05dc\u05d5\u05dd \u202e","type":"file","extension":"|||*.{","add_quotes":true})",
      R"({"label":"folder","type":"folder","default":"/no/such/folder/\u00e9","add_quotes":true})",
      R"({"label":"static","type":"static_text","tooltip":""})"},
     R"("c0":12,"c1":{"a":1},"c2":")" + std::string(100000, 'v') + R"(","c3":"x\u0000y","c4":["a"])"},
    {"over a hundred components", std::vector<std::string>(120, R"({"label":"t","type":"text","default":"v"})"), "", 1},
    {"many entries, the last one saved", {R"({"label":"t","type":"text"})"}, R"("_mode":19)", 20},
};

TEST_F(WindowFaults, OddButValidDefinitionsAndSavedValuesBuildRunAndSave) {
  for (const HostileCase& c : kHostile) {
    SCOPED_TRACE(c.what);
    // A folder for each case keeps the values saved by one from being restored in the next.
    TempDir dir;
    const std::string definition = HostileDefinition(c);
    // The console lines would carry the long values into the test log.
    auto quietly = [](const std::function<void()>& step) {
      StdoutCapture out;
      step();
    };
    MainFrame* frame = nullptr;
    quietly([&] { frame = MakeFrame(definition, "{" + c.config + "}", dir.Path()); });
    // The streamed text is evaluated only when the assertion fails, and then there is a box to
    // take.
    ASSERT_TRUE(Dialogs().Empty()) << "the fixture does not pass the checks: " << Dialogs().Take()[0].message;
    quietly([&] { Press(frame); });
    std::vector<RecordedDialog> boxes = Dialogs().Take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Success") << boxes[0].message;

    // Every entry once, then start again from what was saved.
    quietly([&] {
      // Sending the menu events switches through the entries without opening the menu. The second
      // frame gets "{}" in place of the odd config, so what it restores comes from the file in
      // dir.
      wxMenu* menu = frame->GetMenuBar()->GetMenu(0);
      for (int e = 0; e < c.entries; ++e) menu->SendEvent(MENU_ID_BASE + e);
      frame->Destroy();
      ProcessEvents();
      frame = MakeFrame(definition, "{}", dir.Path());
      Press(frame);
    });
    // The box of the first run was taken above, so this one belongs to the second frame.
    boxes = Dialogs().Take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Success") << boxes[0].message;
    frame->Destroy();
    ProcessEvents();
  }
}

}  // namespace
