// The built executable as a user starts it: a copy in a folder of its own
// with a definition beside it, started without arguments from another
// folder, its window found on the test's display by its title (xdotool), and
// ended from outside once the test has seen what it needs.
#pragma once

#include <chrono>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "child_process.h"
#include "temp_dir.h"

constexpr char kXdotool[] = "/usr/bin/xdotool";

// xdotool's output, "" when it failed.
std::string Xdotool(const std::vector<std::string>& arguments);

// The first window whose title matches pattern, waiting for it to appear;
// "" when none did in time.
std::string FindWindow(const std::string& pattern, std::chrono::seconds limit);

// Clicks the run button of a Velmora frame: without a window manager around
// it, it sits at the bottom centre, inside the panel's border of 15 pixels.
void ClickRunButton(const std::string& window);

// How the program is started: what else runs first (the dynamic loader, a
// sandbox, a debugger: each given its arguments, the executable's path
// follows them) and what its environment changes.
struct StartOptions {
  std::vector<std::string> launcher;
  std::map<std::string, std::string> env;
  std::vector<std::string> unset_env;
};

// A started program, with its window shown unless window is "". When the
// window never appeared, the start has said on standard error why it can
// tell: how the program ended and what it wrote, or where it is stuck.
struct Started {
  std::shared_future<ChildResult> run;
  std::string window;
  int pid = 0;  // of the process started: the launcher, which passes signals on, or the program
};

// Ends the program from outside (SIGTERM); returns what it wrote and how it ended.
ChildResult End(Started& started);

class AppFolder {
 public:
  // "@TITLE@" in the definition becomes a window title that no other window
  // has; an empty definition puts no file beside the executable. exe is the
  // program to copy, the build's own by default.
  AppFolder(const std::string& definition, const std::string& exe);
#ifdef VELMORA_EXE_PATH
  explicit AppFolder(const std::string& definition) : AppFolder(definition, VELMORA_EXE_PATH) {}
#endif

  std::string Exe() const { return m_app / "velmora"; }
  std::string operator/(const std::string& name) const { return m_app / name; }
  const std::string& Path() const { return m_app.Path(); }
  const std::string& Title() const { return m_title; }

  // Starts the copy from another folder and waits for its window.
  Started Start(const StartOptions& options = StartOptions()) const;

 private:
  TempDir m_app;
  TempDir m_elsewhere;
  std::string m_title;
};
