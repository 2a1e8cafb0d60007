// Fills a gui entry's compiled command template with the components' texts.
#pragma once

#include <memory>
#include <vector>

#include <rapidjson/document.h>
#include <wx/string.h>

#include "components/component.h"

// entry holds "command_splitted" and "command_ids"; components are those of
// the entry's "components", in order. A component with "add_quotes" is
// quoted so that the command interpreter passes its text on as one word and
// expands nothing inside it.
wxString ComposeCommandLine(const rapidjson::Value& entry, const std::vector<std::unique_ptr<Component>>& components,
                            const wxString& working_directory);
