/*
 * Walks the optional "help" array and stops at the first entry that lacks a needed key or has an
 * unknown type.
 */
#include "definition/help_check.h"

#include <stdexcept>
#include <string>

#include "definition/check_primitives.h"

void CheckHelp(const rapidjson::Document& definition) {
  if (!FindFirst(definition, "help")) return;
  CheckJsonType(definition, "help", JsonType::ObjectArray, "", false);
  for (const auto& entry : FindFirst(definition, "help")->GetArray()) {
    CheckJsonType(entry, "type", JsonType::String, "", false);
    CheckJsonType(entry, "label", JsonType::String, "", false);
    // The type decides which further key is required. The comparison is exact, so "URL" is
    // refused.
    const std::string type = TextOf(*FindFirst(entry, "type"));
    if (type == "url") {
      CheckJsonType(entry, "url", JsonType::String, "", false);
    } else if (type == "file") {
      CheckJsonType(entry, "path", JsonType::String, "", false);
    } else {
      throw std::runtime_error("Unsupported help type: " + type);
    }
  }
}
