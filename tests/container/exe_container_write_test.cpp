/*
 * Exercises ExeContainer::Write on real files in temporary directories. Most tests prepare a
 * source file, let ReadAndWrite load it, swap the JSON and write to a second path, then compare
 * the output bytes or the text of Error(). Write copies the executable part from the path given to
 * the earlier Read, so the source still has to be there and unchanged at that moment; several
 * tests alter or delete it between the two calls to reach the failure paths. Expected blocks come
 * from WorkedBlock and WithBlock.
 */
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>
#include <wx/log.h>

#include "block_fixture.h"
#include "container/exe_container.h"
#include "definition/json_file.h"
#include "temp_dir.h"
#include "test_platform.h"

namespace fs = std::filesystem;

namespace {

// Decodes as UTF-8 explicitly, since building a wxString straight from a std::string goes through
// the current locale and could change a path with non-ASCII bytes.
wxString Wx(const std::string& path) { return wxString::FromUTF8(path); }

// Reads source, replaces Json() by the JSON text (none: keep what was read)
// and writes out; returns Error() after a failure, "" after a success.
std::string ReadAndWrite(const std::string& source, const std::string& out, const char* json = nullptr) {
  ExeContainer container;
  // The prefix keeps a failed read apart from a failed write, so a test that expects an error of
  // Write cannot pass on one from Read.
  if (!container.Read(Wx(source))) return "Read failed: " + container.Error().utf8_string();
  // Parse replaces the whole document, so nothing of a definition found in source survives. Its
  // result is not examined here, so callers must pass valid JSON.
  if (json) container.Json().Parse(json);
  return container.Write(Wx(out)) ? "" : container.Error().utf8_string();
}

// Counts what reaches wxLog meanwhile: in the window a logged error would pop up a box of its own.
class CountingLog : public wxLog {
 public:
  // SetActiveTarget returns the target it displaces. The destructor puts that one back, so wxLog
  // is not left pointing at a dead object when the scope ends.
  CountingLog() : m_previous(wxLog::SetActiveTarget(this)) {}
  ~CountingLog() override { wxLog::SetActiveTarget(m_previous); }
  int Count() const { return m_count; }

 protected:
  // Counts a record of whatever level and passes nothing on to the previous target.
  void DoLogRecord(wxLogLevel, const wxString&, const wxLogRecordInfo&) override { ++m_count; }

 private:
  wxLog* m_previous;
  int m_count = 0;
};

}  // namespace

TEST(ExeContainerWrite, WorkedBlockIsWrittenByteForByte) {
  TempDir dir;
  const std::string exe(1000, 'x');
  WriteFile(dir / "exe", exe);
  EXPECT_EQ(ReadAndWrite(dir / "exe", dir / "out", "{\"a\":1}"), "");
  EXPECT_EQ(ReadFile(dir / "out"), exe + WorkedBlock());
}

TEST(ExeContainerWrite, PaddingAlignsTheBackOffset) {
  // {"a":1} is 7 bytes: after 5 bytes of executable the text ends on a multiple
  // of 8 (no padding); after 6 it ends one past one (7 pad bytes).
  const struct {
    size_t exe_size;
    // The block takes 12 bytes ahead of the text and 8 after the padding. With 6 bytes of
    // executable the 7-byte text ends at 6 + 12 + 7 = 25, so 7 pad bytes lead to 32 and the block
    // is 12 + 7 + 7 + 8 = 34 bytes. With none it ends at 19, needs 5, and the block is 32.
    size_t block_size;
  } cases[] = {{5, 27}, {6, 34}, {0, 32}, {1000, 32}};
  for (const auto& c : cases) {
    TempDir dir;
    const std::string exe(c.exe_size, 'x');
    WriteFile(dir / "exe", exe);
    EXPECT_EQ(ReadAndWrite(dir / "exe", dir / "out", "{\"a\":1}"), "");
    const std::string out = ReadFile(dir / "out");
    // Has to stop the test on a mismatch: the substr calls below throw when their start lies
    // beyond the end of a short output.
    ASSERT_EQ(out.size(), c.exe_size + c.block_size) << c.exe_size;
    EXPECT_EQ(out.substr(0, c.exe_size), exe);
    // The padding starts 12 + 7 = 19 bytes into the block; taking those and the 8 closing bytes
    // from the block size leaves its length.
    EXPECT_EQ(out.substr(c.exe_size + 19, c.block_size - 27), std::string(c.block_size - 27, '\0')) << c.exe_size;
  }
}

TEST(ExeContainerWrite, WhatIsWrittenReadsBack) {
  const std::string documents[] = {
      "{\"a\":1}", "{\"gui\":[{\"label\":\"\xC3\xA9t\xC3\xA9\",\"components\":[]}],\"help\":[]}",
      "{\"x\":\"" + std::string(999992 - 1, 'y') + "\"}",  // 999999 bytes: the longest text allowed
  };
  for (const std::string& document : documents) {
    // Sizes 0 to 8 cover all remainders of a division by 8, so whatever the length of the text,
    // paddings of 0 to 7 bytes all occur.
    for (size_t exe_size = 0; exe_size < 9; ++exe_size) {
      TempDir dir;
      WriteFile(dir / "exe", std::string(exe_size, '\x90'));
      ASSERT_EQ(ReadAndWrite(dir / "exe", dir / "out", document.c_str()), "") << exe_size;
      const ReadResult result = ReadPath(dir / "out");
      EXPECT_TRUE(result.ok) << result.error;
      EXPECT_EQ(result.exe_size, exe_size);
      EXPECT_EQ(result.json, document) << exe_size;
    }
  }
}

TEST(ExeContainerWrite, NewBlockReplacesTheOldOne) {
  TempDir dir;
  const std::string exe = "MZ executable part";
  // The old text is 15 bytes and the new one 12, so an old block that was kept, or overwritten
  // without being cut off, would show up in the comparison.
  WriteFile(dir / "exe", WithBlock(exe, "{\"old\":[1,2,3]}"));
  EXPECT_EQ(ReadAndWrite(dir / "exe", dir / "out", "{\"new\":true}"), "");
  EXPECT_EQ(ReadFile(dir / "out"), WithBlock(exe, "{\"new\":true}"));
}

TEST(ExeContainerWrite, NoDefinitionCopiesTheExecutablePartOnly) {
  // An empty object or any value but an object means "no definition".
  for (const char* json : {"{}", "[1,2]", "\"text\"", "null"}) {
    TempDir dir;
    const std::string exe(3000, '\x7F');  // longer than one piece of the copy
    WriteFile(dir / "exe", WithBlock(exe, "{\"a\":1}"));
    EXPECT_EQ(ReadAndWrite(dir / "exe", dir / "out", json), "") << json;
    EXPECT_EQ(ReadFile(dir / "out"), exe) << json;
  }
}

TEST(ExeContainerWrite, NoBlockAfterAnExecutablePartTooLongToBeReadBack) {
  const struct {
    uint32_t exe_size;
    const char* json;
    std::string error;
  } cases[] = {
      {20000000, "{\"a\":1}", "Unexpected exe size. (20000000)"},
      {20000000, "{}", ""},  // no block: the plain copy that split makes
      {19999999, "{\"a\":1}", ""},
  };
  for (const auto& c : cases) {
    TempDir dir;
    WriteFile(dir / "exe", "");
    // Growing an empty file fills it with zero bytes, which spares the test a 20 MB string.
    fs::resize_file(dir / "exe", c.exe_size);
    EXPECT_EQ(ReadAndWrite(dir / "exe", dir / "out", c.json), c.error) << c.exe_size << " " << c.json;
    if (!c.error.empty()) {
      EXPECT_FALSE(FileExists(dir / "out")) << "nothing is written before the refusal";
      continue;
    }
    // The plain copy of 20000000 bytes gets here too and reads back, so the limit concerns an
    // executable part with a block behind it, not a file without one.
    const ReadResult result = ReadPath(dir / "out");
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.exe_size, c.exe_size);
  }
}

TEST(ExeContainerWrite, TooLargeTextTouchesNoFile) {
  TempDir dir;
  WriteFile(dir / "exe", "exe");
  // The frame {"x":""} is 8 bytes, so 999992 letters make 1000000, one more than the longest text
  // that is accepted.
  const std::string document = "{\"x\":\"" + std::string(999992, 'y') + "\"}";  // 1000000 bytes
  EXPECT_EQ(ReadAndWrite(dir / "exe", dir / "out", document.c_str()), "Json file is too large. (1000000)");
  EXPECT_FALSE(FileExists(dir / "out"));
}

TEST(ExeContainerWrite, FilesThatCannotBeOpened) {
  TempDir dir;
  WriteFile(dir / "exe", "exe");
  ExeContainer container;
  ASSERT_TRUE(container.Read(Wx(dir / "exe")));
  container.Json().Parse("{\"a\":1}");

  // The source can still be opened here, so the error has to name the output path.
  EXPECT_FALSE(container.Write(Wx(dir / "no-such-dir/out")));
  EXPECT_EQ(container.Error().utf8_string(), "Failed to open a file. (" + (dir / "no-such-dir/out") + ")");

  fs::remove(dir / "exe");
  EXPECT_FALSE(container.Write(Wx(dir / "out")));
  EXPECT_EQ(container.Error().utf8_string(), "Failed to open a file. (" + (dir / "exe") + ")");
  EXPECT_FALSE(FileExists(dir / "out")) << "the output is created only once the source is open";
}

TEST(ExeContainerWrite, SourceChangedSinceReadLeavesTheExecutablePart) {
  TempDir dir;
  const std::string exe = "MZ executable part";
  WriteFile(dir / "exe", WithBlock(exe, "{\"a\":1}"));
  ExeContainer container;
  ASSERT_TRUE(container.Read(Wx(dir / "exe")));
  // Read remembered an executable part of 18 bytes. Write copies that many and then finds "ABCD"
  // where the magic of the old block stood.
  WriteFile(dir / "exe", exe + "ABCD and more");
  EXPECT_FALSE(container.Write(Wx(dir / "out")));
  EXPECT_EQ(container.Error().utf8_string(), "Invalid magic. (ABCD)");
  // Unlike after a short read, the output stays, holding the complete executable part without a
  // block.
  EXPECT_EQ(ReadFile(dir / "out"), exe);
}

TEST(ExeContainerWrite, ShortSourceRemovesTheBrokenOutput) {
  if (RunningOnWindows()) GTEST_SKIP() << "one case writes through a symbolic link, and Wine makes none";
  const std::string exe(3000, 'x');
  const struct {
    const char* what;
    bool existing_file;
    bool link;
  } cases[] = {
      {"new output", false, false},
      {"existing output", true, false},
      {"output through a link", false, true},
  };
  for (const auto& c : cases) {
    TempDir dir;
    WriteFile(dir / "exe", exe);
    ExeContainer container;
    ASSERT_TRUE(container.Read(Wx(dir / "exe")));
    container.Json().Parse("{\"a\":1}");
    // Read saw 3000 bytes, so the copy runs out of source halfway, when the output has already
    // been opened.
    WriteFile(dir / "exe", exe.substr(0, 1500));
    if (c.existing_file) WriteFile(dir / "out", "previous output");
    if (c.link) {
      WriteFile(dir / "target", "target");
      fs::create_symlink(dir / "target", dir / "out");
    }

    EXPECT_FALSE(container.Write(Wx(dir / "out"))) << c.what;
    EXPECT_EQ(container.Error().utf8_string(), "Failed to read a file. (" + (dir / "exe") + ")") << c.what;
    if (c.link) {
      // Never a link, nor what it points to, is removed.
      EXPECT_TRUE(fs::is_symlink(dir / "out")) << c.what;
      EXPECT_TRUE(fs::exists(dir / "target")) << c.what;
    } else {
      // An output that existed before is removed as well: its old content is already lost by then.
      EXPECT_FALSE(FileExists(dir / "out")) << c.what;
    }
  }
}

TEST(ExeContainerWrite, FailedWriteIsReportedAndTheDeviceKept) {
  std::error_code error;
  // The error_code overload answers false where the path does not exist instead of throwing, so
  // the test is skipped there.
  if (!fs::is_character_file("/dev/full", error)) GTEST_SKIP() << "no /dev/full";
  TempDir dir;
  WriteFile(dir / "exe", std::string(5000, 'x'));
  for (const char* json : {"{}", "{\"a\":1}"}) {
    // /dev/full can be opened, but writing to it fails for lack of space. The two texts cover the
    // plain copy and the copy with a block.
    EXPECT_EQ(ReadAndWrite(dir / "exe", "/dev/full", json), "Failed to write a file. (/dev/full)") << json;
    EXPECT_TRUE(fs::is_character_file("/dev/full", error));
  }
}

TEST(ExeContainerWrite, OutputThatIsTheSourceIsRefused) {
  if (RunningOnWindows()) GTEST_SKIP() << "the source is reached through symbolic links, and Wine makes none";
  TempDir dir;
  const std::string bytes = WithBlock("MZ executable", "{\"a\":1}");
  WriteFile(dir / "exe", bytes);
  fs::create_symlink(dir / "exe", dir / "soft");
  fs::create_hard_link(dir / "exe", dir / "hard");
  // A link to the directory that holds it, so here/exe reaches the source through a different
  // parent.
  fs::create_directory_symlink(dir.Path(), dir / "here");
  // Five ways to reach one file. Comparing the paths as text would recognise the first alone, and
  // opening any of the others for writing would destroy the source.
  for (const std::string& out : {dir / "exe", dir / "soft", dir / "hard", dir.Path() + "/./exe", dir / "here/exe"}) {
    EXPECT_EQ(ReadAndWrite(dir / "exe", out, "{\"b\":2}"), "Can NOT overwrite the executable itself.") << out;
    EXPECT_EQ(ReadFile(dir / "exe"), bytes) << out;
  }
}

TEST(ExeContainerWrite, OutputMayBeRun) {
  if (RunningOnWindows()) GTEST_SKIP() << "Windows files carry no permission to execute";
  TempDir dir;
  WriteFile(dir / "exe", "exe");
  EXPECT_EQ(ReadAndWrite(dir / "exe", dir / "out", "{\"a\":1}"), "");
  EXPECT_NE(fs::status(dir / "out").permissions() & fs::perms::owner_exec, fs::perms::none);
}

TEST(ExeContainer, FailuresAreReportedOnlyThroughError) {
  TempDir dir;
  WriteFile(dir / "exe", "exe");
  // Must be in place before the container is used, so that records from Read are counted as well.
  CountingLog log;
  ExeContainer container;
  EXPECT_FALSE(container.Read(Wx(dir / "missing")));
  EXPECT_FALSE(container.Read(Wx(dir.Path())));
  ASSERT_TRUE(container.Read(Wx(dir / "exe")));
  EXPECT_FALSE(container.Write(Wx(dir / "no-such-dir/out")));
  std::error_code error;
  if (fs::is_character_file("/dev/full", error)) {
    EXPECT_FALSE(container.Write("/dev/full"));
  }
  EXPECT_EQ(log.Count(), 0);
}
