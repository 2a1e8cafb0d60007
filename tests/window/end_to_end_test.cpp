// The built executable itself, started without arguments from another
// folder: it finds its definition beside itself, shows its window on the
// test's display, runs the command when its button is clicked, and is ended
// from outside once that is seen.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <future>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "child_process.h"
#include "temp_dir.h"
#include "test_platform.h"

namespace {

constexpr char kXdotool[] = "/usr/bin/xdotool";
// scripts/test-windows.sh starts velmora.exe under Wine and clicks its button.
constexpr char kNotOnWindows[] = "finds and clicks the window with xdotool and ends the program with a signal";

std::string Xdotool(const std::vector<std::string>& arguments) {
  ChildOptions options;
  options.timeout_seconds = 10;
  const ChildResult result = RunChild(kXdotool, arguments, options);
  return result.exit_code == 0 ? result.out : std::string();
}

// Polls until cond gives a non-empty text or the time is up.
template <class Cond>
std::string WaitForText(Cond cond, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    std::string text = cond();
    if (!text.empty() || std::chrono::steady_clock::now() > deadline) return text;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

// The first window whose title matches pattern, waiting for it to appear.
std::string FindWindow(const std::string& pattern, std::chrono::seconds limit) {
  return WaitForText(
      [&] {
        std::istringstream ids(Xdotool({"search", "--name", pattern}));
        std::string id;
        ids >> id;
        return id;
      },
      limit);
}

// The first console lines of a start with the definition beside the executable.
const std::string kStartFromTheFile =
    "Velmora v0.5.0 by Korvessa\n"
    "[LoadDefinition] Embedded JSON not found.\n"
    "[LoadDefinition] Loaded gui_definition.json\n";

// The executable started without arguments, from another folder, with its window shown.
struct Started {
  std::future<ChildResult> run;
  std::string window;  // "" when it never appeared
  std::string pid;
};

// Ends the program from outside; returns what it wrote and how it ended.
ChildResult End(Started& started) {
  if (!started.pid.empty()) kill(std::stoi(started.pid), SIGTERM);
  return started.run.get();
}

// The frame has no window manager around it: the run button sits at the
// bottom centre, inside the panel's border of 15 pixels.
void ClickRunButton(const std::string& window) {
  std::istringstream geometry(Xdotool({"getwindowgeometry", "--shell", window}));
  int width = 0;
  int height = 0;
  for (std::string line; std::getline(geometry, line);) {
    if (line.rfind("WIDTH=", 0) == 0) width = std::stoi(line.substr(6));
    if (line.rfind("HEIGHT=", 0) == 0) height = std::stoi(line.substr(7));
  }
  ASSERT_GT(width, 0);
  Xdotool({"mousemove", "--window", window, std::to_string(width / 2), std::to_string(height - 15 - 8), "click", "1"});
}

// A copy of the built executable in a folder of its own, with a definition
// beside it in which "@TITLE@" becomes a window title no other window has.
class AppFolder {
 public:
  explicit AppFolder(const std::string& definition) {
    std::filesystem::copy_file(VELMORA_EXE_PATH, Exe());
    m_title = "Velmora end to end " + std::filesystem::path(m_app.Path()).filename().string();
    std::string text = definition;
    text.replace(text.find("@TITLE@"), 7, m_title);
    WriteFile(m_app / "gui_definition.json", text);
  }

  std::string Exe() const { return m_app / "velmora"; }
  std::string operator/(const std::string& name) const { return m_app / name; }
  const std::string& Path() const { return m_app.Path(); }

  // Starts the copy from another folder and waits for its window.
  Started Start() const {
    ChildOptions options;
    options.working_directory = m_elsewhere.Path();
    options.timeout_seconds = 60;  // only a hang gets this far
    Started started;
    const std::string exe = Exe();
    started.run = std::async(std::launch::async, [exe, options] { return RunChild(exe, {}, options); });
    started.window = FindWindow(m_title, std::chrono::seconds(30));
    if (!started.window.empty()) started.pid = Xdotool({"getwindowpid", started.window});
    return started;
  }

 private:
  TempDir m_app;
  TempDir m_elsewhere;
  std::string m_title;
};

TEST(EndToEnd, TheExecutableRunsItsDefinitionsCommandFromItsOwnFolder) {
  if (RunningOnWindows()) GTEST_SKIP() << kNotOnWindows;
  if (!std::filesystem::exists(kXdotool)) GTEST_SKIP() << "xdotool is not installed";
  const AppFolder app(R"({"gui":[{"label":"End to end","window_name":"@TITLE@",)"
                      R"("button":"Start","command":"echo hello from the child; pwd","components":[]}]})");

  Started started = app.Start();
  ASSERT_FALSE(started.window.empty()) << "the window never appeared";
  ClickRunButton(started.window);
  const bool saved =
      !WaitForText([&] { return FileExists(app / "gui_config.json") ? std::string("yes") : std::string(); },
                   std::chrono::seconds(20))
           .empty();
  // The success box opens once the run has ended and its output was read.
  EXPECT_FALSE(FindWindow("^Success$", std::chrono::seconds(20)).empty()) << "no success box";
  const ChildResult result = End(started);

  EXPECT_FALSE(result.timed_out);
  const std::string expected_start =
      kStartFromTheFile +
      "[UpdatePanel] Lable: End to end\n"
      "[UpdatePanel] Command: echo hello from the child; pwd\n";
  EXPECT_EQ(result.out.substr(0, expected_start.size()), expected_start) << result.out;
  ASSERT_TRUE(saved) << "the click did not start a run\n" << result.out;
  EXPECT_NE(result.out.find("[SaveConfig] Saved gui_config.json\n"
                            "[RunCommand] Command: echo hello from the child; pwd\n"
                            "hello from the child\n" +
                            std::filesystem::canonical(app.Path()).string() + "\n"),
            std::string::npos)
      << result.out;
  EXPECT_EQ(ReadFile(app / "gui_config.json"), "{\n    \"_mode\": 0\n}");
}

TEST(EndToEnd, TheVersionWarningNamesTheFirstOfTwoCopiesOfARootKey) {
  if (RunningOnWindows()) GTEST_SKIP() << kNotOnWindows;
  if (!std::filesystem::exists(kXdotool)) GTEST_SKIP() << "xdotool is not installed";
  const AppFolder app(R"({"not_recommended":false,"recommended":"0.4","gui":[{"label":"Versions",)"
                      R"("window_name":"@TITLE@","command":"true","components":[]}],"recommended":"0.5.0"})");

  Started started = app.Start();
  EXPECT_FALSE(started.window.empty()) << "the window never appeared";
  const ChildResult result = End(started);
  EXPECT_FALSE(result.timed_out);
  const std::string expected_start =
      kStartFromTheFile +
      "[LoadDefinition] Warning: Version 0.4 is recommended.\n"
      "[UpdatePanel] Lable: Versions\n";
  EXPECT_EQ(result.out.substr(0, expected_start.size()), expected_start) << result.out;
}

TEST(EndToEnd, SavedValuesNeverGoIntoTheExecutableThroughALink) {
  if (RunningOnWindows()) GTEST_SKIP() << kNotOnWindows;
  if (!std::filesystem::exists(kXdotool)) GTEST_SKIP() << "xdotool is not installed";
  for (const bool hard : {false, true}) {
    const std::string kind = hard ? "hard link" : "soft link";
    const AppFolder app(R"({"gui":[{"label":"Links","window_name":"@TITLE@","command":"echo ran","components":[]}]})");
    const std::string bytes = ReadFile(app.Exe());
    const std::string config = app / "gui_config.json";
    if (hard) {
      std::filesystem::create_hard_link(app.Exe(), config);
    } else {
      std::filesystem::create_symlink(app.Exe(), config);
    }

    Started started = app.Start();
    EXPECT_FALSE(started.window.empty()) << kind << ": the window never appeared";
    if (!started.window.empty()) ClickRunButton(started.window);
    // The run goes on after the failed save and reports success.
    const bool reported = !FindWindow("^Success$", std::chrono::seconds(20)).empty();
    const ChildResult result = End(started);

    EXPECT_TRUE(reported) << kind << ": no success box\n" << result.out;
    EXPECT_NE(result.out.find("[SaveConfig] Error: Failed to write gui_config.json\n"
                              "[RunCommand] Command: echo ran\n"
                              "ran\n"),
              std::string::npos)
        << kind << "\n" << result.out;
    EXPECT_EQ(ReadFile(app.Exe()), bytes) << kind;
    EXPECT_EQ(std::filesystem::is_symlink(config), !hard) << kind;
    EXPECT_TRUE(std::filesystem::equivalent(config, app.Exe())) << kind << ": the link was replaced";
    EXPECT_FALSE(FileExists(config + ".velmora-save")) << kind;
  }
}

}  // namespace
