// Whole JSON files and single members: Velmora's thin layer over RapidJSON.
//
// Member order is the order of parsing or adding; a lookup by name finds the
// first member of that name; removing a member moves the object's last member
// into its place. Other code relies on this (the order of "gui_config.json").
#pragma once

#include <string>

#include <rapidjson/document.h>

// Deeper nesting is refused while parsing: every later walk over a document
// (copying, writing) recurses, and no definition or config comes close.
constexpr unsigned kMaxJsonDepth = 512;

// Reads the file at path (a narrow path in the user's locale) into document.
// Throws std::runtime_error with "Failed to open <path>" or
// "Failed to parse JSON: <text> (offset: <n>)". The root is always an object
// afterwards: any other root becomes an empty object. After a failure the
// document is as it was before the call.
void LoadJson(const std::string& path, rapidjson::Document& document);

// Writes value, indented by four spaces, without a final line feed. A
// regular file is replaced only once the new text is completely written, so
// a failed save leaves the previous file as it was. False, with nothing
// written, when the file cannot be opened for writing or is the running
// executable; false too when the text did not reach the file.
bool SaveJson(const rapidjson::Value& value, const std::string& path);

// Compact text of value: no whitespace outside strings.
std::string JsonToString(const rapidjson::Value& value);

// Parses text (strict JSON) into document with the nesting limit above.
// Returns RapidJSON's result; the document is null after a failure.
rapidjson::ParseResult ParseJsonText(const std::string& text, rapidjson::Document& document);

// "Failed to parse JSON: <English text> (offset: <n>)" for a failed parse.
std::string ParseErrorMessage(const rapidjson::ParseResult& result);

// True for an object with at least one member: what counts as "a definition"
// or "a config" wherever one may be absent.
bool IsNonEmptyObject(const rapidjson::Value& value);

// Both store value as the last member named name, after removing what was
// there. AppendReplacingFirst removes only the first member of that name;
// the order of "gui_config.json" follows from it, as a removal moves the
// object's last member into the freed place. AppendReplacingAll removes
// every member of that name, so that no stale copy is found before the new one.
void AppendReplacingFirst(rapidjson::Value& object, const std::string& name, rapidjson::Value value,
                          rapidjson::Document::AllocatorType& allocator);
void AppendReplacingAll(rapidjson::Value& object, const std::string& name, rapidjson::Value value,
                        rapidjson::Document::AllocatorType& allocator);

// Member getters; object is always a JSON object.
std::string GetString(const rapidjson::Value& object, const char* key, const std::string& default_value);
bool GetBool(const rapidjson::Value& object, const char* key);
int GetInt(const rapidjson::Value& object, const char* key, int default_value);
double GetDouble(const rapidjson::Value& object, const char* key, double default_value);
