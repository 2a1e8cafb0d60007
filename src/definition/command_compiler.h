// Compiles a gui entry's command template into the pieces the run button
// joins: literal texts ("command_splitted") and one component reference per
// placeholder ("command_ids"), plus a readable form ("command_str").
#pragma once

#include <string>
#include <vector>

#include <rapidjson/document.h>

// References that are not component indexes.
constexpr int kCommandPercentSign = -1;       // "%%" in the template
constexpr int kCommandWorkingDirectory = -2;  // "%__CWD__%"

// entry holds the string "command" and the array "components", each
// component with its "type_int"; ids has one text per component (empty for
// none or a disabled component). Placeholders resolve as a literal "%", the
// working directory, a named id, else the next unused component without id.
// Throws when a component is left unused or a placeholder finds none.
void CompileCommand(rapidjson::Value& entry, const std::vector<std::string>& ids,
                    rapidjson::Document::AllocatorType& allocator);
