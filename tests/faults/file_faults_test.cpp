// Writes that cannot succeed: a full file system and a folder in which
// nothing may be created. Whatever was saved before must stay as it was, and
// the failure must be reported, never passed off as success.
#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "child_process.h"
#include "definition/json_file.h"
#include "expect_throw.h"
#include "fault_folders.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

const std::string kPrevious = "{\n    \"_mode\": 1\n}";
const std::string kDefinition =
    R"({"gui":[{"label":"Run","command":"echo %1%","components":[{"label":"Name","type":"text"}]}]})";

// A config bigger than any scrap of space a full file system might have left.
rapidjson::Document LargeConfig() {
  rapidjson::Document document;
  document.SetObject();
  const std::string text(20000, 'v');
  document.AddMember("value", rapidjson::Value(text.c_str(), document.GetAllocator()), document.GetAllocator());
  return document;
}

TEST(FullDisk, SaveJsonKeepsThePreviousFileAndLeavesNothingBehind) {
  FullFolder folder;
  if (!folder.Ready()) GTEST_SKIP() << folder.Why();
  WriteFile(folder / "gui_config.json", kPrevious);
  folder.Fill();

  rapidjson::Document small;
  small.SetObject();
  const rapidjson::Document large = LargeConfig();
  const rapidjson::Value* documents[] = {&small, &large};
  for (const rapidjson::Value* document : documents) {
    const rapidjson::Value& value = *document;
    EXPECT_FALSE(SaveJson(value, folder / "gui_config.json")) << "a failed save reported as success";
    EXPECT_EQ(ReadFile(folder / "gui_config.json"), kPrevious);
    EXPECT_FALSE(SaveJson(value, folder / "new.json"));
    EXPECT_EQ(folder.Listing(), "gui_config.json") << "no temporary or half-written file may stay";
  }
}

// RapidJSON's fast number parser reads some numbers just above the largest
// double as infinity, which no writer can write back: a copy of such a
// document would be cut short there while reporting success.
TEST(NumbersBeyondTheDoubleRange, AreRefusedWhenReadSoThatNoCopyIsCutShort) {
  const char* const too_big[] = {"1.7976931348623557e308", "1.7976936421338157e308", "-1.7976933148623157e308",
                                 "1e309"};
  TempDir dir;
  for (const char* number : too_big) {
    WriteFile(dir / "f.json", std::string("{\"a\":") + number + "}");
    rapidjson::Document document;
    EXPECT_THROW_MSG(LoadJson(dir / "f.json", document), std::runtime_error,
                     "Failed to parse JSON: Number too big to be stored in double. (offset: 5)")
        << number;
  }
  // The largest double itself stays a number that goes out as it came in.
  WriteFile(dir / "f.json", "{\"a\":[1.7976931348623157e308,-1.7976931348623157e308]}");
  rapidjson::Document document;
  LoadJson(dir / "f.json", document);
  ASSERT_TRUE(SaveJson(document, dir / "g.json"));
  rapidjson::Document again;
  LoadJson(dir / "g.json", again);
  EXPECT_EQ(JsonToString(again), "{\"a\":[1.7976931348623157e308,-1.7976931348623157e308]}");
}

// Console mode on a copy of the built executable, in a folder of its own.
class ConsoleFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = fs::canonical(m_temp.Path()).string();
    m_exe = m_dir + "/velmora";
    fs::copy_file(VELMORA_EXE_PATH, m_exe);
    fs::permissions(m_exe, fs::perms::owner_all, fs::perm_options::add);
    WriteFile(m_dir + "/definition.json", kDefinition);
  }

  ChildResult Run(const std::string& program, const std::vector<std::string>& args, const std::string& input = "",
                  int timeout_seconds = 60) const {
    ChildOptions options;
    options.working_directory = m_dir;
    options.input = input;
    options.timeout_seconds = timeout_seconds;
    options.env["LC_ALL"] = "C.UTF-8";
    options.unset_env = {"DISPLAY", "WAYLAND_DISPLAY"};
    return RunChild(program, args, options);
  }

  // A copy of the executable that carries the definition.
  std::string Merged() {
    const ChildResult result = Run(m_exe, {"merge", "-f", "-j", "definition.json", "-e", "merged"});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    return m_dir + "/merged";
  }

  TempDir m_temp;
  std::string m_dir;
  std::string m_exe;
};

TEST_F(ConsoleFaults, SplitOntoAFullDiskKeepsThePreviousJsonFile) {
  const std::string merged = Merged();
  FullFolder folder;
  if (!folder.Ready()) GTEST_SKIP() << folder.Why();
  const std::string json = fs::canonical(folder.Path()).string() + "/definition.json";
  WriteFile(json, kPrevious);
  folder.Fill();

  const ChildResult result = Run(merged, {"split", "-f", "-e", "plain", "-j", json});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, "Failed to save json file.");
  EXPECT_EQ(result.out.find("Exported"), std::string::npos) << result.out;
  EXPECT_EQ(ReadFile(json), kPrevious);
  EXPECT_EQ(folder.Listing(), "definition.json");
  EXPECT_EQ(ReadFile(m_dir + "/plain"), ReadFile(m_exe)) << "the executable is written before the json file";
}

TEST_F(ConsoleFaults, MergeOntoAFullDiskReportsTheWriteAndLeavesNoHalfExecutable) {
  FullFolder folder;
  if (!folder.Ready()) GTEST_SKIP() << folder.Why();
  folder.Fill();
  const std::string out = fs::canonical(folder.Path()).string() + "/out";

  const ChildResult result = Run(m_exe, {"merge", "-f", "-j", "definition.json", "-e", out});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, "Error: Failed to write a file. (" + out + ")\n");
  EXPECT_EQ(result.out.find("Generated"), std::string::npos) << result.out;
  EXPECT_EQ(folder.Listing(), "");
}

TEST_F(ConsoleFaults, MergeRefusesADefinitionWithANumberItCouldNotWriteBack) {
  WriteFile(m_dir + "/huge.json", R"({"gui":[],"max":1.7976931348623557e308})");
  const ChildResult result = Run(m_exe, {"merge", "-f", "-j", "huge.json", "-e", "out"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, "Error: Failed to parse JSON: Number too big to be stored in double. (offset: 16)\n");
  EXPECT_FALSE(FileExists(m_dir + "/out")) << "an executable with a cut-off definition was written";
}

TEST_F(ConsoleFaults, NothingIsWrittenIntoAReadOnlyFolder) {
  const std::string merged = Merged();
  ReadOnlyFolder folder;
  if (!folder.Ready()) GTEST_SKIP() << folder.Why();
  const std::string ro = fs::canonical(folder.Path()).string();
  const struct {
    std::string program;
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {m_exe,
       {"merge", "-f", "-j", "definition.json", "-e", ro + "/out"},
       "Error: Failed to open a file. (" + ro + "/out)\n"},
      {merged,
       {"split", "-f", "-e", ro + "/plain", "-j", ro + "/definition.json"},
       "Error: Failed to open a file. (" + ro + "/plain)\n"},
      {merged, {"split", "-f", "-e", "plain", "-j", ro + "/definition.json"}, "Failed to save json file."},
  };
  for (const auto& c : cases) {
    const ChildResult result = Run(c.program, c.args);
    EXPECT_EQ(result.exit_code, 1) << c.args[0] << " " << c.args.back();
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(folder.Listing(), "") << c.args[0] << " wrote into the read-only folder";
  }
}

// A named pipe that nobody else has open: a read meets its end at once and
// a write fails to open, instead of waiting for a peer that never comes.
TEST_F(ConsoleFaults, ANamedPipeWithoutAPeerHoldsNoCommandUp) {
  const std::string merged = Merged();
  const std::string fifo = m_dir + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const std::string extracting = "Extracting JSON data from the executable...\n";
  const struct {
    std::string program;
    std::vector<std::string> args;
    std::string out;
    std::string err;
  } cases[] = {
      {m_exe,
       {"merge", "-f", "-j", "fifo", "-e", "out"},
       "",
       "Error: Failed to parse JSON: The document is empty. (offset: 0)\n"},
      {m_exe,
       {"merge", "-f", "-j", "definition.json", "-e", "fifo"},
       "Importing a json file... (" + m_dir + "/definition.json)\n",
       "Error: Failed to open a file. (" + fifo + ")\n"},
      {merged, {"split", "-f", "-j", "fifo", "-e", "out"}, extracting, "Failed to save json file."},
      {merged,
       {"split", "-f", "-j", "out.json", "-e", "fifo"},
       extracting,
       "Error: Failed to open a file. (" + fifo + ")\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[3] + " " + c.args[5]);
    const ChildResult result = Run(c.program, c.args, "", 20);
    ASSERT_FALSE(result.timed_out) << "the command waited for the pipe's peer";
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    EXPECT_FALSE(FileExists(m_dir + "/out.json"));
    fs::remove(m_dir + "/out");
  }
}

// Pipes that another program holds, as a shell hands them over (a pipe on
// standard input, bash's <(...) and >(...), a named pipe with a reader), are
// read and written as files are, also when their peer is slow.
TEST_F(ConsoleFaults, APipeWithAPeerIsReadAndWrittenAsAFile) {
  const std::string merged = Merged();
  const std::string bash = "/bin/bash";
  if (!FileExists(bash)) GTEST_SKIP() << "bash is not installed";
  const ChildResult plain = Run(merged, {"split", "-f", "-j", "expected.json", "-e", "plain"});
  ASSERT_EQ(plain.exit_code, 0) << plain.err;
  const std::string expected_json = ReadFile(m_dir + "/expected.json");
  const std::string expected_exe = ReadFile(merged);

  const ChildResult from_stdin = Run(m_exe, {"merge", "-f", "-j", "/dev/stdin", "-e", "out"}, kDefinition);
  EXPECT_EQ(from_stdin.exit_code, 0) << from_stdin.err;
  EXPECT_TRUE(ReadFile(m_dir + "/out") == expected_exe) << "merge -j /dev/stdin";

  const ChildResult substituted =
      Run(bash, {"-c", "'" + m_exe + "' merge -f -j <(sleep 0.3; cat definition.json) -e out"});
  EXPECT_EQ(substituted.exit_code, 0) << substituted.err;
  EXPECT_TRUE(ReadFile(m_dir + "/out") == expected_exe) << "merge -j <(...)";

  const ChildResult into =
      Run(bash, {"-c", "'" + merged + "' split -f -e plain -j >(sleep 0.3; cat > got.json); wait $!"});
  EXPECT_EQ(into.exit_code, 0) << into.err;
  EXPECT_EQ(ReadFile(m_dir + "/got.json"), expected_json) << "split -j >(...)";

  // A named pipe whose reader is there before the command starts.
  const std::string fifo = m_dir + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::string received;
  std::thread reading([reader, &received] {
    // Until the command's end, seen as a hang-up once it has written.
    for (;;) {
      pollfd wait_for = {reader, POLLIN, 0};
      if (poll(&wait_for, 1, 20000) <= 0) return;
      char buffer[4096];
      const ssize_t n = read(reader, buffer, sizeof buffer);
      if (n > 0) {
        received.append(buffer, static_cast<size_t>(n));
      } else if (n == 0 && (wait_for.revents & POLLHUP)) {
        return;
      }
    }
  });
  const ChildResult named = Run(merged, {"split", "-f", "-e", "plain", "-j", "fifo"}, "", 20);
  reading.join();
  close(reader);
  EXPECT_EQ(named.exit_code, 0) << named.err;
  EXPECT_EQ(received, expected_json) << "split -j into a named pipe with a reader";
}

// Anyone who may write in a folder can plant a link under the name a save
// might write to before renaming it into place; the save must neither write
// through it, nor change what it points to, nor create its target.
TEST_F(ConsoleFaults, ASaveNeverWritesThroughALinkPlantedBesideItsFile) {
  const std::string merged = Merged();
  const std::string folder = m_dir + "/shared";
  fs::create_directory(folder);
  WriteFile(folder + "/victim.txt", "victim");
  fs::permissions(folder + "/victim.txt", fs::perms::owner_read | fs::perms::owner_write);
  WriteFile(folder + "/new.json", "{}");
  const fs::perms shared_mode =
      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
  fs::permissions(folder + "/new.json", shared_mode);
  // The names a save might try: the one earlier versions used, and links to
  // a file that exists and to one that does not.
  fs::create_symlink("victim.txt", folder + "/new.json.velmora-save");
  fs::create_symlink("created.txt", folder + "/fresh.json.velmora-save");
  for (const char* json : {"new.json", "fresh.json"}) {
    SCOPED_TRACE(json);
    const ChildResult result = Run(merged, {"split", "-f", "-e", "plain", "-j", folder + "/" + json});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder + "/" + json))) << "the file became a link";
    EXPECT_NE(ReadFile(folder + "/" + json).find("\"gui\""), std::string::npos);
  }
  EXPECT_EQ(ReadFile(folder + "/victim.txt"), "victim");
  EXPECT_EQ(fs::status(folder + "/victim.txt").permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(folder + "/new.json").permissions(), shared_mode) << "a replaced file keeps its mode";
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"fresh.json", "fresh.json.velmora-save", "new.json",
                                             "new.json.velmora-save", "victim.txt"}))
      << "nothing else in the folder may change";
  EXPECT_EQ(fs::read_symlink(folder + "/new.json.velmora-save"), "victim.txt");
}

// A new file gets what any new file gets: 0666 less the umask.
TEST_F(ConsoleFaults, ANewJsonFileGetsTheModeOfAnyNewFile) {
  const std::string merged = Merged();
  for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}}) {
    const mode_t before = umask(mask);
    const ChildResult result = Run(merged, {"split", "-f", "-e", "plain", "-j", "fresh.json"});
    umask(before);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    struct stat status;
    ASSERT_EQ(stat((m_dir + "/fresh.json").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask) << "umask " << std::oct << mask;
    fs::remove(m_dir + "/fresh.json");
  }
}

// The save writes a temporary file and renames it into place. A rename needs
// only the folder's permission, so a user could replace a file that is not
// his to write; the save must fail as writing the file itself would.
TEST_F(ConsoleFaults, SplitReplacesNoJsonFileTheUserMayNotWrite) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to act as another user and to own a file of someone else's";
  const std::string setpriv = "/usr/bin/setpriv";
  if (!FileExists(setpriv)) GTEST_SKIP() << "setpriv is not installed";
  const uid_t user = 65534;  // nobody
  const gid_t group = 65534;
  const std::string merged = Merged();
  // The user's own folder, inside folders that every user may pass through.
  fs::permissions(m_dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);
  const std::string home = m_dir + "/home";
  fs::create_directory(home);
  ASSERT_EQ(chown(home.c_str(), user, group), 0);

  const struct {
    const char* what;
    fs::perms mode;
    bool users_own;
  } cases[] = {
      {"read-only, the user's own", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read, true},
      {"someone else's",
       fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read, false},
  };
  for (const auto& c : cases) {
    const std::string json = home + "/definition.json";
    WriteFile(json, kPrevious);
    fs::permissions(json, c.mode);
    if (c.users_own) {
      ASSERT_EQ(chown(json.c_str(), user, group), 0);
    }

    const ChildResult result = Run(setpriv, {"--reuid=65534", "--regid=65534", "--clear-groups", merged, "split", "-f",
                                             "-e", home + "/plain", "-j", json});
    EXPECT_EQ(result.exit_code, 1) << c.what << "\n" << result.out << result.err;
    EXPECT_EQ(result.err, "Failed to save json file.") << c.what;
    EXPECT_EQ(result.out.find("Exported"), std::string::npos) << c.what;
    EXPECT_EQ(ReadFile(json), kPrevious) << c.what;
    EXPECT_EQ(fs::status(json).permissions(), c.mode) << c.what;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(home)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"definition.json", "plain"})) << c.what;
    fs::remove(json);
    fs::remove(home + "/plain");
  }
}

}  // namespace
