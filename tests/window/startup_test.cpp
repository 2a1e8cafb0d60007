// Start-up of the main window: which definition it runs on, what it says on
// the console and in boxes, and which gui entry it opens with.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/filefn.h>
#include <wx/msgdlg.h>

#include "container/definition_block.h"
#include "definition/json_file.h"
#include "frame_fixture.h"
#include "stdout_capture.h"
#include "window/default_definition.h"

namespace {

// The two sample definitions and the built-in default each carry a different label, so the label
// the window ends up with is enough to tell which source was used.
constexpr char kFileDefinition[] =
    R"({"gui":[{"label":"From file","command":"echo file","window_name":"File window","components":[]}]})";
constexpr char kEmbeddedDefinition[] =
    R"({"gui":[{"label":"Embedded","command":"echo embedded","button":"Go","components":[]}]})";
// The box text ends in a newline, and the comparison is exact, so the newline has to stay. The
// matching console line in the table has none, since captured text is compared line by line.
constexpr char kWarning[] = "WARNING: Using embedded JSON. gui_definition.json was ignored.\n";

// Box styles are compared for equality, not tested bit by bit, so these must hold the full set of
// flags. The warning box is expected with the plain style, without an icon flag.
constexpr long kErrorStyle = wxOK | wxCENTRE | wxICON_ERROR;
constexpr long kInfoStyle = wxOK | wxCENTRE;

// Appends the lowest byte first by shifting, so the result doesn't depend on the host's byte
// order: 0x01020304 becomes 04 03 02 01.
void PutLe32(std::string& bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xff);
}

// A stand-in executable: some bytes, then a definition block holding text
// when text is not null.
std::string FakeExecutable(const char* text) {
  std::string bytes = "\177ELF not really an executable";
  if (!text) return bytes;
  const std::string json = text;
  // The block starts right after the leading bytes, at offset 29 here. It is noted before anything
  // is appended because the trailer refers back to it.
  const uint32_t start = static_cast<uint32_t>(bytes.size());
  bytes += "JSON";
  // Size and hash cover the JSON text alone. The zero bytes added below are in neither, and they
  // pad the length of the whole file, not that of the block.
  PutLe32(bytes, static_cast<uint32_t>(json.size()));
  PutLe32(bytes, JsonHash(json));
  bytes += json;
  while (bytes.size() % JSON_BLOCK_ALIGNMENT != 0) bytes += '\0';
  // The 8 bytes are the trailer still to be written: the 4-byte offset and the closing "JSON". So
  // end is the final file size, and the offset is counted from there.
  const uint32_t end = static_cast<uint32_t>(bytes.size() + 8);
  // The unsigned subtraction wraps to a negative distance in two's complement. With start 29 and
  // end 56 it is -27, stored as e5 ff ff ff.
  PutLe32(bytes, start - end);
  bytes += "JSON";
  return bytes;
}

// text with every "{exe}" replaced by path.
std::string WithExePath(std::string text, const std::string& path) {
  const std::string token = "{exe}";
  // The search resumes after the inserted path, so a path that itself contained the token would
  // not be replaced again without end.
  for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + path.size())) {
    text.replace(at, token.size(), path);
  }
  return text;
}

// One start-up situation and everything it should produce. The table fills the fields by position,
// so reordering them here means reordering every row.
struct StartupCase {
  const char* name;
  const char* embedded;  // definition block text; nullptr: none
  // When true the executable is never written, and embedded has no effect on the case.
  bool exe_missing;      // the executable cannot be read at all
  const char* file;      // gui_definition.json; nullptr: none
  // "[LoadDefinition]" lines; {exe} stands for the executable's path.
  std::vector<std::string> lines;
  // Expected boxes in the order they appear; empty means that the start must raise none.
  std::vector<RecordedDialog> boxes;
  const char* label;  // the entry the window shows
};

// Nine characters that stop inside the array, which is why the parse error is expected at offset
// 9, the end of the text.
const char kBrokenJson[] = R"({"gui": [)";
// Well-formed JSON that parses but is refused for its empty entry list. It serves both as the file
// and as the embedded block, and the expected message is the same for both.
const char kFailingCheck[] = R"({"gui":[]})";

// Rows vary the block, the file and whether the executable can be read. An embedded "{}" or array
// is expected to count as no block at all, while an embedded object that fails the checks leads to
// the default entry.
const StartupCase kStartupCases[] = {
    {"NothingAtAllGivesTheDefault",
     nullptr,
     false,
     nullptr,
     {"[LoadDefinition] Embedded JSON not found.", "[LoadDefinition] Error: gui_definition.json not found."},
     {{"Error", "gui_definition.json not found.", kErrorStyle}},
     "Default GUI"},
    {"FileBesideTheExecutable",
     nullptr,
     false,
     kFileDefinition,
     {"[LoadDefinition] Embedded JSON not found.", "[LoadDefinition] Loaded gui_definition.json"},
     {},
     "From file"},
    {"BrokenFileIsAnnouncedThenReplaced",
     nullptr,
     false,
     kBrokenJson,
     {"[LoadDefinition] Embedded JSON not found.", "[LoadDefinition] Loaded gui_definition.json",
      "[LoadDefinition] Error: Failed to parse JSON: Invalid value. (offset: 9)"},
     {{"Error", "Failed to parse JSON: Invalid value. (offset: 9)", kErrorStyle}},
     "Default GUI"},
    {"FileFailingTheChecks",
     nullptr,
     false,
     kFailingCheck,
     {"[LoadDefinition] Embedded JSON not found.", "[LoadDefinition] Loaded gui_definition.json",
      R"([LoadDefinition] Error: Failed to load gui_definition.json (The size of ["gui"] should NOT be zero.))"},
     {{"Error", R"(Failed to load gui_definition.json (The size of ["gui"] should NOT be zero.))", kErrorStyle}},
     "Default GUI"},
    {"EmbeddedAlone",
     kEmbeddedDefinition,
     false,
     nullptr,
     {"[LoadDefinition] Found JSON in the executable."},
     {},
     "Embedded"},
    {"EmbeddedWinsOverTheFileWithAWarning",
     kEmbeddedDefinition,
     false,
     kFileDefinition,
     {"[LoadDefinition] Found JSON in the executable.",
      "[LoadDefinition] WARNING: Using embedded JSON. gui_definition.json was ignored."},
     {{"Warning", kWarning, kInfoStyle}},
     "Embedded"},
    {"EmbeddedFailingTheChecksStillNamesTheFile",
     kFailingCheck,
     false,
     nullptr,
     {"[LoadDefinition] Found JSON in the executable.",
      R"([LoadDefinition] Error: Failed to load gui_definition.json (The size of ["gui"] should NOT be zero.))"},
     {{"Error", R"(Failed to load gui_definition.json (The size of ["gui"] should NOT be zero.))", kErrorStyle}},
     "Default GUI"},
    {"EmbeddedEmptyObjectCountsAsNone",
     "{}",
     false,
     kFileDefinition,
     {"[LoadDefinition] Embedded JSON not found.", "[LoadDefinition] Loaded gui_definition.json"},
     {},
     "From file"},
    {"EmbeddedArrayCountsAsNone",
     "[1,2]",
     false,
     nullptr,
     {"[LoadDefinition] Embedded JSON not found.", "[LoadDefinition] Error: gui_definition.json not found."},
     {{"Error", "gui_definition.json not found.", kErrorStyle}},
     "Default GUI"},
    {"UnreadableExecutableFallsBackWithoutABox",
     nullptr,
     true,
     kFileDefinition,
     {"[LoadDefinition] ERROR: Failed to open a file. ({exe})", "[LoadDefinition] Loaded gui_definition.json"},
     {},
     "From file"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StartupCase. Failures then show the case's name instead of a dump of its bytes.
void PrintTo(const StartupCase& c, std::ostream* os) { *os << c.name; }

class StartupChoice : public FrameTest, public ::testing::WithParamInterface<StartupCase> {};

TEST_P(StartupChoice, PicksTheDefinitionAndReportsEachStep) {
  const StartupCase& c = GetParam();
  if (!c.exe_missing) WriteFile(ExePath(), FakeExecutable(c.embedded));
  if (c.file) WriteFile(m_dir / "gui_definition.json", c.file);

  // Started from elsewhere: the files are still looked for beside the executable.
  TempDir elsewhere;
  ASSERT_TRUE(m_cwd.Change(elsewhere.Path()));
  MainFrame* frame = nullptr;
  // The frame comes out through the reference capture, because the return value is the printed
  // text.
  const std::string text = Captured([&] { frame = MakeFrameFromFiles(); });

  EXPECT_EQ(text.substr(0, text.find('\n')), "Velmora v0.5.0 by Korvessa");
  std::vector<std::string> expected_lines;
  for (const std::string& line : c.lines) expected_lines.push_back(WithExePath(line, ExePath()));
  // Whole vectors are compared, so a missing, extra or reordered line fails, not just a wrong one.
  EXPECT_EQ(LinesWith(text, "[LoadDefinition]"), expected_lines) << text;

  const std::vector<RecordedDialog> boxes = Dialogs().Take();
  // Has to be an ASSERT: the loop below indexes both vectors by the same counter.
  ASSERT_EQ(boxes.size(), c.boxes.size());
  for (size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_EQ(boxes[i].caption, c.boxes[i].caption);
    EXPECT_EQ(boxes[i].message.utf8_string(), c.boxes[i].message.utf8_string());
    EXPECT_EQ(boxes[i].style, c.boxes[i].style);
  }
  EXPECT_EQ(GetString(frame->Definition()["gui"][0], "label", ""), c.label);
  // Exactly one such line is expected, so a start that first showed another entry and then
  // switched would fail.
  EXPECT_EQ(LinesWith(text, "[UpdatePanel] Lable: "),
            std::vector<std::string>{std::string("[UpdatePanel] Lable: ") + c.label});
  // The working directory was moved elsewhere before the start, so this holds only if start-up
  // itself changed to the executable's folder.
  EXPECT_EQ(wxGetCwd(), wxPathOnly(wxString::FromUTF8(ExePath())));
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique,
// which binds the name field of each row.
INSTANTIATE_TEST_SUITE_P(Window, StartupChoice, ::testing::ValuesIn(kStartupCases),
                         [](const ::testing::TestParamInfo<StartupCase>& param_info) { return param_info.param.name; });

using Startup = FrameTest;

// The default is parsed directly first, to show that it already holds the split command and the id
// list that a given definition gets from the checks.
TEST_F(Startup, TheDefaultEntryIsReadyToRunWithoutTheChecks) {
  rapidjson::Document document = ParseFixture(DEFAULT_DEFINITION);
  // Parsing and writing back gives compact JSON, so equality shows that the constant has no spare
  // whitespace.
  EXPECT_EQ(JsonToString(document), DEFAULT_DEFINITION) << "not compact";
  const rapidjson::Value& entry = document["gui"][0];
  EXPECT_EQ(JsonToString(entry["command_splitted"]), R"(["dir"])");
  EXPECT_EQ(JsonToString(entry["command_ids"]), "[]");

  MainFrame* frame = MakeFrameFromFiles();
  // With no definition written, this start raises the file-not-found box. It is taken off the
  // record unexamined, as the table above covers it.
  Dialogs().Take();
  EXPECT_EQ(frame->GetTitle(), "Velmora");
  EXPECT_EQ(frame->RunButton()->GetLabel(), "run 'dir'");
  EXPECT_TRUE(frame->Components().empty());
  EXPECT_EQ(frame->ComposeCommand(), "dir");
  // Masking and comparing with the mask requires every bit of the style; a bare test for non-zero
  // would pass with just one.
  EXPECT_EQ(frame->GetWindowStyleFlag() & MAIN_FRAME_STYLE, MAIN_FRAME_STYLE);
  EXPECT_FALSE(frame->GetWindowStyleFlag() & (wxRESIZE_BORDER | wxMAXIMIZE_BOX));
  EXPECT_EQ(frame->GetName(), "frame");
}

TEST_F(Startup, AGivenDefinitionSkipsTheChoiceButNotTheChecks) {
  // Nothing at the executable path: reading it would print an error line.
  MainFrame* frame = nullptr;
  std::string text = Captured(
      [&] { frame = MakeFrame(R"({"recommended":"0.4.0","gui":[{"label":"Given","command":"x","components":[]}]})"); });
  EXPECT_EQ(LinesWith(text, "[LoadDefinition]"),
            std::vector<std::string>{"[LoadDefinition] Warning: Version 0.4.0 is recommended."});
  EXPECT_TRUE(Dialogs().Empty()) << "the version warning goes to the console only";
  // The given text has no command_ids, so finding it here means that loading added it.
  EXPECT_TRUE(frame->Definition()["gui"][0].HasMember("command_ids")) << "the checks compiled the command";
  frame->Destroy();

  // Recommending the running version, 0.5.0, prints nothing, whereas 0.4.0 above gave a warning
  // although it is older.
  text = Captured(
      [&] { MakeFrame(R"({"recommended":"0.5.0","gui":[{"label":"Given","command":"x","components":[]}]})"); });
  EXPECT_TRUE(LinesWith(text, "[LoadDefinition]").empty());

  MainFrame* failing = nullptr;
  text = Captured([&] {
    // A minimum above the running 0.5.0 is an error, not a warning: it raises a box and the given
    // entry gives way to the default.
    failing = MakeFrame(R"({"minimum_required":"9.0.0","gui":[{"label":"New","command":"x","components":[]}]})");
  });
  const std::vector<RecordedDialog> boxes = Dialogs().Take();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].message, "Failed to load gui_definition.json (Version 9.0.0 is required.)");
  EXPECT_EQ(LinesWith(text, "[LoadDefinition]"),
            std::vector<std::string>{"[LoadDefinition] Error: Failed to load gui_definition.json (Version 9.0.0 is "
                                     "required.)"});
  EXPECT_EQ(GetString(failing->Definition()["gui"][0], "label", ""), "Default GUI");
}

TEST_F(Startup, SavedValuesComeFromTheFileUnlessGiven) {
  const std::string definition =
      R"({"gui":[{"label":"A","command":"a","components":[]},{"label":"B","command":"b","components":[]}]})";
  WriteFile(m_dir / "gui_config.json", R"({"_mode":1,"kept":"yes"})");
  MainFrame* from_file = MakeFrame(definition);
  EXPECT_EQ(from_file->Mode(), 1);
  EXPECT_EQ(GetString(from_file->Config(), "kept", ""), "yes");
  from_file->Destroy();

  // Values passed in replace the file's as a whole. The file still holds "kept", and its absence
  // below shows that the two are not merged.
  MainFrame* given = MakeFrame(definition, R"({"_mode":0})");
  EXPECT_EQ(given->Mode(), 0);
  EXPECT_FALSE(given->Config().HasMember("kept"));
  given->Destroy();

  // Unparsable saved values are expected to give an empty config and mode 0, without a box or a
  // definition line, unlike a broken definition.
  WriteFile(m_dir / "gui_config.json", "{broken");
  MainFrame* broken = nullptr;
  const std::string text = Captured([&] { broken = MakeFrame(definition); });
  EXPECT_EQ(broken->Mode(), 0);
  EXPECT_EQ(broken->Config().MemberCount(), 0u);
  EXPECT_TRUE(LinesWith(text, "[LoadDefinition]").empty());
  EXPECT_TRUE(Dialogs().Empty());
}

TEST_F(Startup, OnlyAnIntWithinTheEntriesRestoresTheMode) {
  const std::string definition =
      R"({"gui":[{"label":"A","command":"a","components":[]},{"label":"B","command":"b","components":[]}]})";
  // Two entries make 0 and 1 the only valid modes; anything else falls back to 0. 4294967297 is
  // 2^32 + 1, which would pass as 1 if cut to 32 bits. The fraction, the string and the boolean
  // are refused for their type.
  const struct {
    const char* config;
    int mode;
  } cases[] = {
      {R"({"_mode":1})", 1},   {R"({"_mode":0})", 0},   {R"({"_mode":2})", 0},          {R"({"_mode":-1})", 0},
      {R"({"_mode":1.5})", 0}, {R"({"_mode":"1"})", 0}, {R"({"_mode":4294967297})", 0}, {R"({"_mode":true,"x":1})", 0},
  };
  for (const auto& c : cases) {
    MainFrame* frame = MakeFrame(definition, c.config);
    EXPECT_EQ(frame->Mode(), c.mode) << c.config;
    EXPECT_EQ(frame->GetTitle(), "Velmora");
    frame->Destroy();
  }
}

}  // namespace
