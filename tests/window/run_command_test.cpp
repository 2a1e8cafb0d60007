// The run button: saving, composing, running through /bin/sh, reporting, and
// what may happen while the child runs.
#include <clocale>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/filefn.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include "definition/json_file.h"
#include "frame_fixture.h"
#include "platform/platform.h"
#include "process_scopes.h"
#include "stdout_capture.h"
#include "test_platform.h"
#include "window/command_process.h"
#include "window/compose_command.h"

namespace {

// The recorded styles are compared for equality, so a flag too many fails as much as a missing
// one.
constexpr long kErrorStyle = wxOK | wxCENTRE | wxICON_ERROR;
constexpr long kInfoStyle = wxOK | wxCENTRE;

// Why several of these tests skip on Windows; tests/windows runs commands through cmd.exe.
constexpr char kShellCommands[] = "its commands are written for /bin/sh";

// A component whose text the test sets.
class FixedText : public Component {
 public:
  // The JSON object goes to the base class, which is how a test turns on add_quotes for this
  // component.
  FixedText(const rapidjson::Value& object, const wxString& text) : Component(object), m_text(text) {}
  // The text is returned unquoted. Quoting is applied later, when the command is composed, so the
  // tests can tell the two steps apart.
  wxString GetRawValue() const override { return m_text; }

 private:
  wxString m_text;
};

// Notes the run button's label whenever a message box opens; the recorder
// registered before it still answers the box.
class LabelAtBox : public wxModalDialogHook {
 public:
  // wxWidgets asks the newest hook first, so this one sees the box before the recorder answers it.
  explicit LabelAtBox(MainFrame* frame) : m_frame(frame) { Register(); }
  // The hook list holds a plain pointer to this stack object, so it has to be taken out before the
  // object goes away.
  ~LabelAtBox() override { Unregister(); }
  std::vector<wxString> labels;

 protected:
  // wxID_NONE means "not handled here" and passes the box on to the next hook. Another value would
  // answer the box at this point, and the recorder would miss it.
  int Enter(wxDialog*) override {
    labels.push_back(m_frame->RunButton()->GetLabel());
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}

 private:
  // Not owned. It is read when a box opens, so the frame must still exist at that time.
  MainFrame* m_frame;
};

// Unlike a label, command is a complete JSON value and brings its own quotes, as in R"("echo
// shown")". That lets a test write JSON escapes itself. A non-empty extra must begin with a comma.
std::string Entry(const std::string& command, const std::string& extra = "") {
  return R"({"gui":[{"label":"Run","button":"Go","command":)" + command + R"(,"components":[])" + extra + "}]}";
}

using RunCommandTest = FrameTest;

// Each text piece is followed by what the id at the same index stands for: 0 and up picks a
// component, -1 gives a percent sign and -2 the working directory. In the first case component 1
// is empty, so the piece " " meets " -n " and leaves two spaces. Component 2 is empty too but asks
// for quotes, so it still gives a quoted empty word. The working directory is inserted without
// quotes.
TEST(ComposeCommand, FillsEachPlaceholderAndQuotesOnlyWhereAsked) {
  const rapidjson::Document quoted = ParseFixture(R"({"label":"q","add_quotes":true})");
  const rapidjson::Document plain = ParseFixture(R"({"label":"p"})");
  std::vector<std::unique_ptr<Component>> components;
  components.push_back(std::make_unique<FixedText>(quoted, "D:\\data\\in file.txt"));
  components.push_back(std::make_unique<Component>(plain));  // what a disabled component is
  components.push_back(std::make_unique<FixedText>(quoted, ""));
  const wxString q_path = platform::QuoteForShell("D:\\data\\in file.txt");
  const wxString q_empty = platform::QuoteForShell("");

  const struct {
    const char* entry;
    wxString command;
  } cases[] = {
      {R"({"command_splitted":["conv "," "," -n "," -p 50"," -d "],"command_ids":[0,1,2,-1,-2]})",
       "conv " + q_path + "  -n " + q_empty + " -p 50% -d D:\\my tools"},
      {R"({"command_splitted":[],"command_ids":[]})", ""},
      {R"({"command_splitted":["a "],"command_ids":[0]})", "a " + q_path},
      {R"({"command_splitted":["x",""],"command_ids":[1,-1]})", "x%"},
      {R"({"command_splitted":["in ",""],"command_ids":[-2]})", "in D:\\my tools"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ComposeCommandLine(ParseFixture(c.entry), components, "D:\\my tools"), c.command) << c.entry;
  }
}

TEST_F(RunCommandTest, AQuotedValueReachesTheCommandAsOneWordWithNothingExpanded) {
  if (RunningOnWindows()) GTEST_SKIP() << kShellCommands;
  ASSERT_TRUE(m_cwd.Change(m_dir.Path()));
  // Holds a space, both kinds of quote, a variable, both forms of command substitution and a final
  // backslash, which could otherwise swallow a closing quote.
  const std::string hostile = "a b'c\"$HOME`id`$(id)\\";
  EXPECT_EQ(platform::QuoteForShell("").size(), 2u) << "an empty value still gives a word";
  const rapidjson::Document quoted = ParseFixture(R"({"label":"q","add_quotes":true})");
  std::vector<std::unique_ptr<Component>> components;
  components.push_back(std::make_unique<FixedText>(quoted, wxString::FromUTF8(hostile)));
  // The shell's printf repeats its format for each further argument. A value split into two words
  // would print two bars, so a single bar at the end proves that it arrived as one word.
  const wxString command =
      ComposeCommandLine(ParseFixture(R"({"command_splitted":["printf '%s|' "],"command_ids":[0]})"), components, "");
  EXPECT_EQ(RunProcess(command, true, 0, false), hostile + "|");
}

TEST_F(RunCommandTest, SuccessSavesFirstThenRestoresTheLabelBeforeTheBox) {
  if (RunningOnWindows()) GTEST_SKIP() << kShellCommands;
  // The backslashes pass through two readers: JSON turns \\n into a backslash and an n, and the
  // shell's printf turns those into a line feed.
  MainFrame* frame = MakeFrame(Entry(R"("printf 'first\\ndone\\r\\n'")", R"(,"show_last_line":true)"));
  LabelAtBox at_box(frame);
  const std::string text = Captured([&] { Press(frame); });
  // The exact text also fixes the order: the save is reported first, then the command, then the
  // child's output.
  EXPECT_EQ(text,
            "[SaveConfig] Saved gui_config.json\n"
            "[RunCommand] Command: printf 'first\\ndone\\r\\n'\n"
            "first\ndone\r\n");
  const std::vector<RecordedDialog> boxes = Dialogs().Take();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Success");
  // The last line keeps its own line ending, carriage return included.
  EXPECT_EQ(boxes[0].message, "done\r\n");
  EXPECT_EQ(boxes[0].style, kInfoStyle);
  EXPECT_EQ(at_box.labels, std::vector<wxString>{"Go"});
  EXPECT_EQ(frame->RunButton()->GetLabel(), "Go");
  EXPECT_EQ(ReadFile(m_dir / "gui_config.json"), "{\n    \"_mode\": 0\n}");
}

// The plain message appears when show_last_line is absent or false, and also when it is true but
// the command printed nothing. The remaining cases show that exit code 4 counts as success when
// exit_success says so, and that an empty command succeeds.
TEST_F(RunCommandTest, SuccessWithoutALastLineToShowSaysSuccess) {
  if (RunningOnWindows()) GTEST_SKIP() << kShellCommands;
  const struct {
    const char* command;
    const char* extra;
  } cases[] = {
      {R"("echo shown")", ""},
      {R"("echo shown")", R"(,"show_last_line":false)"},
      {R"("true")", R"(,"show_last_line":true)"},
      {R"("exit 4")", R"(,"check_exit_code":true,"exit_success":4)"},
      {R"("")", ""},
  };
  for (const auto& c : cases) {
    MainFrame* frame = MakeFrame(Entry(c.command, c.extra));
    Press(frame);
    const std::vector<RecordedDialog> boxes = Dialogs().Take();
    ASSERT_EQ(boxes.size(), 1u) << c.command << c.extra;
    EXPECT_EQ(boxes[0].caption, "Success");
    EXPECT_EQ(boxes[0].message, "Success!") << c.command << c.extra;
    frame->Destroy();
  }
}

// The table shows which text wins. Output on stderr is an error even when the exit code is 0 and
// unchecked, and it comes before the exit code. With a bad code and no stderr, the last line of
// stdout is shown if show_last_line is on, otherwise the code itself. A child killed by a signal
// reports the negative signal number, here -9.
TEST_F(RunCommandTest, FailureShowsTheErrorWhileProcessingAndRestoresTheLabelAfter) {
  if (RunningOnWindows()) GTEST_SKIP() << kShellCommands;
  const struct {
    const char* command;
    const char* extra;
    const char* error;
  } cases[] = {
      {R"("echo bad >&2")", "", "bad\n"},
      {R"("echo out; echo bad >&2; exit 3")", R"(,"check_exit_code":true)", "bad\n"},
      {R"("exit 3")", R"(,"check_exit_code":true)", "Invalid exit code (3)"},
      {R"("kill -9 $$")", R"(,"check_exit_code":true,"show_last_line":false)", "Invalid exit code (-9)"},
      {R"("printf 'x\\nlast'; exit 3")", R"(,"check_exit_code":true,"show_last_line":true)", "last"},
  };
  for (const auto& c : cases) {
    MainFrame* frame = MakeFrame(Entry(c.command, c.extra));
    LabelAtBox at_box(frame);
    const std::string text = Captured([&] { Press(frame); });
    // The console line adds its own line feed after the error, so "bad\n" is followed by two.
    EXPECT_NE(text.find(std::string("[RunCommand] Error: ") + c.error + "\n"), std::string::npos);
    const std::vector<RecordedDialog> boxes = Dialogs().Take();
    ASSERT_EQ(boxes.size(), 1u) << "no success box after an error";
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].message, c.error);
    EXPECT_EQ(boxes[0].style, kErrorStyle);
    // The opposite order to a success: the error box opens while the button still shows the
    // progress label.
    EXPECT_EQ(at_box.labels, std::vector<wxString>{"Processing..."});
    EXPECT_EQ(frame->RunButton()->GetLabel(), "Go");
    EXPECT_TRUE(FileExists(m_dir / "gui_config.json")) << "saved before the run, also when it fails";
    frame->Destroy();
    // Destroy only schedules the deletion of a top-level window. Processing events here lets the
    // old frame go before the next case makes its own.
    ProcessEvents();
  }
}

// The shell's printf writes these bytes back exactly: every byte outside
// plain ASCII as an octal escape.
std::string PrintfBytes(const std::string& bytes) {
  std::string command = "printf '";
  for (const char c : bytes) {
    // Where char is signed, 0xFF would be negative, and %o would print it as 37777777777 in place
    // of 377.
    const auto byte = static_cast<unsigned char>(c);
    // Three printable characters are escaped as well: a quote would end the shell word, a
    // backslash would start an escape and a percent sign would start a conversion.
    if (byte >= 0x20 && byte < 0x7f && byte != '\'' && byte != '\\' && byte != '%') {
      command += static_cast<char>(byte);
    } else {
      char escape[8];
      // Always three digits, so that a digit following in the text is not read as part of the
      // escape: a line feed becomes \012. A byte is at most 377 in octal, so backslash, digits and
      // terminator need five of the eight chars.
      std::snprintf(escape, sizeof escape, "\\%03o", byte);
      command += escape;
    }
  }
  return command + "'";
}

const char kWord[] = "\xD0\x9E\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB0";  // a Cyrillic word, UTF-8
const char kReplacement[] = "\xEF\xBF\xBD";                               // U+FFFD, UTF-8

// Multibyte text reads as UTF-8 here, whatever the environment says.
class ChildTextTest : public RunCommandTest {
 protected:
  // The skip returns before the base SetUp, so no window environment is prepared for a test that
  // will not run.
  void SetUp() override {
    if (RunningOnWindows()) {
      GTEST_SKIP() << "printf through /bin/sh in a UTF-8 locale; tests/windows has the same through cmd.exe in a "
                      "code page of two-byte characters";
    }
    RunCommandTest::SetUp();
    EXPECT_TRUE(m_locale.Ok()) << "no UTF-8 locale";
  }

  struct Report {
    std::string console;  // everything after the command's own line
    RecordedDialog box;
  };
  // Runs command in a frame whose one entry shows the last line.
  Report Run(const std::string& command) {
    // The command starts out empty and is filled in through the DOM, so its quotes and backslashes
    // need no JSON escaping. SetString copies the text into the document's allocator, which makes
    // the definition independent of the caller's string.
    rapidjson::Document definition =
        ParseFixture(R"({"gui":[{"label":"Run","command":"","show_last_line":true,"components":[]}]})");
    definition["gui"][0]["command"].SetString(command.c_str(), static_cast<rapidjson::SizeType>(command.size()),
                                              definition.GetAllocator());
    MainFrame* frame =
        new MainFrame(definition, ParseFixture("{}"), platform::ExecutableFile(wxString::FromUTF8(ExePath())));
    const std::string text = Captured([&] { Press(frame); });
    Report report;
    const std::string command_line = "[RunCommand] Command: " + command + "\n";
    const size_t start = text.find(command_line);
    EXPECT_NE(start, std::string::npos) << text;
    // If the command line is missing, console stays empty. The expectation above has already
    // failed, and substr is not called with npos.
    if (start != std::string::npos) report.console = text.substr(start + command_line.size());
    const std::vector<RecordedDialog> boxes = Dialogs().Take();
    EXPECT_EQ(boxes.size(), 1u) << command;
    if (!boxes.empty()) report.box = boxes[0];
    frame->Destroy();
    ProcessEvents();
    return report;
  }
  // A member, so the locale is already set when SetUp asks whether it was accepted, and it stays
  // in place for the whole test body.
  LocaleScope m_locale{LC_CTYPE, "C.UTF-8"};
};

// One replacement stands for one broken sequence, not for one byte. The two bytes E2 82 begin a
// longer character that x breaks off: they give a single replacement, and x itself is kept. Two
// lone continuation bytes are two sequences and give two. The last case ends without a line feed,
// so an unfinished character must still be shown when the stream ends.
TEST_F(ChildTextTest, EachSequenceThatDoesNotDecodeIsOneReplacementAndTheRestReads) {
  const std::string word = kWord;
  const std::string bad = kReplacement;
  const struct {
    const char* what;
    std::string bytes;
    std::string text;  // what the console and the box show, UTF-8
  } cases[] = {
      {"a stray byte", word + " \xFF " + word + "\n", word + " " + bad + " " + word + "\n"},
      {"a character that the next byte breaks", "\xE2\x82x " + word + "\n", bad + "x " + word + "\n"},
      {"two lone continuation bytes", "\x80\x80 " + word + "\n", bad + bad + " " + word + "\n"},
      {"a character cut off at the end", word + " \xD0", word + " " + bad},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Report out = Run(PrintfBytes(c.bytes));
    EXPECT_EQ(out.console, c.text) << "the echo";
    EXPECT_EQ(out.box.caption, "Success");
    EXPECT_EQ(out.box.message.utf8_string(), c.text);

    // The same bytes go through stderr, where they are not echoed as they arrive: the console
    // holds nothing but the error line.
    const Report err = Run(PrintfBytes(c.bytes) + " >&2");
    EXPECT_EQ(err.console, "[RunCommand] Error: " + c.text + "\n");
    EXPECT_EQ(err.box.caption, "Error");
    EXPECT_EQ(err.box.message.utf8_string(), c.text);
  }
}

TEST_F(ChildTextTest, ACutTailBeginsWithAWholeCharacter) {
  // Two-byte letters behind one ASCII byte: cuts at a byte count fall
  // inside letters. More than both tails keep, written in one piece.
  std::string text = "a";
  // Each round adds 12 bytes of letters and a space, so the text has 1 + 500 * 13 = 6501 bytes.
  for (int i = 0; i < 500; ++i) text += std::string(kWord) + " ";
  WriteFile(m_dir / "long.txt", text);
  const wxString whole = wxString::FromUTF8(text);
  const struct {
    const char* command;
    const char* caption;
    size_t keep;
    size_t threshold;
  } cases[] = {
      {"cat long.txt", "Success", STDOUT_TRIM_KEEP, STDOUT_TRIM_THRESHOLD},
      {"cat long.txt >&2", "Error", STDERR_TRIM_KEEP, STDERR_TRIM_THRESHOLD},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const Report report = Run(c.command);
    const std::string shown = report.box.message.utf8_string();
    EXPECT_EQ(report.box.caption, c.caption);
    EXPECT_EQ(shown.find(kReplacement), std::string::npos) << shown;
    EXPECT_TRUE(whole.EndsWith(report.box.message)) << shown;
    // Moving on from the middle of a two-byte letter drops one more byte, so the tail may be one
    // short of keep. It may also be longer, up to the threshold, since bytes can arrive after the
    // last cut.
    EXPECT_GE(shown.size(), c.keep - 1);
    EXPECT_LE(shown.size(), c.threshold);
    // Guards against a tail that passes the checks above without showing readable words.
    EXPECT_NE(shown.find(std::string(kWord) + " " + kWord), std::string::npos);
    if (report.box.caption == "Success") {
      // Comparing inside EXPECT_TRUE keeps a failure from printing thousands of bytes.
      EXPECT_TRUE(report.console == text) << "the echo holds all of it";
    } else {
      // Unlike the echo of stdout, the error line holds just the tail that the box shows.
      EXPECT_EQ(report.console, "[RunCommand] Error: " + shown + "\n");
    }
  }
}

// A cut inside a character drops the rest of that character, so the tail can be shorter than
// asked. In "abc", a four-byte letter and "x", the last 4 of 8 bytes begin at offset 4, one byte
// into the letter that fills offsets 3 to 6. The cut moves on to offset 7 and leaves "x".
TEST(Tails, ACutMovesOnToTheNextWholeCharacter) {
  if (RunningOnWindows()) {
    GTEST_SKIP() << "the Windows runtime has no UTF-8 locale; tests/windows cuts tails in code page 932";
  }
  // Where a character begins depends on the encoding of LC_CTYPE, so the locale has to be set
  // before the cuts.
  const LocaleScope utf8(LC_CTYPE, "C.UTF-8");
  EXPECT_TRUE(utf8.Ok()) << "no UTF-8 locale";
  const std::string two = "\xD0\x9E";           // a two-byte letter
  const std::string four = "\xF0\x9F\x98\x80";  // a four-byte one
  // The literals with \x80 before a c are split because a hex escape takes every hex digit that
  // follows, and c is one.
  const struct {
    const char* what;
    std::string stream;
    std::string tail;  // after one cut keeping 4 bytes
  } cases[] = {
      {"on a boundary", "ab" + two + two, two + two},
      {"inside a two-byte letter", "a" + two + two + two, two + two},
      {"after the first byte of a four-byte one", "abc" + four + "x", "x"},
      {"after its third byte", "a" + four + "xyz", "xyz"},
      {"right before a four-byte one", "abcd" + four, four},
      {"bytes that do not decode count one by one",
       "ab\x80\x80\x80"
       "c",
       "\x80\x80\x80"
       "c"},
      {"plain ASCII", "abcdefgh", "efgh"},
  };
  for (const auto& c : cases) {
    std::string tail;
    // Both limits are 4 and each stream is longer than that, so this single append already cuts.
    AppendToTail(tail, c.stream, 4, 4);
    EXPECT_TRUE(tail == c.tail) << c.what;
  }
}

TEST_F(RunCommandTest, AFailedSaveIsReportedOnTheConsoleOnlyAndTheRunGoesOn) {
  // A directory under the file's name makes the write fail even for a user whom file permissions
  // would not stop.
  ASSERT_EQ(mkdir((m_dir / "gui_config.json").c_str(), 0755), 0);
  MainFrame* frame = MakeFrame(Entry(R"("echo ran")"));
  const std::string text = Captured([&] { Press(frame); });
  EXPECT_EQ(LinesWith(text, "[SaveConfig]"),
            std::vector<std::string>{"[SaveConfig] Error: Failed to write gui_config.json"});
  const std::vector<RecordedDialog> boxes = Dialogs().Take();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].message, "Success!");
}

TEST_F(RunCommandTest, TheDefaultDefinitionListsTheExecutablesFolder) {
  MainFrame* frame = MakeFrameFromFiles();
  // Removes the box about the missing definition, so that the count below covers the run alone.
  Dialogs().Take();  // "gui_definition.json not found."
  // Written after the frame was made, so the listing has to come from the run itself.
  WriteFile(m_dir / "marker-file.txt", "x");
  const std::string text = Captured([&] { Press(frame); });
  EXPECT_NE(text.find("[RunCommand] Command: dir\n"), std::string::npos);
  EXPECT_NE(text.find("marker-file.txt"), std::string::npos) << text;
  EXPECT_NE(text.find("gui_config.json"), std::string::npos) << "saved before the command ran";
  const std::vector<RecordedDialog> boxes = Dialogs().Take();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].message, "Success!");
}

// The ticked check gives its "value", and %% becomes one percent sign, so the shell sees printf
// '%s|' -v, the folder, and then echo. printf repeats its format for both words, and echo adds the
// line feed that ends the last line. The folder is inserted unquoted, so its path must not contain
// a space.
TEST_F(RunCommandTest, ValuesAndTheWorkingDirectoryReachTheCommand) {
  if (RunningOnWindows()) GTEST_SKIP() << kShellCommands;
  MainFrame* frame =
      MakeFrame(R"({"gui":[{"label":"Run","command":"printf '%%s|' %v% %__CWD__%; echo","show_last_line":true,)"
                R"("components":[{"type":"check","label":"V","id":"v","value":"-v"}]}]})",
                R"({"v":true})");
  const std::string text = Captured([&] { Press(frame); });
  const std::string cwd = wxGetCwd().utf8_string();
  EXPECT_NE(text.find("[RunCommand] Command: printf '%s|' -v " + cwd + "; echo\n"), std::string::npos) << text;
  const std::vector<RecordedDialog> boxes = Dialogs().Take();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].message.utf8_string(), "-v|" + cwd + "|\n");
  // Parsing and writing again drops the file's indentation, which leaves members and order to
  // compare.
  EXPECT_EQ(JsonToString(ParseFixture(ReadFile(m_dir / "gui_config.json"))), R"({"v":true,"_mode":0})");
}

// The two cases bring the text in by different routes: a file name restored from the saved values,
// and a check's value from the definition. If the shell expanded either substitution, touch would
// leave a file behind, and the message would no longer match the original characters.
TEST_F(RunCommandTest, AQuotedPickedValueCannotRunCodeInTheShell) {
  if (RunningOnWindows()) GTEST_SKIP() << kShellCommands;
  // A saved file name and a check's value, each holding shell syntax.
  const std::string hostile = R"($(touch made-by-dollar)`touch made-by-backquote`$HOME \"x\")";
  const struct {
    std::string component;
    std::string config;
  } cases[] = {
      {R"({"type":"file","label":"In","id":"name","add_quotes":true})", R"({"name":")" + hostile + R"("})"},
      {R"({"type":"check","label":"N","id":"name","add_quotes":true,"value":")" + hostile + R"("})",
       R"({"name":true})"},
  };
  for (const auto& c : cases) {
    const std::string& component = c.component;
    const std::string& config = c.config;
    MainFrame* frame = MakeFrame(R"({"gui":[{"label":"Run","command":"printf '%%s' %name%","show_last_line":true,)"
                                 R"("components":[)" +
                                     component + "]}]}",
                                 config);
    Captured([&] { Press(frame); });
    EXPECT_FALSE(FileExists(m_dir / "made-by-dollar")) << component;
    EXPECT_FALSE(FileExists(m_dir / "made-by-backquote")) << component;
    const std::vector<RecordedDialog> boxes = Dialogs().Take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, "$(touch made-by-dollar)`touch made-by-backquote`$HOME \"x\"") << component;
    frame->Destroy();
    ProcessEvents();
  }
}

// The child closes its outputs at once and sleeps, so the window's events
// are processed while the run waits for its end.
const char kWaitingEntries[] =
    R"({"gui":[{"label":"Wait","button":"Go","command":"exec >&- 2>&-; sleep 1","components":[]},)"
    R"({"label":"Other","command":"true","components":[]}]})";

// The three events are queued before the press and handled while the run waits: the first notes
// the state of the controls, the second presses the button again and the third chooses the other
// entry. The last two go straight to the handlers, so greyed-out controls alone would not stop
// them.
TEST_F(RunCommandTest, DuringARunTheButtonAndMenusAreOffAndNeitherRunNorSwitchStarts) {
  MainFrame* frame = MakeFrame(kWaitingEntries);
  wxMenu* menu = MenuNamed(frame, "Menu");
  bool seen = false;
  bool button_enabled = true;
  bool menu_enabled = true;
  // Captures locals by reference, which works because the callback runs inside Press, while they
  // are still alive.
  wxTheApp->CallAfter([&] {
    seen = true;
    button_enabled = frame->RunButton()->IsEnabled();
    menu_enabled = frame->GetMenuBar()->IsEnabledTop(0);
  });
  wxButton* button = frame->RunButton();
  // QueueEvent takes ownership of the event and deletes it after handling, so it must be on the
  // heap and must not be deleted here.
  auto* second_press = new wxCommandEvent(wxEVT_BUTTON, wxID_EXECUTE);
  second_press->SetEventObject(button);
  button->GetEventHandler()->QueueEvent(second_press);
  wxTheApp->CallAfter([menu] { menu->SendEvent(MENU_ID_BASE + 1); });

  const std::string text = Captured([&] { Press(frame); });
  EXPECT_TRUE(seen) << "no event was processed during the wait";
  EXPECT_FALSE(button_enabled);
  EXPECT_FALSE(menu_enabled);
  EXPECT_EQ(LinesWith(text, "[RunCommand] Command:").size(), 1u) << "the second press started a run";
  EXPECT_EQ(frame->Mode(), 0);
  EXPECT_EQ(frame->RunButton(), button) << "the button being handled was replaced";
  EXPECT_EQ(button->GetLabel(), "Go");
  const std::vector<RecordedDialog> boxes = Dialogs().Take();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].message, "Success!");

  EXPECT_TRUE(button->IsEnabled());
  EXPECT_TRUE(frame->GetMenuBar()->IsEnabledTop(0));
  EXPECT_FALSE(frame->IsRunning());
  // The same choice that had no effect during the run now switches, so the block ends with the
  // run.
  Choose(menu, MENU_ID_BASE + 1);
  EXPECT_EQ(frame->Mode(), 1) << "switching works again after the run";
}

// Runs once with Close and once with the Quit item. The close request comes from a queued
// callback, so it arrives while the child is still sleeping and Press has not returned.
TEST_F(RunCommandTest, ACloseDuringARunWaitsUntilTheRunIsReported) {
  for (const bool use_quit : {false, true}) {
    MainFrame* frame = MakeFrame(kWaitingEntries);
    wxMenu* menu = MenuNamed(frame, "Menu");
    bool still_open_after_close = false;
    wxTheApp->CallAfter([&, frame, menu] {
      if (use_quit) {
        menu->SendEvent(wxID_EXIT);
      } else {
        frame->Close();
      }
      // Membership in the list is tested first: the frame may be asked about its state only if it
      // is still there.
      still_open_after_close = wxTopLevelWindows.IndexOf(frame) != wxNOT_FOUND && !frame->IsBeingDeleted();
    });
    Press(frame);
    EXPECT_TRUE(still_open_after_close);
    const std::vector<RecordedDialog> boxes = Dialogs().Take();
    ASSERT_EQ(boxes.size(), 1u) << "the run is still reported";
    EXPECT_EQ(boxes[0].message, "Success!");
    // Press has returned, and the frame may be gone by now, so only its address is used from here
    // on.
    EXPECT_TRUE(WaitFor([&] { return wxTopLevelWindows.IndexOf(frame) == wxNOT_FOUND; }))
        << "the window closes once the run has ended";
  }
}

}  // namespace
