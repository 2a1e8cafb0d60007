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

namespace {

constexpr char kXdotool[] = "/usr/bin/xdotool";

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

TEST(EndToEnd, TheExecutableRunsItsDefinitionsCommandFromItsOwnFolder) {
  if (!std::filesystem::exists(kXdotool)) GTEST_SKIP() << "xdotool is not installed";
  TempDir app;
  TempDir elsewhere;
  const std::string exe = app / "velmora";
  std::filesystem::copy_file(VELMORA_EXE_PATH, exe);
  const std::string title = "Velmora end to end " + std::filesystem::path(app.Path()).filename().string();
  WriteFile(app / "gui_definition.json",
            R"({"gui":[{"label":"End to end","window_name":")" + title +
                R"(","button":"Start","command":"echo hello from the child; pwd","components":[]}]})");

  ChildOptions options;
  options.working_directory = elsewhere.Path();
  options.timeout_seconds = 60;  // only a hang gets this far
  std::future<ChildResult> run = std::async(std::launch::async, [&] { return RunChild(exe, {}, options); });

  const std::string window = FindWindow(title, std::chrono::seconds(30));
  ASSERT_FALSE(window.empty()) << "the window never appeared";

  // The frame has no window manager around it: the run button sits at the
  // bottom centre, inside the panel's border of 15 pixels.
  std::istringstream geometry(Xdotool({"getwindowgeometry", "--shell", window}));
  int width = 0;
  int height = 0;
  for (std::string line; std::getline(geometry, line);) {
    if (line.rfind("WIDTH=", 0) == 0) width = std::stoi(line.substr(6));
    if (line.rfind("HEIGHT=", 0) == 0) height = std::stoi(line.substr(7));
  }
  ASSERT_GT(width, 0);
  const std::string pid_text = Xdotool({"getwindowpid", window});
  Xdotool({"mousemove", "--window", window, std::to_string(width / 2), std::to_string(height - 15 - 8), "click", "1"});
  const bool saved =
      !WaitForText([&] { return FileExists(app / "gui_config.json") ? std::string("yes") : std::string(); },
                   std::chrono::seconds(20))
           .empty();
  // The success box opens once the run has ended and its output was read.
  EXPECT_FALSE(FindWindow("^Success$", std::chrono::seconds(20)).empty()) << "no success box";
  if (!pid_text.empty()) kill(std::stoi(pid_text), SIGTERM);
  const ChildResult result = run.get();

  EXPECT_FALSE(result.timed_out);
  const std::string expected_start =
      "Velmora v0.5.0 by Korvessa\n"
      "[LoadDefinition] Embedded JSON not found.\n"
      "[LoadDefinition] Loaded gui_definition.json\n"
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

}  // namespace
