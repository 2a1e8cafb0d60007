// The "help" entries of a definition: each a "url" or a "file" with a label.
#pragma once

#include <rapidjson/document.h>

// Throws std::runtime_error with the whole message at the first fault; the
// document is not changed. A definition without "help" passes.
void CheckHelp(const rapidjson::Document& definition);
