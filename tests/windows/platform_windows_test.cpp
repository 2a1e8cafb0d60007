// The Windows platform layer on the real system: the executable's own path,
// the working directory, what may be replaced and how, which paths lead to
// one file, what may be written, and commands through cmd.exe with quoted
// values.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include "child_process.h"
#include "platform/platform.h"
#include "platform/platform_gui.h"
#include "process_scopes.h"
#include "temp_dir.h"
#include "wx_test.h"

namespace {

namespace fs = std::filesystem;

// make_preferred turns each "/" into a backslash, so "C:/t/a.exe" becomes "C:\t\a.exe". Letter
// case and ".." parts stay as given, which the cases for IsSameFile below depend on.
std::string Native(const std::string& path) { return fs::path(path).make_preferred().string(); }

TEST(WindowsPlatform, WordAndQuotes) {
  EXPECT_STREQ(platform::PlatformWord(), "win");
  EXPECT_EQ(platform::QuoteForShell("a b"), "\"a b\"");
  EXPECT_EQ(platform::QuoteForShell(""), "\"\"");
  EXPECT_EQ(platform::QuoteForShell("say \"hi\""), "\"say \"\"hi\"\"\"");
}

TEST(WindowsPlatform, TheExecutableKnowsItsOwnPath) {
  // (Folders past 260 characters are checked by scripts/test-windows.sh:
  // CreateProcessW cannot start a program there, a shell can.)
  TempDir temp;
  // The test runs a copy, so the program's own path lies in the temporary folder and a refusal
  // that failed to come would touch only that copy.
  const std::string exe = Native(temp / "velmora.exe");
  fs::copy_file(VELMORA_EXE_PATH, exe);

  // Only the path the system gives equals the one named; argv[0] would be "velmora.exe" here.
  const ChildResult refused = RunChild(exe, {"ver", "-e", exe});
  EXPECT_EQ(refused.exit_code, 1) << refused.out;
  EXPECT_EQ(refused.err, "Error: Can NOT overwrite the executable itself.\n");

  // Here the target is a bare name, which leads to the program only when it is resolved against
  // the child's working folder.
  ChildOptions in_its_folder;
  in_its_folder.working_directory = Native(temp.Path());
  const ChildResult relative = RunChild(exe, {"ver", "-e", "velmora.exe"}, in_its_folder);
  EXPECT_EQ(relative.exit_code, 1) << relative.out;

  // A path that merely begins with the program's own is another file, so the same command
  // succeeds. The refusals above therefore came from the target and not from the other arguments.
  const ChildResult version = RunChild(exe, {"ver", "-e", exe + ".other"});
  EXPECT_EQ(version.exit_code, 0) << version.err;
  EXPECT_EQ(version.out, "0.5.0\n");
}

TEST(WindowsPlatform, WorkingDirectoryChangesOnlyToAFolderThatExists) {
  TempDir temp;
  const WorkingDirectoryScope back_afterwards;
  const wxString before = wxGetCwd();
  ASSERT_TRUE(platform::SetWorkingDirectory(wxString(Native(temp.Path()))));
  EXPECT_EQ(fs::current_path(), fs::path(temp.Path()));
  EXPECT_FALSE(platform::SetWorkingDirectory(wxString(Native(temp / "missing"))));
  EXPECT_FALSE(platform::SetWorkingDirectory(""));
  EXPECT_EQ(fs::current_path(), fs::path(temp.Path()));
  // Windows does not remove a folder that is a process's working directory, so the process has to
  // leave temp before temp is destroyed.
  ASSERT_TRUE(platform::SetWorkingDirectory(before));
}

// What counts is what stands at the path, not whether a write there would succeed: a file in a
// folder that does not exist is still replaceable. A device name is refused on its own and behind
// a folder alike.
TEST(WindowsPlatform, OnlyMissingOrPlainFilesAreReplaceable) {
  TempDir temp;
  WriteFile(temp / "plain.json", "{}");
  fs::create_directory(temp / "folder");
  const struct {
    std::string path;
    bool replaceable;
  } cases[] = {
      {temp / "plain.json", true},
      {temp / "missing.json", true},
      {temp / "no-folder/missing.json", true},
      {temp / "folder", false},
      {"NUL", false},
      {"CON", false},
      {temp / "NUL", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::IsReplaceableFile(c.path), c.replaceable) << c.path;
  }
}

TEST(WindowsPlatform, ReplaceTakesThePlaceOfTheTargetOrLeavesBothAlone) {
  TempDir temp;
  WriteFile(temp / "new", "new bytes");
  WriteFile(temp / "target", "old bytes");
  ASSERT_TRUE(platform::RenameOver(temp / "new", temp / "target"));
  EXPECT_EQ(ReadFile(temp / "target"), "new bytes");
  EXPECT_FALSE(FileExists(temp / "new"));

  // Into a folder's place, or from nothing: refused, and nothing is lost.
  WriteFile(temp / "new", "again");
  fs::create_directory(temp / "folder");
  EXPECT_FALSE(platform::RenameOver(temp / "new", temp / "folder"));
  EXPECT_EQ(ReadFile(temp / "new"), "again");
  // The source is missing while the target exists, so a rename that removed the target first would
  // lose "new bytes" here.
  EXPECT_FALSE(platform::RenameOver(temp / "missing", temp / "target"));
  EXPECT_EQ(ReadFile(temp / "target"), "new bytes");
}

TEST(WindowsPlatform, AFileIsKnownByWhatItIsNotByItsPath) {
  TempDir temp;
  const std::string file = Native(temp / "velmora.json");
  WriteFile(file, "{}");
  WriteFile(temp / "other.json", "{}");
  fs::create_directory(temp / "sub");
  std::error_code error;
  // A hard link is a second name for the same file. No comparison of path text could match the
  // two, so this case passes only if the files themselves are compared.
  fs::create_hard_link(file, temp / "hard.json", error);
  ASSERT_FALSE(error) << error.message();
  const struct {
    std::string other;
    bool same;
  } cases[] = {
      {file, true},
      {Native(temp / "VELMORA.JSON"), true},  // Windows names ignore letter case
      {Native(temp / "sub/../velmora.json"), true},
      {temp / "velmora.json", true},
      {Native(temp / "hard.json"), true},
      {Native(temp / "other.json"), false},
      {Native(temp / "missing.json"), false},
      {Native(temp / "sub"), false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::IsSameFile(wxString(file), wxString(c.other)), c.same) << c.other;
    EXPECT_EQ(platform::IsSameFile(wxString(c.other), wxString(file)), c.same) << c.other;
  }
  // A missing file is not even the same as itself, because there is no file to identify; a folder,
  // in contrast, can be compared.
  EXPECT_FALSE(platform::IsSameFile(Native(temp / "missing.json"), Native(temp / "missing.json")));
  EXPECT_TRUE(platform::IsSameFile(Native(temp / "sub"), Native(temp / "sub/.")));

  // The running program, though the system keeps it open, is known the same way.
  const wxString exe = platform::ExecutablePath();
  EXPECT_TRUE(platform::IsRunningExecutable(exe.ToStdString()));
  EXPECT_TRUE(platform::IsSameFile(exe, exe.Upper()));
  EXPECT_FALSE(platform::IsRunningExecutable(file));
  EXPECT_FALSE(platform::IsRunningExecutable(""));
}

TEST(WindowsPlatform, OpeningForWritingIsTriedWithoutChangingTheFile) {
  TempDir temp;
  WriteFile(temp / "writable.json", "kept");
  WriteFile(temp / "read-only.json", "kept");
  fs::permissions(temp / "read-only.json", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  const struct {
    std::string path;
    bool writable;
  } cases[] = {
      {temp / "writable.json", true},
      {temp / "read-only.json", false},
      {temp / "missing.json", true},
      {temp.Path(), false},
      {"", false},
  };
  // A missing file counts as writable, while a folder and an empty path do not. The two reads
  // after the loop would show a check that truncated a file or wrote to it.
  for (const auto& c : cases) EXPECT_EQ(platform::CanOpenForWriting(c.path), c.writable) << c.path;
  EXPECT_EQ(ReadFile(temp / "writable.json"), "kept");
  EXPECT_EQ(ReadFile(temp / "read-only.json"), "kept");
  fs::permissions(temp / "read-only.json", fs::perms::owner_write, fs::perm_options::add);
}

TEST(WindowsPlatform, ACharacterIsFoundInEachKindOfAnsiCodePage) {
  using platform::LocalSequence;
  // length is the number of bytes that the first sequence takes up. In UTF-8, E2 82 before "x" is
  // given up as 2 bytes and "x" starts anew, but the same two bytes at the end of the text are
  // Unfinished, as a third could still follow.
  const struct {
    unsigned code_page;
    std::string bytes;
    size_t length;
    LocalSequence kind;
  } cases[] = {
      {1252, "\x83\x41", 1, LocalSequence::Character},
      {932, "\x83\x41", 2, LocalSequence::Character},  // a lead byte and one more
      {932, "A", 1, LocalSequence::Character},
      {932, "\x82 x", 1, LocalSequence::Undecodable},  // the space begins afresh
      {932, "\x83", 1, LocalSequence::Unfinished},
      {65001, "\xD0\x9E!", 2, LocalSequence::Character},
      {65001, "\xF0\x9F\x98\x80", 4, LocalSequence::Character},
      {65001, "\xE2\x82x", 2, LocalSequence::Undecodable},
      {65001, "\xE2\x82", 2, LocalSequence::Unfinished},
      {65001, "\x80\x80", 1, LocalSequence::Undecodable},
      {65001, "\xC0\x80", 1, LocalSequence::Undecodable},      // an overlong form
      {65001, "\xED\xA0\x80", 1, LocalSequence::Undecodable},  // a surrogate
  };
  for (const auto& c : cases) {
    LocalSequence kind = LocalSequence::Unfinished;
    EXPECT_EQ(platform::NextSequenceInCodePage(c.code_page, c.bytes.data(), c.bytes.size(), &kind), c.length)
        << c.code_page << " " << c.bytes;
    EXPECT_EQ(kind, c.kind) << c.code_page << " " << c.bytes;
  }
}

// started stays false when no child came back, and ended stays false when the time ran out, so a
// test checks both before it looks at status and out.
struct ShellRun {
  bool started = false;
  bool ended = false;
  int status = -1;
  std::string out;
};

// Reads the child's standard output to its end, then waits for the child.
ShellRun RunThroughShell(const wxString& command) {
  ShellRun run;
  const std::unique_ptr<platform::ShellChild> child = platform::StartShellChild(command);
  run.started = child != nullptr;
  if (!child) return run;
  using platform::ChildStream;
  char buffer[4096];
  // A Read of 0 is not taken as the end of the stream; AtEnd decides that. Each round drains what
  // has come, and the rounds go on until the output has ended and the process too.
  run.ended = WaitFor(
      [&] {
        for (size_t n; (n = child->Read(ChildStream::Output, buffer, sizeof buffer)) > 0;) run.out.append(buffer, n);
        // The error text is thrown away but still has to be read: a child blocks once a pipe that
        // nobody empties is full.
        while (child->Read(ChildStream::Error, buffer, sizeof buffer) > 0) {
        }
        if (child->AtEnd(ChildStream::Output) && !child->Running()) return true;
        child->Wait();
        return false;
      },
      std::chrono::seconds(60));
  run.status = child->ExitCode();
  return run;
}

std::string WithoutCarriageReturns(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

class WindowsShell : public WxTest {};

TEST_F(WindowsShell, CommandsRunThroughCmdAndAQuotedValueStaysOneWord) {
  // cmd.exe flips between quoted and unquoted at each quote. In the third command the doubled
  // quote after x closes and reopens the quoting, so "& exit 5 &" is still text; the three quotes
  // at the end leave it unquoted, and "& exit 4" runs. Status 4 instead of 5 shows this. echo
  // prints the quotes as they stand.
  const struct {
    wxString command;
    int exit_code;
    std::string out;
  } cases[] = {
      {"echo hi& exit 3", 3, "hi\r\n"},
      // Inside the quotes "&" is text, not a second command.
      {"echo " + platform::QuoteForShell("x & exit 5") + "& exit 4", 4, "\"x & exit 5\"\r\n"},
      // Nor can a quote in the value end the quoting early.
      {"echo " + platform::QuoteForShell("x\" & exit 5 & \"") + "& exit 4", 4, "\"x\"\" & exit 5 & \"\"\"\r\n"},
      {"exit 0", 0, ""},
  };
  for (const auto& c : cases) {
    const ShellRun run = RunThroughShell(c.command);
    ASSERT_TRUE(run.started) << c.command;
    ASSERT_TRUE(run.ended) << c.command;
    EXPECT_EQ(run.status, c.exit_code) << c.command;
    EXPECT_EQ(run.out, c.out) << c.command;
  }
}

// What a program started by a command that begins with its quoted path gets
// for a quoted value, as its runtime splits the line: the value as typed,
// and the words after it untouched.
TEST_F(WindowsShell, AQuotedValueReachesAProgramWithAQuotedPathAsTyped) {
  TempDir temp;
  // Both the folder and the file name hold a space, so the command has to begin with a quote.
  // cmd.exe can strip the first and the last quote of such a line, which would break the path
  // apart.
  const std::string folder = Native(temp / "arg printer");
  fs::create_directory(folder);
  const std::string program = folder + "\\print arguments.exe";
  fs::copy_file(VELMORA_PRINT_ARGUMENTS_PATH, program);

  const char* const values[] = {
      "plain",
      "hello world",
      "",
      "D:\\data\\",
      "two at the end\\\\",
      "C:\\",
      "say \"hi\"",
      "a\\\"b",
      "a\\\\\"b c",
      "x\" & echo INJECTED & echo \"",
      "\\\\server\\share\\",
  };
  // Written as "D:\data\", the value's last backslash would escape the closing quote and the value
  // would swallow its neighbour; the runtime needs "D:\data\\" to read it back. The words after
  // each value make such a loss visible, and the empty value must still arrive as "1:[]".
  for (const char* value : values) {
    const wxString command = "\"" + wxString(program) + "\" " + platform::QuoteForShell(value) + " " +
                             platform::QuoteForShell("next word") + " last";
    const ShellRun run = RunThroughShell(command);
    ASSERT_TRUE(run.started) << command;
    ASSERT_TRUE(run.ended) << command;
    EXPECT_EQ(run.status, 0) << command;
    EXPECT_EQ(WithoutCarriageReturns(run.out), "1:[" + std::string(value) + "]\n2:[next word]\n3:[last]\n") << command;
  }
}

}  // namespace
