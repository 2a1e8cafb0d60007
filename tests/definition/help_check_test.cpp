/*
 * Feeds small JSON definitions to CheckHelp and looks at the outcome from both sides. Accepted
 * definitions must come out unmodified, and rejected ones must throw a runtime_error whose exact
 * text is compared.
 */
#include "definition/help_check.h"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "definition/json_file.h"
#include "expect_throw.h"
#include "json_fixture.h"

TEST(CheckHelp, PassesUrlAndFileEntriesUnchanged) {
  for (
      const char* text : {
          R"({})",
          R"({"help":[]})",
          R"({"help":[{"type":"url","label":"Site","url":"example.org"},{"label":"Doc","type":"file","path":"a.txt","url":1,"x":null}]})",
      }) {
    rapidjson::Document definition = ParseFixture(text);
    EXPECT_NO_THROW(CheckHelp(definition)) << text;
    // The fixtures are written compactly because the comparison is textual: a reordered, dropped
    // or added member would show. In the file entry, the numeric url and the null x must survive,
    // since only the path matters for that type.
    EXPECT_EQ(JsonToString(definition), text);
  }
}

// The label is looked for before the value of type is judged: "File" without a label reports the
// label, and only with one is it unsupported. Type names are case-sensitive.
TEST(CheckHelp, RejectsTheFirstBadEntry) {
  const struct {
    const char* definition;
    const char* message;
  } cases[] = {
      {R"({"help":{}})", "['help'] should be an array of json objects."},
      {R"({"help":null})", "['help'] should be an array of json objects."},
      {R"({"help":[{"type":"url","label":"a","url":"u"},1]})", "['help'] should be an array of json objects."},
      {R"({"help":[{"label":"a"}]})", "['type'] not found."},
      {R"({"help":[{"type":1,"label":"a"}]})", "['type'] should be a string."},
      {R"({"help":[{"type":"File"}]})", "['label'] not found."},
      {R"({"help":[{"type":"url","label":"a"}]})", "['url'] not found."},
      {R"({"help":[{"type":"url","label":"a","path":"p"}]})", "['url'] not found."},
      {R"({"help":[{"type":"file","label":"a","path":1}]})", "['path'] should be a string."},
      {R"({"help":[{"type":"File","label":"a","path":"p"}]})", "Unsupported help type: File"},
      {R"({"help":[{"type":"url","label":"a","url":"u"},{"type":"mail","label":"b"}]})", "Unsupported help type: mail"},
  };
  for (const auto& c : cases) {
    rapidjson::Document definition = ParseFixture(c.definition);
    EXPECT_THROW_MSG(CheckHelp(definition), std::runtime_error, c.message) << c.definition;
  }
}
