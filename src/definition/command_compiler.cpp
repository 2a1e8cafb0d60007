#include "definition/command_compiler.h"

#include <stdexcept>
#include <unordered_map>

#include "definition/check_primitives.h"
#include "definition/component_type.h"
#include "definition/json_file.h"

namespace {

using Allocator = rapidjson::Document::AllocatorType;

constexpr char kCwdName[] = "__CWD__";

// "type_int" of component k, or Unknown when there is no such component object.
int ComponentTypeAt(const rapidjson::Value* components, size_t k) {
  if (!components || !components->IsArray() || k >= components->Size()) return ComponentType::Unknown;
  const rapidjson::Value* type = FindFirst((*components)[static_cast<rapidjson::SizeType>(k)], "type_int");
  return type && type->IsInt() ? type->GetInt() : ComponentType::Unknown;
}

rapidjson::Value StringValue(const std::string& text, Allocator& allocator) {
  return rapidjson::Value(text.data(), static_cast<rapidjson::SizeType>(text.size()), allocator);
}

// The literal texts: the pieces around the placeholders, which stand at the odd places.
rapidjson::Value LiteralPieces(const std::vector<std::string>& pieces, Allocator& allocator) {
  rapidjson::Value literals(rapidjson::kArrayType);
  for (size_t i = 0; i < pieces.size(); i += 2) literals.PushBack(StringValue(pieces[i], allocator), allocator);
  return literals;
}

struct ResolvedCommand {
  std::string text;                   // the readable form
  std::vector<long long> references;  // all but those past the last component
  size_t next_unnamed = 0;            // past the last component an unnamed placeholder took
};

// From cursor on, the first component an unnamed placeholder can take: no
// static text, no disabled one, none with an id.
size_t NextUnnamedComponent(const rapidjson::Value* components, const std::vector<std::string>& ids, size_t cursor) {
  while (cursor < ids.size()) {
    const int type = ComponentTypeAt(components, cursor);
    if (type != ComponentType::StaticText && type != ComponentType::Disabled && ids[cursor].empty()) break;
    ++cursor;
  }
  return cursor;
}

// What a placeholder's name refers to. A name that is no id takes the next
// free component and moves cursor past it, beyond the last one when none is left.
long long ReferenceFor(const std::string& name, const std::unordered_map<std::string, size_t>& named,
                       const rapidjson::Value* components, const std::vector<std::string>& ids, size_t& cursor) {
  if (name.empty()) return kCommandPercentSign;
  if (name == kCwdName) return kCommandWorkingDirectory;
  if (const auto found = named.find(name); found != named.end()) return static_cast<long long>(found->second);
  cursor = NextUnnamedComponent(components, ids, cursor);
  return static_cast<long long>(cursor++);
}

std::string ReadableReference(long long reference, size_t component_count) {
  if (reference == kCommandPercentSign) return "%";
  if (reference == kCommandWorkingDirectory) return kCwdName;
  if (reference < static_cast<long long>(component_count)) return "__comp" + std::to_string(reference) + "__";
  return "__comp???__";
}

ResolvedCommand ResolvePlaceholders(const std::vector<std::string>& pieces, const std::vector<std::string>& ids,
                                    const rapidjson::Value* components) {
  std::unordered_map<std::string, size_t> named;  // first index of each id
  for (size_t k = 0; k < ids.size(); ++k) {
    if (!ids[k].empty()) named.emplace(ids[k], k);
  }
  ResolvedCommand resolved;
  for (size_t j = 1; j < pieces.size(); j += 2) {
    resolved.text += pieces[j - 1];
    const long long reference = ReferenceFor(pieces[j], named, components, ids, resolved.next_unnamed);
    resolved.text += ReadableReference(reference, ids.size());
    if (reference < static_cast<long long>(ids.size())) resolved.references.push_back(reference);
  }
  if (pieces.size() % 2 == 1) resolved.text += pieces.back();
  return resolved;
}

// Every component that takes part is referred to, and no unnamed
// placeholder went past the last component.
void CheckReferences(const ResolvedCommand& resolved, const std::vector<std::string>& ids,
                     const rapidjson::Value* components) {
  const size_t n = ids.size();
  std::vector<bool> used(n, false);
  for (const long long reference : resolved.references) {
    if (reference >= 0) used[static_cast<size_t>(reference)] = true;
  }
  for (size_t k = 0; k < n; ++k) {
    const int type = ComponentTypeAt(components, k);
    if (type == ComponentType::Disabled || type == ComponentType::StaticText || used[k]) continue;
    throw std::runtime_error(std::string(ids[k].empty() ? "" : "The ID of ") + "[\"commponents\"][" +
                             std::to_string(k) + "] is unused in the command; " + resolved.text);
  }
  if (resolved.next_unnamed > n) {
    throw std::runtime_error("The command requires more components for arguments; " + resolved.text);
  }
}

rapidjson::Value ReferenceArray(const std::vector<long long>& references, Allocator& allocator) {
  rapidjson::Value values(rapidjson::kArrayType);
  for (const long long reference : references) values.PushBack(static_cast<int>(reference), allocator);
  return values;
}

}  // namespace

void CompileCommand(rapidjson::Value& entry, const std::vector<std::string>& ids, Allocator& allocator) {
  const rapidjson::Value* command = FindFirst(entry, "command");
  const std::string command_text = command && command->IsString() ? TextOf(*command) : std::string();
  const std::vector<std::string> pieces = SplitString(command_text, "%");
  AppendReplacingAll(entry, "command_splitted", LiteralPieces(pieces, allocator), allocator);

  // The components array is read only after the entry has changed: adding a
  // member may move the entry's members.
  const rapidjson::Value* components = FindFirst(entry, "components");
  const ResolvedCommand resolved = ResolvePlaceholders(pieces, ids, components);
  CheckReferences(resolved, ids, components);
  AppendReplacingAll(entry, "command_str", StringValue(resolved.text, allocator), allocator);
  AppendReplacingAll(entry, "command_ids", ReferenceArray(resolved.references, allocator), allocator);
}
