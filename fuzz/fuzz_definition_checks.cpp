// The start-up checks on arbitrary JSON, in the window's order: CheckVersion,
// CheckDefinition, CheckHelp. A failure must be a std::runtime_error with a
// message. When all pass, everything the window reads of the normalised
// definition must be there with the kind it reads it as, and composing every
// gui entry's command must stay inside its components.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "definition/definition_check.h"
#include "definition/help_check.h"
#include "definition/json_file.h"
#include "definition/version_check.h"
#include "json_compare.h"
#include "memory_file.h"

namespace {

// FuzzFailure does not return, so code after a Require may rely on its condition: a pointer tested
// here is dereferenced without another test.
void Require(bool condition, const std::string& what) {
  if (!condition) FuzzFailure("normalised definition: " + what);
}

// Null stands for a missing key, so presence can be tested before operator[], which asserts on a
// key that is not there. Among duplicates the first member is found. The value passed in must
// already be known to be an object.
const rapidjson::Value* Member(const rapidjson::Value& object, const char* key) {
  const auto member = object.FindMember(key);
  return member == object.MemberEnd() ? nullptr : &member->value;
}

// The kind test is passed as a pointer to a member function of Value, such as &Value::IsString. A
// missing key passes, so a required key needs a Member test beside this one.
bool AbsentOr(const rapidjson::Value& object, const char* key, bool (rapidjson::Value::*is)() const) {
  const rapidjson::Value* value = Member(object, key);
  return value == nullptr || (value->*is)();
}

// Serves types 5 and 7. ReadComponent has already proved "type_int" to be an int, which the lookup
// further down relies on.
void ReadItems(const rapidjson::Value& component) {
  const rapidjson::Value* items = Member(component, "items");
  Require(items && items->IsArray(), "a choice or check array without an \"items\" array");
  for (const rapidjson::Value& item : items->GetArray()) {
    Require(item.IsObject(), "an item that is not an object");
    // AbsentOr alone would let an item without a label through; the second half makes the key
    // required.
    Require(AbsentOr(item, "label", &rapidjson::Value::IsString) && Member(item, "label"), "item label");
    Require(AbsentOr(item, "value", &rapidjson::Value::IsString), "item value");
    // With type 7 an item's "default" must be a bool if present. With type 5 it may be of any
    // kind, since there the choice is an int on the component itself.
    Require(AbsentOr(item, "default", &rapidjson::Value::IsBool) || component["type_int"].GetInt() == 5,
            "check array item default");
    // The results are dropped: the calls only run the getters on this data. No Require covers
    // "tooltip", so its getter may meet any kind.
    GetString(item, "label", "");
    GetString(item, "value", "");
    GetString(item, "tooltip", "");
    GetBool(item, "default");
  }
}

// What a component and the panel read of one component object.
void ReadComponent(const rapidjson::Value& component) {
  // This comes first because Member may only be called on an object.
  Require(component.IsObject(), "a component that is not an object");
  const rapidjson::Value* type = Member(component, "type_int");
  // The switch below depends on this range. Types 1 and 2 fall to its default branch, having
  // nothing beyond the common members to read.
  Require(type && type->IsInt() && type->GetInt() >= 1 && type->GetInt() <= 10, "type_int");
  Require(Member(component, "label") && component["label"].IsString(), "component label");
  Require(AbsentOr(component, "id", &rapidjson::Value::IsString), "id");
  Require(AbsentOr(component, "tooltip", &rapidjson::Value::IsString), "tooltip");
  Require(AbsentOr(component, "add_quotes", &rapidjson::Value::IsBool), "add_quotes");
  GetString(component, "label", "");
  GetString(component, "id", "");
  GetString(component, "tooltip", "");
  // No kind is required of "empty_message", nor of "extension" below, so GetString meets whatever
  // the input holds there.
  GetString(component, "empty_message", "");
  GetBool(component, "add_quotes");
  switch (type->GetInt()) {
    case 3:
    case 4:
    case 8:
      Require(AbsentOr(component, "default", &rapidjson::Value::IsString), "text default");
      GetString(component, "default", "");
      GetString(component, "extension", "");
      break;
    case 5:
      ReadItems(component);
      GetInt(component, "default", 0);  // unchecked on purpose: any value
      break;
    case 6:
      Require(AbsentOr(component, "default", &rapidjson::Value::IsBool), "check default");
      GetString(component, "value", "");
      GetBool(component, "default");
      break;
    case 7: ReadItems(component); break;
    case 9:
      // Each of the four may be missing, but one that is present must be an int: 1.5 fails here.
      // How the values relate, such as "min" to "max", is not tested.
      for (const char* key : {"default", "min", "max", "inc"}) {
        Require(AbsentOr(component, key, &rapidjson::Value::IsInt), std::string("int ") + key);
        GetInt(component, key, 0);
      }
      GetBool(component, "wrap");
      break;
    case 10:
      for (const char* key : {"default", "min", "max", "inc"}) {
        // IsNumber also accepts integers, so "min": 1 is as good as "min": 1.0 for this type.
        Require(AbsentOr(component, key, &rapidjson::Value::IsNumber), std::string("float ") + key);
        GetDouble(component, key, 0.0);
      }
      Require(AbsentOr(component, "digits", &rapidjson::Value::IsInt), "digits");
      // A missing "digits" takes the fallback 0 and passes; -1 fails.
      Require(GetInt(component, "digits", 0) >= 0, "negative digits");
      GetBool(component, "wrap");
      break;
    default: break;
  }
}

// The run button's composition with every component's text empty: the
// pieces and references index exactly as the window indexes them.
void ComposeCommand(const rapidjson::Value& entry, rapidjson::SizeType component_count) {
  // Pieces and references alternate, starting with a piece. With pieces "a ", " b ", " c" and
  // references 0, -1, the text grows from "a " to "a  b " (component 0 adds nothing) and ends as
  // "a  b % c".
  const rapidjson::Value* pieces = Member(entry, "command_splitted");
  const rapidjson::Value* ids = Member(entry, "command_ids");
  Require(pieces && pieces->IsArray() && ids && ids->IsArray(), "compiled command missing");
  // The counts are equal when the command ends with a reference, as with the one piece "a " and
  // the one reference 0; otherwise one more piece closes it. Both arrays may also be empty.
  Require(pieces->Size() == ids->Size() || pieces->Size() == ids->Size() + 1, "piece and reference counts");
  std::string command;
  if (pieces->Size() > 0) {
    Require((*pieces)[0].IsString(), "piece 0");
    command = (*pieces)[0].GetString();
  }
  for (rapidjson::SizeType k = 0; k < ids->Size(); ++k) {
    const rapidjson::Value& id = (*ids)[k];
    Require(id.IsInt(), "a reference that is not an int");
    const int n = id.GetInt();
    // -1 and -2 are special references; the others index the components. With two components 0 and
    // 1 pass and 2 fails; with none only the special ones pass. The sign is tested before the
    // cast, which would turn a negative number into a large unsigned one.
    Require(n == -1 || n == -2 || (n >= 0 && static_cast<rapidjson::SizeType>(n) < component_count),
            "a reference outside the components: " + std::to_string(n));
    command += n == -1 ? "%" : n == -2 ? "/cwd" : "";
    // The last reference has no piece after it when the counts are equal, so the index is tested
    // before it is used.
    if (k + 1 < pieces->Size()) {
      Require((*pieces)[k + 1].IsString(), "a piece that is not a string");
      command += (*pieces)[k + 1].GetString();
    }
  }
}

// The root must be an object, which the entry point ensures before any check runs.
void ReadNormalised(const rapidjson::Document& definition) {
  const rapidjson::Value* gui = Member(definition, "gui");
  Require(gui && gui->IsArray() && gui->Size() > 0, "\"gui\" is not a non-empty array");
  for (const rapidjson::Value& entry : gui->GetArray()) {
    Require(entry.IsObject(), "a gui entry that is not an object");
    Require(Member(entry, "label") && entry["label"].IsString(), "entry label");
    for (const char* key : {"button", "window_name", "command", "command_str"}) {
      Require(AbsentOr(entry, key, &rapidjson::Value::IsString), std::string("entry ") + key);
      GetString(entry, key, "");
    }
    // The loop above lets all four strings be absent; this one has to exist after normalising.
    Require(Member(entry, "command_str") != nullptr, "command_str missing");
    Require(AbsentOr(entry, "exit_success", &rapidjson::Value::IsInt), "exit_success");
    GetBool(entry, "check_exit_code");
    GetBool(entry, "show_last_line");
    GetInt(entry, "exit_success", 0);
    const rapidjson::Value* components = Member(entry, "components");
    Require(components && components->IsArray(), "components");
    for (const rapidjson::Value& component : components->GetArray()) ReadComponent(component);
    // The size of this entry's own component array is the bound for its references, so an index
    // valid in one gui entry may be out of range in another.
    ComposeCommand(entry, components->Size());
  }
  // The two members go together: once "recommended" is present, "not_recommended" must exist and
  // be a bool.
  if (Member(definition, "recommended")) {
    Require(definition["recommended"].IsString(), "recommended");
    Require(AbsentOr(definition, "not_recommended", &rapidjson::Value::IsBool) && Member(definition, "not_recommended"),
            "not_recommended");
  }
  if (const rapidjson::Value* help = Member(definition, "help")) {
    Require(help->IsArray(), "help");
    for (const rapidjson::Value& item : help->GetArray()) {
      Require(item.IsObject(), "a help entry that is not an object");
      Require(Member(item, "label") && item["label"].IsString(), "help label");
      const std::string type = GetString(item, "type", "");
      // The type decides which member holds the target: "url" needs a "url" string, "file" a
      // "path" string. A missing type reads as the empty string and fails like an unknown one.
      const char* target = type == "url" ? "url" : type == "file" ? "path" : nullptr;
      Require(target != nullptr, "help type " + type);
      Require(Member(item, target) && item[target].IsString(), std::string("help ") + target);
    }
  }
}

// Runs one check; false when it rejected the definition as it should: with a
// std::runtime_error carrying a message. Anything else thrown escapes.
template <typename Check>
bool Passes(Check check) {
  try {
    check();
    return true;
  } catch (const std::runtime_error& e) {
    if (std::string(e.what()).empty()) FuzzFailure("a check failed with an empty message");
    return false;
  }
}

// The checks work on one document in turn, so a later one sees what an earlier one changed. The
// first rejection ends the chain.
bool CheckAll(rapidjson::Document& definition, const std::string& platform_word) {
  return Passes([&] { CheckVersion(definition); }) && Passes([&] { CheckDefinition(definition, platform_word); }) &&
         Passes([&] { CheckHelp(definition); });
}

// The copy is built with the target's own allocator, so a check that rewrites it leaves the source
// as it was for the next use.
void Copy(const rapidjson::Document& from, rapidjson::Document& to) { to.CopyFrom(from, to.GetAllocator()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rapidjson::Document input;
  // Text that does not parse is no finding; the run just ends.
  if (ParseJsonText(std::string(reinterpret_cast<const char*>(data), size), input).IsError()) return 0;
  if (!input.IsObject()) input.SetObject();  // as LoadJson hands it on

  // Each check alone, so that a later one is reached when an earlier one fails.
  {
    rapidjson::Document copy;
    Copy(input, copy);
    Passes([&] { CheckVersion(copy); });
    // Copied afresh, because CheckVersion may have changed the document. The verdicts of both
    // calls are dropped: accepting and rejecting are both fine, and only a wrong exception or an
    // empty message counts.
    Copy(input, copy);
    Passes([&] { CheckHelp(copy); });
  }

  // Both platform words are tried on any host, each on a fresh copy of the input. A rejection
  // under one does not skip the other.
  for (const char* platform_word : {"linux", "win"}) {
    rapidjson::Document definition;
    Copy(input, definition);
    if (!CheckAll(definition, platform_word)) continue;
    ReadNormalised(definition);

    // A normalised definition passes again unchanged: the window may be handed
    // one (the built-in default is stored that way).
    rapidjson::Document again;
    Copy(definition, again);
    if (!CheckAll(again, platform_word)) FuzzFailure("a normalised definition fails the checks again");
    // Order is ignored so that a second pass may move members, as long as a lookup by name still
    // finds the same values.
    if (!SameJson(definition, again, MemberOrder::Ignored)) FuzzFailure("checking a normalised definition changes it");
  }
  return 0;
}
