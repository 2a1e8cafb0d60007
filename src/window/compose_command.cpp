#include "window/compose_command.h"

#include "definition/command_compiler.h"
#include "platform/platform.h"

namespace {

// A literal piece of the template as it stands, NUL characters included.
wxString PieceAt(const rapidjson::Value& pieces, rapidjson::SizeType index) {
  return wxString::FromUTF8(pieces[index].GetString(), pieces[index].GetStringLength());
}

}  // namespace

wxString ComposeCommandLine(const rapidjson::Value& entry, const std::vector<std::unique_ptr<Component>>& components,
                            const wxString& working_directory) {
  const rapidjson::Value& pieces = entry["command_splitted"];
  const rapidjson::Value& ids = entry["command_ids"];

  // Every component is asked, whether or not the command names it. A quoted
  // value is quoted where it goes, as the text before it may need a change.
  struct Value {
    wxString text;
    bool quoted;
  };
  std::vector<Value> values;
  values.reserve(components.size());
  for (const std::unique_ptr<Component>& component : components) {
    values.push_back({component->GetRawValue(), component->HasAddQuotes()});
  }

  wxString result;
  if (!pieces.Empty()) result = PieceAt(pieces, 0);
  for (rapidjson::SizeType k = 0; k < ids.Size(); ++k) {
    const int id = ids[k].GetInt();
    if (id == kCommandPercentSign) {
      result += "%";
    } else if (id == kCommandWorkingDirectory) {
      result += working_directory;
    } else if (const Value& value = values[static_cast<size_t>(id)]; value.quoted) {
      platform::AppendQuoted(result, value.text);
    } else {
      result += value.text;
    }
    if (k + 1 < pieces.Size()) result += PieceAt(pieces, k + 1);
  }
  return result;
}
