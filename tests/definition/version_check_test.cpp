/*
 * Covers the two steps of the version check. VersionStringToInt turns a dotted text into one
 * number, and CheckVersion compares such numbers with that of the running program, which these
 * cases take to be 500, as for 0.5.0. A recommended version must be equal and only sets a flag in
 * the definition, whereas a minimum that is greater throws.
 */
#include "definition/version_check.h"

#include <cstdint>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "definition/json_file.h"
#include "expect_throw.h"
#include "json_fixture.h"

TEST(VersionStringToInt, WeighsUpToThreeLenientParts) {
  const struct {
    const char* text;
    std::int64_t number;
  } cases[] = {
      {"0.5.0", 500},
      {"0.5", 500},
      {"1", 10000},
      {"1.2", 10200},
      {"0.5.0.9", 500},
      {"0.4.100", 500},
      {"0.50.0", 5000},
      {"-1", -10000},
      {"", 0},
      {"1a.0.0", 10000},
      {" 1.2.3", 10203},
      {"1. 2.\t3", 10203},
      {"+1.2", 10200},
      {"0.5.0.x", 500},
      {"0.5.", 500},
      // Large parts do not wrap around.
      {"214749", 2147490000LL},
      {"2147483647.2147483647.2147483647", 21474836470000LL + 214748364700LL + 2147483647LL},
      {"-2147483648", -21474836480000LL},
  };
  for (const auto& c : cases) EXPECT_EQ(VersionStringToInt(c.text), c.number) << '"' << c.text << '"';
}

// Each part must start with a number and fit in 32 signed bits: 2147483647 converts, 2147483648
// does not. An empty part before another one fails, unlike a trailing dot, and a single blank
// fails although the empty text gives 0.
TEST(VersionStringToInt, NamesTheWholeTextWhenAPartDoesNotConvert) {
  for (const char* text : {".5", "0..5", "1.x", "0.5.x", "2147483648", "0.2147483648", "-2147483649",
                           "99999999999999999999", "-", "+", " ", "x", "..."}) {
    EXPECT_THROW_MSG(VersionStringToInt(text), std::runtime_error,
                     std::string("Can NOT convert '") + text + "' to int.")
        << '"' << text << '"';
  }
}

// CheckVersion edits the definition it is given. A "_version" spelling is renamed to the short key
// in place, but stays as it is when the short key is also there. The flag is written only when a
// recommended version exists; without one, even a flag of the wrong type is left alone. Any
// difference sets it: 0.4.9 gives 409 and 0.6 gives 600, neither being 500.
TEST(CheckVersion, RecordsWhetherTheRecommendedVersionIsThisOne) {
  const struct {
    const char* before;
    const char* after;
  } cases[] = {
      {R"({})", R"({})"},
      {R"({"recommended":"0.5.0"})", R"({"recommended":"0.5.0","not_recommended":false})"},
      {R"({"recommended":"0.5"})", R"({"recommended":"0.5","not_recommended":false})"},
      {R"({"recommended":"0.4.9"})", R"({"recommended":"0.4.9","not_recommended":true})"},
      {R"({"recommended":"0.6"})", R"({"recommended":"0.6","not_recommended":true})"},
      {R"({"recommended":""})", R"({"recommended":"","not_recommended":true})"},
      // Would come to 500 in wrapping 32-bit arithmetic.
      {R"({"recommended":"429497.0.-2204"})", R"({"recommended":"429497.0.-2204","not_recommended":true})"},
      // A given flag is rewritten; removing it moves the last member into its place.
      {R"({"not_recommended":true,"recommended":"0.5.0","x":1})",
       R"({"x":1,"recommended":"0.5.0","not_recommended":false})"},
      {R"({"not_recommended":"yes","x":1})", R"({"not_recommended":"yes","x":1})"},
      {R"({"recommended_version":"0.5.0","x":1})", R"({"recommended":"0.5.0","x":1,"not_recommended":false})"},
      {R"({"recommended":"0.6","recommended_version":1})",
       R"({"recommended":"0.6","recommended_version":1,"not_recommended":true})"},
      {R"({"minimum_required":"0.5.0"})", R"({"minimum_required":"0.5.0"})"},
      {R"({"minimum_required":"-1"})", R"({"minimum_required":"-1"})"},
      {R"({"minimum_required_version":"0.1","x":1})", R"({"minimum_required":"0.1","x":1})"},
      // Later copies of a root key go before anything is removed, so the
      // checked first copy is the one that stays first.
      {R"({"not_recommended":false,"recommended":"0.4","gui":[],"recommended":"0.5.0"})",
       R"({"gui":[],"recommended":"0.4","not_recommended":true})"},
      {R"({"recommended":"0.5","x":1,"recommended":5})", R"({"recommended":"0.5","x":1,"not_recommended":false})"},
      {R"({"minimum_required":"0.1","minimum_required":"9"})", R"({"minimum_required":"0.1"})"},
  };
  for (const auto& c : cases) {
    rapidjson::Document definition = ParseFixture(c.before);
    EXPECT_NO_THROW(CheckVersion(definition)) << c.before;
    // Compares the whole text, so the position of the flag and of moved members is part of what is
    // checked.
    EXPECT_EQ(JsonToString(definition), c.after) << c.before;
  }
}

// A minimum of 0.5.1 gives 501, just above 500, and is refused. The message repeats the version as
// written, so 0.6 is not padded to 0.6.0. For 429497.0.-2204 the sum is 4294967796, which 32 bits
// would reduce to 500 and let through. Renamed keys are reported under their short name.
TEST(CheckVersion, RejectsBadTextsAndNewerRequirements) {
  const struct {
    const char* definition;
    const char* message;
  } cases[] = {
      {R"({"recommended":5})", "['recommended'] should be a string."},
      {R"({"recommended_version":null})", "['recommended'] should be a string."},
      {R"({"recommended":"1.x"})", "Can NOT convert '1.x' to int."},
      {R"({"recommended":"0.5","not_recommended":1})", "['not_recommended'] should be a boolean."},
      {R"({"minimum_required":true})", "['minimum_required'] should be a string."},
      {R"({"minimum_required":"0..5"})", "Can NOT convert '0..5' to int."},
      {R"({"minimum_required":"0.5.1"})", "Version 0.5.1 is required."},
      {R"({"minimum_required":"1"})", "Version 1 is required."},
      {R"({"minimum_required_version":"0.6"})", "Version 0.6 is required."},
      {R"({"minimum_required":"214749"})", "Version 214749 is required."},
      {R"({"minimum_required":"429497.0.-2204"})", "Version 429497.0.-2204 is required."},
      // The recommended version is looked at first.
      {R"({"minimum_required":"9","recommended":5})", "['recommended'] should be a string."},
  };
  for (const auto& c : cases) {
    rapidjson::Document definition = ParseFixture(c.definition);
    EXPECT_THROW_MSG(CheckVersion(definition), std::runtime_error, c.message) << c.definition;
  }
}
