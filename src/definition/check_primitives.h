// Building blocks of the definition checks: the location text of a message,
// type checks of single members, alias keys, splitting and the id test.
// Every failure is a std::runtime_error whose text is the whole message.
#pragma once

#include <string>
#include <vector>

#include <rapidjson/document.h>

// The kinds a check can demand; the word after " should be " in its message.
enum class JsonType : int { Boolean = 0, Int, Float, String, StringArray, ObjectArray };

// "a boolean", "an int", ...
const char* JsonTypeWord(JsonType type);

// True when value is of the kind. A 64-bit integer outside the 32-bit range
// is neither an int nor a float, and null is of no kind.
bool IsJsonType(const rapidjson::Value& value, JsonType type);

// ['key'], or ['parent']['key'] when parent is not empty. Nothing is escaped.
std::string KeyPath(const std::string& parent, const std::string& key);

// The first member named key, or null when there is none (or object is not
// an object at all, so a check never asserts on a stray value).
const rapidjson::Value* FindFirst(const rapidjson::Value& object, const std::string& key);
rapidjson::Value* FindFirst(rapidjson::Value& object, const std::string& key);

// Text of a string value up to its first NUL character, as every reader of
// the definition sees it.
std::string TextOf(const rapidjson::Value& string_value);

// Throws "<location> not found." when key is absent and not optional, and
// "<location> should be <word>." when it is present with another kind.
void CheckJsonType(const rapidjson::Value& object, const std::string& key, JsonType type, const std::string& parent,
                   bool optional);

// When canonical is absent and alias present, the alias member keeps its
// place and value and takes the canonical name. Otherwise nothing changes.
void CorrectKey(rapidjson::Value& object, const std::string& alias, const std::string& canonical,
                rapidjson::Document::AllocatorType& allocator);

// Drops every member whose name an earlier member already has. Readers find
// the first member of a name only; a later copy is never checked, and a
// removal elsewhere in the object, which moves the last member into the freed
// place, could otherwise bring such a copy ahead of the checked one.
void DropRepeatedKeys(rapidjson::Value& object, rapidjson::Document::AllocatorType& allocator);

// Pieces of text between delimiters. An empty text gives no pieces, a
// delimiter at the very end no empty last piece; an empty delimiter gives the
// whole text as one piece.
std::vector<std::string> SplitString(const std::string& text, const std::string& delimiter);

// Throws when a non-empty id occurs twice, naming the id whose first
// occurrence comes first. Empty entries (no id) never count.
void CheckDuplicatedIds(const std::vector<std::string>& ids);
