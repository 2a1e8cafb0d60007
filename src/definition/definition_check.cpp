/*
 * Works from the outside in: the root's "gui" array, each entry, each component, then the keys
 * that belong to the component's type. Where a key has aliases, they are resolved before it is
 * checked, and a required key is checked before it is read through FindFirst. CheckComponent hands
 * back one id text per component, and these form a list with the same indexes as "components". The
 * command is compiled last, since it needs that list and the "type_int" codes.
 */
#include "definition/definition_check.h"

#include <stdexcept>
#include <vector>

#include "definition/check_primitives.h"
#include "definition/command_compiler.h"
#include "definition/component_type.h"
#include "definition/json_file.h"
#include "platform/platform.h"

namespace {

using Allocator = rapidjson::Document::AllocatorType;

struct KeyRule {
  const char* key;
  JsonType type;
};

void CheckOptional(const rapidjson::Value& object, const std::vector<KeyRule>& rules, const std::string& parent) {
  for (const auto& rule : rules) CheckJsonType(object, rule.key, rule.type, parent, true);
}

// "items" of a choice or a check array, then each item's keys.
void CheckItems(const rapidjson::Value& component, const std::string& label,
                const std::vector<KeyRule>& optional_item_keys) {
  CheckJsonType(component, "items", JsonType::ObjectArray, label, false);
  for (const auto& item : FindFirst(component, "items")->GetArray()) {
    CheckJsonType(item, "label", JsonType::String, "items", false);
    CheckOptional(item, optional_item_keys, "items");
  }
}

// Needs "item" and "item_array" to have become "items" already; an array still under an alias
// would not be found.
void CheckTypeKeys(const rapidjson::Value& component, int code, const std::string& label) {
  switch (code) {
    case ComponentType::File:
      CheckOptional(component, {{"extension", JsonType::String}, {"default", JsonType::String}}, label);
      break;
    case ComponentType::Folder:
    case ComponentType::Text: CheckOptional(component, {{"default", JsonType::String}}, label); break;
    case ComponentType::Choice:
      // Its "default" may be anything: the choice reads what it can use.
      CheckItems(component, label, {{"value", JsonType::String}});
      break;
    case ComponentType::Check:
      CheckOptional(component, {{"value", JsonType::String}, {"default", JsonType::Boolean}}, label);
      break;
    case ComponentType::CheckArray:
      CheckItems(component, label,
                 {{"value", JsonType::String}, {"default", JsonType::Boolean}, {"tooltip", JsonType::String}});
      break;
    case ComponentType::Int:
      CheckOptional(component,
                    {{"default", JsonType::Int},
                     {"min", JsonType::Int},
                     {"max", JsonType::Int},
                     {"inc", JsonType::Int},
                     {"wrap", JsonType::Boolean}},
                    label);
      break;
    case ComponentType::Float: {
      // Checked apart from the other keys because the test below calls GetInt, which RapidJSON
      // allows only on an integer.
      CheckJsonType(component, "digits", JsonType::Int, label, true);
      const rapidjson::Value* digits = FindFirst(component, "digits");
      if (digits && digits->GetInt() < 0) {
        throw std::runtime_error(KeyPath(label, "digits") + " should be a non-negative integer.");
      }
      CheckOptional(component,
                    {{"default", JsonType::Float},
                     {"min", JsonType::Float},
                     {"max", JsonType::Float},
                     {"inc", JsonType::Float},
                     {"wrap", JsonType::Boolean}},
                    label);
      break;
    }
    // Static text ends here, with no keys of its own to check. Unknown was refused by the caller,
    // and Disabled is set only after this call.
    default: break;
  }
}

// Compares whole words exactly, so "windows" does not match "win", and an empty list matches no
// platform.
bool ListsPlatform(const rapidjson::Value& platforms, const std::string& platform_word) {
  for (const auto& word : platforms.GetArray()) {
    if (TextOf(word) == platform_word) return true;
  }
  return false;
}

// Checks and normalises one component object; returns its id list entry.
std::string CheckComponent(rapidjson::Value& component, Allocator& allocator, const std::string& platform_word) {
  DropRepeatedKeys(component, allocator);
  CheckJsonType(component, "label", JsonType::String, "components", false);
  const std::string label = TextOf(*FindFirst(component, "label"));
  CheckJsonType(component, "type", JsonType::String, label, false);
  const std::string type_name = TextOf(*FindFirst(component, "type"));
  // Aliases end as one code: "combo" gives Choice, 5, just as "choice" does. A word without a row
  // gives Unknown and is refused below.
  const int code = FindTableId(ComponentTypeTable, type_name.c_str(), ComponentType::Unknown);
  // A "type_int" written by the user is dropped, so later lookups see the code found here.
  AppendReplacingAll(component, "type_int", rapidjson::Value(code), allocator);
  CorrectKey(component, "item", "items", allocator);
  CorrectKey(component, "item_array", "items", allocator);
  if (code == ComponentType::Unknown) throw std::runtime_error("Unknown component type: " + type_name);

  CheckTypeKeys(component, code, label);
  CorrectKey(component, "add_quote", "add_quotes", allocator);
  CheckJsonType(component, "add_quotes", JsonType::Boolean, label, true);
  CorrectKey(component, "placeholder", "empty_message", allocator);
  CheckJsonType(component, "empty_message", JsonType::String, label, true);
  CheckJsonType(component, "id", JsonType::String, label, true);
  CheckJsonType(component, "tooltip", JsonType::String, label, true);
  CorrectKey(component, "platform", "platforms", allocator);
  CorrectKey(component, "platform_array", "platforms", allocator);
  CheckJsonType(component, "platforms", JsonType::StringArray, label, true);

  const rapidjson::Value* platforms = FindFirst(component, "platforms");
  // Without a "platforms" key the component is enabled everywhere; a list that lacks platform_word
  // turns it off.
  const bool disabled = platforms && !ListsPlatform(*platforms, platform_word);

  const rapidjson::Value* id_value = FindFirst(component, "id");
  const std::string id = id_value ? TextOf(*id_value) : std::string();
  // An empty text in the id list means "no id", so a written id may not be empty. The pointer
  // tells an absent key from an empty one.
  if (id_value && id.empty()) throw std::runtime_error(KeyPath(label, "id") + " should NOT be an empty string.");
  // The working directory placeholder "%__CWD__%" has a name that starts with '_', so no id can
  // clash with it.
  if (id_value && id[0] == '_') throw std::runtime_error(KeyPath(label, "id") + " should NOT start with '_'.");

  // Comes after the checks above, so a fault is reported even on a platform that does not use the
  // component. The empty text hides the id, which lets two components share one when no platform
  // enables both: with "win" on one and "linux" on the other, each platform sees the id once.
  if (disabled) {
    FindFirst(component, "type_int")->SetInt(ComponentType::Disabled);
    return std::string();
  }
  return id;
}

}  // namespace

void CheckDefinition(rapidjson::Document& definition) { CheckDefinition(definition, platform::PlatformWord()); }

void CheckDefinition(rapidjson::Document& definition, const std::string& platform_word) {
  // Repeated root keys are not dropped here; CheckVersion does that, so it has to run first.
  CheckJsonType(definition, "gui", JsonType::ObjectArray, "", false);
  rapidjson::Value& gui = *FindFirst(definition, "gui");
  if (gui.Empty()) throw std::runtime_error("The size of [\"gui\"] should NOT be zero.");
  for (auto& entry : gui.GetArray()) CheckGuiDefinition(entry, definition.GetAllocator(), platform_word);
}

void CheckGuiDefinition(rapidjson::Value& entry, Allocator& allocator) {
  CheckGuiDefinition(entry, allocator, platform::PlatformWord());
}

void CheckGuiDefinition(rapidjson::Value& entry, Allocator& allocator, const std::string& platform_word) {
  DropRepeatedKeys(entry, allocator);
  CheckJsonType(entry, "label", JsonType::String, "", false);
  CheckJsonType(entry, "button", JsonType::String, "", true);
  CorrectKey(entry, "window_title", "window_name", allocator);
  CorrectKey(entry, "title", "window_name", allocator);
  CheckOptional(entry,
                {{"window_name", JsonType::String},
                 {"check_exit_code", JsonType::Boolean},
                 {"exit_success", JsonType::Int},
                 {"show_last_line", JsonType::Boolean}},
                "");
  CorrectKey(entry, "component", "components", allocator);
  CorrectKey(entry, "component_array", "components", allocator);
  CheckJsonType(entry, "components", JsonType::ObjectArray, "", false);

  std::vector<std::string> ids;
  // Each component adds exactly one text, empty or not, so that ids[i] belongs to component i.
  for (auto& component : FindFirst(entry, "components")->GetArray()) {
    ids.push_back(CheckComponent(component, allocator, platform_word));
  }
  CheckDuplicatedIds(ids);

  const std::string platform_command = "command_" + platform_word;
  // With the word "linux", "command_linux" wins over "command". An entry may hold just the
  // platform's key, as the copy then satisfies the check of "command" below.
  if (const rapidjson::Value* own = FindFirst(entry, platform_command)) {
    CheckJsonType(entry, platform_command, JsonType::String, "", false);
    // Copied first: removing "command" may move the platform's member.
    AppendReplacingAll(entry, "command", rapidjson::Value(*own, allocator), allocator);
  }
  CheckJsonType(entry, "command", JsonType::String, "", false);
  CompileCommand(entry, ids, allocator);
}
