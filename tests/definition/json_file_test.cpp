/*
 * Exercises loading, saving and reading JSON through real files in temporary folders. LoadJson
 * reports failure by throwing, while SaveJson returns false, so the two halves check errors
 * differently. Results are mostly compared as the compact text from JsonToString, which also
 * exposes member order and duplicates. The last tests cover the getters, which fall back to a
 * default instead of failing.
 */
#include "definition/json_file.h"

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "expect_throw.h"
#include "json_fixture.h"
#include "platform/platform.h"
#include "temp_dir.h"
#include "test_platform.h"

namespace {

// Loads a file holding text, in a folder of its own.
void LoadText(const std::string& text) {
  TempDir dir;
  WriteFile(dir / "f.json", text);
  rapidjson::Document document;
  LoadJson(dir / "f.json", document);
}

}  // namespace

// Offsets count bytes from zero. In {"a":1,} the comma is byte 6, so the missing name is reported
// at 7. Blank text is skipped first, which puts the empty-document error for three spaces at 3. A
// byte order mark, comments, NaN and single quotes are all refused.
TEST(LoadJson, ReportsTheParseErrorWithItsOffset) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"", "Failed to parse JSON: The document is empty. (offset: 0)"},
      {"   ", "Failed to parse JSON: The document is empty. (offset: 3)"},
      {"\xEF\xBB\xBF{}", "Failed to parse JSON: Invalid value. (offset: 0)"},
      {"{\"a\":1,}", "Failed to parse JSON: Missing a name for object member. (offset: 7)"},
      {"{} {}", "Failed to parse JSON: The document root must not be followed by other values. (offset: 3)"},
      {"// comment\n{}", "Failed to parse JSON: Invalid value. (offset: 0)"},
      {"{\"a\":NaN}", "Failed to parse JSON: Invalid value. (offset: 5)"},
      {"{'a':1}", "Failed to parse JSON: Missing a name for object member. (offset: 1)"},
  };
  for (const auto& c : cases) EXPECT_THROW_MSG(LoadText(c.text), std::runtime_error, c.message) << c.text;
}

TEST(LoadJson, MissingFileNamesThePathAsGiven) {
  rapidjson::Document document;
  EXPECT_THROW_MSG(LoadJson("no/such/file.json", document), std::runtime_error, "Failed to open no/such/file.json");
}

// On Linux a folder can be opened for reading and fails only at the first read, so a successful
// open alone does not prove that there is a file to parse.
TEST(LoadJson, AFolderIsAFileThatCannotBeOpened) {
  TempDir dir;
  rapidjson::Document document;
  EXPECT_THROW_MSG(LoadJson(dir.Path(), document), std::runtime_error, "Failed to open " + dir.Path());
}

TEST(LoadJson, AFailedLoadLeavesTheDocumentAsItWas) {
  TempDir dir;
  WriteFile(dir / "broken.json", "{\"a\":[1,");
  WriteFile(dir / "empty.json", "");
  // The four paths fail at different stages: no file, an error after part of an object was parsed,
  // no content, and a folder. The broken text matters most, because parsing straight into the
  // caller's document would already have replaced its content.
  for (const std::string& path : {dir / "missing.json", dir / "broken.json", dir / "empty.json", dir.Path()}) {
    rapidjson::Document document = ParseFixture("{\"kept\":[1,\"two\"]}");
    EXPECT_THROW(LoadJson(path, document), std::runtime_error) << path;
    EXPECT_EQ(JsonToString(document), "{\"kept\":[1,\"two\"]}") << path;
  }
}

// Valid JSON with another root is not an error, so callers can look up members after any
// successful load without testing the root type first.
TEST(LoadJson, AnyRootButAnObjectBecomesAnEmptyObject) {
  for (const char* text : {"[1,2]", "null", "\"x\"", "3", "true"}) {
    TempDir dir;
    WriteFile(dir / "f.json", text);
    rapidjson::Document document;
    LoadJson(dir / "f.json", document);
    EXPECT_TRUE(document.IsObject() && document.MemberCount() == 0) << text;
  }
}

TEST(LoadJson, KeepsMemberOrderAndDuplicates) {
  TempDir dir;
  WriteFile(dir / "f.json", "{\"b\":1,\"a\":2,\"b\":3}");
  rapidjson::Document document;
  LoadJson(dir / "f.json", document);
  // A RapidJSON object is a list of members, not a map, so the second "b" is kept and counted.
  ASSERT_EQ(document.MemberCount(), 3u);
  EXPECT_STREQ(document.MemberBegin()->name.GetString(), "b");
  EXPECT_EQ(GetInt(document, "b", 0), 1);  // the first of two
  EXPECT_EQ(JsonToString(document), "{\"b\":1,\"a\":2,\"b\":3}");
}

TEST(LoadJson, RefusesDeepNestingWithoutCrashing) {
  // A parser that recurses once per bracket would exhaust the stack on a million of them, which
  // ends the process instead of throwing.
  const std::string deep = std::string(1000000, '[') + std::string(1000000, ']');
  EXPECT_THROW_MSG(LoadText(deep), std::runtime_error,
                   "Failed to parse JSON: The document is nested too deeply. (offset: " +
                       std::to_string(kMaxJsonDepth + 1) + ")");  // just past the bracket too many
  // Up to the limit it loads.
  const std::string fits = "{\"a\":" + std::string(kMaxJsonDepth - 1, '[') + std::string(kMaxJsonDepth - 1, ']') + "}";
  EXPECT_NO_THROW(LoadText(fits));
}

TEST(SaveJson, WritesFourSpaceIndentWithoutFinalLineFeed) {
  TempDir dir;
  ASSERT_TRUE(SaveJson(ParseFixture("{}"), dir / "empty.json"));
  EXPECT_EQ(ReadFile(dir / "empty.json"), "{}");
  ASSERT_TRUE(SaveJson(ParseFixture("{\"a\":[true,false]}"), dir / "a.json"));
  EXPECT_EQ(ReadFile(dir / "a.json"), "{\n    \"a\": [\n        true,\n        false\n    ]\n}");
  EXPECT_EQ(JsonToString(ParseFixture("{ \"a\" : [ true , false ] }")), "{\"a\":[true,false]}");
}

// The integer 4294967296 is one more than 32 unsigned bits can hold, and 0.5 is exact in binary,
// so neither may change on the way through the file.
TEST(SaveJson, RoundTripsUtf8AndNumbers) {
  TempDir dir;
  const std::string text = "{\"\xC3\xA9\":\"\xE2\x82\xAC\",\"d\":0.5,\"i\":-3,\"u\":4294967296}";
  ASSERT_TRUE(SaveJson(ParseFixture(text), dir / "f.json"));
  rapidjson::Document loaded;
  LoadJson(dir / "f.json", loaded);
  EXPECT_EQ(JsonToString(loaded), text);
}

TEST(SaveJson, ReplacesAnExistingFileAndLeavesNoTemporary) {
  TempDir dir;
  // The old text is longer on purpose: writing over it without truncating would leave its tail
  // behind the new JSON.
  WriteFile(dir / "f.json", "old content that is longer than the new one");
  ASSERT_TRUE(SaveJson(ParseFixture("{\"a\":1}"), dir / "f.json"));
  EXPECT_EQ(ReadFile(dir / "f.json"), "{\n    \"a\": 1\n}");
  EXPECT_FALSE(FileExists(dir / "f.json.velmora-save"));
}

TEST(SaveJson, FailsForAMissingFolder) {
  TempDir dir;
  EXPECT_FALSE(SaveJson(ParseFixture("{}"), dir / "missing/f.json"));
}

// Saving through a link to the test program itself must fail and leave both link and program
// alone. The hard link can only be made when the temporary folder and the program are on the same
// file system; elsewhere the test reports a failure.
TEST(SaveJson, NeverWritesOverTheRunningExecutable) {
  if (RunningOnWindows()) {
    // platform_windows_test and scripts/test-windows.sh check the same on one volume.
    GTEST_SKIP() << "Wine makes no symbolic links, and it shows the temporary folder (C:) and this program's "
                    "folder (Z:) as two volumes, so that a hard link between them is no link there";
  }
  const std::string exe = platform::ExecutablePath().utf8_string();
  const std::uintmax_t size = std::filesystem::file_size(exe);
  TempDir dir;
  const struct {
    const char* name;
    void (*make)(const std::filesystem::path& target, const std::filesystem::path& link, std::error_code& error);
  } links[] = {
      {"soft", [](const auto& target, const auto& link, auto& error) { create_symlink(target, link, error); }},
      {"hard", [](const auto& target, const auto& link, auto& error) { create_hard_link(target, link, error); }},
  };
  for (const auto& link : links) {
    std::error_code error;
    link.make(exe, dir / link.name, error);
    if (error) {
      ADD_FAILURE() << "cannot make a " << link.name << " link to " << exe << ": " << error.message();
      // Goes on to the other kind of link, so one that cannot be made does not hide the result for
      // the other.
      continue;
    }
    EXPECT_FALSE(SaveJson(ParseFixture("{\"a\":1}"), dir / link.name)) << link.name;
    // Checks file identity, not content: replacing the link with a new file would leave the
    // program's size intact and pass the next check.
    EXPECT_TRUE(std::filesystem::equivalent(dir / link.name, exe)) << link.name << " no longer leads to it";
    EXPECT_EQ(std::filesystem::file_size(exe), size);
  }
  EXPECT_FALSE(FileExists(dir / "hard.velmora-save"));
}

// Opening /dev/full works but writing to it reports no space left. Text this short can sit in a
// stream buffer, so the error may not appear before the flush or close.
TEST(SaveJson, ReportsAFullDevice) {
  if (!FileExists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  EXPECT_FALSE(SaveJson(ParseFixture("{\"a\":1}"), "/dev/full"));
}

TEST(Getters, ReadTheFirstMemberOfTheirKindOrTheDefault) {
  const rapidjson::Document o = ParseFixture(
      "{\"s\":\"text\",\"n\":3,\"f\":1.5,\"t\":true,\"st\":\"true\",\"one\":1,\"nul\":null,"
      "\"s\":\"second\",\"nul8\":\"a\\u0000b\"}");
  EXPECT_EQ(GetString(o, "s", "d"), "text");
  EXPECT_EQ(GetString(o, "n", "d"), "d");
  EXPECT_EQ(GetString(o, "missing", "d"), "d");
  // The value holds an escaped zero character, and the returned string ends there, giving "a"
  // instead of three characters.
  EXPECT_EQ(GetString(o, "nul8", "d"), "a");
  EXPECT_TRUE(GetBool(o, "t"));
  // Only a JSON true counts: the string "true" and the number 1 are not converted.
  for (const char* key : {"st", "one", "nul", "missing"}) EXPECT_FALSE(GetBool(o, key)) << key;
  EXPECT_EQ(GetInt(o, "n", 7), 3);
  EXPECT_EQ(GetInt(o, "missing", 7), 7);
  // An integer is accepted where a double is asked for.
  EXPECT_EQ(GetDouble(o, "n", 0), 3.0);
  EXPECT_EQ(GetDouble(o, "f", 0), 1.5);
  EXPECT_EQ(GetDouble(o, "missing", 2.5), 2.5);
}

TEST(IsNonEmptyObject, OnlyAnObjectWithMembers) {
  EXPECT_TRUE(IsNonEmptyObject(ParseFixture("{\"a\":1}")));
  for (const char* text : {"{}", "[1]", "null", "1"}) EXPECT_FALSE(IsNonEmptyObject(ParseFixture(text))) << text;
}
