#include "console/entry_point.h"

#include <clocale>

#include "console/command_line.h"
#include "console/merge_split.h"
#include "definition/tool_version.h"
#include "platform/platform.h"
#include "window/window_side.h"

namespace {

int UsageError(const wxString& message) {
  PrintUsage();
  platform::PrintErr(message);
  return 1;
}

// By its text, or by what the file is: a link, a linked folder or a hard
// link names the executable as well as its own path does.
bool NamesTheExecutable(const wxString& path, const wxString& exe_path) {
  return path == exe_path || platform::IsSameFile(path, exe_path);
}

// Console mode: a command word and its options; never starts the window side.
int RunConsole(int argc, wchar_t* argv[]) {
  const wxString command_word = RemoveDashes(argv[1]);
  const int command = FindWordId(CommandTable, command_word);
  if (command == CommandId::Unknown) {
    return UsageError(wxString::Format("Error: Unknown command detected. (%s)", command_word));
  }

  const wxString exe_path = platform::ExecutablePath();
  wxString json_path;
  wxString exe_out;
  bool force = false;
  for (int i = 2; i < argc; ++i) {
    const wxString option_word = RemoveDashes(argv[i]);
    const int option = FindWordId(OptionTable, option_word);
    if ((option == OptionId::Json || option == OptionId::Exe) && i + 1 == argc) {
      return UsageError(wxString::Format("Error: This option requires a file path. (%s)\n", option_word));
    }
    switch (option) {
      case OptionId::Json:
        json_path = argv[++i];
        break;
      case OptionId::Exe:
        exe_out = argv[++i];
        break;
      case OptionId::Force:
        force = true;
        break;
      default:
        return UsageError(wxString::Format("Error: Unknown option detected. (%s)\n", option_word));
    }
  }

  if (json_path.empty()) json_path = command == CommandId::Merge ? "gui_definition.json" : "new.json";
  if (exe_out.empty()) exe_out = exe_path + ".new";
  json_path = GetAbsolutePath(json_path);
  exe_out = GetAbsolutePath(exe_out);
  if (NamesTheExecutable(json_path, exe_path) || NamesTheExecutable(exe_out, exe_path)) {
    return UsageError("Error: Can NOT overwrite the executable itself.\n");
  }

  switch (command) {
    case CommandId::Merge:
      return Merge(exe_path, json_path, exe_out, force) ? 1 : 0;
    case CommandId::Split:
      return Split(exe_path, json_path, exe_out, force) ? 1 : 0;
    case CommandId::Version:
      platform::PrintOut(wxString::Format("%s\n", ToolVersion));
      return 0;
    default:
      PrintUsage();
      return 0;
  }
}

}  // namespace

extern "C" int wmain(int argc, wchar_t* argv[]) {
  std::setlocale(LC_CTYPE, "");
  // A launcher may pass no argv[0] at all; that is no argument either.
  if (argc < 2) return EnterWindowSide(argc, argv);
  return RunConsole(argc, argv);
}
