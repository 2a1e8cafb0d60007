// How the program is started, from outside: through the dynamic loader (the
// usual way round a file system that may not run programs), and with its
// file renamed over or deleted while it runs. It must always work on its own
// file, never on the loader's, and never on whatever its path names later.
#include <elf.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.h"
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

  const ChildResult split = Run(m_loader, {m_dir + "/tool", "split", "-f", "-e", m_dir + "/plain", "-j",
                                           m_dir + "/out.json"});
  ASSERT_EQ(split.exit_code, 0) << split.err;
  EXPECT_TRUE(ReadFile(m_dir + "/plain") == program) << "split gave back another file";
  EXPECT_NE(ReadFile(m_dir + "/out.json").find("\"Start\""), std::string::npos);

  // Only once the program is known to know itself: the default output lies beside it.
  if (itself.exit_code != 1) return;
  const ChildResult by_default = ThroughLoader({"merge", "-f", "-j", "definition.json"});
  EXPECT_EQ(by_default.exit_code, 0) << by_default.err;
  EXPECT_EQ(by_default.out, "Importing a json file... (" + m_dir + "/definition.json)\nGenerated an executable. (" +
                                m_exe + ".new)\n");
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
  const struct {
    const char* what;
    const char* change;
  } cases[] = {
      {"renamed over", "cp /bin/sh other && mv -f other merged"},
      {"deleted", "rm -f merged"},
  };
  for (const auto& c : cases) {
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

}  // namespace
