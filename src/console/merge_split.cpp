/*
 * Copies the running executable with a JSON definition put in or taken out, and asks before
 * replacing files. Both commands finish reading first, ask next and write last, so unreadable
 * input or a declined question leaves the output files untouched. Their true means failure,
 * whereas AskOverwrite's true means go ahead.
 */
#include "console/merge_split.h"

#include <cstdio>
#include <stdexcept>

#include <rapidjson/document.h>
#include <wx/filefn.h>

#include "container/exe_container.h"
#include "definition/json_file.h"
#include "platform/platform.h"

namespace {

// Adds the prefix and the line break, so messages come without them.
void PrintError(const wxString& message) { platform::PrintErr(wxString::Format("Error: %s\n", message)); }

// A declined question is not a failure.
bool Cancelled() {
  platform::PrintOut("The operation has been cancelled.\n");
  return false;
}

}  // namespace

bool AskOverwrite(const wxString& path) {
  if (!wxFileExists(path)) return true;
  platform::PrintOut(wxString::Format("Overwrite %s? (y/n)\n", path));
  // EOF also stands for nothing read yet, so an answer that never comes ends as no.
  int first = EOF;
  for (int c = std::fgetc(stdin); c != EOF; c = std::fgetc(stdin)) {
    // Only the first character counts, but the rest of the line is read away: after "yes", Split's
    // second question must not find "es" waiting.
    if (first == EOF) first = c;
    if (c == '\n') break;
  }
  return first == 'y' || first == 'Y';
}

bool Merge(const platform::ExecutableFile& exe, const wxString& json_path, const wxString& exe_out, bool force) {
  rapidjson::Document json;
  json.SetObject();
  try {
    LoadJson(platform::ToLocalBytes(json_path), json);
  } catch (const std::runtime_error& e) {
    PrintError(platform::FromLocalBytes(e.what()));
    return true;
  }
  if (!IsNonEmptyObject(json)) {
    platform::PrintOut("JSON file loaded but it has no data.\n");
    return false;
  }

  ExeContainer container;
  if (!container.Read(exe.path, exe.read_path)) {
    PrintError(container.Error());
    return true;
  }
  platform::PrintOut(wxString::Format("Importing a json file... (%s)\n", json_path));
  // Replaces whatever definition the executable already carries.
  container.Json().CopyFrom(json, container.Json().GetAllocator());

  if (!force && !AskOverwrite(exe_out)) return Cancelled();
  if (!container.Write(exe_out)) {
    PrintError(container.Error());
    return true;
  }
  platform::PrintOut(wxString::Format("Generated an executable. (%s)\n", exe_out));
  return false;
}

bool Split(const platform::ExecutableFile& exe, const wxString& json_path, const wxString& exe_out, bool force) {
  ExeContainer container;
  if (!container.Read(exe.path, exe.read_path)) {
    PrintError(container.Error());
    return true;
  }
  if (!IsNonEmptyObject(container.Json())) {
    platform::PrintOut("The executable has no json data.\n");
    return false;
  }
  platform::PrintOut("Extracting JSON data from the executable...\n");
  rapidjson::Document json;
  // A deep copy into json's own allocator, made before the container's definition is emptied
  // below.
  json.CopyFrom(container.Json(), json.GetAllocator());
  // An empty definition makes Write copy the plain executable part.
  container.Json().SetObject();

  // The executable first: its question, then the JSON file's, only after a yes.
  if (!force && (!AskOverwrite(exe_out) || !AskOverwrite(json_path))) return Cancelled();
  // Returning on failure here keeps the JSON file from being written when the executable could not
  // be.
  if (!container.Write(exe_out)) {
    PrintError(container.Error());
    return true;
  }
  if (!SaveJson(json, platform::ToLocalBytes(json_path))) {
    platform::PrintErr("Failed to save json file.");
    return true;
  }
  platform::PrintOut(wxString::Format("Generated an executable. (%s)\n", exe_out));
  platform::PrintOut(wxString::Format("Exported a json file. (%s)\n", json_path));
  return false;
}
