// How the program is started, from outside: through the dynamic loader (the
// usual way round a file system that may not run programs), with its file
// renamed over or deleted while it runs, in a sandbox that refuses what the
// window side is loaded from, and under a debugger. It must always work on
// its own file, never on the loader's nor on whatever its path names later,
// and its window must open wherever a way to load it is left.
#include <elf.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.h"
#include "fault_folders.h"
#include "temp_dir.h"
#include "window_program.h"

namespace {

namespace fs = std::filesystem;

const std::string kDefinition = R"({"gui":[{"label":"Start","command":"echo started","components":[]}]})";

// The dynamic loader the built executable names (its PT_INTERP), "" when none.
std::string LoaderOf(const std::string& exe) {
  std::ifstream file(exe, std::ios::binary);
  Elf64_Ehdr header;
  if (!file.read(reinterpret_cast<char*>(&header), sizeof header) || header.e_ident[EI_CLASS] != ELFCLASS64) {
    return std::string();
  }
  for (int i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment;
    file.seekg(static_cast<std::streamoff>(header.e_phoff + static_cast<Elf64_Off>(i) * header.e_phentsize));
    if (!file.read(reinterpret_cast<char*>(&segment), sizeof segment)) break;
    if (segment.p_type != PT_INTERP) continue;
    std::string loader(segment.p_filesz, '\0');
    file.seekg(static_cast<std::streamoff>(segment.p_offset));
    file.read(loader.data(), static_cast<std::streamsize>(loader.size()));
    return loader.c_str();
  }
  return std::string();
}

// What may happen to the executable "merged" while it runs, as shell commands.
struct FileChange {
  const char* what;
  const char* change;
};
const FileChange kFileChanges[] = {
    {"renamed over", "cp /bin/sh other && mv -f other merged"},
    {"deleted", "rm -f merged"},
};

class ProgramStart : public ::testing::Test {
 protected:
  void SetUp() override {
    m_loader = LoaderOf(VELMORA_EXE_PATH);
    m_dir = fs::canonical(m_temp.Path()).string();
    m_exe = m_dir + "/velmora";
    fs::copy_file(VELMORA_EXE_PATH, m_exe);
    WriteFile(m_dir + "/definition.json", kDefinition);
  }

  ChildResult Run(const std::string& program, const std::vector<std::string>& args) const {
    ChildOptions options;
    options.working_directory = m_dir;
    options.unset_env = {"DISPLAY", "WAYLAND_DISPLAY"};
    return RunChild(program, args, options);
  }

  // The console command, started through the loader.
  ChildResult ThroughLoader(std::vector<std::string> args) const {
    args.insert(args.begin(), m_exe);
    return Run(m_loader, args);
  }

  TempDir m_temp;
  std::string m_loader;
  std::string m_dir;
  std::string m_exe;
};

// Every output is named, so that no run can write beside the loader (in the
// system's library folder) whatever it takes for its own file.
TEST_F(ProgramStart, ThroughTheLoaderTheConsoleCommandsWorkOnTheProgramsOwnFile) {
  if (m_loader.empty()) GTEST_SKIP() << "the executable names no dynamic loader";
  const std::string program = ReadFile(m_exe);

  const ChildResult itself = ThroughLoader({"ver", "-e", m_exe});
  EXPECT_EQ(itself.exit_code, 1) << itself.out;
  EXPECT_NE(itself.err.find("Error: Can NOT overwrite the executable itself.\n"), std::string::npos) << itself.err;
  const ChildResult loader = ThroughLoader({"ver", "-e", m_loader});
  EXPECT_EQ(loader.exit_code, 0) << "the loader is not the executable\n" << loader.err;

  const ChildResult merged = ThroughLoader({"merge", "-f", "-j", "definition.json", "-e", m_dir + "/tool"});
  ASSERT_EQ(merged.exit_code, 0) << merged.err;
  const std::string tool = ReadFile(m_dir + "/tool");
  ASSERT_GT(tool.size(), program.size());
  EXPECT_TRUE(tool.compare(0, program.size(), program) == 0) << "the merged executable is not this program";

  const ChildResult split =
      Run(m_loader, {m_dir + "/tool", "split", "-f", "-e", m_dir + "/plain", "-j", m_dir + "/out.json"});
  ASSERT_EQ(split.exit_code, 0) << split.err;
  EXPECT_TRUE(ReadFile(m_dir + "/plain") == program) << "split gave back another file";
  EXPECT_NE(ReadFile(m_dir + "/out.json").find("\"Start\""), std::string::npos);

  // Only once the program is known to know itself: the default output lies beside it.
  if (itself.exit_code != 1) return;
  const ChildResult by_default = ThroughLoader({"merge", "-f", "-j", "definition.json"});
  EXPECT_EQ(by_default.exit_code, 0) << by_default.err;
  EXPECT_EQ(by_default.out,
            "Importing a json file... (" + m_dir + "/definition.json)\nGenerated an executable. (" + m_exe + ".new)\n");
}

TEST_F(ProgramStart, ThroughTheLoaderTheWindowUsesTheDefinitionBesideTheProgram) {
  if (m_loader.empty()) GTEST_SKIP() << "the executable names no dynamic loader";
  if (!fs::exists(kXdotool)) GTEST_SKIP() << "xdotool is not installed";
  // Not pressed: before the program knew itself, its saved values went beside the loader.
  const AppFolder app(R"({"gui":[{"label":"Loaded","window_name":"@TITLE@","command":"true","components":[]}]})");
  StartOptions through_loader;
  through_loader.launcher = {m_loader};
  Started started = app.Start(through_loader);
  EXPECT_FALSE(started.window.empty()) << "no window with the definition's title";
  const ChildResult result = End(started);
  EXPECT_NE(result.out.find("[LoadDefinition] Loaded gui_definition.json\n"), std::string::npos) << result.out;
}

// The file is changed while the program waits for an answer: what it
// writes afterwards still comes from the file that started.
TEST_F(ProgramStart, AFileRenamedOverOrDeletedAfterTheStartIsStillTheOneRead) {
  const ChildResult merged = Run(m_exe, {"merge", "-f", "-j", "definition.json", "-e", "tool-source"});
  ASSERT_EQ(merged.exit_code, 0) << merged.err;
  const std::string program = ReadFile(m_exe);
  for (const FileChange& c : kFileChanges) {
    SCOPED_TRACE(c.what);
    fs::copy_file(m_dir + "/tool-source", m_dir + "/merged", fs::copy_options::overwrite_existing);
    WriteFile(m_dir + "/plain", "old");
    WriteFile(m_dir + "/out.json", "old");
    // Answers once the first question has been asked, after the change.
    const std::string script = std::string("{ until grep -q Overwrite asked 2>/dev/null; do sleep 0.01; done; ") +
                               c.change + "; printf 'y\\ny\\n'; } | ./merged split -e plain -j out.json > asked";
    const ChildResult result = Run("/bin/sh", {"-c", script});
    EXPECT_EQ(result.exit_code, 0) << ReadFile(m_dir + "/asked") << result.err;
    EXPECT_TRUE(ReadFile(m_dir + "/plain") == program) << "the executable written is not the one that ran";
    EXPECT_NE(ReadFile(m_dir + "/out.json").find("\"Start\""), std::string::npos);
  }
}

// The same for the window's embedded definition: a debugger holds the
// program at its start while the file is changed.
TEST_F(ProgramStart, AWindowWhoseFileIsChangedAfterTheStartStillShowsItsEmbeddedDefinition) {
  const std::string gdb = "/usr/bin/gdb";
  if (!fs::exists(gdb)) GTEST_SKIP() << "gdb is not installed";
  if (!fs::exists(kXdotool)) GTEST_SKIP() << "xdotool is not installed";
  for (const FileChange& c : kFileChanges) {
    SCOPED_TRACE(c.what);
    const std::string title = "Velmora changed " + fs::path(m_dir).filename().string() + " " + c.what;
    WriteFile(m_dir + "/embedded.json",
              R"({"gui":[{"label":"Embedded","window_name":")" + title + R"(","command":"true","components":[]}]})");
    const ChildResult merged = Run(m_exe, {"merge", "-f", "-j", "embedded.json", "-e", "merged"});
    ASSERT_EQ(merged.exit_code, 0) << merged.err;
    ChildOptions options;
    options.working_directory = m_dir;
    options.timeout_seconds = 120;
    const char* asan = std::getenv("ASAN_OPTIONS");  // LeakSanitizer cannot run under a tracer
    options.env["ASAN_OPTIONS"] = std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "detect_leaks=0";
    const std::vector<std::string> arguments = {"-batch", "-nx",      "-ex",    "break main",
                                                "-ex",    "run",      "-ex",    std::string("shell ") + c.change,
                                                "-ex",    "continue", "--args", m_dir + "/merged"};
    std::future<ChildResult> run = std::async(std::launch::async, [&] { return RunChild(gdb, arguments, options); });
    const std::string window = FindWindow("^" + title + "$", std::chrono::seconds(60));
    EXPECT_FALSE(window.empty()) << "the embedded definition was not found";
    const std::string pid = window.empty() ? std::string() : Xdotool({"getwindowpid", window});
    if (!pid.empty()) kill(std::stoi(pid), SIGTERM);
    const ChildResult result = run.get();
    EXPECT_NE(result.out.find("[LoadDefinition] Found JSON in the executable.\n"), std::string::npos) << result.out;
  }
}

// The window side is a module that the executable carries and loads when
// its window opens: from memory first, else from an unnamed file in the
// runtime folder, the temporary folder or its own folder.
class WindowModuleLoad : public ProgramStart {
 protected:
  void SetUp() override {
    ProgramStart::SetUp();
    if (!fs::exists(kXdotool)) GTEST_SKIP() << "xdotool is not installed";
    fs::create_directory(m_dir + "/runtime");
    fs::create_directory(m_dir + "/tmp");
  }

  // Starts the window through the sandbox with the refusals given, the
  // runtime and temporary folders being the test's own unless changed.
  StartOptions InSandbox(const std::vector<std::string>& refusals) const {
    StartOptions options;
    options.launcher = {VELMORA_SANDBOX_LAUNCHER};
    options.launcher.insert(options.launcher.end(), refusals.begin(), refusals.end());
    options.launcher.push_back("--");
    options.env = {{"XDG_RUNTIME_DIR", m_dir + "/runtime"}, {"TMPDIR", m_dir + "/tmp"}};
    return options;
  }

  const std::string m_definition =
      R"({"gui":[{"label":"Sandboxed","window_name":"@TITLE@","command":"true","components":[]}]})";
};

TEST_F(WindowModuleLoad, TheWindowOpensWhereverAWayToLoadItIsLeft) {
  const bool root = geteuid() == 0;
  NoExecFolder no_exec;
  const struct {
    const char* what;
    std::vector<std::string> refusals;
    bool no_exec_folders;      // the runtime and temporary folders run nothing
    bool sealed_memory_files;  // needs root, in a pid namespace whose memory files may not run
  } cases[] = {
      {"memfd_create refused", {"--no-memfd"}, false, false},
      {"memfd_create refused, and folders that run nothing", {"--no-memfd"}, true, false},
      {"memory files that may not run", {"--sealed-memory-files"}, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.no_exec_folders && !no_exec.Ready()) {
      std::cout << "[ SKIPPED  ] " << c.what << ": " << no_exec.Why() << "\n";
      continue;
    }
    if (c.sealed_memory_files && (!root || !fs::exists("/proc/sys/vm/memfd_noexec"))) {
      std::cout << "[ SKIPPED  ] " << c.what << ": needs root and vm.memfd_noexec\n";
      continue;
    }
    const AppFolder app(m_definition);
    StartOptions options = InSandbox(c.refusals);
    if (c.no_exec_folders) {
      options.env["XDG_RUNTIME_DIR"] = no_exec.Path();
      options.env["TMPDIR"] = no_exec.Path();
    }
    Started started = app.Start(options);
    EXPECT_FALSE(started.window.empty()) << "no window";
    const ChildResult result = End(started);
    EXPECT_EQ(result.err.find("Failed to start the window"), std::string::npos) << result.err;
    for (const std::string& folder : {m_dir + "/runtime", m_dir + "/tmp", app.Path()}) {
      std::vector<std::string> names;
      for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
      if (folder == app.Path()) {
        EXPECT_EQ(names.size(), 2u) << "the unnamed file left a name in " << folder;
      } else {
        EXPECT_TRUE(names.empty()) << "the unnamed file left a name in " << folder;
      }
    }
  }
}

TEST_F(WindowModuleLoad, WithEveryWayRefusedTheErrorNamesEachStep) {
  const AppFolder app(m_definition);
  const StartOptions options = InSandbox({"--no-memfd", "--no-tmpfile"});
  ChildOptions child;
  child.env = options.env;
  std::vector<std::string> arguments(options.launcher.begin() + 1, options.launcher.end());
  arguments.push_back(app.Exe());
  const ChildResult result = RunChild(options.launcher.front(), arguments, child);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, "Error: Failed to start the window. (memfd_create: Operation not permitted; a file in " +
                            m_dir + "/runtime: Operation not permitted; a file in " + m_dir +
                            "/tmp: Operation not permitted; a file in " + fs::canonical(app.Path()).string() +
                            ": Operation not permitted)\n");
}

// Run in batch mode: gdb loads the window module's symbols by the name it
// was loaded under, which must mean the same file in gdb's own process, and
// finds its debugging information by its build ID under the build folder.
TEST_F(WindowModuleLoad, UnderADebuggerTheWindowSideStopsWithItsSymbols) {
  const std::string gdb = "/usr/bin/gdb";
  if (!fs::exists(gdb)) GTEST_SKIP() << "gdb is not installed";
  const AppFolder app(m_definition);
  ChildOptions options;
  options.timeout_seconds = 120;
  // LeakSanitizer cannot run under a tracer.
  const char* asan = std::getenv("ASAN_OPTIONS");
  options.env["ASAN_OPTIONS"] = std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "detect_leaks=0";
  const ChildResult result =
      RunChild(gdb,
               {"-batch", "-nx", "-iex", std::string("set debug-file-directory ") + VELMORA_BINARY_DIR + "/debug",
                "-ex", "set breakpoint pending on", "-ex", "break MainFrame::UpdatePanel", "-ex", "run", "-ex", "bt 1",
                "-ex", "kill", "--args", app.Exe()},
               options);
  EXPECT_FALSE(result.timed_out) << "gdb hung\n" << result.out << result.err;
  EXPECT_NE(result.out.find("Breakpoint 1, MainFrame::UpdatePanel"), std::string::npos) << result.out << result.err;
  EXPECT_NE(result.out.find("main_frame_panel.cpp:"), std::string::npos) << "no source lines\n" << result.out;
}

}  // namespace
