/*
 * Looks up, type-checks, renames and thins out members of parsed JSON objects, and splits and
 * compares the texts taken from them. CheckJsonType joins the lookup, the kind test and the
 * location text into one message. CorrectKey and DropRepeatedKeys rearrange the object in place,
 * so a pointer obtained from FindFirst must not be used after either has changed it. No state is
 * kept between calls.
 */
#include "definition/check_primitives.h"

#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace {

rapidjson::Value::ConstMemberIterator FindMemberOf(const rapidjson::Value& object, const std::string& key) {
  // Borrows key's bytes instead of copying them, which is enough for the lookup. The explicit
  // length makes a NUL inside key part of the comparison.
  const rapidjson::Value name(rapidjson::StringRef(key.data(), key.size()));
  return object.FindMember(name);
}

// An empty array passes whatever the test, so [] counts both as an array of strings and as an
// array of objects.
bool AllElements(const rapidjson::Value& array, bool (rapidjson::Value::*test)() const) {
  for (const auto& element : array.GetArray()) {
    if (!(element.*test)()) return false;
  }
  return true;
}

}  // namespace

const char* JsonTypeWord(JsonType type) {
  switch (type) {
    case JsonType::Boolean: return "a boolean";
    case JsonType::Int: return "an int";
    case JsonType::Float: return "a float";
    case JsonType::String: return "a string";
    case JsonType::StringArray: return "an array of strings";
    case JsonType::ObjectArray: return "an array of json objects";
  }
  return "";
}

bool IsJsonType(const rapidjson::Value& value, JsonType type) {
  switch (type) {
    case JsonType::Boolean: return value.IsBool();
    case JsonType::Int: return value.IsInt();
    // A whole number such as 3 will do for a float, but 3.0 is stored as a double and is no int.
    case JsonType::Float: return value.IsDouble() || value.IsInt();
    case JsonType::String: return value.IsString();
    case JsonType::StringArray: return value.IsArray() && AllElements(value, &rapidjson::Value::IsString);
    case JsonType::ObjectArray: return value.IsArray() && AllElements(value, &rapidjson::Value::IsObject);
  }
  return false;
}

std::string KeyPath(const std::string& parent, const std::string& key) {
  std::string path = "['" + key + "']";
  if (!parent.empty()) path = "['" + parent + "']" + path;
  return path;
}

const rapidjson::Value* FindFirst(const rapidjson::Value& object, const std::string& key) {
  if (!object.IsObject()) return nullptr;
  const auto member = FindMemberOf(object, key);
  return member == object.MemberEnd() ? nullptr : &member->value;
}

rapidjson::Value* FindFirst(rapidjson::Value& object, const std::string& key) {
  // The cast only takes back the const added for the call; object itself came in as non-const.
  return const_cast<rapidjson::Value*>(FindFirst(static_cast<const rapidjson::Value&>(object), key));
}

// The value must already be known to be a string.
std::string TextOf(const rapidjson::Value& string_value) { return std::string(string_value.GetString()); }

void CheckJsonType(const rapidjson::Value& object, const std::string& key, JsonType type, const std::string& parent,
                   bool optional) {
  const rapidjson::Value* value = FindFirst(object, key);
  if (!value) {
    // Optional excuses absence only: a member that is present with the value null still fails the
    // kind test below.
    if (optional) return;
    throw std::runtime_error(KeyPath(parent, key) + " not found.");
  }
  if (!IsJsonType(*value, type)) {
    throw std::runtime_error(KeyPath(parent, key) + " should be " + JsonTypeWord(type) + ".");
  }
}

void CorrectKey(rapidjson::Value& object, const std::string& alias, const std::string& canonical,
                rapidjson::Document::AllocatorType& allocator) {
  // Also ends the call when alias and canonical are equal and present. An alias next to an
  // existing canonical member stays as it is.
  if (FindFirst(object, canonical)) return;
  rapidjson::Value* alias_value = FindFirst(object, alias);
  if (!alias_value) return;
  rapidjson::Value value;
  // Taken out before AddMember, which may reallocate the members and leave alias_value dangling.
  // The alias member holds null until it is removed.
  value.Swap(*alias_value);
  // The name is copied into the allocator, since the object may outlive canonical.
  rapidjson::Value name(canonical.data(), static_cast<rapidjson::SizeType>(canonical.size()), allocator);
  object.AddMember(name, value, allocator);
  // Removing moves the last member, the one just added, into the alias's place.
  const rapidjson::Value alias_name(rapidjson::StringRef(alias.data(), alias.size()));
  // Renaming b to x in {a:1, b:2, c:3} gives a, b, c, x after the addition and a, x, c after the
  // removal.
  object.RemoveMember(alias_name);
}

void DropRepeatedKeys(rapidjson::Value& object, rapidjson::Document::AllocatorType& allocator) {
  if (!object.IsObject()) return;
  // Views are enough in this first pass, because no member moves during it. An object without
  // repeats is left untouched.
  std::unordered_set<std::string_view> seen;
  bool repeated = false;
  for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member) {
    repeated |= !seen.emplace(member->name.GetString(), member->name.GetStringLength()).second;
  }
  if (!repeated) return;
  // Copies: a short name lives inside its member, which the move below empties.
  std::unordered_set<std::string> kept_names;
  rapidjson::Value kept(rapidjson::kObjectType);
  for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member) {
    if (kept_names.emplace(member->name.GetString(), member->name.GetStringLength()).second) {
      // Members arrive in their old order, so {a:1, b:2, a:3} becomes {a:1, b:2}.
      kept.AddMember(member->name, member->value, allocator);  // moved, not copied
    }
  }
  object.Swap(kept);
}

std::vector<std::string> SplitString(const std::string& text, const std::string& delimiter) {
  // An empty delimiter would be found at start each time, and the loop below would never advance.
  if (delimiter.empty()) return {text};
  std::vector<std::string> pieces;
  size_t start = 0;
  while (start < text.size()) {
    const size_t found = text.find(delimiter, start);
    if (found == std::string::npos) {
      pieces.push_back(text.substr(start));
      break;
    }
    // Adjacent delimiters give an empty piece, which CompileCommand relies on: "run %x% %%" split
    // at "%" gives "run ", "x", " " and "", and the empty piece at the odd index 3 stands for a
    // percent sign.
    pieces.push_back(text.substr(start, found - start));
    start = found + delimiter.size();
  }
  return pieces;
}

void CheckDuplicatedIds(const std::vector<std::string>& ids) {
  // The earliest id that occurs again later is the earliest repeated one in
  // the pairwise order, found without comparing every pair.
  std::unordered_map<std::string, size_t> counts;
  for (const auto& id : ids) {
    if (!id.empty()) ++counts[id];
  }
  // Walks ids rather than the map, whose order is unspecified, so the message is the same on every
  // run: for a, b, b, a it names a, although b is the first to repeat.
  for (const auto& id : ids) {
    if (!id.empty() && counts[id] > 1) {
      throw std::runtime_error(KeyPath("components", "id") + " should not be duplicated in a gui definition. (" + id +
                               ")");
    }
  }
}
