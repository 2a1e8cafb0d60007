// Console mode end to end: each case runs a copy of the built executable in a
// fresh folder, so the outputs it writes beside itself stay inside that folder.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.h"
#include "temp_dir.h"
#include "test_platform.h"

namespace {

namespace fs = std::filesystem;

// Why most of these tests skip on Windows.
constexpr char kJoinedWithSlash[] = "the paths it expects are joined with \"/\", and Windows joins them with \"\\\"";

// Compared byte for byte with standard output, for help and ahead of a command-line error, so a
// change of wording or spacing in the program has to be made here too. The program also takes -y
// and --force in place of -f, which this text does not list.
const std::string kUsage =
    "Usage: Velmora [<command> [<options>]]\n"
    "\n"
    "    command:\n"
    "        merge : merge this executable and a JSON file into a new exe.\n"
    "        split : split this executable into a JSON file and the original exe.\n"
    "        ver   : show the tool version.\n"
    "        help  : show this message.\n"
    "\n"
    "    options:\n"
    "       -j str : path to a JSON file.\n"
    "                default to 'gui_definition.json'\n"
    "       -e str : path to a new executable file.\n"
    "                default to exe name + '.new'\n"
    "       -f     : Force to overwrite files.\n"
    "Example:\n"
    "    Velmora merge -f -j my_definition.json -e MyGUI.exe\n"
    "\n";

// "b" stands ahead of "a" and the string holds a two-byte UTF-8 character, so a round trip also
// shows whether member order and non-ASCII text survive.
const std::string kDefinition = "{\"b\":[true,false],\"a\":\"\xC3\xA9\"}";
// What split is expected to write for kDefinition: four spaces a level, members in their given
// order, the UTF-8 bytes unescaped, and no newline after the last brace.
const std::string kPrettyDefinition =
    "{\n"
    "    \"b\": [\n"
    "        true,\n"
    "        false\n"
    "    ],\n"
    "    \"a\": \"\xC3\xA9\"\n"
    "}";

std::string Generated(const std::string& path) { return "Generated an executable. (" + path + ")\n"; }
std::string Exported(const std::string& path) { return "Exported a json file. (" + path + ")\n"; }
std::string Importing(const std::string& path) { return "Importing a json file... (" + path + ")\n"; }
std::string Question(const std::string& path) { return "Overwrite " + path + "? (y/n)\n"; }
// Goes with exit code 0: declining a question is an outcome, not a failure.
const std::string kCancelled = "The operation has been cancelled.\n";
const std::string kExtracting = "Extracting JSON data from the executable...\n";
// Also expected for a block whose JSON is an array, and likewise with exit code 0.
const std::string kNoJsonData = "The executable has no json data.\n";

// Gives a test its own folder with a copy of the program, and keeps the copy's bytes as the
// yardstick for what split must give back. gtest builds a new fixture object per test, so neither
// files nor a changed m_locale carry over. Tests start the program through Run or Velmora, then
// compare exit code, output streams and the files left behind.
class ConsoleMode : public ::testing::Test {
 protected:
  void SetUp() override {
    // The executable knows itself by its resolved path; compare against the same.
    m_dir = fs::canonical(m_temp.Path()).string();
    // Path() joins onto m_dir, so m_dir has to be set before this line.
    m_exe = Path("velmora");
    fs::copy_file(VELMORA_EXE_PATH, m_exe);
    // Adds owner write as well as execute. Without write permission, the tests that expect the
    // executable to stay unchanged could pass because of the file mode alone.
    fs::permissions(m_exe, fs::perms::owner_all, fs::perm_options::add);
    m_plain = ReadFile(m_exe);
  }

  // Joins with "/" on every platform and does not resolve the name, so the result matches the
  // program's messages only where it joins paths the same way.
  std::string Path(const std::string& name) const { return m_dir + "/" + name; }

  // Runs program in the test folder (or cwd) without a display, so nothing
  // of the window side could start unnoticed.
  ChildResult Run(const std::string& program, const std::vector<std::string>& args, const std::string& input = "",
                  const std::string& cwd = "") const {
    // The options are built anew for each call and read m_locale at that moment, so a test can
    // switch the locale between two runs. With an empty input, a question the program asks finds
    // no answer, which the overwrite tests expect to count as no.
    ChildOptions options;
    options.working_directory = cwd.empty() ? m_dir : cwd;
    options.input = input;
    options.env["LC_ALL"] = m_locale;
    options.unset_env = {"DISPLAY", "WAYLAND_DISPLAY"};
    return RunChild(program, args, options);
  }
  ChildResult Velmora(const std::vector<std::string>& args, const std::string& input = "") const {
    return Run(m_exe, args, input);
  }

  // A copy of the executable carrying json, named name; it runs like the original.
  std::string Merged(const std::string& json, const std::string& name) {
    // The input file lives in the test folder only for the length of this call. It is removed
    // again below so that it does not turn up in a later Listing().
    WriteFile(Path("merge-input.json"), json);
    const ChildResult result = Velmora({"merge", "-f", "-j", "merge-input.json", "-e", name});
    // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and does not
    // compile in a function that returns a string. After a failed merge the test goes on with a
    // path that may not exist.
    EXPECT_EQ(result.exit_code, 0) << result.err;
    fs::remove(Path("merge-input.json"));
    return Path(name);
  }

  // The names in the test folder, sorted.
  std::vector<std::string> Listing() const {
    // directory_iterator gives no fixed order, hence the sort before two listings are compared. It
    // does not descend, so a file written inside a subfolder would not show.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir m_temp;
  std::string m_dir;
  std::string m_exe;
  // Bytes of the executable before any test has touched it. Merged files must begin with them, and
  // split must reproduce them exactly.
  std::string m_plain;
  // Passed to the child as LC_ALL, which decides how it decodes its arguments. UTF-8 by default,
  // so that non-ASCII paths are readable.
  std::string m_locale = "C.UTF-8";
};

TEST_F(ConsoleMode, CommandLineErrorsPrintUsageThenOneMessage) {
  if (RunningOnWindows()) {
    GTEST_SKIP() << "a UTF-8 argument is read in the ANSI code page there, and printed back in it";
  }
  // Dashes are dropped from a command or option wherever they stand, so "--m-ix-" is reported as
  // "mix" and "--" as an empty name. Case counts: "Merge" is unknown. The unknown-command message
  // ends without a newline, the others with one. The last rows name the executable through folders
  // that do not exist, such as no/such/../.., so they are recognised only if ".." is worked out on
  // the text of the path. The check holds for ver and help too, which write nothing.
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"Merge"}, "Error: Unknown command detected. (Merge)"},
      {{"MERGE", "-f"}, "Error: Unknown command detected. (MERGE)"},
      {{"-"}, "Error: Unknown command detected. ()"},
      {{"--"}, "Error: Unknown command detected. ()"},
      {{"--m-ix-"}, "Error: Unknown command detected. (mix)"},
      {{"m\xC3\xA9rge"}, "Error: Unknown command detected. (m\xC3\xA9rge)"},
      {{"merge", "-j"}, "Error: This option requires a file path. (j)\n"},
      {{"split", "-f", "--exe"}, "Error: This option requires a file path. (exe)\n"},
      {{"help", "--json"}, "Error: This option requires a file path. (json)\n"},
      {{"merge", "x.json"}, "Error: Unknown option detected. (x.json)\n"},
      {{"ver", "-q"}, "Error: Unknown option detected. (q)\n"},
      {{"s", "--", "-j", "a.json"}, "Error: Unknown option detected. ()\n"},
      // The first error ends the run, whatever follows.
      {{"merge", "-f", "-x-", "-j"}, "Error: Unknown option detected. (x)\n"},
      {{"v", "-e", m_exe}, "Error: Can NOT overwrite the executable itself.\n"},
      {{"help", "-j", "velmora"}, "Error: Can NOT overwrite the executable itself.\n"},
      {{"merge", "-e", m_dir + "/no/such/../../velmora"}, "Error: Can NOT overwrite the executable itself.\n"},
      {{"split", "-f", "-j", "./sub/../velmora"}, "Error: Can NOT overwrite the executable itself.\n"},
  };
  for (const auto& c : cases) {
    const ChildResult result = Velmora(c.args);
    const std::string name = c.args.front();
    // A command-line error puts the usage on standard output and the message on standard error, so
    // the two streams are compared apart.
    EXPECT_EQ(result.exit_code, 1) << name;
    EXPECT_EQ(result.out, kUsage) << name;
    EXPECT_EQ(result.err, c.err) << name;
  }
  // Nothing was written by any of them.
  EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);
}

TEST_F(ConsoleMode, ALinkToTheExecutableIsNeverWritten) {
  if (RunningOnWindows()) GTEST_SKIP() << "it links to the executable with a symbolic link, and Wine makes none";
  // The text comparison cannot see through links; the write must still fail.
  WriteFile(Path("def.json"), kDefinition);
  // The link's target is the absolute m_exe, so it resolves the same from whatever folder it is
  // followed.
  fs::create_symlink(m_exe, Path("soft"));
  fs::create_hard_link(m_exe, Path("hard"));
  // -f is given so that an unanswered overwrite question cannot be what stops the write.
  for (const std::string link : {"soft", "hard"}) {
    const ChildResult result = Velmora({"merge", "-f", "-j", "def.json", "-e", link});
    EXPECT_EQ(result.exit_code, 1) << link;
    EXPECT_NE(result.err, "") << link;
    // A hard link shares its data with m_exe, so writing into "hard" in place would show up here
    // even though m_exe was not named.
    EXPECT_EQ(ReadFile(m_exe), m_plain) << link;
  }
}

TEST_F(ConsoleMode, NoPathThatLeadsToTheExecutableIsWritten) {
  if (RunningOnWindows()) GTEST_SKIP() << "it reaches the executable through symbolic links, and Wine makes none";
  // The running copy carries a definition, so that split would write.
  const std::string merged = Merged(kDefinition, "merged");
  // Taken once, before the cases run, so damage done by one case also fails the ones after it.
  const std::string bytes = ReadFile(merged);
  WriteFile(Path("def.json"), kDefinition);
  // Points the folder at itself: here/merged differs from merged as text yet reaches the same
  // file.
  fs::create_directory_symlink(m_dir, Path("here"));
  fs::create_symlink(merged, Path("soft"));
  fs::create_hard_link(merged, Path("hard"));
  // Has to exist, because here/sub/../merged is meant to be a path the file system can really
  // walk.
  fs::create_directory(Path("sub"));
  // Must come after the setup above, since any file added later would count as something the
  // program wrote.
  const std::vector<std::string> before = Listing();
  const std::vector<std::string> cases[] = {
      {"split", "-f", "-j", "here/merged"},
      {"split", "-f", "-j", "hard"},
      {"split", "-f", "-j", "soft"},
      {"split", "-f", "-j", "out.json", "-e", "here/merged"},
      {"split", "-f", "-j", "out.json", "-e", "hard"},
      {"merge", "-f", "-j", "def.json", "-e", "here/sub/../merged"},
      {"merge", "-f", "-j", "def.json", "-e", "soft"},
      {"ver", "-e", "hard"},
  };
  for (const auto& args : cases) {
    // Every row has at least three arguments, which the size() - 2 relies on. {"ver", "-e",
    // "hard"} gives the label "ver -e hard".
    const std::string label = args[0] + " " + args[args.size() - 2] + " " + args.back();
    const ChildResult result = Run(merged, args);
    EXPECT_EQ(result.exit_code, 1) << label;
    EXPECT_EQ(result.out, kUsage) << label;
    EXPECT_EQ(result.err, "Error: Can NOT overwrite the executable itself.\n") << label;
    EXPECT_EQ(ReadFile(merged), bytes) << label;
    // Catches a write that replaces a name instead of its contents: the bytes of merged could stay
    // intact while "hard" became a different file.
    EXPECT_TRUE(fs::equivalent(Path("hard"), merged)) << label;
    EXPECT_EQ(Listing(), before) << label << ": something was written";
  }
}

TEST_F(ConsoleMode, AnArgumentThatIsNotTextInTheLocaleIsRefused) {
  if (RunningOnWindows()) GTEST_SKIP() << "the ANSI code page decodes every byte: there every argument is text";
  const std::string merged = Merged(kDefinition, "merged");
  // split writes to new.json when it has no JSON path, and -f would let it do so without asking.
  // The old content therefore reveals an unreadable argument that was taken for an empty one.
  WriteFile(Path("new.json"), "old");
  const std::vector<std::string> before = Listing();
  // number is the argument's position counted from 1 after the program name: in split -f -j PATH
  // the path is 4. shown is the argument with each byte outside ASCII spelled as \x and two
  // capital hex digits, so the message stays printable in any locale. "x\xC3" is a two-byte
  // sequence cut short, and so is not text even in UTF-8.
  const struct {
    const char* locale;
    std::vector<std::string> args;
    std::string number;
    std::string shown;
  } cases[] = {
      // It would become "", and so the default new.json.
      {"C.UTF-8", {"split", "-f", "-j", "\xFF.json"}, "4", "\\xFF.json"},
      {"C", {"split", "-f", "-j", "\xFF.json"}, "4", "\\xFF.json"},
      {"C.UTF-8", {"split", "-f", "-e", "x\xC3", "-j", "out.json"}, "4", "x\\xC3"},
      // Sound UTF-8, but no text in the plain C locale.
      {"C",
       {"split", "-f", "-j",
        "d\xC3\xA9"
        "f.json"},
       "4",
       "d\\xC3\\xA9f.json"},
      {"C", {"merge", "-f", "-j", "def.json", "-e", "\xC3\xA9xe"}, "6", "\\xC3\\xA9xe"},
      {"C.UTF-8", {"s\xFF"}, "1", "s\\xFF"},
      {"C.UTF-8", {"split", "-\xFF"}, "2", "-\\xFF"},
  };
  for (const auto& c : cases) {
    // Run reads the member, so this has to be set before the call below.
    m_locale = c.locale;
    const std::string label = std::string(c.locale) + " argument " + c.number;
    const ChildResult result = Run(merged, c.args);
    EXPECT_EQ(result.exit_code, 1) << label;
    // Unlike the other command-line errors, this one comes without the usage text.
    EXPECT_EQ(result.out, "") << label;
    EXPECT_EQ(result.err,
              "Error: Argument " + c.number + " is not valid text in the current locale. (" + c.shown + ")\n")
        << label;
    EXPECT_EQ(ReadFile(Path("new.json")), "old") << label;
    EXPECT_EQ(Listing(), before) << label << ": something was written";
  }
  // The same locale takes the text that it can read.
  m_locale = "C";
  const ChildResult result = Run(merged, {"split", "-f", "-j", "plain.json", "-e", "plain"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  // The é in the file is expected as UTF-8 although the run used the C locale: the locale governs
  // arguments, not the JSON that is written.
  EXPECT_EQ(ReadFile(Path("plain.json")), kPrettyDefinition);
}

TEST_F(ConsoleMode, VersionAndHelpAcceptOptionsAndIgnoreThem) {
  if (RunningOnWindows()) {
    GTEST_SKIP() << "one case names the executable in capitals, which is the executable itself where names ignore case";
  }
  // Options are still parsed, they just have no effect; a.json need not exist. The last row passes
  // because "VELMORA" and "velmora" are two names where case counts, while the lower-case one is
  // refused as the executable itself.
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"ver"}, "0.5.0\n"},
      {{"-v-"}, "0.5.0\n"},
      {{"ver", "-f"}, "0.5.0\n"},
      {{"v", "-j", "a.json", "--exe", "b.exe", "--force", "-y"}, "0.5.0\n"},
      {{"help"}, kUsage},
      {{"--h"}, kUsage},
      {{"help", "-e", "VELMORA"}, kUsage},
  };
  for (const auto& c : cases) {
    const ChildResult result = Velmora(c.args);
    EXPECT_EQ(result.exit_code, 0) << c.args.front();
    EXPECT_EQ(result.out, c.out) << c.args.front();
    EXPECT_EQ(result.err, "") << c.args.front();
  }
}

TEST_F(ConsoleMode, EveryMergeSpellingRunsMergeWithItsDefaultJsonPath) {
  if (RunningOnWindows()) GTEST_SKIP() << kJoinedWithSlash;
  // No gui_definition.json exists here, and that is the point: the error names the path merge
  // chose, which proves both the command and its default without writing a file. "me-rge" counts
  // as merge because inner dashes are dropped as well.
  for (const std::string word : {"merge", "--merge", "-m", "m", "me-rge"}) {
    const ChildResult result = Velmora({word});
    EXPECT_EQ(result.exit_code, 1) << word;
    EXPECT_EQ(result.out, "") << word;
    EXPECT_EQ(result.err, "Error: Failed to open " + Path("gui_definition.json") + "\n") << word;
  }
}

TEST_F(ConsoleMode, DefaultsTakeJsonFromTheWorkingDirectoryAndWriteBesideTheExecutable) {
  if (RunningOnWindows()) GTEST_SKIP() << kJoinedWithSlash;
  // A folder apart from the executable's, so that the two defaults cannot be mistaken for each
  // other: the JSON path follows the working directory, the output path follows the program.
  const std::string work = Path("work");
  fs::create_directory(work);
  WriteFile(work + "/gui_definition.json", kDefinition);

  ChildResult result = Run(m_exe, {"merge"}, "", work);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, Importing(work + "/gui_definition.json") + Generated(m_exe + ".new"));
  EXPECT_EQ(result.err, "");
  // ASSERT, because the second half runs this file.
  ASSERT_TRUE(FileExists(m_exe + ".new"));

  // split's JSON default is "new.json", not the merge default.
  const std::string merged = m_exe + ".new";
  // The default output is the running program's own name plus ".new", so velmora.new writes
  // velmora.new.new and leaves both earlier files alone.
  result = Run(merged, {"split"}, "", work);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, kExtracting + Generated(merged + ".new") + Exported(work + "/new.json"));
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(ReadFile(merged + ".new"), m_plain);
  EXPECT_EQ(ReadFile(work + "/new.json"), kPrettyDefinition);
}

TEST_F(ConsoleMode, AnEmptyPathArgumentMeansTheDefault) {
  if (RunningOnWindows()) GTEST_SKIP() << kJoinedWithSlash;
  WriteFile(Path("gui_definition.json"), kDefinition);
  // Neither default output exists yet, so no overwrite question appears although -f is missing.
  const ChildResult result = Velmora({"merge", "-j", "", "-e", ""});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, Importing(Path("gui_definition.json")) + Generated(m_exe + ".new"));
}

TEST_F(ConsoleMode, RoundTripGivesBackThePlainExecutableAndPrettyJson) {
  if (RunningOnWindows()) GTEST_SKIP() << kJoinedWithSlash;
  const std::string merged = Merged(kDefinition, "merged");
  EXPECT_NE(ReadFile(merged), m_plain);
  // The block is only appended: the first m_plain.size() bytes stay untouched, which is what lets
  // split cut the original out again.
  EXPECT_EQ(ReadFile(merged).substr(0, m_plain.size()), m_plain);

  // "s" is the short form of split. Without -f this also shows that no question is asked about
  // files that do not exist.
  const ChildResult result = Run(merged, {"s", "-j", "out.json", "-e", "plain"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, kExtracting + Generated(Path("plain")) + Exported(Path("out.json")));
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(ReadFile(Path("plain")), m_plain);
  EXPECT_EQ(ReadFile(Path("out.json")), kPrettyDefinition);
}

TEST_F(ConsoleMode, MergeReplacesTheDefinitionTheExecutableCarries) {
  const std::string first = Merged("{\"old\":1}", "first");
  // The yardstick: the same definition merged straight into the plain executable.
  const std::string direct = Merged("{\"new\":2}", "direct");
  WriteFile(Path("new.json"), "{\"new\":2}");
  // Runs first, which already carries {"old":1}, so merge has to leave that block out of the copy
  // it makes.
  ChildResult result = Run(first, {"merge", "-j", "new.json", "-e", "second"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  // The same bytes as merging into the plain executable: the old block is gone.
  EXPECT_EQ(ReadFile(Path("second")), ReadFile(direct));
}

TEST_F(ConsoleMode, MergeWithoutDataWritesNothingAndDoesNotReadTheExecutable) {
  // A damaged block makes every read of this executable fail.
  const std::string damaged = Path("damaged");
  fs::copy_file(m_exe, damaged);
  // A back offset of 0 puts the start of the block at the very end of the file, where there is no
  // opening magic to read. The explicit length 8 is needed because the literal starts with NUL
  // bytes.
  WriteFile(damaged, m_plain + std::string("\0\0\0\0JSON", 8));
  // Only an object with members counts as data: an empty object, an array, null and a string are
  // all turned down alike, though each is valid JSON.
  for (const std::string json : {"{}", "[1,2]", "null", " \"text\" "}) {
    WriteFile(Path("empty.json"), json);
    const ChildResult result = Run(damaged, {"merge", "-j", "empty.json", "-e", "out"});
    // Exit code 0 and an empty standard error, although the damaged block would have raised
    // "Invalid magic." had the executable been read. The "Importing" line is absent as well.
    EXPECT_EQ(result.exit_code, 0) << json;
    EXPECT_EQ(result.out, "JSON file loaded but it has no data.\n") << json;
    EXPECT_EQ(result.err, "") << json;
    EXPECT_FALSE(FileExists(Path("out"))) << json;
  }
}

TEST_F(ConsoleMode, FailuresGoToStandardErrorWithExitCodeOne) {
  if (RunningOnWindows()) GTEST_SKIP() << kJoinedWithSlash;
  const std::string damaged = Path("damaged");
  // Copying first gives the file the permissions it needs to run; the next line then sets its
  // contents.
  fs::copy_file(m_exe, damaged);
  WriteFile(damaged, m_plain + std::string("\0\0\0\0JSON", 8));
  WriteFile(Path("good.json"), "{\"a\":1}");
  // The comma at offset 6 promises another member, so the parser complains at offset 7, where it
  // meets the closing brace.
  WriteFile(Path("broken.json"), "{\"a\":1,}");
  fs::create_directory(Path("folder"));
  const struct {
    std::string program;
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {m_exe, {"merge", "-j", "missing.json"}, "Error: Failed to open " + Path("missing.json") + "\n"},
      {m_exe,
       {"merge", "-j", "broken.json"},
       "Error: Failed to parse JSON: Missing a name for object member. (offset: 7)\n"},
      // A folder is no file to read, whatever the platform lets open.
      {m_exe, {"merge", "-j", "folder"}, "Error: Failed to open " + Path("folder") + "\n"},
      {damaged, {"merge", "-j", "good.json", "-e", "out"}, "Error: Invalid magic. ()\n"},
      {damaged, {"split", "-e", "out"}, "Error: Invalid magic. ()\n"},
      {m_exe,
       {"merge", "-j", "good.json", "-e", "no/such/dir/out"},
       "Error: Failed to open a file. (" + Path("no/such/dir/out") + ")\n"},
  };
  for (const auto& c : cases) {
    const ChildResult result = Run(c.program, c.args);
    // args[2] serves as the label, so a row needs at least three arguments. For the rows here it
    // is a JSON path or the output name.
    EXPECT_EQ(result.exit_code, 1) << c.args[2];
    EXPECT_EQ(result.err, c.err) << c.args[2];
    EXPECT_FALSE(FileExists(Path("out"))) << c.args[2];
    // Some rows give no -e, so the default output has to be absent as well as "out".
    EXPECT_FALSE(FileExists(m_exe + ".new")) << c.args[2];
  }
}

TEST_F(ConsoleMode, SplitOfAPlainExecutableHasNothingToDo) {
  const ChildResult result = Velmora({"split", "-f"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, kNoJsonData);
  EXPECT_EQ(result.err, "");
  EXPECT_FALSE(FileExists(m_exe + ".new"));
  EXPECT_FALSE(FileExists(Path("new.json")));

  // A block holding an array is no definition either.
  const std::string array = Path("array");
  // The block is built by hand because merge refuses an array as having no data and would not
  // produce such a file.
  fs::copy_file(m_exe, array);
  const std::string text = "[1]";
  // The length 3 as four bytes, least significant first. The count 4 keeps the NUL bytes, at which
  // a plain literal would end.
  std::string block = "JSON" + std::string("\x03\0\0\0", 4);
  // JsonHash of "[1]", little-endian.
  uint32_t hash = 0x811C9DC5u;
  // Multiplies first and then mixes in the byte. The cast through int32_t extends the sign of a
  // signed char, which changes nothing for the three ASCII characters here.
  for (const char c : text) hash = (hash * 0x01000193u) ^ static_cast<uint32_t>(static_cast<int32_t>(c));
  for (int i = 0; i < 4; ++i) block += static_cast<char>((hash >> (8 * i)) & 0xFF);
  block += text;
  std::string file = m_plain + block;
  while ((file.size() % 8) != 0) file += '\0';
  // Distance from the end of the finished file back to the block, as a negative number in 32 bits;
  // the 8 is the trailer still to be added. If the executable's size is a multiple of 8, the 15
  // bytes so far are padded to 16, and 24 bytes with the trailer give 0xFFFFFFE8, which is -24.
  const uint32_t back = static_cast<uint32_t>(m_plain.size() - (file.size() + 8));
  for (int i = 0; i < 4; ++i) file += static_cast<char>((back >> (8 * i)) & 0xFF);
  file += "JSON";
  WriteFile(array, file);
  const ChildResult from_array = Run(array, {"split", "-f", "-e", "out"});
  EXPECT_EQ(from_array.exit_code, 0) << from_array.err;
  // The "Extracting" line is missing too: the program settles that there is nothing to extract
  // before it announces anything.
  EXPECT_EQ(from_array.out, kNoJsonData);
  EXPECT_FALSE(FileExists(Path("out")));
}

TEST_F(ConsoleMode, MergeAsksBeforeOverwritingUnlessForced) {
  if (RunningOnWindows()) GTEST_SKIP() << kJoinedWithSlash;
  WriteFile(Path("def.json"), kDefinition);
  const std::string out = Path("out");
  const std::string old_bytes = "old";
  // Only the first character of the first line decides, in either case. "yes please" is a yes; "
  // y" and "\ny" are a no, since a space or an empty line comes first. No input at all is a no, so
  // an unattended run does not overwrite.
  const struct {
    std::vector<std::string> options;
    std::string input;
    bool asked;
    bool written;
  } cases[] = {
      {{}, "y\n", true, true},
      {{}, "Y\n", true, true},
      {{}, "yes please\n", true, true},
      {{}, "y", true, true},
      {{}, "n\n", true, false},
      {{}, " y\n", true, false},
      {{}, "\ny\n", true, false},
      {{}, "no\n", true, false},
      {{}, "", true, false},
      {{"-f"}, "", false, true},
      {{"--force"}, "", false, true},
      {{"-y"}, "", false, true},
      // -j takes "-f" as its path; the later -j wins and force stays off.
      {{"-j", "-f", "-j", "def.json"}, "", true, false},
  };
  for (const auto& c : cases) {
    // Written again for each case, because an earlier yes has replaced it.
    WriteFile(out, old_bytes);
    std::vector<std::string> args = {"merge", "-j", "def.json", "-e", "out"};
    // Appended after the common options, so a second -j overrides the first. In the last row the
    // path goes from def.json to "-f" and back to def.json, and force is not set on the way.
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ChildResult result = Velmora(args, c.input);
    const std::string label = "input '" + c.input + "' " + (c.options.empty() ? "" : c.options[0]);
    const std::string question = c.asked ? Question(out) : "";
    // Holds for a cancelled run too; only the output tells the two apart.
    EXPECT_EQ(result.exit_code, 0) << label << result.err;
    EXPECT_EQ(result.out, Importing(Path("def.json")) + question + (c.written ? Generated(out) : kCancelled)) << label;
    EXPECT_EQ(ReadFile(out) != old_bytes, c.written) << label;
  }
  // No question when there is nothing to overwrite; a folder is not a file to overwrite.
  fs::remove(out);
  ChildResult result = Velmora({"merge", "-j", "def.json", "-e", "out"});
  EXPECT_EQ(result.out, Importing(Path("def.json")) + Generated(out));
  fs::create_directory(Path("folder"));
  // The folder gets no question, and the run then fails on opening it for writing.
  result = Velmora({"merge", "-j", "def.json", "-e", "folder"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, Importing(Path("def.json")));
  EXPECT_EQ(result.err, "Error: Failed to open a file. (" + Path("folder") + ")\n");
}

TEST_F(ConsoleMode, SplitAsksAboutTheExecutableFirstThenTheJsonFile) {
  if (RunningOnWindows()) GTEST_SKIP() << kJoinedWithSlash;
  const std::string merged = Merged(kDefinition, "merged");
  const std::string exe_out = Path("plain");
  const std::string json_out = Path("out.json");
  // Both answers are collected before anything is written, so "y" then "n" leaves both files as
  // they were. A no to the first question ends the run without the second. Each question takes one
  // line: "yy\n" answers the first, and the second finds no input and counts as no.
  const struct {
    bool exe_exists;
    bool json_exists;
    std::string input;
    std::string questions;
    bool written;
  } cases[] = {
      {true, true, "y\ny\n", Question(exe_out) + Question(json_out), true},
      {true, true, "y\nn\n", Question(exe_out) + Question(json_out), false},
      {true, true, "n\ny\n", Question(exe_out), false},
      {true, true, "yy\n", Question(exe_out) + Question(json_out), false},
      {true, true, "", Question(exe_out), false},
      {false, true, "y\n", Question(json_out), true},
      {false, true, "n\n", Question(json_out), false},
      {true, false, "Y\n", Question(exe_out), true},
      {false, false, "", "", true},
  };
  for (const auto& c : cases) {
    // fs::remove does not fail on a missing file, so the first case needs no special treatment.
    fs::remove(exe_out);
    fs::remove(json_out);
    if (c.exe_exists) WriteFile(exe_out, "old exe");
    if (c.json_exists) WriteFile(json_out, "old json");
    const ChildResult result = Run(merged, {"split", "-e", "plain", "-j", "out.json"}, c.input);
    const std::string label = "input '" + c.input + "'";
    EXPECT_EQ(result.exit_code, 0) << label << result.err;
    EXPECT_EQ(result.out,
              kExtracting + c.questions + (c.written ? Generated(exe_out) + Exported(json_out) : kCancelled))
        << label;
    if (c.written) {
      EXPECT_EQ(ReadFile(exe_out), m_plain) << label;
      EXPECT_EQ(ReadFile(json_out), kPrettyDefinition) << label;
    } else {
      // A cancelled run must not create the executable either, which matters for the row where it
      // did not exist before.
      EXPECT_EQ(FileExists(exe_out), c.exe_exists) << label;
      if (c.exe_exists) {
        EXPECT_EQ(ReadFile(exe_out), "old exe") << label;
      }
      // Needs no check of json_exists, because each cancelled row in the table has a JSON file
      // beforehand. A new row without one would need that check.
      EXPECT_EQ(ReadFile(json_out), "old json") << label;
    }
  }
}

TEST_F(ConsoleMode, SplitThatCannotSaveTheJsonKeepsTheExecutable) {
  const std::string merged = Merged(kDefinition, "merged");
  const ChildResult result = Run(merged, {"split", "-f", "-e", "plain", "-j", "no/such/dir/out.json"});
  EXPECT_EQ(result.exit_code, 1);
  // The executable is already on disk, yet its "Generated" line is not printed once saving the
  // JSON fails.
  EXPECT_EQ(result.out, kExtracting);
  // This message has neither the "Error: " prefix nor a newline at the end.
  EXPECT_EQ(result.err, "Failed to save json file.");
  EXPECT_EQ(ReadFile(Path("plain")), m_plain);
}

TEST_F(ConsoleMode, SplitIntoOnePathLeavesTheJsonFile) {
  if (RunningOnWindows()) GTEST_SKIP() << kJoinedWithSlash;
  const std::string merged = Merged(kDefinition, "merged");
  // The executable is written first and the JSON second, so the JSON is what remains. Both success
  // lines are still printed.
  const ChildResult result = Run(merged, {"split", "-f", "-e", "both", "-j", "both"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, kExtracting + Generated(Path("both")) + Exported(Path("both")));
  EXPECT_EQ(ReadFile(Path("both")), kPrettyDefinition);
}

TEST_F(ConsoleMode, MergeOfATooLargeDefinitionFailsAfterTheQuestion) {
  if (RunningOnWindows()) GTEST_SKIP() << kJoinedWithSlash;
  // Compact text of exactly 1000000 bytes: {"a":"..."} is 8 bytes around the string.
  WriteFile(Path("large.json"), "{\"a\":\"" + std::string(1000000 - 8, 'x') + "\"}");
  WriteFile(Path("out"), "old");
  // The "y" is needed to get as far as the size check, which comes after the question.
  const ChildResult result = Velmora({"merge", "-j", "large.json", "-e", "out"}, "y\n");
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, Importing(Path("large.json")) + Question(Path("out")));
  EXPECT_EQ(result.err, "Error: Json file is too large. (1000000)\n");
  // The size has to be checked before the output is opened, or a refused merge would already have
  // emptied the old file.
  EXPECT_EQ(ReadFile(Path("out")), "old");
}

TEST_F(ConsoleMode, MergeOfAnExecutableTooLongToBeReadBackIsRefused) {
  if (RunningOnWindows()) GTEST_SKIP() << kJoinedWithSlash;
  // A real executable padded to the length from which no block after it is read.
  if (m_plain.size() >= 20000000) GTEST_SKIP() << "the executable is that long already";
  const std::string padded = Path("padded");
  fs::copy_file(m_exe, padded);
  // Grows the file with zero bytes, which do not keep it from running. The check above is needed
  // because a longer executable would be cut short here instead.
  fs::resize_file(padded, 20000000);
  WriteFile(Path("def.json"), kDefinition);
  ChildResult result = Run(padded, {"merge", "-f", "-j", "def.json", "-e", "out"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, Importing(Path("def.json")));
  EXPECT_EQ(result.err, "Error: Unexpected exe size. (20000000)\n");
  EXPECT_FALSE(FileExists(Path("out")));

  // Without a block it is an executable like any other.
  result = Run(padded, {"split", "-f", "-e", "out"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  // The last four bytes are zeros and not the closing magic, so the size limit does not come into
  // play.
  EXPECT_EQ(result.out, kNoJsonData);
  EXPECT_EQ(result.err, "");
  EXPECT_FALSE(FileExists(Path("out")));
}

TEST_F(ConsoleMode, PathsOutsideAsciiPassThroughTheLocale) {
  if (RunningOnWindows()) GTEST_SKIP() << "UTF-8 paths are read in the ANSI code page there";
  // The literal is split after \xA9 because the "f" that follows is a hex digit and would be taken
  // into the escape.
  WriteFile(Path("d\xC3\xA9"
                 "f.json"),
            kDefinition);
  const ChildResult result = Velmora({"merge", "-j",
                                      "d\xC3\xA9"
                                      "f.json",
                                      "-e", "\xC3\xA9xe"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  // The same bytes have to come back in the messages, so the text must survive decoding and
  // encoding by the locale.
  EXPECT_EQ(result.out, Importing(Path("d\xC3\xA9"
                                       "f.json")) +
                            Generated(Path("\xC3\xA9xe")));
  EXPECT_TRUE(FileExists(Path("\xC3\xA9xe")));
}

}  // namespace

namespace {

// The window side is a module that the executable loads only when its
// window opens, so that the console commands never pay for the window
// toolkit and its many libraries (the README's Performance section says
// what that keeps). The dynamic loader names every library it maps.
TEST_F(ConsoleMode, TheConsoleCommandsLoadNoWindowToolkit) {
  if (RunningOnWindows()) GTEST_SKIP() << "the Windows executable links its window side in";
  WriteFile(Path("definition.json"), kDefinition);
  const std::string merged = Merged(kDefinition, "merged");
  // Between them the rows run each of the four commands. split uses the merged copy, since a plain
  // one would stop before writing and load less of the program.
  const struct {
    std::string program;
    std::vector<std::string> args;
  } cases[] = {
      {m_exe, {"ver"}},
      {m_exe, {"help"}},
      {m_exe, {"merge", "-f", "-j", "definition.json", "-e", "out"}},
      {merged, {"split", "-f", "-j", "split.json", "-e", "plain"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    ChildOptions options;
    options.working_directory = m_dir;
    // LD_DEBUG=files makes the glibc loader report each library on standard error, including ones
    // loaded while the program runs. Run() has no way to set it, so the options are built here.
    options.env = {{"LC_ALL", m_locale}, {"LD_DEBUG", "files"}};
    // LD_DEBUG_OUTPUT would send the loader's report to a file, and the searches below would find
    // nothing in result.err.
    options.unset_env = {"DISPLAY", "WAYLAND_DISPLAY", "LD_DEBUG_OUTPUT"};
    const ChildResult result = RunChild(c.program, c.args, options);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    // The control for the checks below: if the loader reported nothing, the toolkit would seem
    // absent whatever was loaded.
    ASSERT_NE(result.err.find("file=libc.so.6"), std::string::npos) << "the loader named nothing";
    // Matched as the beginning of a file name, so the version part of a library's name does not
    // matter.
    for (const char* toolkit : {"libgtk", "libgdk", "libwx_gtk", "libX11"}) {
      EXPECT_EQ(result.err.find(std::string("file=") + toolkit), std::string::npos) << toolkit << " was loaded";
    }
  }
}

}  // namespace
