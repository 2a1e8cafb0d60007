/*
 * Turns version texts into single numbers, so that versions compare as integers, and applies the
 * definition's two version keys. VersionStringToInt reads a text piece by piece through
 * ParseVersionPart. CheckVersion handles "recommended" first, which ends in a flag, then
 * "minimum_required", which can refuse the definition.
 */
#include "definition/version_check.h"

#include <limits>
#include <stdexcept>
#include <vector>

#include "definition/check_primitives.h"
#include "definition/json_file.h"
#include "definition/tool_version.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Leading blanks, an optional sign, then the run of digits; the rest is ignored.
bool ParseVersionPart(const std::string& piece, std::int64_t& value) {
  size_t i = 0;
  while (i < piece.size() && IsBlank(piece[i])) ++i;
  bool negative = false;
  if (i < piece.size() && (piece[i] == '+' || piece[i] == '-')) negative = piece[i++] == '-';
  // The lowest 32-bit value has no positive 32-bit counterpart, so it is widened before the
  // negation: the limit is 2147483648 after a minus, else 2147483647.
  const std::int64_t limit = negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
                                      : std::numeric_limits<std::int32_t>::max();
  std::int64_t magnitude = 0;
  size_t digits = 0;
  for (; i < piece.size() && piece[i] >= '0' && piece[i] <= '9'; ++i, ++digits) {
    magnitude = magnitude * 10 + (piece[i] - '0');
    // Tested after each digit, so magnitude stays far below the 64-bit limit however long the run
    // is.
    if (magnitude > limit) return false;
  }
  // The count tells "0", a valid part, from "v1" or a lone sign, which have no digits to read.
  if (digits == 0) return false;
  value = negative ? -magnitude : magnitude;
  return true;
}

}  // namespace

std::int64_t VersionStringToInt(const std::string& text) {
  std::int64_t weight = 10000;
  std::int64_t sum = 0;
  for (const std::string& piece : SplitString(text, ".")) {
    std::int64_t value = 0;
    if (!ParseVersionPart(piece, value)) throw std::runtime_error("Can NOT convert '" + text + "' to int.");
    sum += value * weight;
    if (weight == 1) break;
    weight /= 100;
  }
  return sum;
}

void CheckVersion(rapidjson::Document& definition) {
  auto& allocator = definition.GetAllocator();
  // The first check of the definition; removing a member below moves the
  // last one forward, which could bring an unchecked later copy first.
  DropRepeatedKeys(definition, allocator);
  CorrectKey(definition, "recommended_version", "recommended", allocator);
  if (FindFirst(definition, "recommended")) {
    CheckJsonType(definition, "recommended", JsonType::String, "", false);
    const std::int64_t recommended = VersionStringToInt(TextOf(*FindFirst(definition, "recommended")));
    CheckJsonType(definition, "not_recommended", JsonType::Boolean, "", true);
    // A value the user wrote is checked for its type, then replaced: "0.5.0" gives 500 and false,
    // "0.6.0" gives 600 and true.
    AppendReplacingAll(definition, "not_recommended", rapidjson::Value(recommended != kToolVersionNumber), allocator);
  }
  CorrectKey(definition, "minimum_required_version", "minimum_required", allocator);
  if (FindFirst(definition, "minimum_required")) {
    CheckJsonType(definition, "minimum_required", JsonType::String, "", false);
    const std::string required = TextOf(*FindFirst(definition, "minimum_required"));
    if (VersionStringToInt(required) > kToolVersionNumber) {
      throw std::runtime_error("Version " + required + " is required.");
    }
  }
}
