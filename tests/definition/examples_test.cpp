// The definitions in examples/ go through the checks the window runs at
// start-up, for both platform words, so that none of them can go stale.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "definition/definition_check.h"
#include "definition/help_check.h"
#include "definition/json_file.h"
#include "definition/version_check.h"

namespace {

std::vector<std::filesystem::path> ExampleFiles() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(VELMORA_EXAMPLES_DIR)) {
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

TEST(Examples, EveryExamplePassesTheStartUpChecksOnBothPlatforms) {
  const std::vector<std::filesystem::path> files = ExampleFiles();
  // scripts/run.sh puts this one beside the executable.
  ASSERT_TRUE(std::any_of(files.begin(), files.end(),
                          [](const std::filesystem::path& file) { return file.filename() == "gui_definition.json"; }))
      << "no gui_definition.json in " << VELMORA_EXAMPLES_DIR;
  for (const std::filesystem::path& file : files) {
    for (const char* word : {"linux", "win"}) {
      rapidjson::Document definition;
      EXPECT_NO_THROW({
        LoadJson(file.string(), definition);
        CheckVersion(definition);
        CheckDefinition(definition, word);
        CheckHelp(definition);
      }) << file.filename().string()
         << " on " << word;
      // The window would warn on the console that another version is recommended.
      EXPECT_FALSE(definition.IsObject() && GetBool(definition, "not_recommended"))
          << file.filename().string() << " recommends another version than this one";
    }
  }
}
