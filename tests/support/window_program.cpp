/*
 * Copies the executable into a folder of its own, runs it on a background thread through RunChild
 * and drives its window with xdotool. Start first waits for the process id, then for the window;
 * End sends SIGTERM and waits for the result. The result is a shared future, so the report on a
 * missing window can read it and End still can afterwards.
 */
#include "window_program.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

std::string Xdotool(const std::vector<std::string>& arguments) {
  ChildOptions options;
  options.timeout_seconds = 10;
  const ChildResult result = RunChild(kXdotool, arguments, options);
  return result.exit_code == 0 ? result.out : std::string();
}

std::string FindWindow(const std::string& pattern, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    std::istringstream ids(Xdotool({"search", "--name", pattern}));
    std::string id;
    ids >> id;
    // Checked after a search, so at least one is made even with a limit of zero.
    if (!id.empty() || std::chrono::steady_clock::now() > deadline) return id;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

void ClickRunButton(const std::string& window) {
  std::istringstream geometry(Xdotool({"getwindowgeometry", "--shell", window}));
  int width = 0;
  int height = 0;
  for (std::string line; std::getline(geometry, line);) {
    // rfind from position 0 is a test for a prefix.
    if (line.rfind("WIDTH=", 0) == 0) width = std::stoi(line.substr(6));
    if (line.rfind("HEIGHT=", 0) == 0) height = std::stoi(line.substr(7));
  }
  // Stays 0 when xdotool failed. The assertion then leaves this function without a click, but the
  // calling test goes on.
  ASSERT_GT(width, 0);
  // Coordinates are relative to the window: one of 400 by 600 is clicked at 200, 577.
  Xdotool({"mousemove", "--window", window, std::to_string(width / 2), std::to_string(height - 15 - 8), "click", "1"});
}

ChildResult End(Started& started) {
  // Without a known process id no signal is sent, and the line below waits until the run ends by
  // itself.
  if (started.pid > 0) kill(started.pid, SIGTERM);
  return started.run.get();
}

namespace {

// Why a started program shows no window, for the log of the failing test.
void ReportMissingWindow(const Started& started, const std::string& title) {
  std::string report = "No window titled \"" + title + "\" appeared. ";
  // A wait of zero seconds only asks whether the program has already ended.
  if (started.run.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
    const ChildResult& result = started.run.get();
    report += "The program ended (exit code " + std::to_string(result.exit_code) + ", signal " +
              std::to_string(result.signal) + ").\nIts output:\n" + result.out + "\nIts errors:\n" +
              result.err.substr(0, 20000) + "\n";
  } else if (started.pid > 0) {
    ChildOptions options;
    options.timeout_seconds = 60;
    // In batch mode gdb prints the stacks, at most 30 frames for each thread, and then lets the
    // program go.
    const ChildResult stacks = RunChild(
        "/usr/bin/gdb", {"-p", std::to_string(started.pid), "-batch", "-ex", "thread apply all bt 30"}, options);
    report += "The program still runs; its threads:\n" + stacks.out + "\n";
  }
  std::fputs(report.c_str(), stderr);
}

}  // namespace

AppFolder::AppFolder(const std::string& definition, const std::string& exe) {
  std::filesystem::copy_file(exe, Exe());
  std::filesystem::permissions(Exe(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
  m_title = "Velmora " + std::filesystem::path(m_app.Path()).filename().string();
  if (definition.empty()) return;
  std::string text = definition;
  const size_t title = text.find("@TITLE@");
  // 7 is the length of the placeholder; only its first occurrence is replaced.
  if (title != std::string::npos) text.replace(title, 7, m_title);
  WriteFile(m_app / "gui_definition.json", text);
}

Started AppFolder::Start(const StartOptions& start) const {
  ChildOptions options;
  options.working_directory = m_elsewhere.Path();
  options.timeout_seconds = 110;  // only a hang gets this far (the test's own limit is 120 s)
  options.env = start.env;
  options.unset_env = start.unset_env;
  std::vector<std::string> command = start.launcher;
  command.push_back(Exe());
  // With a launcher, its first word is the program to run and the executable becomes the last
  // argument; without one, the executable itself is the program.
  const std::string program = command.front();
  const std::vector<std::string> arguments(command.begin() + 1, command.end());
  // Shared because std::function needs a callable that can be copied, which a promise cannot, and
  // because the callback may still come after the wait below has given up.
  auto pid = std::make_shared<std::promise<int>>();
  std::future<int> known_pid = pid->get_future();
  options.started = [pid](int started_pid) { pid->set_value(started_pid); };
  Started started;
  // The lambda holds copies, since the run goes on after Start has returned. The last copy of this
  // future waits for the run when destroyed.
  started.run =
      std::async(std::launch::async, [program, arguments, options] { return RunChild(program, arguments, options); });
  // A start that fails before the child runs never tells its pid.
  if (known_pid.wait_for(std::chrono::seconds(10)) == std::future_status::ready) started.pid = known_pid.get();
  // A start under the sanitizers' slow unwinder on a busy machine takes a while.
  started.window = FindWindow(m_title, std::chrono::seconds(60));
  if (started.window.empty()) ReportMissingWindow(started, m_title);
  return started;
}
