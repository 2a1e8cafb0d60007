/*
 * Feeds ExeContainer::Read files built byte by byte and checks the result, the message, the
 * executable's size and the JSON text. Most cases go through ReadBytesAsFile, which writes them to
 * a temporary file; those too large to hold in memory are made sparse and go through ReadPath. A
 * file without the closing magic counts as a plain executable, whereas one that has it must hold a
 * sound block or the read fails.
 */
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "block_fixture.h"
#include "container/definition_block.h"
#include "container/exe_container.h"
#include "temp_dir.h"
#include "test_platform.h"

namespace {

const std::string kText = "{\"a\":1}";
const std::string kOneZero(1, '\0');

// A file of size bytes that are all zero except tail, which ends it; sparse
// where the file system allows, so that even 4 GiB cost nothing.
bool WriteSparseFile(const std::string& path, uint64_t size, const std::string& tail) {
  std::error_code error;
  WriteFile(path, "");
  // Leaves room for the tail, so that the file is exactly size bytes long once it is appended. A
  // size smaller than the tail would wrap around.
  std::filesystem::resize_file(path, size - tail.size(), error);
  if (error) return false;
  // Append mode keeps the length just set; opening for plain output would empty the file.
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out.write(tail.data(), static_cast<std::streamsize>(tail.size()));
  return static_cast<bool>(out.flush());
}

}  // namespace

TEST(ExeContainerRead, FileWithoutBlockIsAllExecutable) {
  const std::string files[] = {
      "",
      "J",
      "JSO",
      "MZ\x90\x00 plain executable bytes",
      "xxxxxxxxjson",               // the magic is compared case-sensitively
      std::string("xxxxJSO\0", 8),  // and byte for byte
      "JSONxxxxxxxxxxxxxxxxxxxx",   // a magic anywhere but at the end does not count
  };
  for (const std::string& bytes : files) {
    const ReadResult result = ReadBytesAsFile(bytes);
    EXPECT_TRUE(result.ok) << bytes << ": " << result.error;
    EXPECT_EQ(result.exe_size, bytes.size()) << bytes;
    EXPECT_EQ(result.json, "{\"before\":0}") << "Json() must stay as it was: " << bytes;
  }
}

TEST(ExeContainerRead, ReadsTheBlockWhateverThePadding) {
  const std::string exe = "MZ executable";
  // The back offset counts the whole block: 12 bytes of header, the text, the padding and 8 bytes
  // of trailer. With 7 bytes of text and no padding that is 27, with 3 bytes of padding 30, with
  // 13 it is 40. The JSON comes back compact, so the row with spaces expects kText.
  const struct {
    std::string bytes;
    uint32_t exe_size;
    std::string json;
  } cases[] = {
      {std::string(1000, 'x') + WorkedBlock(), 1000, kText},
      {WithBlock("", kText), 0, kText},
      {WithBlock(exe, "[1,2]"), 13, "[1,2]"},  // any JSON value is read; users judge it
      {WithBlock(exe, "{}"), 13, "{}"},
      {WithBlock(exe, "{\"a\":\"\xC3\xA9\"}"), 13, "{\"a\":\"\xC3\xA9\"}"},
      {WithBlock(exe, " { \"a\" : 1 } "), 13, kText},
      // The padding is not read: any content, any length, even none where 7 were due.
      {WithRawBlock(exe + "!", "JSON", 7, JsonHash(kText), kText, "", 0u - 27), 14, kText},
      {WithRawBlock(exe, "JSON", 7, JsonHash(kText), kText, "\x01\x02\x03", 0u - 30), 13, kText},
      {WithRawBlock(exe, "JSON", 7, JsonHash(kText), kText, std::string(13, 'J'), 0u - 40), 13, kText},
  };
  for (const auto& c : cases) {
    const ReadResult result = ReadBytesAsFile(c.bytes);
    EXPECT_TRUE(result.ok) << c.json << ": " << result.error;
    EXPECT_EQ(result.exe_size, c.exe_size) << c.json;
    EXPECT_EQ(result.json, c.json);
  }
}

TEST(ExeContainerRead, DamagedBlockIsRefusedWithItsMessage) {
  if (RunningOnWindows()) {
    GTEST_SKIP() << "an opening magic that is no UTF-8 reads as text in the ANSI code page, so its message shows it";
  }
  const std::string exe(12, 'x');
  const std::string e_acute = "\xC3\xA9";
  // The offset is added to the file size: 20 bytes and an offset of 5 give 25, past the end. In
  // "abc" plus trailer, 11 bytes, an offset of -3 starts at byte 8 and reads "SON"; -4 finds the
  // closing magic itself, with nothing after it for a length. In the 12-byte row the back offset
  // doubles as the length, hence -12. The empty text carries the correct hash, so it is the parser
  // that refuses it.
  const struct {
    const char* what;
    std::string bytes;
    std::string error;
  } cases[] = {
      {"back offset past the end", exe + Le32(5) + "JSON", "Unexpected exe size. (25)"},
      {"back offset 0", exe + Le32(0) + "JSON", "Invalid magic. ()"},
      {"only the magic", "JSON", "Invalid magic. ()"},
      {"no room for a back offset", "abcJSON", "Invalid magic. ()"},
      {"block starts inside the trailer", "abc" + Le32(0u - 3) + "JSON", "Invalid magic. (SON)"},
      {"length field past the end", "abc" + Le32(0u - 4) + "JSON", "Unexpected json size. (0)"},
      {"length read from the back offset", "JSON" + Le32(0u - 12) + "JSON", "Unexpected json size. (-12)"},
      {"lower-case opening magic", WithRawBlock(exe, "json", 7, JsonHash(kText), kText, kOneZero, 0u - 28),
       "Invalid magic. (json)"},
      {"opening magic with a NUL",
       WithRawBlock(exe, std::string("JSO\0", 4), 7, JsonHash(kText), kText, kOneZero, 0u - 28),
       "Invalid magic. (JSO)"},
      {"opening magic that does not decode", WithRawBlock(exe, "J\xFFSO", 7, JsonHash(kText), kText, kOneZero, 0u - 28),
       "Invalid magic. ()"},
      {"length at the limit", WithRawBlock(exe, "JSON", 1000000, 0, kText, kOneZero, 0u - 28),
       "Unexpected json size. (1000000)"},
      {"text runs into the trailer", WithRawBlock(exe, "JSON", 8, JsonHash(kText), kText, "", 0u - 27),
       "Unexpected json size. (8)"},
      {"NUL in the text", WithBlock(exe, std::string("{\"a\":\0}", 7)), "Unexpected char detected."},
      {"stored hash prints signed", WithRawBlock(exe, "JSON", 2, 0xCE77C1FDu, e_acute, std::string(6, '\0'), 0u - 28),
       "Invalid JSON hash. (-831012355)"},
      {"empty text", WithRawBlock(exe, "JSON", 0, 0x811C9DC5u, "", "", 0u - 20),
       "Failed to parse JSON: The document is empty. (offset: 0)"},
      {"malformed text", WithBlock(exe, "{\"a\":}"), "Failed to parse JSON: Invalid value. (offset: 5)"},
  };
  for (const auto& c : cases) {
    const ReadResult result = ReadBytesAsFile(c.bytes);
    EXPECT_FALSE(result.ok) << c.what;
    EXPECT_EQ(result.error, c.error) << c.what;
  }
}

TEST(ExeContainerRead, NulIsFoundInEveryPieceOfALongText) {
  // The text is read in pieces of 1024 bytes; a NUL on either side of a seam counts.
  for (const size_t at : {size_t{0}, size_t{1023}, size_t{1024}, size_t{2047}, size_t{2998}}) {
    std::string text = "[\"" + std::string(2995, 'a') + "\"]";
    text[at] = '\0';
    const ReadResult result = ReadBytesAsFile(WithBlock("exe", text));
    EXPECT_FALSE(result.ok) << at;
    EXPECT_EQ(result.error, "Unexpected char detected.") << at;
  }
  // The same text without a NUL must be read, which shows that the failures above come from the
  // NUL and not from the length.
  const std::string text = "[\"" + std::string(2995, 'a') + "\"]";
  EXPECT_TRUE(ReadBytesAsFile(WithBlock("exe", text)).ok);
}

TEST(ExeContainerRead, DeepNestingIsAParseErrorNotACrash) {
  // The first text has the greatest length allowed, one below 1000000. The second closes every
  // bracket, so its depth is all there is to object to.
  const std::string texts[] = {
      std::string(999999, '['),
      std::string(499999, '[') + std::string(499999, ']'),
  };
  for (const std::string& text : texts) {
    const ReadResult result = ReadBytesAsFile(WithBlock("exe", text));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error.rfind("Failed to parse JSON: ", 0), 0u) << result.error;
  }
}

TEST(ExeContainerRead, ExecutablePartBelowTwentyMillionBytes) {
  const struct {
    uint32_t exe_size;
    bool ok;
    std::string error;
  } cases[] = {
      {19999999, true, ""},
      {20000000, false, "Unexpected exe size. (20000000)"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    // Padding depends only on the size modulo 8, so a few bytes stand in for the whole executable
    // and are cut off again. 19999999 % 8 is 7, which gives 6 bytes of padding. The block stays
    // sound after the cut because its offset counts from the end.
    const std::string block = WithBlock(std::string(c.exe_size % 8, 'x'), kText).substr(c.exe_size % 8);
    ASSERT_TRUE(WriteSparseFile(dir / "exe", c.exe_size + block.size(), block));
    const ReadResult result = ReadPath(dir / "exe");
    EXPECT_EQ(result.ok, c.ok) << c.exe_size;
    EXPECT_EQ(result.error, c.error);
    // The size is reported for the refused file as well.
    EXPECT_EQ(result.exe_size, c.exe_size);
    if (c.ok) {
      EXPECT_EQ(result.json, kText);
    }
  }
}

TEST(ExeContainerRead, FileOfFourGibibytesOrMoreIsRefused) {
  // Read only looks at the end of a file, so the holes of a sparse file are never read.
  const uint64_t four_gib = uint64_t{1} << 32;
  // In the second row the low 32 bits of the size are 1032, which is 1000 bytes plus the 32 of
  // WorkedBlock(). A size cut to 32 bits would thus be accepted.
  const struct {
    const char* what;
    uint64_t size;
    std::string tail;
  } cases[] = {
      {"exactly 4 GiB, no block", four_gib, ""},
      // Its low 32 bits alone would describe a sound block after 1000 bytes.
      {"4 GiB more than a sound file", four_gib + 1032, WorkedBlock()},
  };
  for (const auto& c : cases) {
    TempDir dir;
    if (!WriteSparseFile(dir / "big", c.size, c.tail)) GTEST_SKIP() << "no room for a sparse file of 4 GiB";
    const ReadResult result = ReadPath(dir / "big");
    EXPECT_FALSE(result.ok) << c.what;
    EXPECT_EQ(result.error, "The file is too large. (" + (dir / "big") + ")") << c.what;
  }
}

TEST(ExeContainerRead, PathThatIsNoReadableFile) {
  TempDir dir;
  // The relative path comes back in the message as it was given, and a folder is refused like a
  // missing file.
  for (const std::string& path : {dir / "missing", dir.Path(), std::string("relative/missing")}) {
    const ReadResult result = ReadPath(path);
    EXPECT_FALSE(result.ok) << path;
    EXPECT_EQ(result.error, "Failed to open a file. (" + path + ")");
  }
}
