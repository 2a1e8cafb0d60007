/*
 * Tests CheckDefinition, which validates a GUI definition and rewrites the same document into a
 * normalised form: aliases become canonical keys, components gain "type_int" and gui entries gain
 * the compiled command members. The cases are tables of JSON text in which $W and $U mark the
 * platform word. WithWord fills them in, Checked parses, checks and prints the document, and the
 * test compares the printed text or the message of the exception. Printed text makes the order of
 * members part of what is tested. The parameterised tests run once with "win" and once with the
 * word of this build.
 */
#include "definition/definition_check.h"

#include <cctype>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "definition/json_file.h"
#include "expect_throw.h"
#include "json_fixture.h"
#include "platform/platform.h"

namespace {

// $W stands for the platform word, $U for the same word with a capital first letter.
std::string WithWord(std::string text, const std::string& word) {
  std::string upper = word;
  // The cast to unsigned char is required because toupper is undefined for negative values other
  // than EOF. An empty word is left alone, as it has no first letter.
  if (!upper.empty()) upper[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[0])));
  // The first pair spells out its type so that the braced list has one to deduce; the second is
  // converted to it.
  for (const auto& [marker, replacement] : {std::pair<std::string, std::string>{"$W", word}, {"$U", upper}}) {
    // The search goes on behind the inserted word, so a replacement that contained its own marker
    // could not make the loop endless.
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + replacement.size())) {
      text.replace(at, marker.size(), replacement);
    }
  }
  return text;
}

// Checks the definition text with the platform word; returns the normalised document.
std::string Checked(const std::string& text, const std::string& word) {
  rapidjson::Document definition = ParseFixture(text);
  // Changes the document in place and throws std::runtime_error at a fault, so a text is returned
  // only for a definition that passed.
  CheckDefinition(definition, word);
  return JsonToString(definition);
}

// The definition with one gui entry holding these components.
std::string WithComponents(const std::string& components) {
  // The command "x" has no placeholder. A faulty component that slipped through its own checks
  // would thus end in the "unused in the command" message, or in none if it is disabled, and the
  // expected text would still not match.
  return R"({"gui":[{"label":"g","command":"x","components":[)" + components + "]}]}";
}

// Every check runs with the Windows word and with this build's own.
class DefinitionCheck : public testing::TestWithParam<std::string> {};

// On a build whose own word is "win" both values are equal and the tests run twice alike. That
// causes no clash, because GoogleTest names the instances by index unless told otherwise.
INSTANTIATE_TEST_SUITE_P(PlatformWords, DefinitionCheck, testing::Values("win", platform::PlatformWord()));

}  // namespace

// The expected texts show how the document is edited. A renamed alias keeps its place, added
// members go to the end, and a removed member leaves its place to the last one, as RapidJSON's
// RemoveMember does. That is why "command_$W" comes to stand first where the old "command" was.
TEST_P(DefinitionCheck, GoodDefinitionsPassAndAreNormalised) {
  // In the entry with all types, the static text at index 0 needs no placeholder, %in% finds
  // component 1 by its id, and %b% to %h% take components 2 to 8 in order. The doubled percent
  // sign is recorded as -1 and %__CWD__% as -2, which gives [1,-1,2,3,4,5,6,7,8,-2].
  const struct {
    // The integer component passes with "digits" of -1, which a float component is refused for:
    // the range of "digits" matters for floats alone.
    const char* before;
    // A component that the platform filter rules out stays in the array with "type_int" 1, so
    // indexes still count it. With components 1 and 2 ruled out, by an empty list and by a word
    // that differs in case, "t %a% %x% %y%" refers to 0, 3 and 4. Both 2 and 3 have the id "x",
    // and the placeholder finds the enabled one.
    const char* after;
  } cases[] = {
      {R"({"gui":[{"label":"a","command":"dir","components":[]}],"other":1})",
       R"({"gui":[{"label":"a","command":"dir","components":[],"command_splitted":["dir"],"command_str":"dir","command_ids":[]}],"other":1})"},
      // The first alias present wins in its place; an alias beside its canonical key is left unread.
      {R"({"gui":[{"label":"a","window_title":"T","title":5,"component":[],"command":"dir"}]})",
       R"({"gui":[{"label":"a","window_name":"T","title":5,"components":[],"command":"dir","command_splitted":["dir"],"command_str":"dir","command_ids":[]}]})"},
      {R"({"gui":[{"label":"a","button":"Go","window_name":"W","title":5,"check_exit_code":true,"exit_success":3,"show_last_line":false,"component_array":[],"command":"dir"}]})",
       R"({"gui":[{"label":"a","button":"Go","window_name":"W","title":5,"check_exit_code":true,"exit_success":3,"show_last_line":false,"components":[],"command":"dir","command_splitted":["dir"],"command_str":"dir","command_ids":[]}]})"},
      // Every component type with all of its keys and aliases.
      {R"({"gui":[{"label":"all","command":"tool %in% %% %b% %c% %d% %e% %f% %g% %h% %__CWD__%","components":[
          {"label":"Hdr","type":"static_text"},
          {"label":"In","type":"file","extension":"*.txt","default":"a.txt","add_quote":true,"placeholder":"drop","id":"in","tooltip":"t"},
          {"label":"Out","type":"dir","default":"."},
          {"label":"Mode","type":"combo","item":[{"label":"A","value":"a"},{"label":"B"}],"default":{"x":1}},
          {"label":"V","type":"check","value":"-v","default":false},
          {"label":"Opts","type":"checks","item_array":[{"label":"x","value":"-x","default":true,"tooltip":"tt"}]},
          {"label":"Name","type":"text_box","default":"n"},
          {"label":"N","type":"integer","default":1,"min":0,"max":9,"inc":1,"wrap":true,"digits":-1},
          {"label":"F","type":"float","digits":0,"default":1,"min":-1.5,"max":2147483647,"inc":0.5,"wrap":false}]}]})",
       R"({"gui":[{"label":"all","command":"tool %in% %% %b% %c% %d% %e% %f% %g% %h% %__CWD__%","components":[)"
       R"({"label":"Hdr","type":"static_text","type_int":2},)"
       R"({"label":"In","type":"file","extension":"*.txt","default":"a.txt","add_quotes":true,"empty_message":"drop","id":"in","tooltip":"t","type_int":3},)"
       R"({"label":"Out","type":"dir","default":".","type_int":4},)"
       R"({"label":"Mode","type":"combo","items":[{"label":"A","value":"a"},{"label":"B"}],"default":{"x":1},"type_int":5},)"
       R"({"label":"V","type":"check","value":"-v","default":false,"type_int":6},)"
       R"({"label":"Opts","type":"checks","items":[{"label":"x","value":"-x","default":true,"tooltip":"tt"}],"type_int":7},)"
       R"({"label":"Name","type":"text_box","default":"n","type_int":8},)"
       R"({"label":"N","type":"integer","default":1,"min":0,"max":9,"inc":1,"wrap":true,"digits":-1,"type_int":9},)"
       R"({"label":"F","type":"float","digits":0,"default":1,"min":-1.5,"max":2147483647,"inc":0.5,"wrap":false,"type_int":10}],)"
       R"("command_splitted":["tool "," "," "," "," "," "," "," "," "," "],)"
       R"("command_str":"tool __comp1__ % __comp2__ __comp3__ __comp4__ __comp5__ __comp6__ __comp7__ __comp8__ __CWD__",)"
       R"("command_ids":[1,-1,2,3,4,5,6,7,8,-2]}]})"},
      // Every given "type_int" is replaced, so none is read in its place; the platform filter; ids of disabled
      // components do not count.
      {R"({"gui":[{"label":"p","command":"t %a% %x% %y%","components":[
          {"type_int":7,"label":"t","type_int":3,"type":"text"},
          {"label":"a","type":"file","platforms":[]},
          {"label":"b","type":"file","platform":["$U"],"id":"x"},
          {"label":"c","type":"file","platform_array":["mac","$W"],"id":"x"},
          {"label":"c","type":"text","id":"y","platforms":["$W"]}]}]})",
       R"({"gui":[{"label":"p","command":"t %a% %x% %y%","components":[)"
       R"({"type":"text","label":"t","type_int":8},)"
       R"({"label":"a","type":"file","platforms":[],"type_int":1},)"
       R"({"label":"b","type":"file","platforms":["$U"],"id":"x","type_int":1},)"
       R"({"label":"c","type":"file","platforms":["mac","$W"],"id":"x","type_int":3},)"
       R"({"label":"c","type":"text","id":"y","platforms":["$W"],"type_int":8}],)"
       R"("command_splitted":["t "," "," "],"command_str":"t __comp0__ __comp3__ __comp4__","command_ids":[0,3,4]}]})"},
      // The platform's own command replaces every "command", or stands in for a missing one.
      {R"({"gui":[{"command":"old","label":"a","components":[],"command_$W":"new %%"},{"label":"b","components":[],"command_$W":"x"},{"command":"x","label":"c","command":"y","components":[],"command_$W":"z"}]})",
       R"({"gui":[{"command_$W":"new %%","label":"a","components":[],"command":"new %%","command_splitted":["new "],"command_str":"new %","command_ids":[-1]},)"
       R"({"label":"b","components":[],"command_$W":"x","command":"x","command_splitted":["x"],"command_str":"x","command_ids":[]},)"
       R"({"command_$W":"z","label":"c","components":[],"command":"z","command_splitted":["z"],"command_str":"z","command_ids":[]}]})"},
      // Ids are unique per gui entry only; "item" on a check becomes "items" and is not examined.
      {R"({"gui":[{"label":"a","command":"%k%","components":[{"label":"K","type":"check","id":"k","item":5}]},)"
       R"({"label":"b","command":"%k%","components":[{"label":"K","type":"check","id":"k"}]}]})",
       R"({"gui":[{"label":"a","command":"%k%","components":[{"label":"K","type":"check","id":"k","items":5,"type_int":6}],"command_splitted":[""],"command_str":"__comp0__","command_ids":[0]},)"
       R"({"label":"b","command":"%k%","components":[{"label":"K","type":"check","id":"k","type_int":6}],"command_splitted":[""],"command_str":"__comp0__","command_ids":[0]}]})"},
  };
  const std::string& word = GetParam();
  for (const auto& c : cases) {
    // Declared outside the macro so that it stays empty after an unexpected exception; the
    // comparison below then fails too, and the loop goes on to the next case.
    std::string normalised;
    EXPECT_NO_THROW(normalised = Checked(WithWord(c.before, word), word)) << c.before;
    // The word is filled into the expected text as well, since "platforms" and "command_$W" stay
    // in the document.
    EXPECT_EQ(normalised, WithWord(c.after, word)) << c.before;
  }
}

TEST_P(DefinitionCheck, BadDefinitionsFailAtTheirFirstFault) {
  const struct {
    // Many entries lack members that are checked later, which pins the order: {"label":1} alone
    // reports its label and not the missing components. The components and their ids are checked
    // before the command is looked up, and the command is compiled last.
    const char* definition;
    // A message names the canonical key even where the text used an alias, as with "title", which
    // is reported as "window_name": renaming comes before the type check. One entry is finished,
    // its command compiled, before the next is looked at, so a missing component in the first
    // hides the bad label of the second.
    const char* message;
  } cases[] = {
      {R"({})", "['gui'] not found."},
      {R"({"gui":{}})", "['gui'] should be an array of json objects."},
      {R"({"gui":[1]})", "['gui'] should be an array of json objects."},
      {R"({"gui":[]})", R"(The size of ["gui"] should NOT be zero.)"},
      {R"({"gui":[{"command":"x","components":[]}]})", "['label'] not found."},
      {R"({"gui":[{"label":1}]})", "['label'] should be a string."},
      {R"({"gui":[{"label":"a","button":1}]})", "['button'] should be a string."},
      {R"({"gui":[{"label":"a","title":1}]})", "['window_name'] should be a string."},
      {R"({"gui":[{"label":"a","check_exit_code":"yes"}]})", "['check_exit_code'] should be a boolean."},
      {R"({"gui":[{"label":"a","exit_success":1.5}]})", "['exit_success'] should be an int."},
      {R"({"gui":[{"label":"a","show_last_line":1}]})", "['show_last_line'] should be a boolean."},
      {R"({"gui":[{"label":"a","command":"x"}]})", "['components'] not found."},
      {R"({"gui":[{"label":"a","component_array":{}}]})", "['components'] should be an array of json objects."},
      {R"({"gui":[{"label":"a","components":[1]}]})", "['components'] should be an array of json objects."},
      {R"({"gui":[{"label":"a","components":[],"command_$W":1,"command":"x"}]})", "['command_$W'] should be a string."},
      {R"({"gui":[{"label":"a","components":[]}]})", "['command'] not found."},
      {R"({"gui":[{"label":"a","components":[],"command":["x"]}]})", "['command'] should be a string."},
      {R"({"gui":[{"label":"a","components":[{"label":"F","type":"file"}],"command":"x"}]})",
       R"(["commponents"][0] is unused in the command; x)"},
      // The first fault in the order of the checks, and the first entry before the second.
      {R"({"gui":[{"label":"a","show_last_line":0,"button":2}]})", "['button'] should be a string."},
      {R"({"gui":[{"label":"a","components":[{"label":"F","type":"file"}]}]})", "['command'] not found."},
      {R"({"gui":[{"label":"a","components":[{"label":"X","type":"int","id":"d"},{"label":"Y","type":"int","id":"d"}]}]})",
       "['components']['id'] should not be duplicated in a gui definition. (d)"},
      {R"({"gui":[{"label":"a","components":[],"command":"%x%"},{"label":1}]})",
       "The command requires more components for arguments; __comp???__"},
      {R"({"gui":[{"label":"a","components":[],"command":"x"},{"label":1}]})", "['label'] should be a string."},
  };
  const std::string& word = GetParam();
  for (const auto& c : cases) {
    // The message needs the substitution too, because a platform command of the wrong type is
    // reported under its full key.
    EXPECT_THROW_MSG(Checked(WithWord(c.definition, word), word), std::runtime_error, WithWord(c.message, word))
        << c.definition;
  }
}

TEST_P(DefinitionCheck, BadComponentsFailWithTheirLabelAsLocation) {
  const struct {
    // The keys that belong to a type are checked before those shared by the types, so a bad
    // "default" is reported ahead of a bad "add_quotes". For a float "digits" comes before
    // "default". The first component is checked completely before the second.
    const char* components;
    // Until the label is known to be a string the location reads "components"; from then on it is
    // the label itself. Members of an item are located by "items" and not by the label of their
    // component. Being disabled excuses nothing here: an unknown type, an empty id or an id that
    // starts with an underscore is still refused when the platform list rules the component out.
    const char* message;
  } cases[] = {
      {R"({"type":"file"})", "['components']['label'] not found."},
      {R"({"label":3,"type":"file"})", "['components']['label'] should be a string."},
      {R"({"label":"Input file"})", "['Input file']['type'] not found."},
      {R"({"label":"Input file","type":"file","default":1})", "['Input file']['default'] should be a string."},
      {R"({"label":"L","type":"Int"})", "Unknown component type: Int"},
      {R"({"label":"L","type":"slider","platforms":[]})", "Unknown component type: slider"},
      {R"({"label":"L","type":"file","extension":1})", "['L']['extension'] should be a string."},
      {R"({"label":"L","type":"folder","default":false})", "['L']['default'] should be a string."},
      {R"({"label":"L","type":"choice"})", "['L']['items'] not found."},
      {R"({"label":"L","type":"choice","item_array":[1]})", "['L']['items'] should be an array of json objects."},
      {R"({"label":"L","type":"choice","items":[{"value":"v"}]})", "['items']['label'] not found."},
      {R"({"label":"L","type":"choice","items":[{"label":"a","value":1}]})", "['items']['value'] should be a string."},
      {R"({"label":"L","type":"check","value":1})", "['L']['value'] should be a string."},
      {R"({"label":"L","type":"check","default":"true"})", "['L']['default'] should be a boolean."},
      {R"({"label":"L","type":"checks","items":[{"label":"a","default":1}]})",
       "['items']['default'] should be a boolean."},
      {R"({"label":"L","type":"check_array","items":[{"label":"a","tooltip":1}]})",
       "['items']['tooltip'] should be a string."},
      {R"({"label":"L","type":"text","default":1})", "['L']['default'] should be a string."},
      {R"({"label":"L","type":"int","default":1.5})", "['L']['default'] should be an int."},
      {R"({"label":"L","type":"int","inc":2147483648})", "['L']['inc'] should be an int."},
      {R"({"label":"L","type":"int","wrap":"no"})", "['L']['wrap'] should be a boolean."},
      {R"({"label":"L","type":"float","digits":-1})", "['L']['digits'] should be a non-negative integer."},
      {R"({"label":"L","type":"float","digits":2.5})", "['L']['digits'] should be an int."},
      {R"({"label":"L","type":"float","min":"0"})", "['L']['min'] should be a float."},
      {R"({"label":"L","type":"float","default":2147483648})", "['L']['default'] should be a float."},
      {R"({"label":"L","type":"file","add_quote":1})", "['L']['add_quotes'] should be a boolean."},
      {R"({"label":"L","type":"file","placeholder":1})", "['L']['empty_message'] should be a string."},
      {R"({"label":"L","type":"file","id":1})", "['L']['id'] should be a string."},
      {R"({"label":"L","type":"file","tooltip":1})", "['L']['tooltip'] should be a string."},
      {R"({"label":"L","type":"file","platforms":"$W"})", "['L']['platforms'] should be an array of strings."},
      {R"({"label":"L","type":"file","id":""})", "['L']['id'] should NOT be an empty string."},
      {R"({"label":"L","type":"file","id":"","platforms":[]})", "['L']['id'] should NOT be an empty string."},
      {R"({"label":"L","type":"file","id":"_x","platforms":["other"]})", "['L']['id'] should NOT start with '_'."},
      // The first fault in the order of the checks.
      {R"({"label":3,"type":"Int"})", "['components']['label'] should be a string."},
      {R"({"label":"L","type":"Int","default":1.5})", "Unknown component type: Int"},
      {R"({"label":"L","type":"int","add_quotes":1,"default":1.5})", "['L']['default'] should be an int."},
      {R"({"label":"L","type":"float","default":"x","digits":-1})",
       "['L']['digits'] should be a non-negative integer."},
      {R"({"label":"L","type":"file","id":"","platforms":"$W"})", "['L']['platforms'] should be an array of strings."},
      {R"({"label":"A","type":"file","id":1},{"label":"B","type":"int","default":1.5})",
       "['A']['id'] should be a string."},
  };
  const std::string& word = GetParam();
  for (const auto& c : cases) {
    // WithWord runs over the assembled definition, so markers inside the component text are
    // replaced as well.
    EXPECT_THROW_MSG(Checked(WithWord(WithComponents(c.components), word), word), std::runtime_error,
                     WithWord(c.message, word))
        << c.components;
  }
}

TEST(DefinitionCheckPlatform, OnlyTheGivenWordEnablesComponentsAndPicksTheCommand) {
  // Each component is enabled by one of the two words, and %f% names neither id, so it takes the
  // first enabled component. For "linux" there is no command of its own, so the generic one is
  // used, and index 0 is skipped as disabled, which gives the reference 1.
  const std::string text = R"({"gui":[{"label":"a","command":"generic %f%","command_win":"windows %f%","components":[
      {"label":"F","type":"file","platforms":["win"]},{"label":"G","type":"file","platforms":["linux"]}]}]})";
  const struct {
    // The word is passed in, so both platforms are tested whatever system the build runs on.
    const char* word;
    const char* str;
    const char* references;
  } cases[] = {
      {"win", R"("command_str":"windows __comp0__")", R"("command_ids":[0])"},
      {"linux", R"("command_str":"generic __comp1__")", R"("command_ids":[1])"},
  };
  for (const auto& c : cases) {
    std::string normalised;
    EXPECT_NO_THROW(normalised = Checked(text, c.word)) << c.word;
    // Looks for the two members that depend on the word instead of comparing the whole text; the
    // document is printed when one is missing.
    EXPECT_NE(normalised.find(c.str), std::string::npos) << normalised;
    EXPECT_NE(normalised.find(c.references), std::string::npos) << normalised;
  }
}

TEST(DefinitionCheckPlatform, ThisBuildUsesItsOwnWord) {
  // The entry has no plain "command". If the check used a different word than PlatformWord() when
  // none is given, it would throw "['command'] not found." instead of leaving "own" there.
  rapidjson::Document definition = ParseFixture(std::string(R"({"gui":[{"label":"a","components":[],"command_)") +
                                                platform::PlatformWord() + R"(":"own"}]})");
  CheckDefinition(definition);
  EXPECT_STREQ(definition["gui"][0]["command"].GetString(), "own");
}

TEST(DefinitionCheckRobustness, ValuesThatAreNotObjectsAreReportedNotRead) {
  rapidjson::Document root = ParseFixture("[1]");
  EXPECT_THROW_MSG(CheckDefinition(root, "win"), std::runtime_error, "['gui'] not found.");
  rapidjson::Document entry = ParseFixture("\"x\"");
  // Calls the check of a single entry directly: by way of CheckDefinition a string inside "gui"
  // would already be refused as not being an array of json objects.
  EXPECT_THROW_MSG(CheckGuiDefinition(entry, entry.GetAllocator(), "win"), std::runtime_error, "['label'] not found.");
}

// A later copy of a key is never checked. Removing a member moves the last
// one into its place, so such a copy could come to stand first, where every
// reader looks: later copies go before anything is removed.
TEST_P(DefinitionCheck, ALaterCopyOfACheckedKeyNeverComesFirst) {
  const struct {
    // In the first text, removing "command" while the second "components" is still last would move
    // that copy into the second place, ahead of the empty array, and its label 5 would be read. In
    // the other text, removing "type_int" would bring the label 5 to the front in the same way.
    const char* definition;
    // With the later copy gone first, the member that moves up is "command_$W" in one case and
    // "type" in the other. The copies that were checked, the empty array and the label "a", are
    // the ones that remain.
    const char* normalised;
  } cases[] = {
      // Taking the platform's command removes "command" ahead of "components".
      {R"({"gui":[{"label":"g","command":"a","components":[],"command_$W":"b","components":[{"label":5}]}]})",
       R"({"gui":[{"label":"g","command_$W":"b","components":[],"command":"b","command_splitted":["b"],)"
       R"("command_str":"b","command_ids":[]}]})"},
      // Rewriting "type_int" removes it ahead of "label".
      {R"({"gui":[{"label":"g","command":"%x%","components":[)"
       R"({"type_int":1,"label":"a","type":"text","label":5}]}]})",
       R"({"gui":[{"label":"g","command":"%x%","components":[{"type":"text","label":"a","type_int":8}],)"
       R"("command_splitted":[""],"command_str":"__comp0__","command_ids":[0]}]})"},
  };
  for (const auto& c : cases) {
    std::string normalised;
    // Passing without an exception is part of the rule: the number 5 used as a label in the later
    // copies is dropped without being reported.
    EXPECT_NO_THROW(normalised = Checked(WithWord(c.definition, GetParam()), GetParam())) << c.definition;
    EXPECT_EQ(normalised, WithWord(c.normalised, GetParam())) << c.definition;
  }
}
