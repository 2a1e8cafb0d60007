/*
 * Checks how words from the command line become command or option ids, how dashes are removed, and
 * how a path is made absolute. The word cases name their table, so the same list also shows that a
 * word from one table is unknown in the other. The path cases build what they expect from the real
 * working directory and from a home folder the test sets itself.
 */
#include "console/command_line.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "process_scopes.h"
#include "test_platform.h"

TEST(CommandLineWords, MatchCommandsAndOptionsWithoutDashes) {
  // Dashes are ignored wherever they stand, so "me-rge" and "merge-" both match. Everything else
  // must fit exactly: "Merge", the shortened "mer" and " merge" with a blank are unknown. "--"
  // leaves nothing once its dashes are gone and matches no entry.
  const struct {
    const NameIdTable& table;
    const wchar_t* word;
    int id;
  } cases[] = {
      {CommandTable, L"merge", CommandId::Merge},    {CommandTable, L"m", CommandId::Merge},
      {CommandTable, L"--merge", CommandId::Merge},  {CommandTable, L"me-rge", CommandId::Merge},
      {CommandTable, L"merge-", CommandId::Merge},   {CommandTable, L"split", CommandId::Split},
      {CommandTable, L"s", CommandId::Split},        {CommandTable, L"ver", CommandId::Version},
      {CommandTable, L"-v", CommandId::Version},     {CommandTable, L"help", CommandId::Help},
      {CommandTable, L"h", CommandId::Help},         {CommandTable, L"Merge", CommandId::Unknown},
      {CommandTable, L"MERGE", CommandId::Unknown},  {CommandTable, L"mer", CommandId::Unknown},
      {CommandTable, L" merge", CommandId::Unknown}, {CommandTable, L"--", CommandId::Unknown},
      {CommandTable, L"", CommandId::Unknown},       {CommandTable, L"json", CommandId::Unknown},
      {OptionTable, L"json", OptionId::Json},        {OptionTable, L"-j", OptionId::Json},
      {OptionTable, L"--exe", OptionId::Exe},        {OptionTable, L"e", OptionId::Exe},
      {OptionTable, L"force", OptionId::Force},      {OptionTable, L"-f", OptionId::Force},
      {OptionTable, L"-y", OptionId::Force},         {OptionTable, L"F", OptionId::Unknown},
      {OptionTable, L"x.json", OptionId::Unknown},   {OptionTable, L"merge", OptionId::Unknown},
  };
  for (const auto& c : cases) {
    // Wrapped in wxString so that a failure message can print the wide text.
    EXPECT_EQ(FindWordId(c.table, c.word), c.id) << wxString(c.word);
  }
}

TEST(CommandLineWords, RemoveEveryDash) {
  EXPECT_EQ(RemoveDashes("--a-b-"), "ab");
  EXPECT_EQ(RemoveDashes("---"), "");
  EXPECT_EQ(RemoveDashes("x.json"), "x.json");
}

TEST(GetAbsolutePath, ResolvesAgainstTheWorkingDirectoryAndFoldsDots) {
  if (RunningOnWindows()) GTEST_SKIP() << "POSIX paths: \"/\" between the names and \"~\" for the home folder";
  const std::string cwd = std::filesystem::current_path().string();
  const std::string parent = std::filesystem::current_path().parent_path().string();
  const std::string home = "/home/velmora-test";
  EnvironmentScope environment;
  // Set before any path is resolved, so that "~" leads to a known folder whoever runs the test.
  environment.Set("HOME", home);
  // Folders such as "no/such/dir" and "/x/y" need not exist, and letter case is kept as given.
  const struct {
    std::string path;
    std::string expected;
  } cases[] = {
      {"a.json", cwd + "/a.json"},        {"./a.json", cwd + "/a.json"},
      {"sub/../a.json", cwd + "/a.json"}, {"no/such/dir/a.json", cwd + "/no/such/dir/a.json"},
      {"../a.json", parent + "/a.json"},  {"/x/y/../z.exe", "/x/z.exe"},
      {"/x/./y/z.exe", "/x/y/z.exe"},     {"/X/Y.EXE", "/X/Y.EXE"},
      {"~/a.json", home + "/a.json"},
  };
  for (const auto& c : cases) {
    // Converted from and to UTF-8 explicitly, so the comparison does not depend on the current
    // locale.
    EXPECT_EQ(GetAbsolutePath(wxString::FromUTF8(c.path)).utf8_string(), c.expected) << c.path;
  }
}
