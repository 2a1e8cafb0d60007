// The POSIX side of the platform layer, table by table: UTF-8 sequences,
// arguments that are not text in the locale, and the loading of a module
// from bytes the executable carries, with each way it falls back.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "process_scopes.h"
#include "seccomp_sandbox.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::LocalSequence;

// The length says how many bytes to step over. "\xE2\x82x" breaks at its third byte, so two are
// skipped and "x" is read afresh, whereas the second byte of "\xE0\x80\x80" is already impossible
// and just one is skipped. An unfinished sequence is correct as far as it goes and may be
// completed by later bytes.
TEST(Utf8Sequences, AreWholeCharactersTheirBrokenStartsOrTheirUnfinishedEnds) {
  const struct {
    std::string bytes;
    size_t length;
    LocalSequence kind;
  } cases[] = {
      {"A", 1, LocalSequence::Character},
      {"\xC3\xA9x", 2, LocalSequence::Character},
      {"\xE2\x82\xAC", 3, LocalSequence::Character},
      {"\xF0\x9F\x98\x80", 4, LocalSequence::Character},
      {"\xF4\x8F\xBF\xBF", 4, LocalSequence::Character},  // U+10FFFF, the last one
      {"\xC3", 1, LocalSequence::Unfinished},
      {"\xF0\x9F\x98", 3, LocalSequence::Unfinished},
      {"\xE2\x82x", 2, LocalSequence::Undecodable},  // the "x" begins afresh
      {"\x80", 1, LocalSequence::Undecodable},
      {"\xFF", 1, LocalSequence::Undecodable},
      {"\xC0\x80", 1, LocalSequence::Undecodable},          // overlong
      {"\xE0\x80\x80", 1, LocalSequence::Undecodable},      // overlong
      {"\xF0\x80\x80\x80", 1, LocalSequence::Undecodable},  // overlong
      {"\xED\xA0\x80", 1, LocalSequence::Undecodable},      // a surrogate
      {"\xF4\x90\x80\x80", 1, LocalSequence::Undecodable},  // beyond U+10FFFF
      {"\xF5\x80\x80\x80", 1, LocalSequence::Undecodable},
  };
  for (const auto& c : cases) {
    // The start value is one of the possible answers, so rows that expect another kind also prove
    // that the call sets it.
    LocalSequence kind = LocalSequence::Character;
    EXPECT_EQ(platform::NextUtf8Sequence(c.bytes.data(), c.bytes.size(), &kind), c.length) << c.bytes;
    EXPECT_EQ(kind, c.kind) << c.bytes;
  }
}

// The answer is an index into argv. 0 can mean that all is readable because the program's own
// name, at index 0, is not judged. With two bad arguments the earlier one counts: "\xC3" at 1 wins
// over "\xFF" at 2. In the "C" locale the bytes of an accented letter are unreadable too.
TEST(Arguments, TheFirstThatIsNotTextInTheLocaleIsFound) {
  const struct {
    const char* locale;
    std::vector<std::string> args;
    int unreadable;
  } cases[] = {
      {"C.UTF-8", {"velmora", "merge", "-j", "\xC3\xA9t\xC3\xA9.json"}, 0},
      {"C.UTF-8", {"velmora", "merge", "-j", "\xFF.json"}, 3},
      {"C.UTF-8", {"velmora", "\xC3", "\xFF"}, 1},
      {"C.UTF-8", {"\xFF", "ver"}, 0},  // the program's own name is no argument
      {"C", {"velmora", "ver"}, 0},
      {"C", {"velmora", "-j", "\xC3\xA9.json"}, 2},
  };
  for (const auto& c : cases) {
    // The locale is set for the whole process, so it is held for one row. A machine without it
    // stops the test here instead of giving misleading indexes.
    const LocaleScope locale(LC_CTYPE, c.locale);
    ASSERT_TRUE(locale.Ok()) << c.locale;
    // argv needs writable characters and the table is const, so the row is copied. The pointers
    // lead into args, which must not change or go away before the call. The closing null is not
    // part of the count.
    std::vector<std::string> args = c.args;
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    EXPECT_EQ(platform::FirstUnreadableArgument(static_cast<int>(c.args.size()), argv.data()), c.unreadable)
        << c.locale << " " << c.args.back();
  }
}

// What a load in a child process returned and wrote on standard error.
struct LoadResult {
  // The status stays -1 when the pipe could not be made, and is -1 as well when the child was
  // ended by a signal.
  int status = -1;
  std::string err;
};

// Loads bytes as a module in a child process of their own (a sandbox stays
// for good), in an environment of runtime and temporary folders given.
LoadResult LoadInChild(const std::string& bytes, const char* entry, const SandboxRefusals& refusals,
                       const std::vector<std::pair<const char*, const char*>>& env) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    // Standard error becomes the pipe. Both original ends are then closed, which leaves descriptor
    // 2 as the child's one hold on the write end.
    dup2(pipe_ends[1], 2);
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    // A null value removes the variable. This happens after the fork, so the environment of the
    // test process stays as it was.
    for (const auto& [name, value] : env) {
      if (value) {
        setenv(name, value, 1);
      } else {
        unsetenv(name);
      }
    }
    // 125 differs from the statuses the tests expect, 1 and 51, so a sandbox that could not be
    // made is not mistaken for a failed load.
    if ((refusals.memfd_create || refusals.tmpfile) && !InstallSandbox(refusals)) _exit(125);
    wchar_t program[] = L"velmora";
    wchar_t* argv[] = {program, nullptr};
    // _exit skips the exit handlers and the stdio buffers copied from the test process, which
    // would otherwise run or be written a second time.
    _exit(platform::RunEmbeddedModule(bytes.data(), bytes.size(), entry, 1, argv));
  }
  // While the parent holds a write end of its own, the loop below would not see the end of the
  // output.
  close(pipe_ends[1]);
  LoadResult result;
  char buffer[4096];
  // Reading comes before waiting: a child with more to say than the pipe holds would block in its
  // write while the parent waited for its exit.
  for (ssize_t n; (n = read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
    result.err.append(buffer, static_cast<size_t>(n));
  close(pipe_ends[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// The order tried is memory, the runtime folder, TMPDIR or else /tmp, and last the executable's
// own folder. The last two cases refuse all of them, so the message lists the whole order. An
// unset runtime folder is passed over without a word.
TEST(ModuleLoading, FromMemoryElseAnUnnamedFileInTheFirstFolderThatLetsItRun) {
  const std::string module = ReadFile(VELMORA_TEST_MODULE_PATH);
  TempDir temp;
  const std::string runtime = temp / "runtime";
  const std::string tmp = temp / "tmp";
  fs::create_directories(runtime);
  fs::create_directories(tmp);
  const std::string own = fs::path(platform::ExecutablePath().utf8_string()).parent_path().string();
  const std::string prefix = "Error: Failed to start the window. (";
  const std::string refused = ": Operation not permitted";
  // The entry answers 40 + argc, and 10 more when it was told the executable's path.
  const struct {
    const char* what;
    std::string bytes;
    const char* entry;
    SandboxRefusals refusals;
    std::vector<std::pair<const char*, const char*>> env;
    int status;
    std::string err;  // "" when it loaded, or the whole message
  } cases[] = {
      {"from memory",
       module,
       "TestModuleEntry",
       {},
       {{"XDG_RUNTIME_DIR", runtime.c_str()}, {"TMPDIR", tmp.c_str()}},
       51,
       ""},
      {"memfd_create refused",
       module,
       "TestModuleEntry",
       {true, false},
       {{"XDG_RUNTIME_DIR", runtime.c_str()}, {"TMPDIR", tmp.c_str()}},
       51,
       ""},
      {"memfd_create and unnamed files refused",
       module,
       "TestModuleEntry",
       {true, true},
       {{"XDG_RUNTIME_DIR", runtime.c_str()}, {"TMPDIR", tmp.c_str()}},
       1,
       prefix + "memfd_create" + refused + "; a file in " + runtime + refused + "; a file in " + tmp + refused +
           "; a file in " + own + refused + ")\n"},
      {"no runtime folder, no TMPDIR",
       module,
       "TestModuleEntry",
       {true, true},
       {{"XDG_RUNTIME_DIR", nullptr}, {"TMPDIR", nullptr}},
       1,
       prefix + "memfd_create" + refused + "; a file in /tmp" + refused + "; a file in " + own + refused + ")\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const LoadResult result = LoadInChild(c.bytes, c.entry, c.refusals, c.env);
    // A load that works gives 51: 40, plus 1 for argc, plus 10 for the path.
    EXPECT_EQ(result.status, c.status);
    // The empty text expected with memfd_create refused shows that a step which failed is not
    // mentioned once a later one works.
    EXPECT_EQ(result.err, c.err);
    EXPECT_TRUE(fs::is_empty(runtime) && fs::is_empty(tmp)) << "an unnamed file left a name behind";
  }
}

// Here the files can be made but their contents cannot be used, so the message names the loader's
// failure behind the steps. The loader's own wording varies, so just fixed parts are compared.
TEST(ModuleLoading, WhatCannotBeLoadedIsReportedWithEachStep) {
  TempDir temp;
  const std::string runtime = temp.Path();
  const std::vector<std::pair<const char*, const char*>> env = {{"XDG_RUNTIME_DIR", runtime.c_str()},
                                                                {"TMPDIR", runtime.c_str()}};
  const LoadResult not_a_module = LoadInChild("not a shared object", "TestModuleEntry", {}, env);
  EXPECT_EQ(not_a_module.status, 1);
  // rfind with position 0 can match at the very start alone, which makes it a test for a prefix.
  EXPECT_EQ(not_a_module.err.rfind("Error: Failed to start the window. (memfd_create, then dlopen: ", 0), 0u)
      << not_a_module.err;
  EXPECT_NE(not_a_module.err.find("; a file in " + runtime + ", then dlopen: "), std::string::npos) << not_a_module.err;

  // This module is sound and lacks the entry asked for, so the message has to name that entry.
  const LoadResult no_entry = LoadInChild(ReadFile(VELMORA_TEST_MODULE_PATH), "NoSuchEntry", {}, env);
  EXPECT_EQ(no_entry.status, 1);
  EXPECT_EQ(no_entry.err.rfind("Error: Failed to start the window. (", 0), 0u) << no_entry.err;
  EXPECT_NE(no_entry.err.find("NoSuchEntry"), std::string::npos) << no_entry.err;
}

TEST(RunningExecutable, IsTheProgramsOwnFileReadThroughADescriptor) {
  char link[4096];
  // readlink adds no closing zero, so the text is built from the returned length.
  const ssize_t n = readlink("/proc/self/exe", link, sizeof link - 1);
  ASSERT_GT(n, 0);
  const platform::ExecutableFile& exe = platform::RunningExecutable();
  EXPECT_EQ(exe.path.utf8_string(), std::string(link, static_cast<size_t>(n)));
  EXPECT_EQ(exe.read_path.utf8_string().rfind("/proc/self/fd/", 0), 0u) << exe.read_path;
  EXPECT_TRUE(platform::IsRunningExecutable(exe.path.utf8_string()));
  // The two paths differ as text, one being a descriptor under /proc/self/fd/, yet they must lead
  // to the same file.
  EXPECT_TRUE(platform::IsSameFile(exe.path, exe.read_path));
}

}  // namespace
