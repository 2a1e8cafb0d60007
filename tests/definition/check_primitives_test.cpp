/*
 * Covers the helpers that the definition checks are built from: the key path used in messages, the
 * type check of one member, the renaming of aliases, string splitting and the search for
 * duplicated ids. Nearly all tests walk a table of small inputs; CheckV wraps a JSON value check
 * in a fixed parent "P" and key "v", and KindWord supplies the expected wording. A failure of a
 * check is a std::runtime_error whose exact text is compared.
 */
#include "definition/check_primitives.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "expect_throw.h"
#include "json_fixture.h"

namespace {

// Checks member "v" of the object text as type, with "P" as its parent.
void CheckV(const std::string& object_text, JsonType type, bool optional = false) {
  // The text is parsed into a temporary document for this one call, so a case cannot influence the
  // next.
  const rapidjson::Document object = ParseFixture(object_text);
  CheckJsonType(object, "v", type, "P", optional);
}

// What the messages call each kind.
const struct {
  JsonType type;
  const char* word;
} kKindWords[] = {
    {JsonType::Boolean, "a boolean"},
    {JsonType::Int, "an int"},
    {JsonType::Float, "a float"},
    {JsonType::String, "a string"},
    {JsonType::StringArray, "an array of strings"},
    {JsonType::ObjectArray, "an array of json objects"},
};

// Searches the table from the top. A kind without an entry gets a text that matches no expected
// message, so a forgotten row shows as a failed comparison.
std::string KindWord(JsonType type) {
  for (const auto& kind : kKindWords) {
    if (kind.type == type) return kind.word;
  }
  return "(no word for this kind)";
}

}  // namespace

TEST(KeyPath, QuotesKeyAndParentWithoutEscaping) {
  // The parent comes first and is left out when empty, while an empty key is still printed. A
  // quote inside a name is copied as it is, so the path is meant for reading and not for parsing
  // back.
  EXPECT_EQ(KeyPath("components", "id"), "['components']['id']");
  EXPECT_EQ(KeyPath("", "gui"), "['gui']");
  EXPECT_EQ(KeyPath("", ""), "['']");
  EXPECT_EQ(KeyPath("a'b", "[x]"), "['a'b']['[x]']");
}

TEST(CheckJsonType, AcceptsExactlyTheValuesOfEachKind) {
  const struct {
    // Raw JSON text, since the spelling decides how RapidJSON stores a number: 5 is an integer,
    // while 5.0 and 1e2 are doubles and so fail as Int. Float takes a double or an integer that
    // fits 32 signed bits, which is why 2147483648 fails although 1e300 passes.
    const char* value;
    JsonType type;
    bool passes;
  } cases[] = {
      {"true", JsonType::Boolean, true},
      {"false", JsonType::Boolean, true},
      {"0", JsonType::Boolean, false},
      {"1", JsonType::Boolean, false},
      {"\"true\"", JsonType::Boolean, false},
      {"5", JsonType::Int, true},
      {"-2147483648", JsonType::Int, true},
      {"2147483647", JsonType::Int, true},
      {"5.0", JsonType::Int, false},
      {"1e2", JsonType::Int, false},
      {"2147483648", JsonType::Int, false},
      {"-2147483649", JsonType::Int, false},
      {"5", JsonType::Float, true},
      {"0.5", JsonType::Float, true},
      {"1e300", JsonType::Float, true},
      {"-1.5e-3", JsonType::Float, true},
      {"18446744073709551616", JsonType::Float, true},  // beyond 64 bits: stored as a double
      {"2147483648", JsonType::Float, false},
      {"18446744073709551615", JsonType::Float, false},
      {"-9223372036854775808", JsonType::Float, false},
      {"\"1.5\"", JsonType::Float, false},
      {"\"\"", JsonType::String, true},
      {"1", JsonType::String, false},
      {"[\"x\"]", JsonType::String, false},
      {"[]", JsonType::StringArray, true},
      {"[\"a\",\"\"]", JsonType::StringArray, true},
      {"[\"a\",1]", JsonType::StringArray, false},
      {"\"a\"", JsonType::StringArray, false},
      {"[]", JsonType::ObjectArray, true},
      {"[{}]", JsonType::ObjectArray, true},
      {"[{},[]]", JsonType::ObjectArray, false},
      {"[1]", JsonType::ObjectArray, false},
      {"[1]", JsonType::StringArray, false},
      {"{}", JsonType::ObjectArray, false},
  };
  for (const auto& c : cases) {
    // For the value 5.0 this builds {"v":5.0}.
    const std::string object = std::string("{\"v\":") + c.value + "}";
    if (c.passes) {
      EXPECT_NO_THROW(CheckV(object, c.type)) << c.value;
    } else {
      EXPECT_THROW_MSG(CheckV(object, c.type), std::runtime_error, "['P']['v'] should be " + KindWord(c.type) + ".")
          << c.value;
    }
  }
}

TEST(CheckJsonType, NullMatchesNoKindEvenWhenOptional) {
  for (const auto& kind : kKindWords) {
    // Optional excuses a missing member only. A null is a member that is present, with a value of
    // the wrong type.
    EXPECT_THROW_MSG(CheckV("{\"v\":null}", kind.type, true), std::runtime_error,
                     std::string("['P']['v'] should be ") + kind.word + ".");
  }
}

TEST(CheckJsonType, AbsenceFailsOnlyWhenRequired) {
  EXPECT_THROW_MSG(CheckV("{\"w\":1}", JsonType::Int, false), std::runtime_error, "['P']['v'] not found.");
  EXPECT_NO_THROW(CheckV("{\"w\":1}", JsonType::Int, true));
  rapidjson::Document top = ParseFixture("{}");
  EXPECT_THROW_MSG(CheckJsonType(top, "gui", JsonType::ObjectArray, "", false), std::runtime_error,
                   "['gui'] not found.");
  // A value that is not an object has no members rather than asserting.
  rapidjson::Document array = ParseFixture("[1]");
  EXPECT_THROW_MSG(CheckJsonType(array, "gui", JsonType::String, "", false), std::runtime_error, "['gui'] not found.");
}

TEST(CheckJsonType, OnlyTheFirstOfTwoMembersIsChecked) {
  // RapidJSON keeps both members of the same name, and a lookup finds the first. The wrong type in
  // second place therefore goes unnoticed here, and the right type in second place does not help
  // in the next line.
  EXPECT_NO_THROW(CheckV("{\"v\":1,\"v\":\"x\"}", JsonType::Int));
  EXPECT_THROW_MSG(CheckV("{\"v\":\"x\",\"v\":1}", JsonType::Int), std::runtime_error, "['P']['v'] should be an int.");
}

TEST(CorrectKey, RenamesTheAliasInItsPlaceOnlyWhenCanonicalIsAbsent) {
  const struct {
    const char* before;
    const char* after;
  } cases[] = {
      {R"({"a":1,"alias":[2],"b":3})", R"({"a":1,"name":[2],"b":3})"},
      {R"({"alias":2})", R"({"name":2})"},
      {R"({"name":1,"alias":2})", R"({"name":1,"alias":2})"},
      {R"({"alias":2,"name":1})", R"({"alias":2,"name":1})"},
      {R"({"a":1})", R"({"a":1})"},
      // Of two alias members the first moves; the second stays where it was.
      {R"({"alias":1,"x":0,"alias":2})", R"({"name":1,"x":0,"alias":2})"},
  };
  for (const auto& c : cases) {
    rapidjson::Document object = ParseFixture(c.before);
    // Member order is part of the comparison: the new name has to stand where the alias stood, not
    // at the end. When the canonical key exists, even behind the alias, nothing changes.
    CorrectKey(object, "alias", "name", object.GetAllocator());
    EXPECT_EQ(JsonToString(object), c.after) << c.before;
  }
}

TEST(SplitString, SplitsAtEveryDelimiterWithoutATrailingEmptyPiece) {
  using Pieces = std::vector<std::string>;
  const struct {
    const char* text;
    const char* delimiter;
    // An empty piece is dropped only at the very end, and only one: "%%" has three empty pieces
    // and yields two. An empty text therefore gives no piece at all, whereas an empty delimiter
    // turns splitting off and returns the text whole, even if it is empty.
    Pieces pieces;
  } cases[] = {
      {"a%b", "%", {"a", "b"}},
      {"%a", "%", {"", "a"}},
      {"a%%b", "%", {"a", "", "b"}},
      {"a%", "%", {"a"}},
      {"%", "%", {""}},
      {"%%", "%", {"", ""}},
      {"a", "%", {"a"}},
      {"", "%", {}},
      {"abc", "", {"abc"}},
      {"", "", {""}},
      {"1.2.3", ".", {"1", "2", "3"}},
      {"1..3", ".", {"1", "", "3"}},
      {"a<>b<><>", "<>", {"a", "b", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitString(c.text, c.delimiter), c.pieces) << '"' << c.text << '"';
}

TEST(CheckDuplicatedIds, ReportsTheFirstRepeatedIdAndIgnoresEmptyOnes) {
  using Ids = std::vector<std::string>;
  const struct {
    Ids ids;
    // Which id is named depends on the first occurrence. In x, b, y, b, x a scan that stops at the
    // first id already seen would name b, but x is expected. Ids are compared with their case, so
    // "a" and "A" may stand together.
    const char* repeated;  // nullptr: no failure
  } cases[] = {
      {{"", "", "a", "b", "a"}, "a"},
      {{"", ""}, nullptr},
      {{}, nullptr},
      {{"a"}, nullptr},
      {{"a", "b", "c"}, nullptr},
      {{"x", "b", "y", "b", "x"}, "x"},  // x occurs first, though b repeats sooner
      {{"a", "A"}, nullptr},
  };
  for (const auto& c : cases) {
    if (c.repeated) {
      EXPECT_THROW_MSG(
          CheckDuplicatedIds(c.ids), std::runtime_error,
          std::string("['components']['id'] should not be duplicated in a gui definition. (") + c.repeated + ")");
    } else {
      EXPECT_NO_THROW(CheckDuplicatedIds(c.ids));
    }
  }
}
