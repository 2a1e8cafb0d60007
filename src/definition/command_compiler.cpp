#include "definition/command_compiler.h"

#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "definition/check_primitives.h"
#include "definition/component_type.h"
#include "definition/json_file.h"

namespace {

constexpr char kCwdName[] = "__CWD__";

// "type_int" of component k, or Unknown when there is no such component object.
int ComponentTypeAt(const rapidjson::Value* components, size_t k) {
  if (!components || !components->IsArray() || k >= components->Size()) return ComponentType::Unknown;
  const rapidjson::Value* type = FindFirst((*components)[static_cast<rapidjson::SizeType>(k)], "type_int");
  return type && type->IsInt() ? type->GetInt() : ComponentType::Unknown;
}

rapidjson::Value StringValue(const std::string& text, rapidjson::Document::AllocatorType& allocator) {
  return rapidjson::Value(text.data(), static_cast<rapidjson::SizeType>(text.size()), allocator);
}

}  // namespace

void CompileCommand(rapidjson::Value& entry, const std::vector<std::string>& ids,
                    rapidjson::Document::AllocatorType& allocator) {
  const rapidjson::Value* command = FindFirst(entry, "command");
  const std::string command_text = command && command->IsString() ? TextOf(*command) : std::string();
  const std::vector<std::string> pieces = SplitString(command_text, "%");
  const size_t n = ids.size();

  rapidjson::Value literals(rapidjson::kArrayType);
  for (size_t i = 0; i < pieces.size(); i += 2) literals.PushBack(StringValue(pieces[i], allocator), allocator);
  AppendReplacingAll(entry, "command_splitted", std::move(literals), allocator);

  // The components array is read only after the entry has changed: adding a
  // member may move the entry's members.
  const rapidjson::Value* components = FindFirst(entry, "components");
  std::unordered_map<std::string, size_t> named;  // first index of each id
  for (size_t k = 0; k < n; ++k) {
    if (!ids[k].empty()) named.emplace(ids[k], k);
  }

  std::string compiled;
  std::vector<long long> references;
  size_t cursor = 0;
  for (size_t j = 1; j < pieces.size(); j += 2) {
    compiled += pieces[j - 1];
    const std::string& name = pieces[j];
    long long reference;
    if (name.empty()) {
      compiled += "%";
      reference = kCommandPercentSign;
    } else if (name == kCwdName) {
      compiled += kCwdName;
      reference = kCommandWorkingDirectory;
    } else if (const auto found = named.find(name); found != named.end()) {
      reference = static_cast<long long>(found->second);
    } else {
      while (cursor < n) {
        const int type = ComponentTypeAt(components, cursor);
        if (type != ComponentType::StaticText && type != ComponentType::Disabled && ids[cursor].empty()) break;
        ++cursor;
      }
      reference = static_cast<long long>(cursor);
      ++cursor;
    }
    if (reference < static_cast<long long>(n)) {
      references.push_back(reference);
      if (reference >= 0) compiled += "__comp" + std::to_string(reference) + "__";
    } else {
      compiled += "__comp???__";
    }
  }
  if (pieces.size() % 2 == 1) compiled += pieces.back();

  std::vector<bool> used(n, false);
  for (const long long reference : references) {
    if (reference >= 0) used[static_cast<size_t>(reference)] = true;
  }
  for (size_t k = 0; k < n; ++k) {
    const int type = ComponentTypeAt(components, k);
    if (type == ComponentType::Disabled || type == ComponentType::StaticText || used[k]) continue;
    throw std::runtime_error(std::string(ids[k].empty() ? "" : "The ID of ") + "[\"commponents\"][" +
                             std::to_string(k) + "] is unused in the command; " + compiled);
  }
  if (cursor > n) throw std::runtime_error("The command requires more components for arguments; " + compiled);

  AppendReplacingAll(entry, "command_str", StringValue(compiled, allocator), allocator);
  rapidjson::Value reference_values(rapidjson::kArrayType);
  for (const long long reference : references) reference_values.PushBack(static_cast<int>(reference), allocator);
  AppendReplacingAll(entry, "command_ids", std::move(reference_values), allocator);
}
