// The built executable itself, started without arguments from another
// folder: it finds its definition beside itself, shows its window on the
// test's display, runs the command when its button is clicked, and is ended
// from outside once that is seen.
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "child_process.h"
#include "temp_dir.h"
#include "test_platform.h"
#include "window_program.h"

namespace {

// scripts/test-windows.sh starts velmora.exe under Wine and clicks its button.
constexpr char kNotOnWindows[] = "finds and clicks the window with xdotool and ends the program with a signal";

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

// The first console lines of a start with the definition beside the executable.
const std::string kStartFromTheFile =
    "Velmora v0.5.0 by Korvessa\n"
    "[LoadDefinition] Embedded JSON not found.\n"
    "[LoadDefinition] Loaded gui_definition.json\n";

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
  const std::string expected_start = kStartFromTheFile +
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
  const std::string expected_start = kStartFromTheFile +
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
        << kind << "\n"
        << result.out;
    EXPECT_EQ(ReadFile(app.Exe()), bytes) << kind;
    EXPECT_EQ(std::filesystem::is_symlink(config), !hard) << kind;
    EXPECT_TRUE(std::filesystem::equivalent(config, app.Exe())) << kind << ": the link was replaced";
    EXPECT_FALSE(FileExists(config + ".velmora-save")) << kind;
  }
}

}  // namespace
