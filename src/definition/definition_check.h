// Validates the "gui" entries of a definition and normalises them in place:
// aliases become canonical keys, every component gets its "type_int", the
// platform's own command replaces "command", and each command is compiled.
// The first fault throws std::runtime_error with the whole message; the
// document is then partly normalised and must be discarded.
#pragma once

#include <string>

#include <rapidjson/document.h>

// The platform word is the one of this build (platform::PlatformWord()).
void CheckDefinition(rapidjson::Document& definition);
void CheckDefinition(rapidjson::Document& definition, const std::string& platform_word);

// One element of "gui". platform_word is looked for in "platforms" lists and
// names the command key "command_<word>".
void CheckGuiDefinition(rapidjson::Value& entry, rapidjson::Document::AllocatorType& allocator);
void CheckGuiDefinition(rapidjson::Value& entry, rapidjson::Document::AllocatorType& allocator,
                        const std::string& platform_word);
