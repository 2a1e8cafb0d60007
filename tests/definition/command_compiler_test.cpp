#include "definition/command_compiler.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "definition/component_type.h"
#include "definition/json_file.h"
#include "expect_throw.h"
#include "json_fixture.h"

namespace {

using Types = std::vector<int>;
using Ids = std::vector<std::string>;

// A gui entry holding command and one component object per type code.
rapidjson::Document Entry(const std::string& command, const Types& types) {
  rapidjson::Document entry(rapidjson::kObjectType);
  auto& allocator = entry.GetAllocator();
  entry.AddMember("command", rapidjson::Value(command.c_str(), allocator), allocator);
  rapidjson::Value components(rapidjson::kArrayType);
  for (const int type : types) {
    rapidjson::Value component(rapidjson::kObjectType);
    component.AddMember("type_int", type, allocator);
    components.PushBack(component, allocator);
  }
  entry.AddMember("components", components, allocator);
  return entry;
}

std::string MemberText(const rapidjson::Value& entry, const char* key) {
  const auto member = entry.FindMember(key);
  return member == entry.MemberEnd() ? "(absent)" : JsonToString(member->value);
}

// The components of the first worked example: a file picker, a static text, a
// check box with the id verbose, an integer field and a disabled text box.
const Types kMixedTypes = {ComponentType::File, ComponentType::StaticText, ComponentType::Check, ComponentType::Int,
                           ComponentType::Disabled};
const Ids kMixedIds = {"", "", "verbose", "", ""};

}  // namespace

TEST(CompileCommand, ResolvesPlaceholdersIntoPiecesAndReferences) {
  const struct {
    const char* command;
    Types types;
    Ids ids;
    const char* splitted;
    const char* str;
    const char* references;
  } cases[] = {
      {R"(tool.exe %input% %verbose% -n %count% -o %__CWD__%\out.txt -p 50%%)", kMixedTypes, kMixedIds,
       R"(["tool.exe "," "," -n "," -o ","\\out.txt -p 50"])",
       R"("tool.exe __comp0__ __comp2__ -n __comp3__ -o __CWD__\\out.txt -p 50%")", "[0,2,3,-2,-1]"},
      {"dir", {}, {}, R"(["dir"])", R"("dir")", "[]"},
      {"", {}, {}, "[]", R"("")", "[]"},
      {"echo 100%", {}, {}, R"(["echo 100"])", R"("echo 100")", "[]"},
      {"%a%%b%",
       {ComponentType::File, ComponentType::Text},
       {"", ""},
       R"(["",""])",
       R"("__comp0____comp1__")",
       "[0,1]"},
      {"tool %name% %name%",
       {ComponentType::Text},
       {"name"},
       R"(["tool "," "])",
       R"("tool __comp0__ __comp0__")",
       "[0,0]"},
      {"50%% off", {}, {}, R"(["50"," off"])", R"("50% off")", "[-1]"},
      // An unpaired percent sign makes the rest a placeholder name.
      {"50% off", {ComponentType::File}, {""}, R"(["50"])", R"("50__comp0__")", "[0]"},
      // Positional placeholders take components in order, whatever their names.
      {"x %b% %a%",
       {ComponentType::File, ComponentType::Text},
       {"", ""},
       R"(["x "," "])",
       R"("x __comp0__ __comp1__")",
       "[0,1]"},
      // The id of a disabled component is not in the id list: the placeholder is positional.
      {"x %v%", {ComponentType::Disabled, ComponentType::File}, {"", ""}, R"(["x "])", R"("x __comp1__")", "[1]"},
      // A static text may be named; static texts and disabled components need no placeholder.
      {"a %hdr%", {ComponentType::StaticText}, {"hdr"}, R"(["a "])", R"("a __comp0__")", "[0]"},
      {"run", {ComponentType::StaticText, ComponentType::Disabled}, {"", ""}, R"(["run"])", R"("run")", "[]"},
      // A name beats a position, and the cursor skips a named component.
      {"%v% %p%",
       {ComponentType::Check, ComponentType::File},
       {"v", ""},
       R"([""," "])",
       R"("__comp0__ __comp1__")",
       "[0,1]"},
  };
  for (const auto& c : cases) {
    rapidjson::Document entry = Entry(c.command, c.types);
    EXPECT_NO_THROW(CompileCommand(entry, c.ids, entry.GetAllocator())) << c.command;
    EXPECT_EQ(MemberText(entry, "command_splitted"), c.splitted) << c.command;
    EXPECT_EQ(MemberText(entry, "command_str"), c.str) << c.command;
    EXPECT_EQ(MemberText(entry, "command_ids"), c.references) << c.command;
  }
}

TEST(CompileCommand, RejectsUnusedComponentsBeforeMissingOnes) {
  const struct {
    const char* command;
    Types types;
    Ids ids;
    const char* message;
  } cases[] = {
      {"tool %input% %count%", kMixedTypes, kMixedIds,
       R"(The ID of ["commponents"][2] is unused in the command; tool __comp0__ __comp3__)"},
      {"tool %x%",
       {ComponentType::File, ComponentType::Text},
       {"", "name"},
       R"(The ID of ["commponents"][1] is unused in the command; tool __comp0__)"},
      {"tool %x%",
       {ComponentType::File, ComponentType::Text},
       {"", ""},
       R"(["commponents"][1] is unused in the command; tool __comp0__)"},
      {"", {ComponentType::File}, {""}, R"(["commponents"][0] is unused in the command; )"},
      {"tool %a% %b%",
       {ComponentType::File},
       {""},
       "The command requires more components for arguments; tool __comp0__ __comp???__"},
      {"50% off", {}, {}, "The command requires more components for arguments; 50__comp???__"},
      // Names match byte for byte; with both faults the unused component is reported.
      {"%Verbose%",
       {ComponentType::Check},
       {"verbose"},
       R"(The ID of ["commponents"][0] is unused in the command; __comp???__)"},
      {"%a% %b% %c%",
       {ComponentType::File, ComponentType::Int, ComponentType::Text},
       {"", "n", ""},
       R"(The ID of ["commponents"][1] is unused in the command; __comp0__ __comp2__ __comp???__)"},
  };
  for (const auto& c : cases) {
    rapidjson::Document entry = Entry(c.command, c.types);
    EXPECT_THROW_MSG(CompileCommand(entry, c.ids, entry.GetAllocator()), std::runtime_error, c.message) << c.command;
  }
}

TEST(CompileCommand, WritesItsMembersInPlaceOfEarlierOnes) {
  const struct {
    const char* before;
    const char* after;
  } cases[] = {
      {R"({"command":"dir","components":[]})",
       R"({"command":"dir","components":[],"command_splitted":["dir"],"command_str":"dir","command_ids":[]})"},
      // Hand-written members are replaced, never read; each removal moves the last member.
      {R"({"command_str":"old","label":"L","command_ids":[9],"command":"dir","components":[],"command_splitted":["x"]})",
       R"({"command_splitted":["dir"],"label":"L","command_str":"dir","command":"dir","components":[],"command_ids":[]})"},
      // A second copy of a member goes too, so no stale text is found first.
      {R"({"command":"dir","components":[],"command_str":"a","command_str":"b"})",
       R"({"command":"dir","components":[],"command_splitted":["dir"],"command_str":"dir","command_ids":[]})"},
      // A failure has replaced only the pieces.
      {R"({"command":"tool %a%","components":[],"command_str":"old","command_ids":[7]})",
       R"({"command":"tool %a%","components":[],"command_str":"old","command_ids":[7],"command_splitted":["tool "]})"},
  };
  for (const auto& c : cases) {
    rapidjson::Document entry = ParseFixture(c.before);
    try {
      CompileCommand(entry, {}, entry.GetAllocator());
    } catch (const std::runtime_error&) {
      // Only what a failure leaves behind is looked at here.
    }
    EXPECT_EQ(JsonToString(entry), c.after) << c.before;
  }
}
